#pragma once

#include "base/Text.h"
#include "media/TrackInfo.h"

namespace kiv {

// Reads the tags of an audio file: an ID3v2 tag at its start, else an ID3v1
// tag at its end. With a picture path, an embedded picture is written to
// that file. True when a tag was found; the record is left as it was when
// none was (the caller clears it first).
bool ReadId3Tags(WideView path, TrackInfo& info, const WideString* picturePath);

} // namespace kiv
