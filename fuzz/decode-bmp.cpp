// Picture files from outside (skins, covers, pictures out of tags) through
// the decoder: into a small box, enlarged into a large one, and at their own
// size when that is modest.
#include "platform/picture/PictureCodec.h"
#include "render/BmpDecoder.h"
#include "render/LoadImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiv::Screen screen;
    screen.width = 240;
    screen.height = 320;
    kiv::Image image;
    kiv::DecodePictureData(image, &screen, data, size, kiv::FitBox, 37, 23);
    kiv::DecodePictureData(image, &screen, data, size, kiv::FitBox, 0, 0);
    kiv::PictureHeader header;
    std::string error;
    if (kiv::ReadBmpHeader(data, size, header, &error) && int64_t(header.width) * header.height <= (1 << 20))
        kiv::DecodePictureData(image, &screen, data, size, kiv::FitNone, 0, 0);
    kiv::DestroyImage(image);
    return 0;
}
