#include "render/LoadImage.h"

#include "base/Log.h"
#include "platform/picture/PictureCodec.h"
#include "render/BmpDecoder.h"
#include "render/Screen.h"
#include "render/FitSize.h"
#include "render/ImageOps.h"
#include "render/Resample.h"
#include "settings/Settings.h"

#include <algorithm>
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
    int32_t boxHeight, std::string& error)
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
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        error = "cannot seek in the file";
        return false;
    }
    const long length = std::ftell(file.get());
    if (length < 0 || length > kMaxPictureFileBytes) {
        error = "file too large";
        return false;
    }
    std::rewind(file.get());
    bytes.resize(size_t(length));
    if (length > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

} // namespace

bool DecodePictureData(Image& image, Screen* screen, const uint8_t* data, size_t size, int32_t fitMode,
    int32_t boxWidth, int32_t boxHeight)
{
    std::string error;
    if (Decode(image, screen, data, size, fitMode, boxWidth, boxHeight, error))
        return true;
    image.width = image.height = 0;
    image.hasAlpha = 0;
    LogDebug("DecodePicture: %s", error.c_str());
    return false;
}

bool DecodePicture(Image& image, Screen* screen, WideView path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight)
{
    std::string error;
    std::vector<uint8_t> bytes;
    const std::string utf8 = Utf8(path);
    if (ReadWholeFile(utf8, bytes, error)
        && Decode(image, screen, bytes.data(), bytes.size(), fitMode, boxWidth, boxHeight, error))
        return true;
    image.width = image.height = 0;
    image.hasAlpha = 0;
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
