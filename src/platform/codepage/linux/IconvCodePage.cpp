/*
 * Converts code page text to UTF-16 through the C library's iconv. The opener turns the number
 * into an iconv name and wraps the handle in a converter, which owns it and closes it when
 * destroyed.
 */
#include "platform/codepage/CodePage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace kiv {
namespace {

// The iconv name of a Windows code page number: the C library knows most of
// them as "CP<n>"; the ISO, KOI8 and UTF-8 numbers by their own names.
std::string IconvName(uint32_t codePage)
{
    // 28591 gives ISO-8859-1 and 28605 gives ISO-8859-15.
    if (codePage >= 28591 && codePage <= 28605)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    switch (codePage) {
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 65001:
        return "UTF-8";
    default:
        return "CP" + std::to_string(codePage);
    }
}

class IconvConverter : public CodePageConverter {
public:
    explicit IconvConverter(iconv_t converter)
        : converter(converter)
    {
    }
    ~IconvConverter() override { iconv_close(converter); }

    void Convert(const uint8_t* text, size_t length, char16_t* destination, size_t capacity) override
    {
        size_t n = 0;
        while (n < length && text[n] != 0)
            ++n;
        // The handle is reused, so this puts it back into its initial shift state; otherwise an
        // earlier text could affect this one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(text));
        size_t inLeft = n;
        char* out = reinterpret_cast<char*>(destination);
        // One character is held back for the terminator; a capacity of 0 would wrap to a huge size
        // here.
        size_t outLeft = (capacity - 1) * sizeof(char16_t);
        while (inLeft > 0 && outLeft >= sizeof(char16_t)) {
            if (iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1))
                break;
            // iconv stops with in at the offending byte. An invalid sequence (EILSEQ) or one cut
            // off by the end (EINVAL) costs one byte and yields one U+FFFD, then conversion
            // resumes at the next byte.
            if ((errno != EILSEQ && errno != EINVAL) || outLeft < sizeof(char16_t))
                break; // E2BIG, or full after what did convert
            const char16_t replacement = 0xFFFD;
            std::memcpy(out, &replacement, sizeof replacement);
            out += sizeof replacement;
            outLeft -= sizeof replacement;
            ++in;
            --inLeft;
        }
        destination[reinterpret_cast<char16_t*>(out) - destination] = 0;
    }

private:
    iconv_t converter;
};

} // namespace

std::unique_ptr<CodePageConverter> OpenCodePageConverter(uint32_t codePage)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // Naming the byte order matches char16_t in memory and keeps iconv from writing a byte order
    // mark.
    iconv_t converter = iconv_open("UTF-16BE", IconvName(codePage).c_str());
#else
    iconv_t converter = iconv_open("UTF-16LE", IconvName(codePage).c_str());
#endif
    if (converter == iconv_t(-1))
        return nullptr;
    return std::make_unique<IconvConverter>(converter);
}

} // namespace kiv
