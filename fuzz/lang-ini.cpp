// The language file lookup over any first 512 bytes.
#include "settings/LanguageStrings.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    char16_t text[512] = {};
    const size_t n = size < 512 ? size : 512;
    // Bytes pair up low half first, so 0x73 0x00 becomes u's'; an odd last byte keeps a zero high
    // half.
    for (size_t i = 0; i < n; ++i)
        text[i / 2] |= char16_t(data[i]) << (i % 2 ? 8 : 0);
    for (const char16_t* key : { u"s_OK=", u"s_NoService=", u"s_Quit=", u"=", u"s" }) {
        // n counts bytes, at most 512, so it stays within text's length.
        WideString value = FindLangValue(text, n, key, u"default", 30);
        if (value.size() > 30 && value != u"default")
            __builtin_trap();
    }
    return 0;
}
