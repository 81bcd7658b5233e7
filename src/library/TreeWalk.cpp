/*
 * Walks a folder tree depth first and collects an album for each folder in which it finds a
 * track-named entry. WalkTree makes one TreeWalker, whose Run opens the root; Walk then reads a
 * folder's entries and Enter opens a subfolder and calls Walk again. The walker carries the
 * current path in two spellings, lengthened on the way down and cut back on the way up, and a set
 * of folder identities that stops a folder from being walked twice. Albums come out in walk order,
 * unsorted.
 */
#include "library/TreeWalk.h"

#include "base/Log.h"
#include "library/LibraryListener.h"
#include "media/FolderPath.h"
#include "media/TrackFileName.h"
#include "platform/files/Directory.h"
#include "settings/Settings.h"

#include <cstring>
#include <string>
#include <vector>

namespace kiv {

namespace {

// The folders a walk has entered: an open-addressing set, as a scan
// inserts once per folder and a node per insert would cost more than the
// look-up.
class FolderSet {
public:
    // The size must be a power of two, as Place masks with size - 1; Grow keeps it so by doubling.
    FolderSet()
        : slots(4096)
    {
    }

    // False when the folder was in already.
    bool Insert(const FolderIdentity& id)
    {
        // Grown before the table is more than half full: with 4096 slots, the insert after 2048
        // folders doubles it. The free slots are also what ends the probing loop in Place.
        if ((count + 1) * 2 > slots.size())
            Grow();
        if (!Place(slots, id))
            return false;
        ++count;
        return true;
    }

private:
    struct Slot {
        FolderIdentity id;
        bool used = false;
    };

    static bool Place(std::vector<Slot>& table, const FolderIdentity& id)
    {
        const size_t mask = table.size() - 1;
        size_t i = size_t((id.inode * 0x9E3779B97F4A7C15ull) ^ id.device) & mask;
        while (table[i].used) {
            if (table[i].id == id)
                return false;
            // Taken by another folder, so the next slot is tried, wrapping from the last to 0.
            i = (i + 1) & mask;
        }
        table[i] = { id, true };
        return true;
    }

    void Grow()
    {
        // Slots depend on the table size through the mask, so the entries are placed anew rather
        // than copied across.
        std::vector<Slot> bigger(slots.size() * 2);
        for (const Slot& slot : slots) {
            if (slot.used)
                Place(bigger, slot.id);
        }
        slots.swap(bigger);
    }

    std::vector<Slot> slots;
    size_t count = 0;
};

bool IsAscii(std::string_view text)
{
    // Eight bytes at a time, with the bits gathered by OR and tested once at the end. memcpy is
    // used because a name need not be aligned for a 64-bit read.
    size_t i = 0;
    uint64_t any = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        any |= word;
    }
    for (; i < text.size(); ++i)
        any |= uint64_t(uint8_t(text[i]));
    // ASCII bytes leave the top bit clear, while bytes of longer UTF-8 sequences set it: one 0xC3
    // anywhere makes this false.
    return (any & 0x8080808080808080ull) == 0;
}

void AppendUtf8AsWide(WideString& out, std::string_view utf8, bool ascii)
{
    if (!ascii) {
        out.append(Wide(utf8));
        return;
    }
    // An ASCII byte equals its UTF-16 unit, so the bytes are widened in place without a temporary
    // string.
    const size_t start = out.size();
    out.resize(start + utf8.size());
    char16_t* to = out.data() + start;
    for (unsigned char c : utf8)
        *to++ = c;
}

// Names of the kernel's and the devices' trees below "/", which are not
// walked even where they are not a pseudo file system of their own (/dev
// and /run are ordinary tmpfs).
bool IsSystemTree(std::string_view name)
{
    return name == "proc" || name == "sys" || name == "dev" || name == "run";
}

void LogSkipped(const std::string& folder, std::string_view name, const char* why)
{
    LogMessage("skipped %s/%.*s: %s", folder.c_str(), int(name.size()), name.data(), why);
}

// Holds the state of one walk. folder and wideFolder name the same folder whenever Walk reads
// entries, and Enter restores both before it returns.
class TreeWalker {
public:
    explicit TreeWalker(std::vector<ScannedAlbum>& albums)
        : albums(albums)
        , debugOn(DebugLoggingOn())
    {
    }

    void Run(const WideString& root)
    {
        folder = Utf8(root);
        wideFolder = root;
        Directory dir;
        if (root.empty() || root.size() > MaxPathLength || !dir.Open(folder.c_str()) || dir.IsPseudoFileSystem()) {
            if (debugOn)
                LogMessage("ds:%s not readable", Utf8(SearchPattern(root)).c_str());
            return;
        }
        // The root counts as entered too, so a link further down that leads back to it is not
        // followed round again.
        seen.Insert(dir.Identity());
        Walk(dir);
    }

private:
    void Walk(Directory& dir)
    {
        // Still at work: the wait indication moves on.
        libraryListeners.Notify(&LibraryListener::OnLibraryBusy, true);
        if (debugOn)
            LogMessage("ds:%s", Utf8(SearchPattern(wideFolder)).c_str());
        const bool atRoot = folder == "/";
        // Place of this folder's album in albums, SIZE_MAX while it has none. An index rather than
        // a reference, because walking subfolders in between appends to albums and can move its
        // elements.
        size_t album = SIZE_MAX;
        std::string_view name;
        EntryKind kind;
        while (dir.Next(name, kind)) {
            const bool track = IsTrackFileName(name);
            if (track) {
                // The first track goes into a list of its own, so a folder whose track names are
                // all rejected makes no album.
                PathList first;
                if (album == SIZE_MAX)
                    first.reserve(16);
                PathList& tracks = album == SIZE_MAX ? first : albums[album].tracks;
                if (!AppendChildPath(wideFolder, name, tracks)) {
                    LogSkipped(folder, name, Utf16Length(name) < 0 ? "name is not UTF-8" : "path too long");
                    continue;
                }
                if (album == SIZE_MAX) {
                    album = albums.size();
                    albums.push_back({ wideFolder, std::move(first) });
                    if (debugOn)
                        LogMessage("sf:%s", folder.c_str());
                    continue; // the entry that made the album is not looked at further
                }
            }
            if (name[0] == '.' || kind == EntryKind::File || kind == EntryKind::Other)
                continue;
            // A kind that is neither file, folder nor other, such as a link, is settled by asking
            // the directory, which costs an extra call only for those entries.
            if (kind != EntryKind::Folder && dir.KindOf(name.data()) != EntryKind::Folder)
                continue;
            // Applies directly below "/" only: /dev is left out, but /music/dev is walked.
            if (atRoot && IsSystemTree(name))
                continue;
            const int nameLength = Utf16Length(name);
            // Only a path such as "/" already ends in a separator; counting it twice would refuse
            // a path that just fits.
            const size_t separator = wideFolder.back() == u'/' ? 0 : 1;
            if (nameLength < 0 || wideFolder.size() + separator + size_t(nameLength) > MaxPathLength) {
                LogSkipped(folder, name, nameLength < 0 ? "name is not UTF-8" : "path too long");
                continue;
            }
            Enter(dir, name);
        }
    }

    void Enter(Directory& parent, std::string_view name)
    {
        Directory child;
        // Remembered so that both paths can be cut back below, whichever branch is taken.
        const size_t folderSize = folder.size(), wideSize = wideFolder.size();
        if (folder.back() != '/')
            folder.push_back('/');
        folder.append(name);
        // The order matters: an identity exists only once the folder is open, and the pseudo file
        // system test is needed only where the device changes from parent to child.
        if (!child.OpenChild(parent, name.data())) {
            if (debugOn)
                LogMessage("s:%s not readable", folder.c_str());
        } else if (!seen.Insert(child.Identity())) {
            if (debugOn)
                LogMessage("s:%s walked already", folder.c_str());
        } else if (child.Identity().device != parent.Identity().device && child.IsPseudoFileSystem()) {
            if (debugOn)
                LogMessage("s:%s system file system", folder.c_str());
        } else {
            if (debugOn)
                LogMessage("s:%s", folder.c_str());
            if (wideFolder.back() != u'/')
                wideFolder.push_back(u'/');
            AppendUtf8AsWide(wideFolder, name, IsAscii(name));
            // child stays open during the recursion, so there is one open directory per level. The
            // path limit checked in Walk bounds the depth.
            Walk(child);
        }
        folder.resize(folderSize);
        wideFolder.resize(wideSize);
    }

    std::vector<ScannedAlbum>& albums;
    const bool debugOn;
    std::string folder; // the folder being walked, as the file system spells it
    WideString wideFolder; // the same as the program holds paths
    FolderSet seen;
};

} // namespace

bool AppendChildPath(const WideString& folder, std::string_view utf8Name, PathList& out)
{
    // Most names are ASCII, and then their length is their size.
    const bool ascii = IsAscii(utf8Name);
    const int nameLength = ascii ? int(utf8Name.size()) : Utf16Length(utf8Name);
    if (nameLength < 0)
        return false;
    // An empty folder also gets the separator, so "a.mp3" becomes "/a.mp3".
    const bool separator = folder.empty() || folder.back() != u'/';
    if (folder.size() + (separator ? 1 : 0) + size_t(nameLength) > MaxPathLength)
        return false;
    // Added only after both checks have passed, so a false return leaves out as it was and the
    // caller has nothing to take back.
    WideString& path = out.emplace_back();
    path.reserve(folder.size() + 1 + size_t(nameLength));
    path.append(folder);
    if (separator)
        path.push_back(u'/');
    AppendUtf8AsWide(path, utf8Name, ascii);
    return true;
}

void WalkTree(const WideString& root, std::vector<ScannedAlbum>& albums)
{
    TreeWalker walker(albums);
    walker.Run(root);
}

} // namespace kiv
