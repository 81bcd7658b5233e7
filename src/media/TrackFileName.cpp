#include "media/TrackFileName.h"

namespace kiv {

namespace {

constexpr std::string_view trackExtensions[] = {
    "mp3", "mp2", "wma", "wav", "flac", "ogg", "oga", "opus", "m4a", "m4b", "mp4",
    "aac", "wv",  "ape", "mpc", "spx",  "tta", "aif", "aiff",
};
constexpr size_t longestExtension = 4;

template<typename Char>
size_t TrackExtension(const Char* name, size_t length)
{
    for (size_t size = 2; size <= longestExtension && size < length; ++size) {
        if (name[length - size - 1] != '.')
            continue;
        char lower[longestExtension];
        for (size_t i = 0; i < size; ++i) {
            const auto c = name[length - size + i];
            if (c > 0x7F)
                return 0;
            lower[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c);
        }
        const std::string_view extension(lower, size);
        for (std::string_view known : trackExtensions) {
            if (known == extension)
                return size + 1;
        }
        return 0;
    }
    return 0;
}

}  // namespace

bool IsTrackFileName(WideView name) { return TrackExtension(name.data(), name.size()) != 0; }

bool IsTrackFileName(std::string_view utf8Name)
{
    return TrackExtension(reinterpret_cast<const unsigned char*>(utf8Name.data()), utf8Name.size()) != 0;
}

}  // namespace kiv
