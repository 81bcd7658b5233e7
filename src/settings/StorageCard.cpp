/*
 * Finds the folder the music library starts from by asking the registry for a storage card
 * profile. ReadProfileFolder delivers the folder without leading slashes, and
 * FindStorageCardFolder puts one back, trying two profiles before it settles for the system's
 * music folder.
 */
#include "settings/StorageCard.h"

#include "platform/registry/Registry.h"
#include "platform/storage/Storage.h"

namespace kiv {

namespace {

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
    // A value of "/" leaves nothing and counts as no folder, while "//Card" is cut to "Card" and
    // ends up as "/Card".
    if (start == WideString::npos)
        return false;
    folder->erase(0, start);
    return true;
}

} // namespace

WideString FindStorageCardFolder()
{
    WideString folder;
    if (ReadProfileFolder(u"SDMemory", &folder) || ReadProfileFolder(u"SDMMC", &folder))
        return u"/" + folder;
    return GetMusicFolder();
}

} // namespace kiv
