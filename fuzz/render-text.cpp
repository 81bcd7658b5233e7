// Any UTF-16 text through the text renderer: the direction runs, the
// per-character font fallback and the shaper, in both box modes.
#include "render/Image.h"
#include "render/RenderText.h"
#include "render/Screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    WideString text;
    for (size_t i = 1; i + 1 < size && text.size() < 200; i += 2)
        text.push_back(char16_t(data[i] | data[i + 1] << 8));
    Screen display;
    display.width = 240;
    display.height = 320;
    const uint32_t formats[] = { DtLeft, DtCenter | DtWordBreak, DtRight, DtSingleLine };
    Image image;
    if (RenderText(image, &display, 10 + mode % 23, (mode & 0x80) ? 700 : 400, 0xFFFFFF, text, formats[(mode >> 5) & 3],
            (mode >> 4) & 1, -20, 0)) {
        if (image.width <= 0 || image.height <= 0)
            __builtin_trap();
    }
    return 0;
}
