/*
 * Turns PNG, JPEG or BMP bytes into images at the sizes the boxes ask for, running the decoder
 * once however many boxes there are. Decode is the centre: it empties the outputs, picks a format
 * by signature, checks the header, works out the target sizes, then runs the decoder into an
 * ImageSink that hands every row to one resampler per box. Width and height are set last, so an
 * image whose decode failed reads as 0 x 0. The functions after it differ in where the bytes come
 * from and how a failure is reported.
 */
#include "render/LoadImage.h"

#include "base/Log.h"
#include "platform/files/Files.h"
#include "platform/picture/PictureCodec.h"
#include "render/BmpDecoder.h"
#include "render/FitSize.h"
#include "render/ImageOps.h"
#include "render/Resample.h"
#include "render/Screen.h"
#include "settings/Settings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kiv {

namespace {

// Covers and skin pictures are a few megabytes at most; this only keeps a
// stray huge file from being read whole.
constexpr long kMaxPictureFileBytes = 256L << 20;

// 4096 x 4096: the largest art decoded.
constexpr int64_t kMaxArtPixels = int64_t(4096) * 4096;

// One row of the format table. Decode calls sniff, readHeader and decode in that order and goes no
// further once one of them fails.
struct PictureFormat {
    const char* name;
    bool (*sniff)(const uint8_t* data, size_t size);
    bool (*readHeader)(const uint8_t* data, size_t size, PictureHeader& header, std::string* error);
    // minWidth x minHeight: the size the picture is wanted at, for decoders
    // that can decode smaller directly.
    bool (*decode)(
        const uint8_t* data, size_t size, int32_t minWidth, int32_t minHeight, PictureSink& sink, std::string* error);
};

// As in the other sniffers, the length is tested first, so an empty or very short buffer is turned
// down without being read.
bool SniffPng(const uint8_t* d, size_t n)
{
    static const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    return n >= 8 && std::memcmp(d, signature, 8) == 0;
}

bool SniffJpeg(const uint8_t* d, size_t n)
{
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

bool SniffBmp(const uint8_t* d, size_t n)
{
    return n >= 2 && d[0] == 'B' && d[1] == 'M';
}

// The wanted size is dropped here: rows arrive at the picture's full size and the resampler does
// all the shrinking.
bool PngDecode(const uint8_t* d, size_t n, int32_t, int32_t, PictureSink& sink, std::string* error)
{
    return DecodePng(d, n, sink, error);
}

bool BmpDecode(const uint8_t* d, size_t n, int32_t, int32_t, PictureSink& sink, std::string* error)
{
    return DecodeBmp(d, n, sink, error);
}

// The first match wins. The order does not matter, since the signatures begin with different bytes
// (0x89, 0xFF and 'B').
const PictureFormat kFormats[] = {
    { "PNG", SniffPng, ReadPngHeader, PngDecode },
    { "JPEG", SniffJpeg, ReadJpegHeader, DecodeJpeg },
    { "BMP", SniffBmp, ReadBmpHeader, BmpDecode },
};

// Receives the decoded rows once and folds them into each Image at its
// target size.
class ImageSink : public PictureSink {
public:
    ImageSink(const PictureBox* boxes, const Size* targets, size_t count, bool withAlpha, const std::atomic<bool>* stop)
        : boxes_(boxes)
        , targets_(targets)
        , count_(count)
        , withAlpha_(withAlpha)
        , stop_(stop)
    {
    }

    bool Start(int32_t width, int32_t height, int32_t channels) override
    {
        if (!ImageSizeAllowed(width, height) || (channels != 3 && channels != 4))
            return false;
        // Alpha is kept only if the header announced it and the rows carry a fourth channel;
        // otherwise no alpha plane is grown and the result is opaque.
        withAlpha_ = withAlpha_ && channels == 4;
        for (size_t i = 0; i < count_; ++i) {
            Image& image = *boxes_[i].image;
            const size_t pixels = size_t(targets_[i].width) * size_t(targets_[i].height);
            // Two bytes a pixel for colour and one for alpha: a 100 x 50 target needs 10000 and
            // 5000 bytes. Growing comes before the resampler starts, which must be given the plane
            // pointers as they are afterwards.
            if (!GrowPixelPlane(image, pixels * 2) || (withAlpha_ && !GrowAlphaPlane(image, pixels)))
                return false;
            resamplers_[i].Start(width, height, channels, targets_[i].width, targets_[i].height, image.pixels,
                withAlpha_ ? image.alpha : nullptr);
        }
        started_ = true;
        return true;
    }
    void PutRow(const uint8_t* row) override
    {
        for (size_t i = 0; i < count_; ++i)
            resamplers_[i].PutRow(row);
    }

    // Relaxed order is enough, as nothing else is read on the strength of this flag. A null stop
    // means the decode runs to its end.
    bool KeepGoing() override { return !stop_ || !stop_->load(std::memory_order_relaxed); }

    bool started() const { return started_; }
    bool withAlpha() const { return withAlpha_; }

private:
    // Both arrays are borrowed and must outlive the sink.
    const PictureBox* boxes_;
    const Size* targets_;
    size_t count_;
    bool withAlpha_;
    const std::atomic<bool>* stop_;
    bool started_ = false;
    // A fixed array, so the count must have been checked against kMaxPictureBoxes before a sink is
    // built.
    PictureResampler resamplers_[kMaxPictureBoxes];
};

// Clears only the size and the alpha flag; the pixel planes stay with the image.
void Empty(const PictureBox* boxes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        boxes[i].image->width = 0;
        boxes[i].image->height = 0;
        boxes[i].image->hasAlpha = 0;
    }
}

// The size a picture takes in a box, or its own size for FitNone.
bool TargetSize(const PictureHeader& header, Screen* screen, int32_t fitMode, int32_t boxWidth, int32_t boxHeight,
    Size& target, std::string& error)
{
    target = { header.width, header.height };
    if (fitMode == FitBox) {
        // Only 0 x 0 stands for the display; a box with a single zero side goes to FitSize as it
        // is. On a quarter turn the sides swap, so a 240 x 320 screen gives a 320 x 240 box.
        if (boxWidth == 0 && boxHeight == 0) {
            if (!screen) {
                error = "no screen for a display-sized box";
                return false;
            }
            const bool turned = DisplayQuarterTurned();
            boxWidth = turned ? screen->height : screen->width;
            boxHeight = turned ? screen->width : screen->height;
        }
        target = FitSize(boxWidth, boxHeight, header.width, header.height);
        // A sliver of a picture fitted into a box can round to nothing.
        target.width = std::max(target.width, 1);
        target.height = std::max(target.height, 1);
    }
    if (!ImageSizeAllowed(target.width, target.height)) {
        error = "target size refused";
        return false;
    }
    return true;
}

bool Decode(Screen* screen, const uint8_t* data, size_t size, int32_t fitMode, const PictureBox* boxes, size_t count,
    std::string& error, bool& refused, const std::atomic<bool>* stop = nullptr)
{
    // Done before any check, so that each early return below leaves the images empty.
    Empty(boxes, count);
    if (count == 0 || count > kMaxPictureBoxes) {
        error = "no box to decode into";
        return false;
    }
    const PictureFormat* format = nullptr;
    for (const PictureFormat& f : kFormats) {
        if (f.sniff(data, size)) {
            format = &f;
            break;
        }
    }
    if (!format) {
        error = "not a PNG, JPEG or BMP file";
        return false;
    }
    PictureHeader header;
    if (!format->readHeader(data, size, header, &error))
        return false;
    if (!ImageSizeAllowed(header.width, header.height)) {
        error = std::string(format->name) + " picture too large";
        return false;
    }
    // A picture fitted into a box is art: one far beyond what any screen
    // shows (an 8192 x 8192 PNG is 261 KB on disk) would cost seconds of
    // decoding for nothing, so it is refused before any row is decoded.
    if (fitMode == FitBox && int64_t(header.width) * header.height > kMaxArtPixels) {
        error = std::string(format->name) + " picture of " + std::to_string(header.width) + "x"
            + std::to_string(header.height) + " is over 16 Mpx, far more than any screen needs; not decoded";
        // Set nowhere else, which lets callers tell an oversized picture from a damaged one. The
        // limit itself passes: 4096 x 4096 is decoded, 4097 x 4096 is not.
        refused = true;
        return false;
    }
    Size targets[kMaxPictureBoxes];
    Size largest;
    for (size_t i = 0; i < count; ++i) {
        if (!TargetSize(header, screen, fitMode, boxes[i].width, boxes[i].height, targets[i], error))
            return false;
        // The sides are taken separately: targets of 100 x 50 and 40 x 80 give 100 x 80, which is
        // enough for both.
        largest.width = std::max(largest.width, targets[i].width);
        largest.height = std::max(largest.height, targets[i].height);
    }
    // The decoder may shrink by itself to what the largest box still needs.
    const bool shrinking = largest.width < header.width || largest.height < header.height;
    ImageSink sink(boxes, targets, count, header.hasAlpha, stop);
    // A size of 0 x 0 is passed when the largest target is no smaller than the picture either way.
    // A decoder that reports success without starting the sink has filled nothing, so that counts
    // as a failure too.
    if (!format->decode(data, size, shrinking ? largest.width : 0, shrinking ? largest.height : 0, sink, &error)
        || !sink.started()) {
        Empty(boxes, count);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        Image& image = *boxes[i].image;
        image.width = targets[i].width;
        image.height = targets[i].height;
        // Taken from the sink, not the header, because Start may have dropped the alpha.
        image.hasAlpha = sink.withAlpha() ? 1 : 0;
    }
    return true;
}

} // namespace

bool ReadPictureFile(WideView path, std::vector<uint8_t>& bytes, std::string& error)
{
    // Opened as every named file is: a FIFO or a device under a picture's
    // name is refused instead of hanging the screen.
    int64_t length = -1;
    const FileHandle file = OpenFileForReading(path, &length);
    if (file == InvalidFileHandle) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    bool read = false;
    if (length < 0 || length > kMaxPictureFileBytes) {
        error = "file too large";
    } else {
        bytes.resize(size_t(length));
        // A short read is a failure, so DecodePicture never decodes a half-filled buffer.
        read = ReadFileAt(file, bytes.data(), bytes.size(), 0) == length;
        if (!read)
            error = std::string("cannot read the file: ") + std::strerror(errno);
    }
    // Success and failure both pass here, so the handle is closed once. The error text was built
    // earlier because closing may change errno.
    CloseFile(file);
    return read;
}

bool DecodePictureData(Image& image, Screen* screen, const uint8_t* data, size_t size, int32_t fitMode,
    int32_t boxWidth, int32_t boxHeight)
{
    std::string error;
    bool refused = false;
    const PictureBox box { &image, boxWidth, boxHeight };
    if (Decode(screen, data, size, fitMode, &box, 1, error, refused))
        return true;
    // A refusal goes to LogMessage, while other failures go only to LogDebug.
    if (refused)
        LogMessage("DecodePicture: %s", error.c_str());
    else
        LogDebug("DecodePicture: %s", error.c_str());
    return false;
}

bool DecodePicture(Image& image, Screen* screen, WideView path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight)
{
    std::string error;
    bool refused = false;
    std::vector<uint8_t> bytes;
    const std::string utf8 = Utf8(path);
    const PictureBox box { &image, boxWidth, boxHeight };
    if (ReadPictureFile(path, bytes, error)
        && Decode(screen, bytes.data(), bytes.size(), fitMode, &box, 1, error, refused))
        return true;
    // A failed read never reaches Decode, so the image has to be emptied here as well.
    Empty(&box, 1);
    if (refused)
        LogMessage("DecodePicture: %s: %s", utf8.c_str(), error.c_str());
    else
        LogDebug("DecodePicture: %s: %s", utf8.c_str(), error.c_str());
    return false;
}

bool DecodePictureBoxes(const uint8_t* data, size_t size, const PictureBox* boxes, size_t count, std::string& error,
    bool& refused, const std::atomic<bool>* stop)
{
    // Decode only ever sets this to true, so an old value must be cleared first.
    refused = false;
    // No screen is passed, so a 0 x 0 box fails here instead of taking the display's size.
    return Decode(nullptr, data, size, FitBox, boxes, count, error, refused, stop);
}

bool LoadImage(Image& image, Screen* screen, const char16_t* path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight)
{
    // A null path asks for a copy of the screen; the fit mode and box are then unused.
    if (!path)
        return SnapshotScreen(image, screen);
    image.width = 0;
    image.height = 0;
    image.hasAlpha = 0;
    return DecodePicture(image, screen, WideView(path), fitMode, boxWidth, boxHeight);
}

} // namespace kiv
