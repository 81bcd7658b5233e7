/*
 * Tests the life of a Screen, from opening through drawing, presenting, suspending and fading to
 * closing, without real display hardware. The fixture replaces the display opener with one that
 * hands out memory displays, so a test can make a back end fail, shape the display's memory layout
 * and read back what reached it. Drawing goes to the back buffer, and tests look at the display
 * only after Present or a fade has copied it there. The opener and the device name are global, so
 * they are put back after each test.
 */
#include "render/Screen.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiv {
namespace {

// Installs memory displays as the back ends and records what was asked for.
class ScreenTest : public ::testing::Test {
protected:
    // The device name is fixed because it can change the order in which back ends are tried. The
    // opener captures this and reads the flags and makeDisplay at each call, so tests may change
    // them between two InitScreen calls. An attempt is recorded before it can fail, so refused
    // back ends appear in the list too.
    ScreenTest()
    {
        SetOemInfo(std::string("Generic"));
        SetDisplayOpener([this](DisplayBackEnd backEnd, uint32_t window) -> std::unique_ptr<Display> {
            tried.push_back(backEnd);
            if ((backEnd == FrameBufferBackEnd && !frameBufferWorks) || (backEnd == WindowBackEnd && !windowWorks))
                return nullptr;
            auto display = makeDisplay ? makeDisplay(window) : std::make_unique<MemoryDisplay>(240, 320, window);
            last = display.get();
            return display;
        });
    }
    // The opener refers to this fixture and must be taken out before the fixture is gone. Closing
    // comes first and also has to work on a screen that was never opened or is already closed.
    ~ScreenTest() override
    {
        CloseScreen(screen);
        SetDisplayOpener({});
        SetOemInfo(std::nullopt);
    }

    // The unsigned multiplication wraps instead of overflowing, and neighbouring pixels get
    // unrelated values, which shows up a shifted or swapped pixel. Pixel 0 becomes 0 and pixel 1
    // becomes 0x6EF3.
    void FillPattern()
    {
        for (int32_t i = 0; i < screen.bufferBytes / 2; ++i)
            screen.backBuffer[i] = uint16_t(i * 2654435761u >> 7);
    }

    Screen screen;
    std::vector<DisplayBackEnd> tried;
    bool frameBufferWorks = true;
    bool windowWorks = true;
    std::function<std::unique_ptr<MemoryDisplay>(uint32_t)> makeDisplay;
    // Not owned: ownership went to the opener's caller, so use this only while the screen opened
    // last is still open.
    MemoryDisplay* last = nullptr;
};

TEST_F(ScreenTest, NewScreenHoldsNothing)
{
    EXPECT_EQ(screen.backBuffer, nullptr);
    EXPECT_FALSE(screen.suspended);
    EXPECT_EQ(screen.lastError, 0);
    EXPECT_EQ(screen.brush, nullptr);
}

TEST_F(ScreenTest, BackEndOrderFollowsPreferenceAndDevice)
{
    // The first four columns set up the attempt, the last three are the outcome. A failed first
    // choice falls back to the other back end, the listed devices go to the frame buffer first
    // even with preference 2, and preference 3 tries nothing at all.
    struct Case {
        const char* oem;
        int preference;
        bool frameBuffer, window;
        std::vector<DisplayBackEnd> tried;
        bool ok;
        uint8_t backEnd;
    } cases[] = {
        { "Generic", 2, true, true, { WindowBackEnd }, true, 2 },
        { "Generic", 2, true, false, { WindowBackEnd, FrameBufferBackEnd }, true, 1 },
        { "Generic", 1, true, true, { FrameBufferBackEnd }, true, 1 },
        { "Generic", 1, false, true, { FrameBufferBackEnd, WindowBackEnd }, true, 2 },
        { "kAiSeR", 2, true, true, { FrameBufferBackEnd }, true, 1 }, // any case
        { "p3050", 2, false, true, { FrameBufferBackEnd, WindowBackEnd }, true, 2 },
        { "Kaiser2", 2, true, true, { WindowBackEnd }, true, 2 }, // whole string only
        { "Generic", 2, false, false, { WindowBackEnd, FrameBufferBackEnd }, false, 0 },
        { "Generic", 3, true, true, {}, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oem) + " " + std::to_string(c.preference));
        SetOemInfo(std::string(c.oem));
        frameBufferWorks = c.frameBuffer;
        windowWorks = c.window;
        tried.clear();
        // A new Screen per case keeps the back end and error of one case from leaking into the
        // next.
        Screen fresh;
        EXPECT_EQ(InitScreen(fresh, MainWindowId, c.preference), c.ok);
        EXPECT_EQ(tried, c.tried);
        if (c.ok) {
            EXPECT_EQ(fresh.backEnd, c.backEnd);
            EXPECT_TRUE(last->buttonsClaimed);
        } else {
            EXPECT_EQ(fresh.lastError, 100);
        }
        CloseScreen(fresh);
    }
}

TEST_F(ScreenTest, PlainDisplayGivesStepsAndOrigins)
{
    ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
    EXPECT_EQ(screen.width, 240);
    EXPECT_EQ(screen.height, 320);
    EXPECT_EQ(screen.xStep, 2);
    EXPECT_EQ(screen.yStep, 480);
    EXPECT_EQ(screen.rawXStep, 2);
    EXPECT_EQ(screen.rawYStep, 480);
    EXPECT_EQ(screen.bufferBytes, 240 * 320 * 2);
    EXPECT_EQ(screen.window, uint32_t(MainWindowId));
    // Steps are in bytes, hence the byte pointer. One origin is the first pixel of the last row,
    // 480 * 319 bytes in; the other is the last pixel of the first row, 2 * 239 bytes in.
    uint8_t* base = reinterpret_cast<uint8_t*>(screen.backBuffer);
    EXPECT_EQ(screen.origin90, base + 480 * 319);
    EXPECT_EQ(screen.origin270, base + 2 * 239);
}

TEST_F(ScreenTest, QuarterTurnedDescriptionIsTurnedBack)
{
    // In this display's memory one pixel to the right is 480 bytes back and one pixel down is 2
    // bytes on. Only the raw steps show that; drawing code sees the same upright 240x320 layout as
    // on a plain display.
    makeDisplay = [](uint32_t window) { return std::make_unique<MemoryDisplay>(240, 320, 480, true, window); };
    ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
    EXPECT_EQ(screen.rawXStep, -480);
    EXPECT_EQ(screen.rawYStep, 2);
    EXPECT_EQ(screen.width, 240);
    EXPECT_EQ(screen.height, 320);
    EXPECT_EQ(screen.xStep, 2);
    EXPECT_EQ(screen.yStep, 480);
    // (0, 0) is the physical first pixel, and every pixel lands where it is.
    ClearScreen(screen, 0);
    screen.backBuffer[0] = 0x1111;
    // The index is y * 240 + x, so this is the pixel at x 7, y 5. An off-corner pixel with unequal
    // coordinates tells a turn from a mirroring, which corners alone might not.
    screen.backBuffer[5 * 240 + 7] = 0x2222;
    screen.backBuffer[319 * 240 + 239] = 0x3333;
    ASSERT_TRUE(Present(screen));
    EXPECT_EQ(last->PixelAt(0, 0), 0x1111);
    EXPECT_EQ(last->PixelAt(7, 5), 0x2222);
    EXPECT_EQ(last->PixelAt(239, 319), 0x3333);
}

TEST_F(ScreenTest, PaddedRowsArePresentedRowByRow)
{
    // Six pixels take 12 bytes but a display row takes 20, so a copy in one block would shift each
    // row after the first.
    makeDisplay = [](uint32_t window) { return std::make_unique<MemoryDisplay>(6, 4, 20, false, window); };
    ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
    EXPECT_EQ(screen.yStep, 12) << "the back buffer stays one plain block";
    FillPattern();
    ASSERT_TRUE(Present(screen));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(last->PixelAt(x, y), screen.backBuffer[y * 6 + x]);
}

TEST_F(ScreenTest, ClearScreenSetsEveryByte)
{
    ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
    // The value fills bytes, not pixels, so 0x12 gives pixels of 0x1212.
    for (auto [value, pixel] : { std::pair<uint8_t, uint16_t>(255, 0xFFFF), { 0, 0x0000 }, { 0x12, 0x1212 } }) {
        EXPECT_TRUE(ClearScreen(screen, value));
        for (int32_t i = 0; i < screen.bufferBytes / 2; ++i)
            ASSERT_EQ(screen.backBuffer[i], pixel);
    }
}

TEST_F(ScreenTest, SuspendedScreenRefusesAndLeavesTheDisplay)
{
    ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
    ClearScreen(screen, 255);
    ASSERT_TRUE(Present(screen));
    EXPECT_TRUE(SuspendScreen(screen));
    EXPECT_FALSE(last->buttonsClaimed);
    ClearScreen(screen, 0); // drawing still goes into the back buffer

    for (bool (*operation)(Screen&) : { &BeginDraw, &EndDraw, &Present }) {
        // Cleared each time so that each operation has to set the error itself rather than inherit
        // it from the one before.
        screen.lastError = 0;
        EXPECT_FALSE(operation(screen));
        EXPECT_EQ(screen.lastError, 105);
    }
    FadeOut(screen, 1);
    // The one present counted is the one before the suspension, so the fade showed no frame.
    EXPECT_EQ(last->presentCount, 1);
    EXPECT_EQ(last->PixelAt(3, 3), 0xFFFF) << "the display is untouched";
    EXPECT_EQ(screen.backBuffer[0], 0);

    EXPECT_TRUE(ResumeScreen(screen));
    EXPECT_TRUE(last->buttonsClaimed);
    // The black drawn during the suspension was kept in the back buffer and reaches the display
    // only now.
    EXPECT_TRUE(Present(screen));
    EXPECT_EQ(last->PixelAt(3, 3), 0x0000);
}

TEST(DarkenPixelTest, MatchesTheChannelsMultipliedOneByOne)
{
    // Factors run in 32nds, so 32 leaves a pixel as it is. Steps of 7 keep the loop short but end
    // at 0xFFFE, which is why white is checked on its own afterwards.
    for (uint32_t factor = 0; factor <= 32; ++factor) {
        for (uint32_t p = 0; p <= 0xFFFF; p += 7) {
            uint32_t r = (p >> 11) * factor >> 5, g = ((p >> 5) & 0x3F) * factor >> 5, b = (p & 0x1F) * factor >> 5;
            ASSERT_EQ(DarkenPixel(uint16_t(p), factor), uint16_t(r << 11 | g << 5 | b)) << p << " " << factor;
        }
    }
    EXPECT_EQ(DarkenPixel(0xFFFF, 32), 0xFFFF);
}

TEST_F(ScreenTest, FadeOutFrameCountsAndLastFrame)
{
    // A step of 0 behaves like 1. Factors run from 31 down to no less than 10, which makes 22
    // frames at step 1 and 8 at step 3. An empty list is filled in below; the binding is a copy,
    // so that changes only this round's list.
    for (auto [step, frames, factors] :
        { std::tuple(0, 22, std::vector<int> {}), std::tuple(1, 22, std::vector<int> {}),
            std::tuple(3, 8, std::vector<int> { 31, 28, 25, 22, 19, 16, 13, 10 }) }) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
        last->keepFrames = true;
        FillPattern();
        // Copied before the fade, since the expected frames must start from the undarkened pixels.
        std::vector<uint16_t> original(screen.backBuffer, screen.backBuffer + screen.bufferBytes / 2);
        FadeOut(screen, step);
        ASSERT_EQ(last->presentCount, frames);
        if (factors.empty())
            for (int b = 31; b >= 10; --b)
                factors.push_back(b);
        // Each pass darkens the already darkened frame.
        std::vector<uint16_t> expected = original;
        // The rounding losses add up, so the passes can't be merged into one. At step 1 a blue of
        // 31 becomes 31 * 31 >> 5 = 30, then 30 * 30 >> 5 = 28.
        for (size_t f = 0; f < factors.size(); ++f) {
            for (uint16_t& pixel : expected)
                pixel = DarkenPixel(pixel, uint32_t(factors[f]));
            ASSERT_EQ(last->frames[f], expected) << "frame " << f;
        }
        CloseScreen(screen);
    }
}

TEST_F(ScreenTest, FadesOfAClosedScreenDoNothing)
{
    ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
    CloseScreen(screen);
    FadeOut(screen, 1); // used to darken a freed back buffer
    FadeIn(screen, 1);
    EXPECT_EQ(screen.backBuffer, nullptr);
}

TEST_F(ScreenTest, FadeInEndsOnTheUndarkenedFrame)
{
    // Factors climb from 8 and the last frame is the full picture: step 3 shows 8, 11 and so on to
    // 29, then the original, 9 frames in all. Step 0 again counts as 1 and gives 25.
    for (auto [step, frames] : { std::pair(3, 9), std::pair(6, 5), std::pair(0, 25) }) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
        last->keepFrames = true;
        FillPattern();
        std::vector<uint16_t> original(screen.backBuffer, screen.backBuffer + screen.bufferBytes / 2);
        FadeIn(screen, step);
        ASSERT_EQ(last->presentCount, frames);
        // Unlike in the fade out, the first frame is darkened straight from the original, to 8/32
        // of its brightness.
        std::vector<uint16_t> first = original;
        for (uint16_t& pixel : first)
            pixel = DarkenPixel(pixel, 8);
        EXPECT_EQ(last->frames.front(), first);
        EXPECT_EQ(last->frames.back(), original);
        // The fade must also leave the back buffer as it found it, so the next Present shows the
        // full picture.
        EXPECT_EQ(std::vector<uint16_t>(screen.backBuffer, screen.backBuffer + screen.bufferBytes / 2), original);
        CloseScreen(screen);
    }
}

TEST_F(ScreenTest, CloseForgetsEverything)
{
    ASSERT_TRUE(InitScreen(screen, MainWindowId, 2));
    EXPECT_TRUE(CloseScreen(screen));
    EXPECT_EQ(screen.backBuffer, nullptr);
    EXPECT_EQ(screen.displayMemory, nullptr);
    EXPECT_EQ(screen.origin90, nullptr);
    EXPECT_EQ(screen.origin270, nullptr);
    // On a closed screen presenting is refused, while clearing has nothing to fill and still
    // reports success.
    EXPECT_FALSE(Present(screen));
    EXPECT_TRUE(ClearScreen(screen, 0));
}

TEST(QueryDisplayRotationTest, ReportsTheConfiguredRotation)
{
    // The options are global. The checks in the loop are EXPECT, which carries on after a failure,
    // so the saved copy is put back either way.
    DisplayOptions saved = GetDisplayOptions();
    for (int rotation : { 0, 1, 2, 4 }) {
        GetDisplayOptions().rotation = rotation;
        GetDisplayOptions().rotationGiven = true;
        EXPECT_EQ(QueryDisplayRotation(), rotation);
    }
    GetDisplayOptions() = saved;
}

} // namespace
} // namespace kiv

namespace kiv {
namespace {

// The reasons are joined in the order of the attempts, window first for this device and
// preference. Without the fixture, the test has to put the global opener and device name back
// itself.
TEST(ScreenFailureTest, SaysWhyNoBackEndOpened)
{
    SetOemInfo(std::string("Generic"));
    SetDisplayOpener([](DisplayBackEnd backEnd, uint32_t) -> std::unique_ptr<Display> {
        NoteDisplayFailure(backEnd == WindowBackEnd ? "SDL: no desktop" : "fbdev: /dev/fb0: No such file");
        return nullptr;
    });
    Screen fresh;
    EXPECT_FALSE(InitScreen(fresh, MainWindowId, 2));
    EXPECT_EQ(fresh.lastError, 100);
    EXPECT_EQ(LastDisplayFailure(), "SDL: no desktop; fbdev: /dev/fb0: No such file");
    SetDisplayOpener({});
    SetOemInfo(std::nullopt);
}

} // namespace
} // namespace kiv
