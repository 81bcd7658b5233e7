#pragma once

#include "base/Text.h"
#include "render/Image.h"

#include <cstdint>

namespace kiv {

// One album of the album browser with its cover pictures.
struct ArtSlot {
    WideString folder;
    WideString album; // the first track's album tag, else the folder's name
    WideString artist; // the first track's artist tag, or empty
    int32_t x = 0; // where the shaped picture goes in the browser
    int32_t y = 0;
    Image cover; // fitted into browserArtSize x browserArtSize
    Image shaped; // the cover warped for its place, with its reflection; empty without an album
    uint64_t coverRequest = 0; // the cover last asked for; one arriving for an older request is dropped
};

} // namespace kiv
