/*
 * Cuts and joins paths as plain text, without asking the file system, and measures UTF-8 names in
 * UTF-16 units. SearchPattern goes through ChildPath, so both treat the root alike, while
 * EntryPath expects the entry to bring its own slash. No function here keeps state or applies
 * MaxPathLength itself.
 */
#include "media/FolderPath.h"

namespace kiv {

WideString ParentFolder(WideView path)
{
    // "/Music/a.mp3" gives "/Music"; in "/a.mp3" the last slash is at 0, so the result is empty,
    // not "/".
    size_t slash = path.rfind(u'/');
    if (slash == WideView::npos || slash < 1)
        return {};
    return WideString(path.substr(0, slash));
}

WideString ChildPath(WideView folder, WideView name)
{
    WideString path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (folder.empty() || folder.back() != u'/')
        path.push_back(u'/');
    path.append(name);
    return path;
}

WideString EntryPath(WideView folder, WideView entry)
{
    if (folder == u"/")
        return WideString(entry);
    WideString path(folder);
    path.append(entry);
    return path;
}

WideString SearchPattern(WideView folder)
{
    return ChildPath(folder, u"*");
}

int Utf16Length(std::string_view utf8)
{
    int length = 0;
    size_t i = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    while (i < utf8.size()) {
        unsigned char c = bytes[i];
        if (c < 0x80) {
            ++i;
            ++length;
            continue;
        }
        size_t size;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            size = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            size = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            size = 4;
            cp = c & 0x07;
        } else {
            return -1;
        }
        if (i + size > utf8.size())
            return -1;
        for (size_t k = 1; k < size; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        // Indexed by sequence length, this refuses overlong forms: C0 80 decodes to 0, below the
        // 0x80 a two-byte sequence must reach.
        static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (cp < smallest[size] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return -1;
        // Four-byte sequences hold code points from 0x10000 up, which take a surrogate pair.
        length += size == 4 ? 2 : 1;
        i += size;
    }
    return length;
}

} // namespace kiv
