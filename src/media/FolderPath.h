#pragma once

#include "base/Text.h"

#include <string_view>

// The path rules of the library and its art: "/"-separated absolute paths of at most
// 259 UTF-16 characters (260 with the terminator the player's buffers
// count), the root being "/".
namespace kiv {

constexpr size_t MaxPathLength = 259;

// The path cut before its last "/" that is not its first character; empty
// when there is none, so the parent of a file directly in the root is empty.
WideString ParentFolder(WideView path);

// "folder/name", or "/name" below the root (a folder already ending in "/"
// gets no second one).
WideString ChildPath(WideView folder, WideView name);

// The full path of a folder browser entry ("/" and the name): the folder
// followed by the entry, or the entry alone below the root.
WideString EntryPath(WideView folder, WideView entry);

// What a folder search is logged with: "folder/*", or "/*" for the root.
WideString SearchPattern(WideView folder);

// UTF-16 length of a UTF-8 text, or -1 when it is not valid UTF-8 (such a
// name cannot be held as a path and is left out).
int Utf16Length(std::string_view utf8);

} // namespace kiv
