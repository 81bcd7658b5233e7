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

struct PictureFormat {
    const char* name;
    bool (*sniff)(const uint8_t* data, size_t size);
    bool (*readHeader)(const uint8_t* data, size_t size, PictureHeader& header, std::string* error);
    // minWidth x minHeight: the size the picture is wanted at, for decoders
    // that can decode smaller directly.
    bool (*decode)(
        const uint8_t* data, size_t size, int32_t minWidth, int32_t minHeight, PictureSink& sink, std::string* error);
};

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

bool PngDecode(const uint8_t* d, size_t n, int32_t, int32_t, PictureSink& sink, std::string* error)
{
    return DecodePng(d, n, sink, error);
}

bool BmpDecode(const uint8_t* d, size_t n, int32_t, int32_t, PictureSink& sink, std::string* error)
{
    return DecodeBmp(d, n, sink, error);
}

const PictureFormat kFormats[] = {
    { "PNG", SniffPng, ReadPngHeader, PngDecode },
    { "JPEG", SniffJpeg, ReadJpegHeader, DecodeJpeg },
    { "BMP", SniffBmp, ReadBmpHeader, BmpDecode },
};

// Receives the decoded rows and folds them into the Image at the target size.
class ImageSink : public PictureSink {
public:
    ImageSink(Image& image, Size target, bool withAlpha)
        : image_(image)
        , target_(target)
        , withAlpha_(withAlpha)
    {
    }

    bool Start(int32_t width, int32_t height, int32_t channels) override
    {
        if (!ImageSizeAllowed(width, height) || (channels != 3 && channels != 4))
            return false;
        const size_t count = size_t(target_.width) * size_t(target_.height);
        withAlpha_ = withAlpha_ && channels == 4;
        if (!GrowPixelPlane(image_, count * 2) || (withAlpha_ && !GrowAlphaPlane(image_, count)))
            return false;
        resampler_.Start(
            width, height, channels, target_.width, target_.height, image_.pixels, withAlpha_ ? image_.alpha : nullptr);
        started_ = true;
        return true;
    }
    void PutRow(const uint8_t* row) override { resampler_.PutRow(row); }

    bool started() const { return started_; }
    bool withAlpha() const { return withAlpha_; }

private:
    Image& image_;
    Size target_;
    bool withAlpha_;
    bool started_ = false;
    PictureResampler resampler_;
};

bool Decode(Image& image, Screen* screen, const uint8_t* data, size_t size, int32_t fitMode, int32_t boxWidth,
    int32_t boxHeight, std::string& error, bool& refused)
{
    image.width = 0;
    image.height = 0;
    image.hasAlpha = 0;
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
        refused = true;
        return false;
    }
    Size target { header.width, header.height };
    if (fitMode == FitBox) {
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
    const bool shrinking = target.width < header.width || target.height < header.height;
    ImageSink sink(image, target, header.hasAlpha);
    if (!format->decode(data, size, shrinking ? target.width : 0, shrinking ? target.height : 0, sink, &error))
        return false;
    if (!sink.started())
        return false;
    image.width = target.width;
    image.height = target.height;
    image.hasAlpha = sink.withAlpha() ? 1 : 0;
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    // Opened as every named file is: a FIFO or a device under a picture's
    // name is refused instead of hanging the screen.
    int64_t length = -1;
    const FileHandle file = OpenFileForReading(Wide(path), &length);
    if (file == InvalidFileHandle) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    bool read = false;
    if (length < 0 || length > kMaxPictureFileBytes) {
        error = "file too large";
    } else {
        bytes.resize(size_t(length));
        read = ReadFileAt(file, bytes.data(), bytes.size(), 0) == length;
        if (!read)
            error = std::string("cannot read the file: ") + std::strerror(errno);
    }
    CloseFile(file);
    return read;
}

} // namespace

bool DecodePictureData(Image& image, Screen* screen, const uint8_t* data, size_t size, int32_t fitMode,
    int32_t boxWidth, int32_t boxHeight)
{
    std::string error;
    bool refused = false;
    if (Decode(image, screen, data, size, fitMode, boxWidth, boxHeight, error, refused))
        return true;
    image.width = image.height = 0;
    image.hasAlpha = 0;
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
    if (ReadWholeFile(utf8, bytes, error)
        && Decode(image, screen, bytes.data(), bytes.size(), fitMode, boxWidth, boxHeight, error, refused))
        return true;
    image.width = image.height = 0;
    image.hasAlpha = 0;
    if (refused)
        LogMessage("DecodePicture: %s: %s", utf8.c_str(), error.c_str());
    else
        LogDebug("DecodePicture: %s: %s", utf8.c_str(), error.c_str());
    return false;
}

bool LoadImage(Image& image, Screen* screen, const char16_t* path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight)
{
    if (!path)
        return SnapshotScreen(image, screen);
    image.width = 0;
    image.height = 0;
    image.hasAlpha = 0;
    return DecodePicture(image, screen, WideView(path), fitMode, boxWidth, boxHeight);
}

} // namespace kiv
