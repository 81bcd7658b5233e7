#pragma once

// Picture files from outside (skins, covers, pictures out of tags) through
// the decoder: into a small box, enlarged into a large one, and at their own
// size when the format's header says that is modest. Each format's target
// passes its header reader, so its corpus grows towards that format.
#include "platform/picture/PictureCodec.h"
#include "render/LoadImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiv::fuzz {

using HeaderReader = bool (*)(const uint8_t*, size_t, PictureHeader&, std::string*);

inline int DecodeOnePicture(const uint8_t* data, size_t size, HeaderReader readHeader)
{
    Screen screen;
    screen.width = 240;
    screen.height = 320;
    Image image;
    DecodePictureData(image, &screen, data, size, FitBox, 37, 23);
    DecodePictureData(image, &screen, data, size, FitBox, 0, 0);
    PictureHeader header;
    std::string error;
    if (readHeader(data, size, header, &error) && int64_t(header.width) * header.height <= (1 << 20))
        DecodePictureData(image, &screen, data, size, FitNone, 0, 0);
    DestroyImage(image);
    return 0;
}

} // namespace kiv::fuzz
