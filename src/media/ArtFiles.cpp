#include "media/ArtFiles.h"

#include "platform/system/System.h"

namespace kiv {

// In the user's cache folder (or a writable KIV_HOME): an installed
// program's own folder is not the user's to write.
WideString NowPlayingPictureFile()
{
    return CacheFile(u"kiv.bmp");
}

WideString AlbumBrowserPictureFile()
{
    return CacheFile(u"kivaf.bmp");
}

} // namespace kiv
