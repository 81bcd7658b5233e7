#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kiv::test {

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The UTF-16LE bytes of a log as UTF-16 text.
inline std::u16string DecodeUtf16Le(const std::string& bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
    return text;
}

} // namespace kiv::test
