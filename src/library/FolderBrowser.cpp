/*
 * Reads directories for the folder browser. ListFolderEntries rebuilds the whole list and keeps
 * the listeners informed, while HasSubfolders stops at the first match. Both judge entries with
 * IsVisibleFolder, so apart from "/windows" they agree on what counts as a subfolder.
 */
#include "library/FolderBrowser.h"

#include "base/Log.h"
#include "library/CompareNames.h"
#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "media/FolderPath.h"
#include "platform/files/Directory.h"
#include "render/ScreenWindow.h"
#include "settings/Settings.h"

namespace kiv {

namespace {

bool IsVisibleFolder(const Directory& dir, std::string_view name, EntryKind kind)
{
    if (name[0] == '.' || kind == EntryKind::File || kind == EntryKind::Other)
        return false;
    // KindOf is asked only when the listing itself did not settle whether the entry is a folder.
    return kind == EntryKind::Folder || dir.KindOf(name.data()) == EntryKind::Folder;
}

} // namespace

void ListFolderEntries()
{
    libraryLists.folderEntries.clear();
    ShowWaitCursor(true);
    libraryListeners.Notify(&LibraryListener::OnLibraryBusy, true);
    Directory dir;
    if (!libraryLists.browseFolder.empty() && dir.Open(Utf8(libraryLists.browseFolder).c_str())) {
        // Counts the slash that joins folder and name, unless browseFolder already ends in one, as
        // "/" does.
        const size_t separator = libraryLists.browseFolder.back() == u'/' ? 0 : 1;
        std::string_view name;
        EntryKind kind;
        while (dir.Next(name, kind)) {
            if (!IsVisibleFolder(dir, name, kind))
                continue;
            int length = Utf16Length(name);
            // The negative length is tested first, which keeps it out of the size_t sum.
            if (length < 0 || libraryLists.browseFolder.size() + separator + size_t(length) > MaxPathLength) {
                LogMessage("skipped %s/%.*s: %s", Utf8(libraryLists.browseFolder).c_str(), int(name.size()),
                    name.data(), length < 0 ? "name is not UTF-8" : "path too long");
                continue;
            }
            libraryLists.folderEntries.push_back(u"/" + Wide(name));
        }
    }
    SortNames(libraryLists.folderEntries);
    // Goes in after the sort, so the folder stays first whatever its name. It is the only entry
    // when the folder could not be opened.
    libraryLists.folderEntries.insert(libraryLists.folderEntries.begin(), libraryLists.browseFolder);
    ShowWaitCursor(false);
    libraryListeners.Notify(&LibraryListener::OnLibraryBusy, false);
    // The count includes browseFolder: three subfolders give 4.
    libraryListeners.Notify(&LibraryListener::OnFolderListFilled, int(libraryLists.folderEntries.size()));
    LogDebug("loaded folder");
}

bool HasSubfolders(const WideString& folder)
{
    if (EqualNamesIgnoringCase(folder, u"/windows"))
        return true;
    LogDebug("check subfolder:%s|%s", Utf8(folder).c_str(), Utf8(SearchPattern(folder)).c_str());
    bool found = false;
    Directory dir;
    if (!folder.empty() && dir.Open(Utf8(folder).c_str())) {
        std::string_view name;
        EntryKind kind;
        while (!found && dir.Next(name, kind))
            found = IsVisibleFolder(dir, name, kind);
    }
    LogDebug("%d", int(found));
    return found;
}

} // namespace kiv
