#pragma once

#include "base/Text.h"

#include <string_view>

namespace kiv {

// True for the names the player plays: ending in .mp2, .mp3, .wma or .wav,
// or in one of the formats a Linux music folder holds besides (.flac, .ogg,
// .oga, .opus, .m4a, .m4b, .mp4, .aac, .wv, .ape, .mpc, .spx, .tta, .aif,
// .aiff), letters in either case. Only the name counts, not what the entry is.
bool IsTrackFileName(WideView name);
// The same test on a name as the file system spells it (UTF-8); the
// characters that decide are ASCII, so the bytes decide alike.
bool IsTrackFileName(std::string_view utf8Name);

} // namespace kiv
