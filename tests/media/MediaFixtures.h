/*
 * Builds test files as byte vectors and gives each test a folder to put them in. The builders
 * nest: frame data goes into a frame function, joined frames go into Id3v2, and audio from
 * MpegFrames is appended with +. Sizes are computed from the data passed in, so a test that needs
 * a wrong size spells out the bytes itself. TempFolder then writes the result and hands back the
 * wide path that the readers take.
 */
#pragma once

#include "base/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kiv::test {

using Bytes = std::vector<uint8_t>;

// A literal ends at its first zero byte when it becomes a string_view, so zeros have to be added
// as Bytes.
inline Bytes B(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Bytes is only an alias of a std type, so argument lookup does not search this namespace; users
// need the using directive to find the operator.
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Zeros(size_t count)
{
    return Bytes(count, 0);
}

inline Bytes Be32(uint32_t v)
{
    return { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) };
}
inline Bytes Le32(uint32_t v)
{
    return { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
}
inline Bytes Le16(uint16_t v)
{
    return { uint8_t(v), uint8_t(v >> 8) };
}

// Seven bits a byte, top bit clear: 417 becomes 0, 0, 3, 33, as 3 * 128 + 33 = 417. Bits above the
// 28th are dropped.
inline Bytes Synchsafe(uint32_t v)
{
    return { uint8_t((v >> 21) & 0x7F), uint8_t((v >> 14) & 0x7F), uint8_t((v >> 7) & 0x7F), uint8_t(v & 0x7F) };
}

// An ID3v2 tag: header of the version and the frames' total size.
inline Bytes Id3v2(uint8_t version, const Bytes& frames)
{
    return B("ID3") + Bytes { version, 0, 0 } + Synchsafe(uint32_t(frames.size())) + frames;
}

// A v2.3/v2.4 frame; the size is written plain, as the reader reads it.
inline Bytes Frame23(std::string_view id, const Bytes& data)
{
    return B(id) + Be32(uint32_t(data.size())) + Bytes { 0, 0 } + data;
}

// A v2.4 frame as the standard sizes it: synchsafe.
inline Bytes Frame24(std::string_view id, const Bytes& data)
{
    return B(id) + Synchsafe(uint32_t(data.size())) + Bytes { 0, 0 } + data;
}

// A v2.2 frame has a three-letter id, a three-byte size and no flag bytes.
inline Bytes Frame22(std::string_view id, const Bytes& data)
{
    uint32_t n = uint32_t(data.size());
    return B(id) + Bytes { uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n) } + data;
}

// A 128-byte ID3v1 block.
inline Bytes Id3v1(std::string_view title, std::string_view artist, std::string_view album, std::string_view year,
    uint8_t byte125, uint8_t byte126)
{
    Bytes block = B("TAG") + Zeros(125);
    // Cuts a text at its field width and leaves the rest of the field zero, so a full field has no
    // terminator.
    auto put = [&](size_t at, std::string_view text, size_t width) {
        for (size_t i = 0; i < text.size() && i < width; ++i)
            block[at + i] = uint8_t(text[i]);
    };
    put(3, title, 30);
    put(33, artist, 30);
    put(63, album, 30);
    put(93, year, 4);
    block[125] = byte125;
    block[126] = byte126;
    return block;
}

// MPEG-1 layer III, 128 kbit/s, 44100 Hz, stereo: 417 bytes a frame.
constexpr uint32_t mp3Header = 0xFFFB9000;

// The first body follows the four header bytes of frame 0 only. The resize pads with zeros, but
// would also cut a body longer than frameLength - 4.
inline Bytes MpegFrames(uint32_t header, int count, int frameLength, const Bytes& firstBody = {})
{
    Bytes out;
    for (int i = 0; i < count; ++i) {
        Bytes frame = Be32(header);
        if (i == 0)
            frame = frame + firstBody;
        frame.resize(size_t(frameLength), 0);
        out = out + frame;
    }
    return out;
}

// Each test gets its own folder, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs in parallel apart.
        folder = std::filesystem::temp_directory_path()
            / ("kiv-media-" + std::string(info->test_suite_name()) + "-" + info->name() + "-"
                + std::to_string(::getpid()));
        // A run that was killed may have left a folder of the same name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    WideString Write(const std::string& name, const Bytes& bytes)
    {
        auto path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream closes when the function returns, so the bytes are in the file before the
        // caller opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Wide(path.string());
    }

    // Creates nothing, so it can also name files that must not exist.
    WideString PathOf(const std::string& name) const { return Wide((folder / name).string()); }

    Bytes ReadBack(const std::string& name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        // Stream buffer iterators take the raw bytes; formatted extraction would skip white space.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder;
};

} // namespace kiv::test
