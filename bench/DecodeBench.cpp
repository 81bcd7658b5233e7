// Decoding a 3000 x 3000 cover into a 420 x 420 box, beside the library's
// own decode alone (libjpeg-turbo at its best scale factor, libpng at full
// size), and a 4096 x 4096 progressive JPEG, the largest art kiv takes,
// decoded as the now-playing art is (once, into both of its boxes) beside
// libjpeg-turbo's own decode at the same scale. The pictures are made here
// at start-up: a gradient with noise, as a photograph has, so the entropy
// decoder has real work.
#include "Ratio.h"

#include "render/LoadImage.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 3000;
constexpr int kLargeSide = 4096;
constexpr int kBox = 420;
constexpr int kSmallBox = 66; // the small art beside the controls, 480 x 640

std::vector<uint8_t> NoisyRgb(int side)
{
    std::vector<uint8_t> rgb(size_t(side) * side * 3);
    std::mt19937 random(5);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &rgb[(size_t(y) * side + x) * 3];
            const int noise = int(random() % 64) - 32;
            p[0] = uint8_t(std::clamp(x * 255 / side + noise, 0, 255));
            p[1] = uint8_t(std::clamp(y * 255 / side - noise, 0, 255));
            p[2] = uint8_t(std::clamp((x + y) * 255 / (2 * side) + noise / 2, 0, 255));
        }
    return rgb;
}

std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& rgb, int side, int flags)
{
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, rgb.data(), side, 0, side, TJPF_RGB, &out, &size, TJSAMP_420, 90, flags);
    std::vector<uint8_t> file(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return file;
}

struct Files {
    std::vector<uint8_t> baseline, progressive, png;

    Files()
    {
        const std::vector<uint8_t> rgb = NoisyRgb(kSide);
        baseline = Jpeg(rgb, kSide, 0);
        progressive = Jpeg(rgb, kSide, TJFLAG_PROGRESSIVE);
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = kSide;
        image.height = kSide;
        image.format = PNG_FORMAT_RGB;
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
        png.resize(size);
        png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr);
        png.resize(size);
    }
};

Files& Shared()
{
    static Files files;
    return files;
}

const std::vector<uint8_t>& LargeProgressive()
{
    static const std::vector<uint8_t> file = Jpeg(NoisyRgb(kLargeSide), kLargeSide, TJFLAG_PROGRESSIVE);
    return file;
}

// libjpeg-turbo alone at the smallest scale that still covers the box.
void TurboJpegAtBestScale(benchmark::State& state, const std::vector<uint8_t>& file, int fileSide = kSide)
{
    tjhandle handle = tjInitDecompress();
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best { 1, 1 };
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (TJSCALED(fileSide, f) >= kBox && f.num * best.denom < best.num * f.denom)
            best = f;
    }
    const int side = TJSCALED(fileSide, best);
    std::vector<uint8_t> out(size_t(side) * side * 3);
    for (auto _ : state) {
        tjDecompress2(handle, file.data(), file.size(), out.data(), side, 0, side, TJPF_RGB, 0);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(best.num) + "/" + std::to_string(best.denom));
    tjDestroy(handle);
}

void OursIntoTheBox(benchmark::State& state, const std::vector<uint8_t>& file)
{
    kiv::Screen screen;
    kiv::Image image;
    for (auto _ : state) {
        if (!kiv::DecodePictureData(image, &screen, file.data(), file.size(), kiv::FitBox, kBox, kBox))
            state.SkipWithError("decode failed");
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(image.width) + "x" + std::to_string(image.height));
    kiv::DestroyImage(image);
}

void BM_TurboJpegScaled(benchmark::State& state)
{
    TurboJpegAtBestScale(state, Shared().baseline);
}
BENCHMARK(BM_TurboJpegScaled)->Unit(benchmark::kMillisecond);

void BM_JpegBox(benchmark::State& state)
{
    OursIntoTheBox(state, Shared().baseline);
}
BENCHMARK(BM_JpegBox)->Unit(benchmark::kMillisecond);

void BM_TurboJpegScaledProgressive(benchmark::State& state)
{
    TurboJpegAtBestScale(state, Shared().progressive);
}
BENCHMARK(BM_TurboJpegScaledProgressive)->Unit(benchmark::kMillisecond);

void BM_JpegBoxProgressive(benchmark::State& state)
{
    OursIntoTheBox(state, Shared().progressive);
}
BENCHMARK(BM_JpegBoxProgressive)->Unit(benchmark::kMillisecond);

void BM_TurboJpegScaledProgressive4096(benchmark::State& state)
{
    TurboJpegAtBestScale(state, LargeProgressive(), kLargeSide);
}
BENCHMARK(BM_TurboJpegScaledProgressive4096)->Unit(benchmark::kMillisecond);

// The now-playing art as kiv decodes it on its picture worker: one decode
// into the art box and the small box of the 480 x 640 layout.
void BM_ArtProgressive4096(benchmark::State& state)
{
    const std::vector<uint8_t>& file = LargeProgressive(); // made before the timing starts
    kiv::Image art, small;
    const kiv::PictureBox boxes[2] = { { &art, kBox, kBox }, { &small, kSmallBox, kSmallBox } };
    std::string error;
    bool refused = false;
    for (auto _ : state) {
        if (!kiv::DecodePictureBoxes(file.data(), file.size(), boxes, 2, error, refused))
            state.SkipWithError("decode failed");
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(art.width) + "x" + std::to_string(art.height) + " and " + std::to_string(small.width)
        + "x" + std::to_string(small.height));
    kiv::DestroyImage(art);
    kiv::DestroyImage(small);
}
BENCHMARK(BM_ArtProgressive4096)->Unit(benchmark::kMillisecond);

struct PngMemory {
    const std::vector<uint8_t>* file;
    size_t offset;
};

void ReadPng(png_structp png, png_bytep out, png_size_t length)
{
    auto* in = static_cast<PngMemory*>(png_get_io_ptr(png));
    if (length > in->file->size() - in->offset)
        png_error(png, "short");
    std::memcpy(out, in->file->data() + in->offset, length);
    in->offset += length;
}

// libpng alone: the whole picture into memory, 8-bit RGB as stored.
void BM_LibpngFull(benchmark::State& state)
{
    const std::vector<uint8_t>& file = Shared().png; // made before the timing starts
    std::vector<uint8_t> out(size_t(kSide) * kSide * 3);
    std::vector<png_bytep> rows(kSide);
    for (int y = 0; y < kSide; ++y)
        rows[y] = out.data() + size_t(y) * kSide * 3;
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        PngMemory memory { &file, 0 };
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
        } else {
            png_set_read_fn(png, &memory, ReadPng);
            png_read_info(png, info);
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LibpngFull)->Unit(benchmark::kMillisecond);

void BM_PngBox(benchmark::State& state)
{
    OursIntoTheBox(state, Shared().png);
}
BENCHMARK(BM_PngBox)->Unit(benchmark::kMillisecond);

} // namespace

KIV_RATIO(jpeg_box, "jpeg-box/turbojpeg", "BM_JpegBox", "BM_TurboJpegScaled");
KIV_RATIO(
    jpeg_box_progressive, "jpeg-box-progressive/turbojpeg", "BM_JpegBoxProgressive", "BM_TurboJpegScaledProgressive");
KIV_RATIO(png_box, "png-box/libpng", "BM_PngBox", "BM_LibpngFull");
KIV_RATIO(art_progressive_4096, "art-4096-progressive/turbojpeg", "BM_ArtProgressive4096",
    "BM_TurboJpegScaledProgressive4096");
