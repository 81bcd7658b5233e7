#include "media/ArtFiles.h"

#include "media/ArtPicture.h"
#include "platform/system/System.h"

namespace kiv {

WideString NowPlayingPictureFile()
{
    return JoinPath(ProgramFolder(), u"kiv.bmp");
}

WideString AlbumBrowserPictureFile()
{
    return JoinPath(ProgramFolder(), u"kivaf.bmp");
}

} // namespace kiv
