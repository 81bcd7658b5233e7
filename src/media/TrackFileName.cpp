#include "media/TrackFileName.h"

namespace kiv {

namespace {

template<typename Char>
bool EndsWithTrackExtension(const Char* name, size_t length)
{
    if (length < 4 || name[length - 4] != '.')
        return false;
    auto lower = [](Char c) -> char32_t { return (c >= 'A' && c <= 'Z') ? char32_t(c) + 32 : char32_t(c); };
    char32_t a = lower(name[length - 3]), b = lower(name[length - 2]), c = lower(name[length - 1]);
    return (a == 'm' && b == 'p' && (c == '2' || c == '3')) || (a == 'w' && b == 'm' && c == 'a')
        || (a == 'w' && b == 'a' && c == 'v');
}

}  // namespace

bool IsTrackFileName(WideView name) { return EndsWithTrackExtension(name.data(), name.size()); }

bool IsTrackFileName(std::string_view utf8Name)
{
    return EndsWithTrackExtension(reinterpret_cast<const unsigned char*>(utf8Name.data()), utf8Name.size());
}

}  // namespace kiv
