/*
 * Runs a library scan and prints its lists as JSON text in UTF-8. ScanLibraryJson walks
 * albumFolders and hands out scanTracks by albumTrackCounts, while AppendJsonString escapes and
 * encodes the strings straight into the output's buffer.
 */
#include "library/ScanJson.h"

#include "library/LibraryLists.h"
#include "library/ScanLibrary.h"

namespace kiv {

void AppendJsonString(std::string& out, WideView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    // Written in place: a scan prints tens of thousands of paths, and a
    // character at a time through the string's own growth costs more than
    // the scan. No character takes more than six bytes ("\u001f").
    const size_t start = out.size();
    // Room for the worst case plus two quotes: 3 characters reserve 20 bytes. The surplus is cut
    // off at the end.
    out.resize(start + text.size() * 6 + 2);
    char* to = out.data() + start;
    *to++ = '"';
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *to++ = char(c);
            continue;
        }
        if (c < 0x80) {
            *to++ = '\\';
            switch (c) {
            case '"':
            case '\\':
                *to++ = char(c);
                break;
            case '\n':
                *to++ = 'n';
                break;
            case '\r':
                *to++ = 'r';
                break;
            case '\t':
                *to++ = 't';
                break;
            default:
                *to++ = 'u';
                *to++ = '0';
                *to++ = '0';
                *to++ = hex[c >> 4];
                *to++ = hex[c & 15];
            }
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low
            // half is then stepped over.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Half a pair on its own has no valid UTF-8 form, so the replacement character stands
            // in and the output stays valid.
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *to++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *to++ = char(0xE0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *to++ = char(0xF0 | (c >> 18));
            *to++ = char(0x80 | ((c >> 12) & 0x3F));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *to++ = char(0x80 | (c & 0x3F));
    }
    *to++ = '"';
    out.resize(size_t(to - out.data()));
}

std::string ScanLibraryJson(const WideString& root)
{
    // Set first, as ScanLibrary takes its root from here.
    libraryLists.scanRoot = root;
    const int count = ScanLibrary();
    std::string out;
    out.reserve(64 + libraryLists.scanTracks.size() * 80);
    out += "{\"root\":";
    AppendJsonString(out, root);
    out += ",\"albums\":[";
    // Runs on across albums, because scanTracks holds their tracks back to back: counts of 2 and 3
    // give the first album tracks 0 and 1, the second 2 to 4.
    size_t track = 0;
    for (size_t album = 0; album < libraryLists.albumFolders.size(); ++album) {
        if (album)
            out.push_back(',');
        out += "{\"folder\":";
        AppendJsonString(out, libraryLists.albumFolders[album]);
        out += ",\"tracks\":[";
        for (int i = 0; i < libraryLists.albumTrackCounts[album] && track < libraryLists.scanTracks.size();
             ++i, ++track) {
            if (i)
                out.push_back(',');
            AppendJsonString(out, libraryLists.scanTracks[track]);
        }
        out += "]}";
    }
    out += "],\"trackCount\":";
    out += std::to_string(count);
    out += "}";
    return out;
}

} // namespace kiv
