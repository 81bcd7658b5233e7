// The Screen's per-frame work beside what a library does for the same job:
// presenting beside a plain memcpy, the fades beside pixman, the frame
// buffer's 32-bit conversion beside SDL's.
#include "AlignedBuffer.h"
#include "Ratio.h"
#include "platform/display/linux/PixelConvert.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "render/Screen.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

namespace kiv {
namespace {

constexpr int W = 480, H = 640;

// The opener is set before InitScreen so that the screen gets an in-memory display of W x H.
// Teardown goes the other way: the screen closes first, then the opener is cleared.
struct ScreenFixture {
    ScreenFixture()
    {
        SetDisplayOpener([](DisplayBackEnd, uint32_t) { return std::make_unique<MemoryDisplay>(W, H); });
        InitScreen(screen, 0, 2);
        // The unsigned product wraps, and the cast keeps bits 9 to 24, a cheap scatter of colours
        // that is the same in each run: i = 1 gives 0x1BBC.
        for (int i = 0; i < W * H; ++i)
            screen.backBuffer[i] = uint16_t(i * 2654435761u >> 9);
    }
    ~ScreenFixture()
    {
        CloseScreen(screen);
        SetDisplayOpener({});
    }
    Screen screen;
};

// The screen, the frames and the targets, made once for every case and
// repetition.
ScreenFixture& SharedScreen()
{
    // Never destroyed: the display opener it resets may be gone at exit.
    static ScreenFixture* fixture = new ScreenFixture;
    return *fixture;
}

using bench::AlignedBuffer;

// Shared by pairs of cases: to receives both the plain copy and pixman's fade steps, target
// receives both conversions, and grey is darkened in place by the pixman fade and read by the
// conversions.
struct Frames {
    AlignedBuffer<uint16_t> from { size_t(W) * H, 0x1234 };
    AlignedBuffer<uint16_t> to { size_t(W) * H };
    AlignedBuffer<uint16_t> grey { size_t(W) * H, 0x7BEF };
    AlignedBuffer<uint32_t> target { size_t(W) * H };
};

Frames& SharedFrames()
{
    static Frames frames;
    return frames;
}

void BM_Present(benchmark::State& state)
{
    ScreenFixture& f = SharedScreen();
    for (auto _ : state) {
        Present(f.screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Present);

void BM_FrameMemcpy(benchmark::State& state)
{
    auto& from = SharedFrames().from;
    auto& to = SharedFrames().to;
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), W * H * 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy);
KIV_RATIO(present, "present/memcpy", "BM_Present", "BM_FrameMemcpy");

// The whole fade-out of a 480-wide screen: 8 darkening passes, 8 frames.
void BM_FadeOut(benchmark::State& state)
{
    ScreenFixture& f = SharedScreen();
    for (auto _ : state) {
        // The 3 is matched by the step of b in BM_PixmanFadeOut.
        FadeOut(f.screen, 3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FadeOut);

void BM_PixmanFadeOut(benchmark::State& state)
{
    auto& frame = SharedFrames().grey;
    auto& display = SharedFrames().to;
    pixman_image_t* image
        = pixman_image_create_bits(PIXMAN_r5g6b5, W, H, reinterpret_cast<uint32_t*>(frame.data()), W * 2);
    for (auto _ : state) {
        // b runs 31, 28, 25 and so on down to 10, eight passes. Each darkens the result of the one
        // before, so together they leave about 1.7 % of the brightness.
        for (int b = 31; b > 9; b -= 3) {
            // The weight b / 32 on pixman's 16-bit scale: b = 16 gives 32767, about half.
            pixman_color_t colour { 0, 0, 0, uint16_t(b * 0xFFFF / 32) };
            pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
            // The frame is both source and target. With SRC each pixel becomes itself times the
            // mask's alpha; the mask's colour plays no part.
            pixman_image_composite32(PIXMAN_OP_SRC, image, mask, image, 0, 0, 0, 0, 0, 0, W, H);
            pixman_image_unref(mask);
            // Copies out every step, as a fade has to show each darker frame.
            std::memcpy(display.data(), frame.data(), W * H * 2);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(image);
}
BENCHMARK(BM_PixmanFadeOut);
KIV_RATIO(fade, "fade-out/pixman", "BM_FadeOut", "BM_PixmanFadeOut");

void BM_ConvertTo8888(benchmark::State& state)
{
    auto& frame = SharedFrames().grey;
    auto& target = SharedFrames().target;
    // The same layout as SDL_PIXELFORMAT_XRGB8888, which the reference writes: red at bit 16,
    // green at bit 8, blue at bit 0, eight bits each in four bytes.
    PixelLayout xrgb { 16, 8, 8, 8, 0, 8, 4 };
    for (auto _ : state) {
        // One call converts one row, so the loop steps both buffers by W elements; SDL covers the
        // frame in a single call and is given its pitches in bytes.
        for (int y = 0; y < H; ++y)
            ConvertRow565(&frame[y * W], reinterpret_cast<uint8_t*>(&target[y * W]), W, xrgb);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertTo8888);

void BM_SdlConvertTo8888(benchmark::State& state)
{
    auto& frame = SharedFrames().grey;
    auto& target = SharedFrames().target;
    for (auto _ : state) {
        SDL_ConvertPixels(
            W, H, SDL_PIXELFORMAT_RGB565, frame.data(), W * 2, SDL_PIXELFORMAT_XRGB8888, target.data(), W * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SdlConvertTo8888);
KIV_RATIO(convert, "fb-convert-8888/sdl", "BM_ConvertTo8888", "BM_SdlConvertTo8888");

} // namespace
} // namespace kiv
