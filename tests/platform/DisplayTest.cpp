/*
 * Checks the steps between the program's 16-bit picture and the outside: pixels widened for a
 * screen or a PNG, SDL events turned into window messages, and the choice of a screen size. The
 * input tests pass events one at a time to TranslateSdlEvent for a 480 x 640 picture. The PenState
 * handed along carries the pen from one event to the next, so in the pen test the order of the
 * events matters.
 */
#include "../platform/ScopedEnv.h"
#include "platform/display/FullScreenFit.h"
#include "platform/display/PenCoordinates.h"
#include "platform/display/PngWriter.h"
#include "platform/display/linux/PixelConvert.h"
#include "platform/display/linux/SdlInput.h"
#include "platform/display/sim/MemoryDisplay.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

namespace kiv {
namespace {

TEST(PixelConvertTest, WidensAndPlacesChannels)
{
    const uint16_t row[] = { 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0000, 0x8410 };
    uint8_t out[6 * 4];

    // A layout is shift and width for red, green and blue, then the bytes in a pixel. The unused
    // top byte must come out as FF, as the black pixel shows.
    PixelLayout xrgb { 16, 8, 8, 8, 0, 8, 4 };
    ConvertRow565(row, out, 6, xrgb);
    uint32_t pixels[6];
    std::memcpy(pixels, out, sizeof pixels);
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    EXPECT_EQ(pixels[2], 0xFF00FF00u);
    EXPECT_EQ(pixels[3], 0xFF0000FFu);
    EXPECT_EQ(pixels[4], 0xFF000000u);
    // 0x8410 holds red 10000, green 100000 and blue 10000 in binary. Repeating the top bits gives
    // 10000100 (84) for red and blue and 10000010 (82) for green.
    EXPECT_EQ(pixels[5], 0xFF848284u); // the top bits repeat into the low ones

    PixelLayout bgr24 { 0, 8, 8, 8, 16, 8, 3 }; // red in the first byte
    ConvertRow565(row + 1, out, 1, bgr24);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0x00);
    EXPECT_EQ(out[2], 0x00);

    // Here green loses its lowest bit, so 0x07E0 becomes 0x03E0, and the spare top bit stays
    // clear: white is 0x7FFF.
    PixelLayout rgb555 { 10, 5, 5, 5, 0, 5, 2 };
    ConvertRow565(row, out, 3, rgb555);
    uint16_t narrow[3];
    std::memcpy(narrow, out, sizeof narrow);
    EXPECT_EQ(narrow[0], 0x7FFF);
    EXPECT_EQ(narrow[1], 0x7C00);
    EXPECT_EQ(narrow[2], 0x03E0);
    EXPECT_TRUE(IsNative565({ 11, 5, 5, 6, 0, 5, 2 }));
    EXPECT_FALSE(IsNative565(rgb555));
}

TEST(PenCoordinatesTest, LogicalUnitsPerDisplayClass)
{
    struct Case {
        int32_t width, height, x, y, penX, penY;
    } cases[] = {
        { 480, 640, 479, 639, 239, 319 }, // double class: halved
        { 640, 480, 100, 51, 50, 25 },
        { 320, 320, 319, 4, 239, 3 }, // three quarters
        { 240, 320, 239, 319, 239, 319 },
        { 240, 240, 17, 18, 17, 18 },
    };
    // Results are rounded down: 479 / 2 gives 239, and 319 * 3 / 4 = 239.25 gives 239 as well, so
    // the last pixel stays within 240 pen units.
    for (const Case& c : cases) {
        PenPoint pen = PhysicalToPen(c.x, c.y, c.width, c.height);
        EXPECT_EQ(pen.x, c.penX) << c.width << "x" << c.height;
        EXPECT_EQ(pen.y, c.penY) << c.width << "x" << c.height;
    }
}

SDL_Event Key(Uint32 type, SDL_Keycode key)
{
    SDL_Event event {};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

TEST(SdlInputTest, KeysBecomeThePhonesKeyCodes)
{
    struct Case {
        SDL_Keycode key;
        uint32_t vk;
    } cases[] = {
        { SDLK_LEFT, 0x25 },
        { SDLK_UP, 0x26 },
        { SDLK_RIGHT, 0x27 },
        { SDLK_DOWN, 0x28 },
        { SDLK_RETURN, 0x0D },
        { SDLK_F1, 0x70 },
        { SDLK_F4, 0x73 },
        { SDLK_VOLUMEUP, 0x75 },
        { SDLK_VOLUMEDOWN, 0x76 },
        { SDLK_F7, 0x76 },
        { SDLK_a, 'A' },
        { SDLK_ESCAPE, 0 },
    };
    PenState pen;
    for (const Case& c : cases) {
        auto down = TranslateSdlEvent(Key(SDL_KEYDOWN, c.key), MainWindowId, 480, 640, pen);
        auto up = TranslateSdlEvent(Key(SDL_KEYUP, c.key), MainWindowId, 480, 640, pen);
        // A vk of 0 marks a key that must produce no message when pressed.
        if (!c.vk) {
            EXPECT_TRUE(down.empty());
            continue;
        }
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].message, uint32_t(WM_KEYDOWN));
        EXPECT_EQ(down[0].wParam, c.vk);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].message, uint32_t(WM_KEYUP));
    }
}

TEST(SdlInputTest, MediaKeysBecomeRemoteCommands)
{
    PenState pen;
    for (auto [key, command] :
        { std::pair(SDLK_AUDIOPLAY, 101), std::pair(SDLK_AUDIONEXT, 102), std::pair(SDLK_AUDIOPREV, 103) }) {
        auto down = TranslateSdlEvent(Key(SDL_KEYDOWN, key), MainWindowId, 480, 640, pen);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].message, uint32_t(WM_COMMAND));
        EXPECT_EQ(down[0].wParam, WParam(command));
        EXPECT_TRUE(TranslateSdlEvent(Key(SDL_KEYUP, key), MainWindowId, 480, 640, pen).empty());
        // SDL marks the presses it repeats for a held key. They must send nothing, or holding
        // "next" would run through the tracks.
        SDL_Event repeat = Key(SDL_KEYDOWN, key);
        repeat.key.repeat = 1;
        EXPECT_TRUE(TranslateSdlEvent(repeat, MainWindowId, 480, 640, pen).empty()) << "held keys act once";
    }
}

TEST(SdlInputTest, PenMovesOnlyWhileDownInPenUnits)
{
    PenState pen;
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 100;
    event.motion.y = 100;
    EXPECT_TRUE(TranslateSdlEvent(event, MainWindowId, 480, 640, pen).empty());

    // SDL_Event is a union, so it is cleared before each change of type; otherwise the old motion
    // fields would be read as button fields.
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 200;
    event.button.y = 300;
    auto down = TranslateSdlEvent(event, MainWindowId, 480, 640, pen);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, uint32_t(WM_LBUTTONDOWN));
    EXPECT_EQ(down[0].wParam & PenFromMouse, PenFromMouse) << "a click is marked as the mouse's";
    EXPECT_EQ(PointX(down[0].lParam), 100);
    EXPECT_EQ(PointY(down[0].lParam), 150);

    event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 900; // in the bars beside the picture: the edge
    event.motion.y = -5;
    // The picture is 480 pixels wide, so x = 900 stops at the last pen unit, 239, and y = -5 stops
    // at 0.
    auto move = TranslateSdlEvent(event, MainWindowId, 480, 640, pen);
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].message, uint32_t(WM_MOUSEMOVE));
    EXPECT_EQ(PointX(move[0].lParam), 239);
    EXPECT_EQ(PointY(move[0].lParam), 0);

    // Losing the focus with the pen down lets it go where it was.
    event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto lost = TranslateSdlEvent(event, MainWindowId, 480, 640, pen);
    // The release must come before the focus message and carry the last move's position. The focus
    // event has no coordinates, so that position can only come from the PenState.
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].message, uint32_t(WM_LBUTTONUP));
    EXPECT_EQ(lost[0].lParam, move[0].lParam);
    EXPECT_EQ(lost[1].message, uint32_t(WM_KILLFOCUS));

    event.window.event = SDL_WINDOWEVENT_CLOSE;
    auto close = TranslateSdlEvent(event, MainWindowId, 480, 640, pen);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].message, uint32_t(WM_CLOSE));
}

TEST(FullScreenFitTest, TheSizeClassThatCoversMostOfTheOutput)
{
    // The winner is the shape that fills the largest area when scaled to fit. In 720 x 800 a 3:4
    // picture becomes 600 x 800, or 480000 pixels, while a square becomes 720 x 720, or 518400, so
    // the square wins.
    struct Case {
        int width, height;
        OutputSize best;
    } cases[] = {
        { 720, 1440, { 480, 640 } }, // a 1:2 phone: 720 x 960 of it
        { 1080, 2340, { 480, 640 } }, { 480, 640, { 480, 640 } },
        { 240, 320, { 480, 640 } }, // same shape: the larger, scaled down
        { 1920, 1080, { 640, 480 } }, { 1000, 1000, { 320, 320 } },
        { 720, 800, { 320, 320 } }, // nearer a square than 3:4
    };
    for (const Case& c : cases) {
        OutputSize best = BestSizeClass(c.width, c.height);
        EXPECT_EQ(best.width, c.best.width) << c.width << "x" << c.height;
        EXPECT_EQ(best.height, c.best.height) << c.width << "x" << c.height;
    }
    // The last argument is the screen's size. With 0 the pixels alone must decide: 1080 x 2340
    // passes and 2160 x 3840 does not. An output wider than tall is refused even at 5.5.
    EXPECT_TRUE(IsPhoneOutput(720, 1440, 5.5f));
    EXPECT_TRUE(IsPhoneOutput(1080, 2340, 0));
    EXPECT_FALSE(IsPhoneOutput(1080, 1920, 21.5f)); // a desktop monitor turned upright
    EXPECT_FALSE(IsPhoneOutput(1920, 1080, 5.5f));
    EXPECT_FALSE(IsPhoneOutput(2160, 3840, 0));
}

TEST(PngWriterTest, WritesAFrameThatReadsBack)
{
    test::TempFolder folder;
    MemoryDisplay display(3, 2);
    uint16_t* pixels = reinterpret_cast<uint16_t*>(display.Memory().base);
    const uint16_t frame[] = { 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410 };
    // One copy fills both rows only if the display's rows follow each other without padding, 6
    // bytes apart.
    std::memcpy(pixels, frame, sizeof frame);
    std::string path = folder.path + "/frame.png";
    ASSERT_TRUE(display.SavePng(path));

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // libpng's simplified reader wants the format set between begin and finish. PNG_IMAGE_SIZE
    // needs it too, along with the width and height that begin has filled in, so the buffer cannot
    // be sized earlier.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    std::vector<uint8_t> want { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 132, 130, 132 };
    EXPECT_EQ(rgb, want);

    // The writer must fail when the folder does not exist. Below, the path is one that was just
    // written, so only the stride can be the cause: three pixels need 6 bytes, not 4.
    EXPECT_FALSE(WriteRgb565Png(folder.path + "/missing/x.png", frame, 3, 2, 6));
    EXPECT_FALSE(WriteRgb565Png(path, frame, 3, 2, 4)) << "a stride shorter than a row";
}

} // namespace
} // namespace kiv
