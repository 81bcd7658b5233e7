/*
 * Fills the global playbackOptions from the program's registry key, one value at a time, falling
 * back to the defaults in the struct. ApplyPlayerSettings calls this just before it hands the
 * ReplayGain choices to the engine.
 */
#include "player/PlaybackOptions.h"

#include "base/Log.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <vector>

namespace kiv {

PlaybackOptions playbackOptions;

namespace {

constexpr char16_t OwnKey[] = u"Software\\Norvel\\KIV";

// Flags are one byte; numbers are DWORDs. Either is taken for either.
bool ReadValue(const char16_t* name, int32_t* value)
{
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!RegReadValue(HKEY_CURRENT_USER, OwnKey, name, &type, &data))
        return false;
    // Bytes come lowest first: F1 FF FF FF reads as -15. The casts to uint32_t keep the shift by
    // 24 out of a sign bit.
    if (type == REG_DWORD && data.size() == 4) {
        *value
            = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
        return true;
    }
    if (data.size() == 1) {
        *value = data[0];
        return true;
    }
    LogMessage("Playback: %s is not a number, default kept", Utf8(name).c_str());
    return false;
}

} // namespace

void ReadPlaybackOptions()
{
    // Starting from defaults lets a value deleted since the last read lose its effect.
    playbackOptions = PlaybackOptions();
    int32_t value = 0;
    if (ReadValue(u"Gapless", &value))
        playbackOptions.gapless = value != 0;
    if (ReadValue(u"ReplayGain", &value)) {
        if (value >= 0 && value <= 2)
            playbackOptions.replayGain = ReplayGainMode(value);
        else
            LogMessage("Playback: ReplayGain %d is not 0, 1 or 2, off", int(value));
    }
    // An out-of-range preamp is pulled to the nearest limit, so 20 becomes 15.
    if (ReadValue(u"ReplayGainPreamp", &value))
        playbackOptions.replayGainPreampDb = std::clamp(value, -15, 15);
    if (ReadValue(u"ReplayGainClipping", &value))
        playbackOptions.replayGainPreventClipping = value != 0;
}

} // namespace kiv
