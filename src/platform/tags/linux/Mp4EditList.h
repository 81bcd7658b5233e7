#pragma once

#include <taglib/mp4file.h>

namespace kiv {

// The length an MP4 file's edit list gives its sound track, in ms; 0 when it
// has none. Encoders put their priming samples (1024 for AAC) before the
// edit and the track header counts them, so the header alone is one AAC
// frame long.
int EditedLengthMs(TagLib::MP4::File& file);

} // namespace kiv
