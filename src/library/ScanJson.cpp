#include "library/ScanJson.h"

#include "library/LibraryLists.h"
#include "library/ScanLibrary.h"

namespace kiv {

void AppendJsonString(std::string& out, std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            } else {
                out.push_back(char(c));
            }
        }
    }
    out.push_back('"');
}

std::string ScanLibraryJson(const WideString& root)
{
    scanRoot = root;
    const int count = ScanLibrary();
    std::string out;
    out.reserve(64 + scanTracks.size() * 80);
    out += "{\"root\":";
    AppendJsonString(out, Utf8(root));
    out += ",\"albums\":[";
    size_t track = 0;
    for (size_t album = 0; album < albumFolders.size(); ++album) {
        if (album)
            out.push_back(',');
        out += "{\"folder\":";
        AppendJsonString(out, Utf8(albumFolders[album]));
        out += ",\"tracks\":[";
        for (int i = 0; i < albumTrackCounts[album] && track < scanTracks.size(); ++i, ++track) {
            if (i)
                out.push_back(',');
            AppendJsonString(out, Utf8(scanTracks[track]));
        }
        out += "]}";
    }
    out += "],\"trackCount\":";
    out += std::to_string(count);
    out += "}";
    return out;
}

}  // namespace kiv
