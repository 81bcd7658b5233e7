#include "library/TreeWalk.h"

#include "app/DebugLog.h"
#include "library/FolderPath.h"
#include "library/TrackFileName.h"
#include "platform/files/Directory.h"
#include "settings/Settings.h"

#include <string>
#include <unordered_set>

namespace kiv {

namespace {

struct IdentityHash {
    size_t operator()(const FolderIdentity& id) const { return std::hash<uint64_t>()(id.inode * 31 + id.device); }
};

void AppendUtf8AsWide(WideString& out, std::string_view utf8)
{
    for (unsigned char c : utf8) {
        if (c >= 0x80) {
            out.append(Wide(utf8));
            return;
        }
    }
    out.append(utf8.begin(), utf8.end());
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

class TreeWalker {
public:
    explicit TreeWalker(std::vector<ScannedAlbum>& albums)
        : albums(albums)
        , debugOn(settings.debugOn != 0)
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
        seen.insert(dir.Identity());
        Walk(dir);
    }

private:
    void Walk(Directory& dir)
    {
        if (debugOn)
            LogMessage("ds:%s", Utf8(SearchPattern(wideFolder)).c_str());
        const bool atRoot = folder == "/";
        size_t album = SIZE_MAX;
        std::string_view name;
        EntryKind kind;
        while (dir.Next(name, kind)) {
            const bool track = IsTrackFileName(name);
            if (track) {
                PathList first;
                PathList& tracks = album == SIZE_MAX ? first : albums[album].tracks;
                if (!AppendChildPath(wideFolder, name, tracks)) {
                    LogSkipped(folder, name, Utf16Length(name) < 0 ? "name is not UTF-8" : "path too long");
                    continue;
                }
                if (album == SIZE_MAX) {
                    album = albums.size();
                    albums.push_back({wideFolder, std::move(first)});
                    if (debugOn)
                        LogMessage("sf:%s", folder.c_str());
                    continue;  // the entry that made the album is not looked at further
                }
            }
            if (name[0] == '.' || kind == EntryKind::File || kind == EntryKind::Other)
                continue;
            if (kind != EntryKind::Folder && dir.KindOf(name.data()) != EntryKind::Folder)
                continue;
            if (atRoot && IsSystemTree(name))
                continue;
            int nameLength = Utf16Length(name);
            if (nameLength < 0 || wideFolder.size() + 1 + size_t(nameLength) > MaxPathLength) {
                LogSkipped(folder, name, nameLength < 0 ? "name is not UTF-8" : "path too long");
                continue;
            }
            Enter(dir, name);
        }
    }

    void Enter(Directory& parent, std::string_view name)
    {
        Directory child;
        const size_t folderSize = folder.size(), wideSize = wideFolder.size();
        if (folder.back() != '/')
            folder.push_back('/');
        folder.append(name);
        if (!child.OpenChild(parent, name.data())) {
            if (debugOn)
                LogMessage("s:%s not readable", folder.c_str());
        } else if (!seen.insert(child.Identity()).second) {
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
            AppendUtf8AsWide(wideFolder, name);
            Walk(child);
        }
        folder.resize(folderSize);
        wideFolder.resize(wideSize);
    }

    std::vector<ScannedAlbum>& albums;
    const bool debugOn;
    std::string folder;     // the folder being walked, as the file system spells it
    WideString wideFolder;  // the same as the program holds paths
    std::unordered_set<FolderIdentity, IdentityHash> seen;
};

}  // namespace

bool AppendChildPath(const WideString& folder, std::string_view utf8Name, PathList& out)
{
    int nameLength = Utf16Length(utf8Name);
    if (nameLength < 0)
        return false;
    const bool separator = folder.empty() || folder.back() != u'/';
    if (folder.size() + (separator ? 1 : 0) + size_t(nameLength) > MaxPathLength)
        return false;
    WideString& path = out.emplace_back();
    path.reserve(folder.size() + 1 + size_t(nameLength));
    path.append(folder);
    if (separator)
        path.push_back(u'/');
    AppendUtf8AsWide(path, utf8Name);
    return true;
}

void WalkTree(const WideString& root, std::vector<ScannedAlbum>& albums)
{
    TreeWalker walker(albums);
    walker.Run(root);
}

}  // namespace kiv
