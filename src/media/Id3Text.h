#pragma once

#include <cstddef>
#include <cstdint>

// Text decoding of ID3v2 text frames.
namespace kiv {

// data[0] is the frame's text encoding and the text follows it; length is
// the frame's data length. The result is terminated and holds at most
// capacity - 1 characters. False, with the destination untouched, when the
// text cannot be decoded (UTF-16 without a byte-order mark, an unknown
// encoding, or no encoding byte at all).
bool DecodeTextFrame(const uint8_t* data, size_t length, char16_t* destination, size_t capacity);

// Decodes a zero-terminated UTF-8 byte string the way the tag reader always
// has: one, two and three-byte sequences (longer leads are taken as three),
// a stray continuation byte ends the text. A sequence cut by the terminator
// ends the text too. Returns the count of steps taken.
int DecodeUtf8(const uint8_t* text, char16_t* destination, size_t capacity);

} // namespace kiv
