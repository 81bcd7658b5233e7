/*
 * Turns a wanted name into the path of an existing file, trying the exact spelling first and
 * reading folders only when that fails. Both searches build paths with the same join and pick
 * entries with the same caseless match. They differ when nothing fits: one reports failure, the
 * other hands back the exact path.
 */
#include "platform/files/FindName.h"

#include "platform/files/Directory.h"
#include "platform/files/FilePattern.h"
#include "platform/files/Files.h"

#include <vector>

namespace kiv {
namespace {

// "folder/name"; the root and an empty folder give "/name".
WideString Join(WideView folder, WideView name)
{
    WideString path;
    // A lone "/" is left out so that the single slash added below gives "/name"; "music/" loses
    // its slash and gives "music/name".
    if (folder.size() > 1 || (folder.size() == 1 && folder[0] != u'/'))
        path = folder;
    if (!path.empty() && path.back() == u'/')
        path.pop_back();
    path += u'/';
    path += name;
    return path;
}

// The entry of names that matches name in either case, or null.
const WideString* MatchIgnoringCase(const std::vector<WideString>& entries, WideView name)
{
    for (const WideString& entry : entries) {
        if (EqualIgnoringCase(entry, name))
            return &entry;
    }
    return nullptr;
}

} // namespace

bool FindNameIgnoringCase(WideView folder, std::initializer_list<WideView> names, WideString& path)
{
    std::vector<WideString> entries;
    bool listed = false;
    for (WideView name : names) {
        WideString exact = Join(folder, name);
        if (IsExistingFile(exact)) {
            path = std::move(exact);
            return true;
        }
        // The folder is read once, and only when an exact name is missing.
        if (!listed && !ListFolder(folder.empty() ? WideView(u"/") : folder, entries))
            return false;
        listed = true;
        if (const WideString* entry = MatchIgnoringCase(entries, name)) {
            WideString found = Join(folder, *entry);
            // The matching entry may be a folder or a broken link; then the next name gets its
            // turn.
            if (IsExistingFile(found)) {
                path = std::move(found);
                return true;
            }
        }
    }
    return false;
}

WideString FindPathIgnoringCase(WideView folder, WideView relative)
{
    const WideString exact = Join(folder, relative);
    if (IsExistingFile(exact))
        return exact;
    WideString at(folder);
    size_t start = 0;
    // After the last part start is one past the size, which ends the loop: for "a/b", of size 3,
    // start goes 0, 2, 4.
    while (start <= relative.size()) {
        size_t end = relative.find(u'/', start);
        if (end == WideView::npos)
            end = relative.size();
        const WideView part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        std::vector<WideString> entries;
        if (!ListFolder(at.empty() ? WideView(u"/") : WideView(at), entries))
            return exact;
        // An exact spelling wins even when a case variant comes earlier in the folder.
        bool present = false;
        for (const WideString& entry : entries)
            present = present || entry == part;
        const WideString* entry = present ? nullptr : MatchIgnoringCase(entries, part);
        if (!present && !entry)
            return exact;
        at = Join(at, present ? part : WideView(*entry));
    }
    return at;
}

} // namespace kiv
