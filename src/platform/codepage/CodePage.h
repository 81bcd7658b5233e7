#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The system's converters from the Windows code pages (8-bit and the East
// Asian multi-byte ones) to UTF-16, for tag text written without an
// encoding mark.
namespace kiv {

class CodePageConverter {
public:
    virtual ~CodePageConverter() = default;
    // Converts up to the first zero byte or the end of the text, keeping at
    // most capacity - 1 characters; the result is terminated. A byte the
    // code page does not define, or a lead byte without its trail, becomes
    // U+FFFD. capacity must be at least 1. Not for two threads at once.
    virtual void Convert(const uint8_t* text, size_t length, char16_t* destination, size_t capacity) = 0;
};

// A converter from the Windows code page of this number (1251, 932, 65001,
// 28595, ...); null when the system has none for it.
std::unique_ptr<CodePageConverter> OpenCodePageConverter(uint32_t codePage);

} // namespace kiv
