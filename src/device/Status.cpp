#include "device/Status.h"

#include "base/Log.h"
#include "device/StatusListener.h"
#include "device/StatusValues.h"
#include "device/TimeFormat.h"
#include "platform/registry/Registry.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "settings/LanguageStrings.h"
#include "settings/Settings.h"

#include <algorithm>

namespace kiv {
namespace {

constexpr const char16_t* phoneKey = u"System\\State\\Phone";
constexpr const char16_t* hardwareKey = u"System\\State\\Hardware";
constexpr uint32_t radioOffBit = 0x10;

uint32_t ReadDwordOrZero(HKEY hive, const char16_t* key, const char16_t* name)
{
    uint32_t value = 0;
    if (!RegReadDword(hive, key, name, &value))
        return 0;
    return value;
}

// The status bar's texts: status text size, weight 400, white, one line.
void RenderStatusText(Image& target, const WideString& text)
{
    RenderText(target, &screen, layoutMetrics.textSize, 400, 0xFFFFFF, text, DtSingleLine, 0, 0, 0);
}

char16_t Fold(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

} // namespace

void SetBatteryState(uint8_t percent, uint8_t acStatus)
{
    LogDebug("Battery:%d %d", percent, acStatus);
    statusValues.batteryPercent = percent;
    statusValues.chargerState = acStatus;
    statusValues.batteryFillColour = percent > 20 ? Rgb565(230, 230, 230) : Rgb565(230, 0, 0);
    if (acStatus == 1) {
        statusValues.batteryFillColour = Rgb565(0, 230, 20);
        statusValues.batteryPulse = 32;
        if (percent == 100)
            statusValues.chargerState = 2;
    } else {
        statusValues.batteryPulse = 28;
    }
}

void ReadNetwork()
{
    statusValues.networkTextX = 1;
    statusValues.networkText.assign(1, u' ');
    uint32_t status = 0;
    const bool haveStatus = RegReadDword(HKEY_LOCAL_MACHINE, phoneKey, u"Status", &status);
    WideString operatorName;
    if (haveStatus && (status & radioOffBit)) {
        statusValues.networkText = languageStrings.flightMode;
    } else if (RegReadText(HKEY_LOCAL_MACHINE, phoneKey, u"Current Operator Name", &operatorName, 260)) {
        statusValues.networkText = operatorName;
        statusValues.networkTextX = 21;
    } else if (haveStatus) {
        statusValues.networkText = languageStrings.noService;
    }
    // Else no phone state at all: a machine without a modem (or without a
    // modem service) has no network to name, so the area stays empty rather
    // than saying "No Service".
    RenderStatusText(statusValues.imgOperatorText, statusValues.networkText);
}

void UpdateClock()
{
    WideString text = FormatTimePicture(GetClock().Now(), settings.timeFormat, 20);
    // Equal over the new text's length, ignoring case, counts as unchanged.
    bool same = text.size() <= statusValues.clockText.size()
        && std::equal(text.begin(), text.end(), statusValues.clockText.begin(),
            [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
    if (same)
        return;
    statusValues.clockText = text;
    statusListeners.Notify(&StatusListener::OnClockTextChanged);
    RenderStatusText(statusValues.imgClockText, statusValues.clockText);
}

void ReadSoundMode()
{
    uint32_t mode = 0;
    const bool known = RegReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", &mode);
    // Nothing publishing a sound mode is no reason to show the speaker
    // muted: unknown reads as sound on, only a known silent mode as muted.
    statusValues.statusIcons[0] = !known ? 2 : mode == 0 ? 2 : mode == 1 ? 3 : 1;
}

void ReadStatusIcons()
{
    ReadSoundMode();
    statusValues.statusIcons[1] = (ReadDwordOrZero(HKEY_LOCAL_MACHINE, hardwareKey, u"Bluetooth") & 1) ? 4 : 0;
    statusValues.statusIcons[2] = (ReadDwordOrZero(HKEY_LOCAL_MACHINE, hardwareKey, u"Wifi") & 2) ? 5 : 0;
    statusValues.statusIcons[3]
        = ReadDwordOrZero(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode", u"ActiveProfileMask")
        ? 6
        : 0;
    statusValues.statusIcons[4] = ReadDwordOrZero(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count") ? 7 : 0;
}

void ReadSignalStrength()
{
    statusValues.signalBars = SignalBarsFromRaw(ReadDwordOrZero(HKEY_LOCAL_MACHINE, phoneKey, u"Signal Strength Raw"));
}

} // namespace kiv
