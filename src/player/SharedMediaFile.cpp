#include "player/SharedMediaFile.h"

#include "media/ArtHooks.h"

#include <memory>
#include <new>

namespace kiv {
namespace {
std::unique_ptr<MediaFile> sharedMediaFile;
}

MediaFile* SharedMediaFile()
{
    return sharedMediaFile.get();
}

bool CreateSharedMediaFile()
{
    if (!sharedMediaFile)
        sharedMediaFile.reset(new (std::nothrow) MediaFile);
    // The current-track reader reads the tags of the file this one opened.
    artHooks.mediaFile = sharedMediaFile.get();
    return sharedMediaFile != nullptr;
}

} // namespace kiv
