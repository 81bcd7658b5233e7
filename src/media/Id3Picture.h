#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>

// Pictures embedded in ID3v2 tags: "APIC" frames (v2.3, v2.4) and "PIC"
// frames (v2.2).
namespace kiv {

enum class PictureFrame { Apic, Pic };

// Where the picture bytes of a frame's data start, read from the frame's
// fields (encoding, MIME type or image format, picture type, description).
// False when the fields do not parse or leave no picture bytes.
bool ParsePictureStart(const uint8_t* data, size_t length, PictureFrame frame, size_t& start);

// The old heuristic, kept for frames whose fields do not parse: the first
// 0xFF byte, or (for "APIC") the first non-zero byte after a run of zeros.
// Returns length when it finds nothing.
size_t ScanPictureStart(const uint8_t* data, size_t length, PictureFrame frame);

// The picture's first byte: from the fields, else from the scan; length
// when there are no picture bytes.
size_t FindPictureStart(const uint8_t* data, size_t length, PictureFrame frame);

// Creates or truncates the picture file and writes the frame's picture
// bytes into it. False when the file cannot be created or written.
bool WritePictureFile(const uint8_t* data, size_t length, PictureFrame frame, WideView path);

} // namespace kiv
