#pragma once

#include "TagWriter.h"

#include <string>

// The encoders of the formats that carry their own tags, each writing the
// tags and the embedded cover in its format's own way. Every file is a plain
// name in `folder`: the encoders read "|" in a picture argument and ":" in
// a file name as syntax of their own.
namespace kiv::demo {

// The files an encoder reads and writes, all in one folder.
struct NativeJob {
    std::string folder;
    std::string wave;
    std::string cover; // a JPEG of coverSize x coverSize
    int coverSize = 0;
    std::string out;
};

// flac: Vorbis comments and a PICTURE metadata block.
bool EncodeFlac(const NativeJob& job, const TagText& text);
// oggenc: Vorbis comments, the cover as a METADATA_BLOCK_PICTURE comment.
bool EncodeVorbis(const NativeJob& job, const TagText& text);
// opusenc: Opus tags, the cover as a METADATA_BLOCK_PICTURE comment.
bool EncodeOpus(const NativeJob& job, const TagText& text);
// ffmpeg's AAC encoder in an MP4 (.m4a): iTunes atoms, the cover as "covr".
bool EncodeAac(const NativeJob& job, const TagText& text);

// A FLAC picture block (front cover, image/jpeg) as the
// METADATA_BLOCK_PICTURE comment carries it, base64-encoded.
std::string PictureBlockComment(const ByteBlock& jpeg, int size);

} // namespace kiv::demo
