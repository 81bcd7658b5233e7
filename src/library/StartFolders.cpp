#include "library/StartFolders.h"

#include "base/Log.h"
#include "library/LibraryLists.h"
#include "library/ScanLibrary.h"
#include "media/FolderPath.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace kiv {

namespace {

WideString WithoutTrailingSeparators(WideString folder)
{
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    return folder;
}

// A folder the library can be rooted at: absolute and short enough for the
// paths below it.
bool IsUsableFolder(const WideString& folder)
{
    return !folder.empty() && folder.front() == u'/' && folder.size() <= MaxPathLength;
}

} // namespace

void DeriveStartFolders(const WideString& storageCardFolder)
{
    WideString folder = WithoutTrailingSeparators(settings.lastFolder);
    if (!IsUsableFolder(folder)) {
        if (!folder.empty())
            LogMessage("LastFolder %s is no folder; using %s", Utf8(folder).c_str(), Utf8(storageCardFolder).c_str());
        folder = WithoutTrailingSeparators(storageCardFolder);
    }
    if (!IsUsableFolder(folder)) {
        // Nothing to scan; the folder browser starts at the top.
        libraryLists.scanRoot.clear();
        libraryLists.browseFolder = libraryLists.savedBrowseFolder = u"/";
        return;
    }
    libraryLists.scanRoot = folder;
    size_t slash = folder.rfind(u'/');
    libraryLists.browseFolder = slash == 0 ? WideString(u"/") : folder.substr(0, slash);
    libraryLists.savedBrowseFolder = libraryLists.browseFolder;
}

void ScanAtStartUp()
{
    if (ScanLibrary() > 0)
        ShowScanAsList();
    else
        libraryLists.shownTracks.clear();
}

} // namespace kiv
