#pragma once

#include "base/Text.h"

#include <string>

namespace kiv {

// Scans root as the player does and gives the result as one JSON object:
//   {"root":"...","albums":[{"folder":"...","tracks":["...",...]},...],"trackCount":N}
// albums and tracks in the player's order. scanRoot and the scan's lists are
// left as the scan made them.
std::string ScanLibraryJson(const WideString& root);

// A JSON string literal of the text in UTF-8, quotes included.
void AppendJsonString(std::string& out, WideView text);

} // namespace kiv
