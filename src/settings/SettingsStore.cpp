/*
 * Keeps the settings record and the registry in step. LoadSettings creates or opens the program's
 * key: a new key is filled from the record's defaults, while an existing one is read into the
 * record, with most unreadable values written back. The clock format comes from a second key that
 * is only read. The Save functions each open the key anew, write, flush and close, so they share
 * no handle with loading or with one another.
 */
#include "settings/SettingsStore.h"

#include "base/Log.h"
#include "platform/registry/Registry.h"
#include "settings/Settings.h"
#include "settings/StorageCard.h"

#include <cstring>

namespace kiv {

namespace {

constexpr char16_t kOwnKey[] = u"Software\\Norvel\\KIV";
constexpr char16_t kSiblingKey[] = u"Software\\Norvel\\Mirra";
constexpr char16_t kDefaultTimeFormat[] = u"H':'mm";
// Path values are read through 260 characters; the clock format through 34.
constexpr uint32_t kPathBufferBytes = 520;
constexpr uint32_t kTimeFormatBufferBytes = 68;

// The value is typed REG_DWORD but holds a single byte, the size ReadFlag asks for first.
void WriteFlag(HKEY key, WideView name, uint8_t value)
{
    RegSetValueEx(key, name, REG_DWORD, &value, 1);
}

void WriteNumber(HKEY key, WideView name, int32_t value)
{
    uint32_t v = uint32_t(value);
    // Lowest byte first, whatever the host's order: 300 is stored as 2C 01 00 00.
    const uint8_t data[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
    RegSetValueEx(key, name, REG_DWORD, data, 4);
}

void WriteText(HKEY key, WideView name, WideView text)
{
    std::vector<uint8_t> data;
    data.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        data.push_back(uint8_t(c));
        data.push_back(uint8_t(c >> 8));
    }
    // The stored size includes the two-byte terminator, so "AB" takes 6 bytes and an empty text 2.
    data.insert(data.end(), { 0, 0 });
    RegSetValueEx(key, name, REG_SZ, data.data(), uint32_t(data.size()));
}

// A read into the field's own bytes, as the phone read straight into the
// record: a shorter value overwrites only its first bytes.
bool ReadNumber(HKEY key, WideView name, int32_t* field)
{
    uint8_t data[4];
    uint32_t v = uint32_t(*field);
    // The buffer starts with the field's present bytes: a stored single byte 1E over a field of 80
    // (50 00 00 00) gives 30. A value longer than four bytes fails the query and leaves the field
    // alone.
    for (int i = 0; i < 4; ++i)
        data[i] = uint8_t(v >> (8 * i));
    uint32_t size = 4;
    if (RegQueryValueEx(key, name, nullptr, data, &size) != ERROR_SUCCESS)
        return false;
    *field = int32_t(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24);
    return true;
}

// A flag is one byte. The now-playing toggles store four-byte numbers into
// flags; those are taken by their low byte so that the toggles survive a
// restart instead of being reset to their defaults.
bool ReadFlag(HKEY key, WideView name, uint8_t* field)
{
    uint8_t data = *field;
    uint32_t size = 1;
    int32_t result = RegQueryValueEx(key, name, nullptr, &data, &size);
    // The first query has left the needed size in size, and the second one uses it. A stored 01 00
    // 00 00 gives 1; any other size above one byte counts as a failure.
    if (result == ERROR_MORE_DATA && size == 4) {
        uint8_t wide[4];
        result = RegQueryValueEx(key, name, nullptr, wide, &size);
        data = wide[0];
    }
    if (result != ERROR_SUCCESS)
        return false;
    *field = data;
    return true;
}

// Reads a text through a buffer of bufferBytes; a text that does not fit
// fails, and so does one that fills the buffer without a terminator.
bool ReadText(HKEY key, WideView name, uint32_t bufferBytes, WideString* text, uint32_t* dataBytes)
{
    std::vector<uint8_t> data(bufferBytes);
    uint32_t size = bufferBytes;
    if (RegQueryValueEx(key, name, nullptr, data.data(), &size) != ERROR_SUCCESS)
        return false;
    WideString read;
    for (uint32_t i = 0; i < size; i += 2) {
        char16_t c = i + 1 < size ? char16_t(data[i] | data[i + 1] << 8) : char16_t(data[i]);
        if (!c)
            break;
        read.push_back(c);
    }
    // The 520-byte buffer holds 260 characters, so the longest path accepted has 259; for the
    // clock format the limit is 33. An empty text succeeds, so callers that need one with content
    // must check.
    if (read.size() >= bufferBytes / 2)
        return false;
    *text = std::move(read);
    if (dataBytes)
        *dataBytes = size;
    return true;
}

// settings.lastFolder must be set before this runs, as LoadSettings does. DebugOn and AnsiCodePage
// are left out, so they exist in the registry only if something else puts them there.
void WriteFirstRunValues(HKEY key)
{
    WriteText(key, u"LastFolder", settings.lastFolder);
    WriteText(key, u"LastMusic", settings.lastMusic);
    WriteNumber(key, u"MusicVolume", settings.musicVolume);
    WriteFlag(key, u"OffLCD", settings.offLcd);
    WriteFlag(key, u"ACOffLCD", settings.acOffLcd);
    WriteFlag(key, u"RepeatAlbum", settings.repeatAlbum);
    WriteFlag(key, u"PlayShuffle", settings.playShuffle);
    WriteFlag(key, u"AlwaysLoadAlbumPic", settings.alwaysLoadAlbumPic);
    WriteFlag(key, u"SaveLastMusic", settings.saveLastMusic);
    WriteFlag(key, u"LastPaused", settings.lastPaused);
    WriteNumber(key, u"LastDuration", settings.lastDuration);
    WriteFlag(key, u"SafeMode", settings.safeMode);
    WriteFlag(key, u"ResumeAfterCall", settings.resumeAfterCall);
    WriteFlag(key, u"FullScreenAlbum", settings.fullScreenAlbum);
}

// A flag that cannot be read is written back with the field's present value, so the next start
// finds it.
void ReadOrRepairFlag(HKEY key, WideView name, uint8_t* field)
{
    if (!ReadFlag(key, name, field))
        WriteFlag(key, name, *field);
}

void ReadStoredValues(HKEY key)
{
    ReadFlag(key, u"DebugOn", &settings.debugOn);
    SetDebugLogging(settings.debugOn != 0);

    WideString folder;
    uint32_t bytes = 0;
    // A stored empty text is 2 bytes of terminator and fails the size test; the emptiness test
    // catches longer data that begins with a NUL. The folder found instead goes into the record
    // and is not written to the registry.
    if (ReadText(key, u"LastFolder", kPathBufferBytes, &folder, &bytes) && bytes >= 3 && !folder.empty())
        settings.lastFolder = folder;
    else
        settings.lastFolder = FindStorageCardFolder();

    WideString music;
    if (ReadText(key, u"LastMusic", kPathBufferBytes, &music, nullptr))
        settings.lastMusic = music;

    if (!ReadNumber(key, u"MusicVolume", &settings.musicVolume))
        WriteNumber(key, u"MusicVolume", settings.musicVolume);
    // Kept as stored until the volume next changes; the player only ever
    // gets 0..100.
    if (settings.musicVolume > 100)
        settings.musicVolume = 100;
    if (settings.musicVolume < 0)
        settings.musicVolume = 0;

    ReadOrRepairFlag(key, u"OffLCD", &settings.offLcd);
    ReadOrRepairFlag(key, u"ACOffLCD", &settings.acOffLcd);
    ReadOrRepairFlag(key, u"RepeatAlbum", &settings.repeatAlbum);
    ReadOrRepairFlag(key, u"PlayShuffle", &settings.playShuffle);
    ReadOrRepairFlag(key, u"AlwaysLoadAlbumPic", &settings.alwaysLoadAlbumPic);
    ReadOrRepairFlag(key, u"SaveLastMusic", &settings.saveLastMusic);
    ReadOrRepairFlag(key, u"LastPaused", &settings.lastPaused);
    if (!ReadNumber(key, u"LastDuration", &settings.lastDuration))
        WriteNumber(key, u"LastDuration", settings.lastDuration);
    if (settings.lastDuration < 0)
        settings.lastDuration = 0;
    ReadOrRepairFlag(key, u"SafeMode", &settings.safeMode);
    ReadOrRepairFlag(key, u"ResumeAfterCall", &settings.resumeAfterCall);
    ReadOrRepairFlag(key, u"FullScreenAlbum", &settings.fullScreenAlbum);
    // Not written at first run: only a user who wants the lock adds it.
    ReadFlag(key, u"RotationLock", &settings.rotationLock);
    ReadNumber(key, u"AnsiCodePage", &settings.ansiCodePage);
}

void ReadTimeFormat()
{
    // The default goes in first, so a missing key or an overlong text leaves it in place. The
    // sibling key is opened, never created.
    settings.timeFormat = kDefaultTimeFormat;
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSiblingKey, &key) != ERROR_SUCCESS)
        return;
    WideString format;
    if (ReadText(key, u"TimeFormat", kTimeFormatBufferBytes, &format, nullptr))
        settings.timeFormat = format;
    RegCloseKey(key);
}

// Opens the own key for one writer; false leaves the writer with nothing
// to do.
bool OpenOwnKey(HKEY* key, int32_t* result = nullptr)
{
    // Creates the key where it is missing. A writer that ran before LoadSettings would therefore
    // send it down the path for an existing key.
    int32_t r = RegCreateKeyEx(HKEY_CURRENT_USER, kOwnKey, key, nullptr);
    if (result)
        *result = r;
    return r == ERROR_SUCCESS;
}

void SaveOneText(WideView name, WideView text)
{
    HKEY key = 0;
    if (!OpenOwnKey(&key))
        return;
    WriteText(key, name, text);
    RegFlushKey(key);
    RegCloseKey(key);
}

} // namespace

void LoadSettings()
{
    HKEY key = 0;
    uint32_t disposition = 0;
    // Without the key the record keeps its built-in values, apart from the folder, which is looked
    // up, and nothing is written.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kOwnKey, &key, &disposition) != ERROR_SUCCESS) {
        settings.lastFolder = FindStorageCardFolder();
        settings.timeFormat = kDefaultTimeFormat;
        return;
    }
    if (disposition == REG_CREATED_NEW_KEY) {
        settings.lastFolder = FindStorageCardFolder();
        WriteFirstRunValues(key);
        RegFlushKey(key);
    } else {
        ReadStoredValues(key);
    }
    RegCloseKey(key);
    ReadTimeFormat();
}

// Writes the registry alone; the matching field of the settings record is not touched. A failed
// write or flush does not show in the result.
int32_t SaveNumber(WideView name, int32_t value)
{
    HKEY key = 0;
    int32_t result = 0;
    if (!OpenOwnKey(&key, &result))
        return result;
    WriteNumber(key, name, value);
    RegFlushKey(key);
    return RegCloseKey(key);
}

void SaveLastFolder(WideView scanRoot)
{
    SaveOneText(u"LastFolder", scanRoot);
}

void SaveCurrentAlbum(WideView text)
{
    SaveOneText(u"CurrentAlbum", text);
}

void SaveCurrentTitle(WideView text)
{
    SaveOneText(u"CurrentTitle", text);
}

// The three values share one open and one flush. In the record just lastMusic follows, and only
// once the key is open; lastPaused and lastDuration keep their values there.
void SaveLastTrack(WideView track, bool paused, int32_t positionSeconds)
{
    HKEY key = 0;
    if (!OpenOwnKey(&key))
        return;
    settings.lastMusic = WideString(track);
    WriteText(key, u"LastMusic", settings.lastMusic);
    WriteFlag(key, u"LastPaused", paused ? 1 : 0);
    WriteNumber(key, u"LastDuration", positionSeconds);
    RegFlushKey(key);
    RegCloseKey(key);
}

} // namespace kiv
