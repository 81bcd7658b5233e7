/*
 * Turns a text frame's bytes into terminated UTF-16 in the caller's buffer. DecodeTextFrame
 * chooses the decoder, and the order of its tests matters: encoding 0 goes to the code page first,
 * then a byte-order mark selects UTF-16 whatever the other encoding byte says, and only then do
 * encodings 2 and 3 count. The decoders cut text that is too long instead of failing.
 */
#include "media/Id3Text.h"

#include "media/AnsiCodePage.h"

#include <algorithm>
#include <vector>

namespace kiv {
namespace {

// UTF-16 text of a frame: at most 254 units, the last odd byte dropped, cut
// at the first zero unit.
void CopyUtf16(const uint8_t* bytes, size_t count, bool bigEndian, char16_t* destination, size_t capacity)
{
    count = std::min<size_t>(count, 508);
    // Halving drops an odd last byte: 7 bytes give 3 units. The capacity must be at least 1, which
    // DecodeTextFrame has checked.
    size_t units = std::min(count / 2, capacity - 1);
    size_t out = 0;
    for (size_t i = 0; i < units; ++i) {
        uint8_t a = bytes[2 * i], b = bytes[2 * i + 1];
        char16_t unit = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
        if (unit == 0)
            break;
        destination[out++] = unit;
    }
    destination[out] = 0;
}

} // namespace

bool DecodeTextFrame(const uint8_t* data, size_t length, char16_t* destination, size_t capacity)
{
    if (length == 0 || capacity == 0)
        return false;
    const uint8_t encoding = data[0];
    const uint8_t* text = data + 1;
    const size_t textLength = length - 1;
    if (encoding == 0) {
        AnsiToWide(text, textLength, destination, capacity);
        return true;
    }
    if (length >= 3 && data[1] == 0xFF && data[2] == 0xFE) {
        CopyUtf16(data + 3, length - 3, false, destination, capacity);
        return true;
    }
    if (length >= 3 && data[1] == 0xFE && data[2] == 0xFF) {
        CopyUtf16(data + 3, length - 3, true, destination, capacity);
        return true;
    }
    if (encoding == 2) {
        CopyUtf16(text, textLength, true, destination, capacity);
        return true;
    }
    if (encoding == 3) {
        // DecodeUtf8 takes no length and stops at a zero byte, which frame text need not have, so
        // it gets a terminated copy.
        std::vector<uint8_t> terminated(text, text + textLength);
        terminated.push_back(0);
        DecodeUtf8(terminated.data(), destination, capacity);
        return true;
    }
    return false;
}

int DecodeUtf8(const uint8_t* text, char16_t* destination, size_t capacity)
{
    if (capacity == 0)
        return 0;
    int steps = 0;
    size_t out = 0;
    size_t i = 0;
    while (text[i] != 0) {
        ++steps;
        // Each step writes at most one unit, so this keeps room for the terminator. With capacity
        // 4, three units are written and the fourth step ends the loop; it is counted in the
        // result too.
        if (size_t(steps) >= capacity)
            break;
        const uint8_t b = text[i];
        if (b < 0x80) {
            destination[out++] = b;
            i += 1;
        } else if ((b & 0xE0) == 0xC0) {
            if (text[i + 1] == 0)
                break;
            destination[out++] = char16_t((b & 0x1F) << 6 | (text[i + 1] & 0x3F));
            i += 2;
        } else if ((b & 0xE0) == 0xE0) {
            if (text[i + 1] == 0 || text[i + 2] == 0)
                break;
            // The cast drops the lead byte's marker bits: E2 82 AC gives 0x2000, 0x80 and 0x2C,
            // together 0x20AC.
            destination[out++] = char16_t(b << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F));
            i += 3;
        } else {
            break; // a continuation byte where a character should start
        }
    }
    destination[out] = 0;
    return steps;
}

} // namespace kiv
