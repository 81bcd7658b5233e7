#pragma once

#include "base/Text.h"

#include <string>

namespace kiv::probe {

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(std::string_view utf8);

// One line describing an audio file as the player sees it.
std::string ProbeFileJson(const WideString& path);

// One line describing the album art chosen for a folder.
std::string ProbeArtJson(const WideString& folder);

} // namespace kiv::probe
