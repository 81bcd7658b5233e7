/*
 * Decides from the end of a name alone whether it has a track extension. Both overloads feed one
 * template, which walks back from the last character to the nearest dot and packs the lower-cased
 * letters into a number in the layout of the compile-time table.
 */
#include "media/TrackFileName.h"

#include <cstdint>

namespace kiv {

namespace {

// Each extension packed into one number, a character a byte, so the test is
// a few integer compares per name: the scan makes it for every entry.
constexpr uint32_t Pack(const char* text)
{
    uint32_t key = 0;
    for (; *text; ++text)
        key = key << 8 | uint8_t(*text);
    return key;
}

constexpr uint32_t trackExtensions[] = {
    Pack("mp3"),
    Pack("mp2"),
    Pack("wma"),
    Pack("wav"),
    Pack("flac"),
    Pack("ogg"),
    Pack("oga"),
    Pack("opus"),
    Pack("m4a"),
    Pack("m4b"),
    Pack("mp4"),
    Pack("aac"),
    Pack("wv"),
    Pack("ape"),
    Pack("mpc"),
    Pack("spx"),
    Pack("tta"),
    Pack("aif"),
    Pack("aiff"),
};
constexpr size_t longestExtension = 4;

template <typename Char> bool EndsWithTrackExtension(const Char* name, size_t length)
{
    uint32_t key = 0;
    for (size_t size = 1; size <= longestExtension + 1 && size <= length; ++size) {
        const auto c = name[length - size];
        if (c == '.') {
            // A dot this near the end leaves at most one letter, and no table entry is that short.
            if (size < 3)
                return false;
            for (uint32_t known : trackExtensions) {
                if (known == key)
                    return true;
            }
            return false;
        }
        // The fifth character from the end may only be the dot; a letter there would need a shift
        // by 32 bits.
        if (c > 0x7F || size > longestExtension)
            return false;
        const uint32_t lower = (c >= 'A' && c <= 'Z') ? uint32_t(c) + 32 : uint32_t(c);
        // ".MP3" adds 0x33, then 0x7000, then 0x6D0000, giving 0x6D7033 as Pack("mp3") does.
        key |= lower << (8 * (size - 1));
    }
    return false;
}

} // namespace

bool IsTrackFileName(WideView name)
{
    return EndsWithTrackExtension(name.data(), name.size());
}

bool IsTrackFileName(std::string_view utf8Name)
{
    // Read as signed char, bytes of non-ASCII letters would be negative and slip under the 0x7F
    // test.
    return EndsWithTrackExtension(reinterpret_cast<const unsigned char*>(utf8Name.data()), utf8Name.size());
}

} // namespace kiv
