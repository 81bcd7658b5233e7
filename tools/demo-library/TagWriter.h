#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::demo {

struct TagText {
    std::string title, artist, album; // UTF-8; empty fields are left out
    unsigned track = 0;
    unsigned year = 0;
};

using ByteBlock = std::vector<uint8_t>;

// An ID3v2 tag of major version 2, 3 or 4 with the text frames and, when a
// picture is given, a front-cover JPEG frame. Texts go in as Latin-1 where
// they can (v2.2, v2.3), else UTF-16 with a byte-order mark; v2.4 uses
// UTF-8 and synchsafe frame sizes, as the standard has it.
ByteBlock MakeId3v2Tag(int version, const TagText& text, const ByteBlock* jpeg);

// A 128-byte ID3v1.1 tag (Latin-1, fields cut at 30 bytes).
ByteBlock MakeId3v1Tag(const TagText& text);

} // namespace kiv::demo
