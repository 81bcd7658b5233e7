/*
 * Owns one MediaFile, created on the first request; after a failed allocation a later call tries
 * again.
 */
#include "media/SharedMediaFile.h"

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
    return sharedMediaFile != nullptr;
}

} // namespace kiv
