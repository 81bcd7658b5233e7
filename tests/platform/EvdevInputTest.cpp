#include "platform/display/linux/EvdevInput.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

input_event Event(uint16_t type, uint16_t code, int32_t value)
{
    input_event event {};
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}

TEST(EvdevTranslatorTest, TouchContactBecomesThePenInPenUnits)
{
    // A 0..4095 touch panel over a 480 x 640 display: pen units are halved.
    EvdevTranslator translator(MainWindowId, 480, 640, { 0, 4095 }, { 0, 4095 });
    std::vector<Message> out;
    for (auto e : { Event(EV_ABS, ABS_MT_TRACKING_ID, 7), Event(EV_ABS, ABS_MT_POSITION_X, 2048),
             Event(EV_ABS, ABS_MT_POSITION_Y, 1024), Event(EV_KEY, BTN_TOUCH, 1), Event(EV_SYN, SYN_REPORT, 0) })
        translator.Feed(e, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, uint32_t(WM_LBUTTONDOWN));
    EXPECT_EQ(PointX(out[0].lParam), 120); // pixel 240 of 480
    EXPECT_EQ(PointY(out[0].lParam), 80); // pixel 160 of 640

    out.clear();
    translator.Feed(Event(EV_ABS, ABS_MT_SLOT, 1), out); // a second finger is not the pen
    translator.Feed(Event(EV_ABS, ABS_MT_POSITION_X, 0), out);
    translator.Feed(Event(EV_ABS, ABS_MT_SLOT, 0), out);
    translator.Feed(Event(EV_ABS, ABS_MT_POSITION_X, 4095), out);
    translator.Feed(Event(EV_SYN, SYN_REPORT, 0), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, uint32_t(WM_MOUSEMOVE));
    EXPECT_EQ(PointX(out[0].lParam), 239);

    out.clear();
    translator.Feed(Event(EV_ABS, ABS_MT_TRACKING_ID, -1), out);
    translator.Feed(Event(EV_KEY, BTN_TOUCH, 0), out);
    translator.Feed(Event(EV_SYN, SYN_REPORT, 0), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, uint32_t(WM_LBUTTONUP));
    EXPECT_EQ(PointX(out[0].lParam), 239) << "released where it last was";
}

// The phone held left-up: the frame buffer shows the frame turned to
// 640 x 480 and fitted into the panel (480 x 360 from row 140). A touch of
// the panel at (240, 160) is the presented pixel (320, 26), the drawn pixel
// (453, 320); the turned display reports it at (640 - 320, 453), halved,
// which the pen table turns back to (453, 320), halved.
TEST(EvdevTranslatorTest, ATouchOfTheTurnedPictureGoesBackThroughTheTurn)
{
    FrameTurn turn { 480, 640, 1, 0, 0 };
    EvdevTranslator translator(MainWindowId, 480, 640, { 0, 4095 }, { 0, 4095 }, &turn);
    std::vector<Message> out;
    for (auto e : { Event(EV_ABS, ABS_MT_TRACKING_ID, 7), Event(EV_ABS, ABS_MT_POSITION_X, 2048),
             Event(EV_ABS, ABS_MT_POSITION_Y, 1024), Event(EV_KEY, BTN_TOUCH, 1), Event(EV_SYN, SYN_REPORT, 0) })
        translator.Feed(e, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(PointX(out[0].lParam), 160);
    EXPECT_EQ(PointY(out[0].lParam), 226);
}

TEST(EvdevTranslatorTest, KeysAndMediaKeys)
{
    EvdevTranslator translator(MainWindowId, 240, 320, {}, {});
    std::vector<Message> out;
    translator.Feed(Event(EV_KEY, KEY_VOLUMEUP, 1), out);
    translator.Feed(Event(EV_KEY, KEY_VOLUMEUP, 2), out); // held: repeats, as the phone's keys did
    translator.Feed(Event(EV_KEY, KEY_VOLUMEUP, 0), out);
    translator.Feed(Event(EV_KEY, KEY_NEXTSONG, 1), out);
    translator.Feed(Event(EV_KEY, KEY_NEXTSONG, 2), out); // a command acts once
    translator.Feed(Event(EV_KEY, KEY_NEXTSONG, 0), out);
    translator.Feed(Event(EV_KEY, KEY_A, 1), out); // not a key of the player
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].message, uint32_t(WM_KEYDOWN));
    EXPECT_EQ(out[0].wParam, 0x75u);
    EXPECT_EQ(out[1].message, uint32_t(WM_KEYDOWN));
    EXPECT_EQ(out[2].message, uint32_t(WM_KEYUP));
    EXPECT_EQ(out[3].message, uint32_t(WM_COMMAND));
    EXPECT_EQ(out[3].wParam, 102u);

    uint32_t command = 0;
    EXPECT_EQ(VirtualKeyForLinuxKey(KEY_F4, command), 0x73u);
    EXPECT_EQ(VirtualKeyForLinuxKey(KEY_ENTER, command), 0x0Du);
    EXPECT_EQ(VirtualKeyForLinuxKey(KEY_PLAYPAUSE, command), 0u);
    EXPECT_EQ(command, 101u);
}

} // namespace
} // namespace kiv
