/*
 * Finds where the image begins inside a picture frame's data and writes everything from there to
 * the frame's end into a file. The start comes from the parsed fields, and the byte scan is used
 * only when those fail. Offsets count from the encoding byte, and a start equal to length means
 * there is no picture.
 */
#include "media/Id3Picture.h"

#include "platform/files/Files.h"

namespace kiv {
namespace {

// The offset after a zero-terminated field starting at `at`, or 0 when the
// terminator is missing. UTF-16 fields end with a zero unit on an even
// distance from their start.
size_t SkipTerminated(const uint8_t* data, size_t length, size_t at, bool wide)
{
    if (!wide) {
        for (size_t i = at; i < length; ++i) {
            if (data[i] == 0)
                return i + 1;
        }
        return 0;
    }
    // Stepping by whole units matters: "A" and its terminator in little-endian are 41 00 00 00,
    // and a byte-wise search for two zeros would stop one byte early.
    for (size_t i = at; i + 1 < length; i += 2) {
        if (data[i] == 0 && data[i + 1] == 0)
            return i + 2;
    }
    return 0;
}

} // namespace

bool ParsePictureStart(const uint8_t* data, size_t length, PictureFrame frame, size_t& start)
{
    if (length < 1)
        return false;
    const uint8_t encoding = data[0];
    if (encoding > 3)
        return false;
    size_t at = 1;
    if (frame == PictureFrame::Pic) {
        at += 3; // image format, "JPG" or "PNG"
    } else {
        // With encoding 0, "image/png" and its zero fill offsets 1 to 10, the picture type is at
        // 11, an empty description's zero at 12, and the picture starts at 13.
        at = SkipTerminated(data, length, at, false); // MIME type, always Latin-1
        if (at == 0)
            return false;
    }
    at += 1; // picture type
    if (at >= length)
        return false;
    const bool wide = encoding == 1 || encoding == 2;
    at = SkipTerminated(data, length, at, wide);
    if (at == 0 || at >= length)
        return false;
    start = at;
    return true;
}

size_t ScanPictureStart(const uint8_t* data, size_t length, PictureFrame frame)
{
    if (frame == PictureFrame::Pic) {
        for (size_t i = 0; i < length; ++i) {
            if (data[i] == 0xFF)
                return i;
        }
        return length;
    }
    // Offset 10 is just past the encoding byte and the nine letters of "image/png", so that type's
    // closing zero can already begin the run.
    for (size_t i = 10; i < length; ++i) {
        if (data[i] == 0xFF)
            return i;
        if (data[i] == 0 && i + 1 < length && data[i + 1] == 0) {
            size_t j = i + 2;
            while (j < length && data[j] == 0)
                ++j;
            return j;
        }
    }
    return length;
}

size_t FindPictureStart(const uint8_t* data, size_t length, PictureFrame frame)
{
    size_t start;
    if (ParsePictureStart(data, length, frame, start))
        return start;
    return ScanPictureStart(data, length, frame);
}

bool WritePictureFile(const uint8_t* data, size_t length, PictureFrame frame, WideView path)
{
    FileHandle file = CreateFileForWriting(path);
    if (file == InvalidFileHandle)
        return false;
    size_t start = FindPictureStart(data, length, frame);
    // Without picture bytes nothing is written and the result is still true, leaving an empty
    // file. The test also keeps the subtraction from wrapping.
    bool written = start >= length || WriteFile(file, data + start, length - start);
    CloseFile(file);
    return written;
}

} // namespace kiv
