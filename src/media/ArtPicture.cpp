#include "media/ArtPicture.h"

#include "base/Log.h"
#include "platform/files/FilePattern.h"
#include "platform/files/Files.h"
#include "platform/files/FindName.h"
#include "settings/Settings.h"

namespace kiv {

WideString JoinPath(WideView folder, WideView name)
{
    WideString path;
    if (folder.size() > 1)
        path = folder;
    path += u'/';
    path += name;
    return path;
}

namespace {

bool Exists(const WideString& path)
{
    const bool found = FileOpensForReading(path);
    LogDebug("%s %d", Utf8(path).c_str(), found ? 1 : 0);
    return found;
}

} // namespace

ArtChoice FindArtPicture(WideView folder, WideView embeddedPicture)
{
    // Found as the phone found them, in either case: "Folder.jpg" is what a
    // library copied from Windows has.
    WideString path;
    if (FindNameIgnoringCase(folder, { u"cover.jpg", u"folder.jpg" }, path) && Exists(path))
        return { path, false };
    // The root's own listing is "/"; an empty folder means the root too.
    const WideView listed = folder.size() > 1 ? folder : WideView(u"/");
    for (const char16_t* pattern : { u"AlbumArt_*_Large.jpg", u"AlbumArt_*_Small.jpg" }) {
        WideString name;
        if (FindFirstFile(listed, pattern, name))
            return { JoinPath(folder, name), false };
    }
    return { WideString(embeddedPicture), true };
}

} // namespace kiv
