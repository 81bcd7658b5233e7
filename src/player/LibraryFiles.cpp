#include "player/LibraryFiles.h"
#include "settings/StorageCard.h"

#include "base/Log.h"
#include "platform/registry/Registry.h"
#include "platform/storage/Storage.h"
#include "settings/Settings.h"

namespace kiv {

namespace {

// Paths are held in buffers of 260 characters.
constexpr size_t kMaxPath = 259;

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
