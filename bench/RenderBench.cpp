// The drawing operations on a full 480 x 640 RGB565 frame, each beside the
// library a player would otherwise use for it.
#include "AlignedBuffer.h"
#include "Ratio.h"

#include "render/DrawImage.h"
#include "render/FillRect.h"
#include "render/ImageOps.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Every full-frame case moves 480 * 640 = 307200 pixels, which is 614400 bytes at two bytes each.
constexpr int kWidth = 480;
constexpr int kHeight = 640;
// Both the background written into the shared picture and the colour key given to SDL, so that the
// two keyed blits meet the same key pixels.
constexpr uint16_t kKey = 0x0000;

// The screen holds raw pointers into buffer, so a Frame must stay where it was built: a copy's
// screen would still point at the old pixels.
struct Frame {
    kiv::bench::AlignedBuffer<uint16_t> buffer { size_t(kWidth) * kHeight, 0x39E7 };
    kiv::Screen screen;
    Frame()
    {
        screen.width = kWidth;
        screen.height = kHeight;
        // Steps are in bytes: 2 to the next pixel, 960 to the next row.
        screen.xStep = 2;
        screen.yStep = 2 * kWidth;
        screen.backBuffer = buffer.data();
        auto* base = reinterpret_cast<uint8_t*>(buffer.data());
        // Corners that turned drawing starts from: origin270 is the last pixel of the top row
        // (byte 958), origin90 the first pixel of the bottom row (byte 960 * 639 = 613440).
        screen.origin270 = base + screen.xStep * (kWidth - 1);
        screen.origin90 = base + screen.yStep * (kHeight - 1);
        screen.bufferBytes = kWidth * kHeight * 2;
    }
};

// A frame-sized picture: random colours with runs of the key colour, as a
// text or skin picture has (about half of it background).
struct Pictures {
    kiv::Image picture, withAlpha, small;
    std::vector<uint32_t> argb; // the same picture premultiplied for pixman, random alpha
    std::vector<uint16_t> smallBits;

    Pictures()
    {
        // A fixed seed gives the same pictures in every run, so times can be compared between
        // runs.
        std::mt19937 random(42);
        Fill(picture, kWidth, kHeight);
        // A checkerboard of cells 7 pixels wide and 5 high: x = 7, y = 0 gives 1, a random colour;
        // x = 7, y = 5 gives 2 % 2 = 0, the key. The | 1 keeps a random colour from being 0, so no
        // key pixel turns up inside a coloured cell.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.pixels[y * kWidth + x] = ((x / 7 + y / 5) % 2) ? uint16_t(random() | 1) : kKey;
        picture.pixels[0] = kKey;
        Fill(withAlpha, kWidth, kHeight);
        kiv::GrowAlphaPlane(withAlpha, size_t(kWidth) * kHeight);
        withAlpha.hasAlpha = 1;
        argb.resize(size_t(kWidth) * kHeight);
        for (size_t i = 0; i < argb.size(); ++i) {
            // One declaration for all four, since its initialisers run in order; calls placed in
            // an argument list could draw the numbers in any order.
            const uint32_t a = random() % 256, r = random() % 256, g = random() % 256, b = random() % 256;
            withAlpha.pixels[i] = kiv::Rgb565(int(r), int(g), int(b));
            // The alpha plane takes 5 bits (255 becomes 31), while pixman's copy keeps all 8.
            withAlpha.alpha[i] = uint8_t(a >> 3);
            // PIXMAN_OP_OVER expects premultiplied colours: r = 200 with a = 128 is stored as 200
            // * 128 / 255 = 100. The kiv picture above keeps its colours unmultiplied.
            argb[i] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
        }
        Fill(small, 300, 400);
        for (int i = 0; i < 300 * 400; ++i)
            small.pixels[i] = uint16_t(random());
        smallBits.assign(small.pixels, small.pixels + 300 * 400);
    }
    // Sizes the plane and sets the dimensions but writes no pixels; each caller does that
    // afterwards.
    static void Fill(kiv::Image& image, int w, int h)
    {
        kiv::GrowPixelPlane(image, size_t(w) * h * 2);
        image.width = w;
        image.height = h;
    }
};

// Built at the first call, not at program start, so a run that filters these benchmarks out does
// not pay for it.
Pictures& Shared()
{
    static Pictures pictures;
    return pictures;
}

// One destination frame for every case, made once.
Frame& SharedFrame()
{
    // Both sides of a ratio that draws to the frame write to this same memory, so alignment is
    // equal for them. Its contents carry over from one benchmark to the next.
    static Frame frame;
    return frame;
}

// The picture's pixels in a buffer of their own for memcpy, made once.
const kiv::bench::AlignedBuffer<uint16_t>& MemcpySource()
{
    static kiv::bench::AlignedBuffer<uint16_t> source = [] {
        kiv::bench::AlignedBuffer<uint16_t> copy(size_t(kWidth) * kHeight);
        // size() counts pixels, hence the * 2 for bytes.
        std::memcpy(copy.data(), Shared().picture.pixels, copy.size() * 2);
        return copy;
    }();
    return source;
}

void BM_Memcpy(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    const auto& source = MemcpySource();
    for (auto _ : state) {
        std::memcpy(frame.buffer.data(), source.data(), source.size() * 2);
        // Makes the compiler assume the written pixels are read, so it cannot drop the copy as
        // unused work.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy);

void BM_BlitCopy(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        kiv::DrawImage(Shared().picture, &frame.screen, 0, 0, 0, 0, 0, 0, kiv::BlitCopy, 32, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitCopy);

// Turned drawing (the landscape album browser on a portrait display) walks
// the back buffer across its rows; no reference, but worth watching.
void BM_BlitCopyRotated(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    kiv::Image turned;
    // Width and height change places but the pixel count does not, so the picture's 614400 bytes
    // fit exactly. Its rows of 480 are recut into rows of 640; the image is scrambled, which does
    // not matter for timing.
    kiv::GrowPixelPlane(turned, size_t(kWidth) * kHeight * 2);
    turned.width = kHeight;
    turned.height = kWidth;
    std::memcpy(turned.pixels, Shared().picture.pixels, size_t(kWidth) * kHeight * 2);
    for (auto _ : state) {
        kiv::DrawImage(turned, &frame.screen, 0, 0, 0, 0, 0, 0, kiv::BlitCopy, 32, kiv::Rotation90);
        benchmark::ClobberMemory();
    }
    kiv::DestroyImage(turned);
}
BENCHMARK(BM_BlitCopyRotated);

// A single-resolution picture doubled onto the whole frame.
void BM_BlitCopy2x(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    kiv::Image half;
    // 240 * 320 pixels are 153600 bytes, filled below from the picture's first 160 rows, each cut
    // into two rows of 240.
    kiv::GrowPixelPlane(half, size_t(kWidth / 2) * (kHeight / 2) * 2);
    half.width = kWidth / 2;
    half.height = kHeight / 2;
    std::memcpy(half.pixels, Shared().picture.pixels, size_t(half.width) * half.height * 2);
    for (auto _ : state) {
        kiv::DrawImage2x(half, &frame.screen, 0, 0, 0, 0, 0, 0, kiv::BlitKeyed, 32, 0);
        benchmark::ClobberMemory();
    }
    kiv::DestroyImage(half);
}
BENCHMARK(BM_BlitCopy2x);

void BM_BlitKeyed(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        kiv::DrawImage(Shared().picture, &frame.screen, 0, 0, 0, 0, 0, 0, kiv::BlitKeyed, 32, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitKeyed);

void BM_BlitBlend(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        // Passes 16 where the plain copies pass 32; the reference, BM_SdlBlend, uses alpha 128 of
        // 255, about half.
        kiv::DrawImage(Shared().picture, &frame.screen, 0, 0, 0, 0, 0, 0, kiv::BlitBlend, 16, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitBlend);

void BM_AlphaDraw(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    for (auto _ : state) {
        // The mode is the same as for the opaque copy; what differs is the image, which has
        // hasAlpha set and an alpha plane.
        kiv::DrawImage(Shared().withAlpha, &frame.screen, 0, 0, 0, 0, 0, 0, kiv::BlitCopy, 32, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AlphaDraw);

void BM_Fade(benchmark::State& state)
{
    Frame& frame = SharedFrame();
    kiv::FillBrush black;
    kiv::MakeBrush(black, 1, 0x0000, 1);
    kiv::SelectBrush(&frame.screen, &black);
    for (auto _ : state) {
        kiv::FillRect(&frame.screen, 0, 0, kWidth, kHeight, 16);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Fade);

void BM_Scale(benchmark::State& state)
{
    // Kept between runs, so its pixels are allocated once as pixman's are.
    static kiv::Image scaled;
    for (auto _ : state) {
        // 300 x 400 grows by 1.6 each way. The result goes to an image of its own, whereas
        // BM_PixmanScale writes into the shared frame.
        kiv::ScaleImage(scaled, Shared().small, kWidth, kHeight, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Scale);

// SDL2's software blitter, RGB565 to RGB565.
struct SdlSurfaces {
    SDL_Surface* source;
    SDL_Surface* target;
    Frame& frame = SharedFrame();
    SdlSurfaces()
    {
        // SDL does not copy pixels given this way; the surface only points at them, so the picture
        // and the frame must outlive it. The pitch is in bytes.
        source = SDL_CreateRGBSurfaceWithFormatFrom(
            Shared().picture.pixels, kWidth, kHeight, 16, kWidth * 2, SDL_PIXELFORMAT_RGB565);
        target = SDL_CreateRGBSurfaceWithFormatFrom(
            frame.buffer.data(), kWidth, kHeight, 16, kWidth * 2, SDL_PIXELFORMAT_RGB565);
    }
    ~SdlSurfaces()
    {
        // Frees only the surface headers, as the pixels belong to the shared picture and frame.
        SDL_FreeSurface(source);
        SDL_FreeSurface(target);
    }
};

void BM_SdlKeyed(benchmark::State& state)
{
    SdlSurfaces s;
    // SDL takes the key as a pixel value in the surface's own format, so the RGB565 constant goes
    // in unconverted.
    SDL_SetColorKey(s.source, SDL_TRUE, kKey);
    SDL_SetSurfaceBlendMode(s.source, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        SDL_BlitSurface(s.source, nullptr, s.target, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SdlKeyed);

void BM_SdlBlend(benchmark::State& state)
{
    SdlSurfaces s;
    // Without blend mode the alpha set next would not mix the source with the target.
    SDL_SetSurfaceBlendMode(s.source, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(s.source, 128);
    for (auto _ : state) {
        SDL_BlitSurface(s.source, nullptr, s.target, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SdlBlend);

// frame must stay declared before image, whose initialiser reads it. The image uses the frame's
// memory directly, and releasing it leaves those pixels alone.
struct PixmanTarget {
    Frame& frame = SharedFrame();
    pixman_image_t* image = pixman_image_create_bits(
        PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(frame.buffer.data()), kWidth * 2);
    ~PixmanTarget() { pixman_image_unref(image); }
};

void BM_PixmanAlpha(benchmark::State& state)
{
    PixmanTarget target;
    pixman_image_t* source
        = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, Shared().argb.data(), kWidth * 4);
    for (auto _ : state) {
        // OVER computes source + target * (1 - alpha) for each pixel.
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
}
BENCHMARK(BM_PixmanAlpha);

void BM_PixmanFade(benchmark::State& state)
{
    PixmanTarget target;
    // Black at alpha 0x8000 of 0xFFFF, so each pass roughly halves what is in the frame.
    const pixman_color_t halfBlack { 0, 0, 0, 0x8000 };
    pixman_image_t* black = pixman_image_create_solid_fill(&halfBlack);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, black, nullptr, target.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(black);
}
BENCHMARK(BM_PixmanFade);

void BM_PixmanScale(benchmark::State& state)
{
    PixmanTarget target;
    pixman_image_t* source = pixman_image_create_bits(
        PIXMAN_r5g6b5, 300, 400, reinterpret_cast<uint32_t*>(Shared().smallBits.data()), 600);
    pixman_transform_t transform;
    // The transform maps target positions back to the source, so it holds the inverse of the
    // enlargement: 300 / 480 = 0.625. The last column's centre, 479.5, lands at 299.7, still
    // inside the 300 pixels.
    pixman_transform_init_scale(
        &transform, pixman_double_to_fixed(300.0 / kWidth), pixman_double_to_fixed(400.0 / kHeight));
    pixman_image_set_transform(source, &transform);
    // Nearest takes one source pixel for each target pixel, with no mixing of neighbours.
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
}
BENCHMARK(BM_PixmanScale);

} // namespace

KIV_RATIO(blit_copy, "blit-copy/memcpy", "BM_BlitCopy", "BM_Memcpy");
KIV_RATIO(blit_keyed, "blit-keyed/sdl", "BM_BlitKeyed", "BM_SdlKeyed");
// The keyed blit is divided a second time, by memcpy, to show its distance from a bare copy.
KIV_RATIO(blit_keyed_memcpy, "blit-keyed/memcpy", "BM_BlitKeyed", "BM_Memcpy");
KIV_RATIO(blit_blend, "blit-blend/sdl", "BM_BlitBlend", "BM_SdlBlend");
KIV_RATIO(alpha_draw, "alpha-draw/pixman", "BM_AlphaDraw", "BM_PixmanAlpha");
// The first argument becomes part of a static variable's name, so it must be unique within its
// scope.
KIV_RATIO(fade, "fade/pixman", "BM_Fade", "BM_PixmanFade");
KIV_RATIO(scale, "scale/pixman", "BM_Scale", "BM_PixmanScale");
