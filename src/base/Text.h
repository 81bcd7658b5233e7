#pragma once

#include <string>
#include <string_view>

// kiv keeps every text in UTF-16, as the phone did: tags decode into it,
// paths and their 260-character limits are counted in it, the renderer and
// the sort work on its 16-bit characters. These convert at the edges, where
// POSIX calls and libraries want UTF-8.
namespace kiv {

using WideString = std::u16string;
using WideView = std::u16string_view;

// Invalid sequences become U+FFFD; never reads past the input.
WideString Wide(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf8(WideView wide);

// Cuts to at most `limit` UTF-16 units without leaving half a surrogate pair.
void CutUtf16(WideString& text, size_t limit);

} // namespace kiv
