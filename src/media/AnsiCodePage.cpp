#include "media/AnsiCodePage.h"

#include "base/Log.h"
#include "platform/codepage/CodePage.h"

#include <memory>
#include <mutex>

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

void Convert1252(const uint8_t* text, size_t length, char16_t* destination, size_t capacity)
{
    size_t out = 0;
    for (size_t i = 0; i < length && text[i] != 0 && out + 1 < capacity; ++i) {
        uint8_t c = text[i];
        destination[out++] = (c >= 0x80 && c < 0xA0) ? high1252[c - 0x80] : char16_t(c);
    }
    destination[out] = 0;
}

// The chosen code page and its converter (none for 1252, which has its own
// table). A converter's state is not shared between threads: the scan and
// the player read tags at the same time, so conversions take turns.
struct CodePageState {
    std::mutex lock;
    uint32_t codePage = defaultAnsiCodePage;
    std::unique_ptr<CodePageConverter> converter;
};

CodePageState& State()
{
    static CodePageState state;
    return state;
}

} // namespace

void AnsiToWide(const uint8_t* text, size_t length, char16_t* destination, size_t capacity)
{
    if (capacity == 0)
        return;
    CodePageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.converter)
        Convert1252(text, length, destination, capacity);
    else
        state.converter->Convert(text, length, destination, capacity);
}

bool SetAnsiCodePage(uint32_t codePage)
{
    CodePageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (codePage == state.codePage)
        return true;
    state.converter.reset();
    state.codePage = defaultAnsiCodePage;
    if (codePage == defaultAnsiCodePage)
        return true;
    std::unique_ptr<CodePageConverter> converter = OpenCodePageConverter(codePage);
    if (!converter) {
        LogMessage("AnsiCodePage %u cannot be converted from: tags are read as Windows-1252", unsigned(codePage));
        return false;
    }
    state.converter = std::move(converter);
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
