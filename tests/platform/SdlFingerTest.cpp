#include "platform/display/linux/SdlInput.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

SDL_Event Finger(uint32_t type, SDL_FingerID id, float x, float y)
{
    SDL_Event event {};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// The first finger down is the pen; a second finger, and the mouse SDL
// makes of a finger, are not seen.
TEST(SdlFingerTest, TheFirstFingerIsThePenAndOthersAreIgnored)
{
    PenState pen;
    auto down = TranslateSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), MainWindowId, 480, 640, pen);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, uint32_t(WM_LBUTTONDOWN));
    EXPECT_EQ(PointX(down[0].lParam), 120); // 240 of 480 pixels, halved
    EXPECT_EQ(PointY(down[0].lParam), 80);

    EXPECT_TRUE(TranslateSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), MainWindowId, 480, 640, pen).empty());
    EXPECT_TRUE(TranslateSdlEvent(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), MainWindowId, 480, 640, pen).empty());
    SDL_Event mouse {};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(TranslateSdlEvent(mouse, MainWindowId, 480, 640, pen).empty());

    auto move = TranslateSdlEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), MainWindowId, 480, 640, pen);
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].message, uint32_t(WM_MOUSEMOVE));
    EXPECT_EQ(PointY(move[0].lParam), 160);

    EXPECT_TRUE(TranslateSdlEvent(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f), MainWindowId, 480, 640, pen).empty());
    auto up = TranslateSdlEvent(Finger(SDL_FINGERUP, 7, 1.0f, 1.0f), MainWindowId, 480, 640, pen);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, uint32_t(WM_LBUTTONUP));
    EXPECT_EQ(PointX(up[0].lParam), 239); // the far edge stays on the picture
    EXPECT_EQ(PointY(up[0].lParam), 319);

    // After the finger, the next one is the pen again.
    EXPECT_EQ(TranslateSdlEvent(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), MainWindowId, 480, 640, pen).size(), 1u);
}

// Turned a quarter (the phone held left-up), the picture is presented
// 640 x 480: a finger a quarter across and half down it touches the drawn
// pixel (239, 160), which the pen reports where the phone's system had it,
// in the display's turned frame: (640 - 160, 239), halved.
TEST(SdlFingerTest, AFingerOnTheTurnedPictureComesBackThroughTheTurn)
{
    PenState pen;
    pen.turn = { 480, 640, 1, 0, 0 };
    auto down = TranslateSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), MainWindowId, 480, 640, pen);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(PointX(down[0].lParam), 240);
    EXPECT_EQ(PointY(down[0].lParam), 119);
}

} // namespace
} // namespace kiv
