#include "media/AnsiCodePage.h"

#include "base/Log.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <string>

namespace kiv {
namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1
// controls, as the system's conversion does.
constexpr char16_t high1252[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// The iconv name of a Windows code page number: the system's converters know
// most of them as "CP<n>"; the ISO, KOI8 and UTF-8 numbers by their names.
std::string IconvName(uint32_t codePage)
{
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

void Convert1252(const uint8_t* text, size_t length, char16_t* destination, size_t capacity)
{
    size_t out = 0;
    for (size_t i = 0; i < length && text[i] != 0 && out + 1 < capacity; ++i) {
        uint8_t c = text[i];
        destination[out++] = (c >= 0x80 && c < 0xA0) ? high1252[c - 0x80] : char16_t(c);
    }
    destination[out] = 0;
}

// The chosen code page and its converter (null for 1252, which has its own
// table). iconv's state is not shared between threads: the scan and the
// player read tags at the same time, so conversions take turns.
struct CodePageState {
    std::mutex lock;
    uint32_t codePage = defaultAnsiCodePage;
    iconv_t converter = iconv_t(-1);
};

CodePageState& State()
{
    static CodePageState state;
    return state;
}

void ConvertIconv(iconv_t converter, const uint8_t* text, size_t length, char16_t* destination, size_t capacity)
{
    size_t n = 0;
    while (n < length && text[n] != 0)
        ++n;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(text));
    size_t inLeft = n;
    char* out = reinterpret_cast<char*>(destination);
    size_t outLeft = (capacity - 1) * sizeof(char16_t);
    while (inLeft > 0 && outLeft >= sizeof(char16_t)) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if ((errno != EILSEQ && errno != EINVAL) || outLeft < sizeof(char16_t))
            break; // E2BIG, or full after what did convert
        // A byte the code page does not define, or a lead byte without
        // its trail: one replacement character, and on.
        const char16_t replacement = 0xFFFD;
        std::memcpy(out, &replacement, sizeof replacement);
        out += sizeof replacement;
        outLeft -= sizeof replacement;
        ++in;
        --inLeft;
    }
    destination[(reinterpret_cast<char16_t*>(out) - destination)] = 0;
}

} // namespace

void AnsiToWide(const uint8_t* text, size_t length, char16_t* destination, size_t capacity)
{
    if (capacity == 0)
        return;
    CodePageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.converter == iconv_t(-1))
        Convert1252(text, length, destination, capacity);
    else
        ConvertIconv(state.converter, text, length, destination, capacity);
}

bool SetAnsiCodePage(uint32_t codePage)
{
    CodePageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (codePage == state.codePage)
        return true;
    if (state.converter != iconv_t(-1)) {
        iconv_close(state.converter);
        state.converter = iconv_t(-1);
    }
    state.codePage = defaultAnsiCodePage;
    if (codePage == defaultAnsiCodePage)
        return true;
    const std::string name = IconvName(codePage);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    iconv_t converter = iconv_open("UTF-16BE", name.c_str());
#else
    iconv_t converter = iconv_open("UTF-16LE", name.c_str());
#endif
    if (converter == iconv_t(-1)) {
        LogMessage("AnsiCodePage %u cannot be converted (%s): tags are read as Windows-1252", unsigned(codePage),
            name.c_str());
        return false;
    }
    state.converter = converter;
    state.codePage = codePage;
    return true;
}

uint32_t AnsiCodePage()
{
    CodePageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.codePage;
}

} // namespace kiv
