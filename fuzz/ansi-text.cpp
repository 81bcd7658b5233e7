// Unmarked tag text in each code page the setting may name.
#include "media/AnsiCodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    if (size < 2)
        return 0;
    static const uint32_t pages[]
        = { 1252, 1251, 1250, 1253, 1255, 1256, 874, 932, 936, 949, 950, 65001, 20866, 28595 };
    SetAnsiCodePage(pages[data[0] % (sizeof pages / sizeof pages[0])]);
    const size_t capacity = 1 + data[1] % 40;
    char16_t out[41];
    out[capacity - 1] = 0xDEAD;
    AnsiToWide(data + 2, size - 2, out, capacity);
    size_t n = 0;
    while (n < capacity && out[n] != 0)
        ++n;
    if (n >= capacity)
        __builtin_trap(); // not terminated within the capacity
    return 0;
}
