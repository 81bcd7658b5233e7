#include "player/LibraryFiles.h"

#include "base/Log.h"
#include "platform/registry/Registry.h"
#include "platform/storage/Storage.h"
#include "settings/Settings.h"

namespace kiv {

namespace {

// Paths are held in buffers of 260 characters.
constexpr size_t kMaxPath = 259;

bool ReadProfileFolder(WideView profile, WideString* folder)
{
    HKEY key = 0;
    WideString path = WideString(u"System\\StorageManager\\Profiles\\") + WideString(profile);
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, &key) != ERROR_SUCCESS)
        return false;
    uint8_t buffer[520];
    uint32_t size = sizeof buffer;
    bool ok = RegQueryValueEx(key, u"Folder", nullptr, buffer, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!ok)
        return false;
    folder->clear();
    for (uint32_t i = 0; i + 1 < size; i += 2) {
        char16_t c = char16_t(buffer[i] | buffer[i + 1] << 8);
        if (!c)
            break;
        folder->push_back(c);
    }
    // The profile names a folder below the root; a bare root would make
    // the whole file system the music library.
    size_t start = folder->find_first_not_of(u'/');
    if (start == WideString::npos)
        return false;
    folder->erase(0, start);
    return true;
}

struct LibraryFile {
    WideString name;
    WideString asideName;
};

LibraryFile DeviceLibraryFile()
{
    WideString folder = GetAppDataFolder() + u"/Microsoft/Media Player/";
    return { folder + u"XMEMediaLibrary.mlb", folder + u"XMEMediaLibrary.bak" };
}

LibraryFile CardLibraryFile()
{
    WideString folder = FindStorageCardFolder() + u"/MSMETADATA/";
    return { folder + u"XMEMediaLibrary.mlb", folder + u"XMEMediaLibrary.bak" };
}

// A path that would not fit the phone's buffers is skipped rather than
// cut, which could name another file.
void MoveAside(const WideString& from, const WideString& to)
{
    if (from.size() > kMaxPath || to.size() > kMaxPath)
        return;
    bool exists = FileExists(from);
    LogDebug("%s %d", Utf8(from).c_str(), exists ? 1 : 0);
    if (exists)
        MoveFile(from, to);
}

} // namespace

WideString FindStorageCardFolder()
{
    WideString folder;
    if (ReadProfileFolder(u"SDMemory", &folder) || ReadProfileFolder(u"SDMMC", &folder))
        return u"/" + folder;
    return GetMusicFolder();
}

void HideMediaLibrary()
{
    LibraryFile device = DeviceLibraryFile();
    MoveAside(device.name, device.asideName);
    LibraryFile card = CardLibraryFile();
    MoveAside(card.name, card.asideName);
}

void RestoreMediaLibrary()
{
    LibraryFile device = DeviceLibraryFile();
    MoveAside(device.asideName, device.name);
    LibraryFile card = CardLibraryFile();
    MoveAside(card.asideName, card.name);
}

} // namespace kiv
