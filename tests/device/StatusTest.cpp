/*
 * Feeds registry values, battery reports and a fake clock into the status-bar code and checks what
 * it leaves in the global statusValues: colours, icon numbers, texts and positions. A second group
 * checks the time formatter on its own, without the fixture. Values written in a test stay until
 * ClearValues, and some tests build on this by changing one value at a time.
 */
#include "DeviceFixture.h"

#include "device/Status.h"
#include "device/StatusValues.h"
#include "device/TimeFormat.h"
#include "settings/Settings.h"

namespace kiv::test {
namespace {

class StatusTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        settings = Settings {};
        // An empty text makes the first UpdateClock of a test count as a change, whatever an
        // earlier test left there.
        statusValues.clockText.clear();
    }
    void Phone(const char16_t* name, uint32_t value)
    {
        SetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", name, value);
    }
};

TEST_F(StatusTest, BatteryColoursPulseAndChargerState)
{
    struct Case {
        uint8_t percent, ac;
        uint16_t colour;
        uint8_t charger, pulse;
    };
    const uint16_t grey = Rgb565(230, 230, 230), red = Rgb565(230, 0, 0), green = Rgb565(0, 230, 20);
    // 20 percent is still red and 21 is grey, which fixes the limit. On AC the fill is green even
    // at 5 percent, so the charger wins over the low level. Charger state is 2 at 100 percent and
    // 1 below it; 255 is the unknown value and passes through.
    const Case cases[] = {
        { 20, 0, red, 0, 28 },
        { 21, 0, grey, 0, 28 },
        { 100, 1, green, 2, 32 },
        { 99, 1, green, 1, 32 },
        { 5, 1, green, 1, 32 },
        { 255, 255, grey, 255, 28 },
    };
    for (const Case& c : cases) {
        SetBatteryState(c.percent, c.ac);
        EXPECT_EQ(statusValues.batteryFillColour, c.colour) << int(c.percent) << " " << int(c.ac);
        EXPECT_EQ(statusValues.chargerState, c.charger) << int(c.percent) << " " << int(c.ac);
        EXPECT_EQ(statusValues.batteryPulse, c.pulse) << int(c.percent) << " " << int(c.ac);
    }
}

TEST_F(StatusTest, SignalBarsUseOnlyTheLowByte)
{
    // The cases fit a low byte divided by 17: 16 gives 0, 17 gives 1 and 255 gives 15. A shift by
    // four bits would already give 1 for 16. 0x1FF has the low byte 255, so it gives 15 as well.
    const std::pair<uint32_t, uint8_t> cases[] = { { 255, 15 }, { 16, 0 }, { 17, 1 }, { 0x1FF, 15 }, { 0, 0 } };
    for (auto [raw, bars] : cases) {
        Phone(u"Signal Strength Raw", raw);
        ReadSignalStrength();
        EXPECT_EQ(statusValues.signalBars, bars) << raw;
    }
    // A missing value must read as no signal and not keep the bars of the last case.
    ClearValues();
    ReadSignalStrength();
    EXPECT_EQ(statusValues.signalBars, 0);
}

TEST_F(StatusTest, NoPhoneStateLeavesTheOperatorAreaEmpty)
{
    ReadNetwork();
    // The text is a single space, not an empty string.
    EXPECT_EQ(statusValues.networkText, u" ");
    EXPECT_EQ(statusValues.networkTextX, 1);
}

TEST_F(StatusTest, NetworkTextAndWhereItStarts)
{
    // Radio off wins over an operator name.
    Phone(u"Status", 0x10);
    SetText(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", u"Telco");
    ReadNetwork();
    EXPECT_EQ(statusValues.networkText, u"Flight Mode");
    EXPECT_EQ(statusValues.networkTextX, 1);

    // The operator name is still stored from above; clearing the status alone brings it back. A
    // real name starts at 21, while the fixed messages start at 1.
    Phone(u"Status", 0);
    ReadNetwork();
    EXPECT_EQ(statusValues.networkText, u"Telco");
    EXPECT_EQ(statusValues.networkTextX, 21);

    // The radio on without an operator name.
    ClearValues();
    // Status must be present, even as 0: with no value at all the area stays blank, as in the test
    // before.
    Phone(u"Status", 0);
    ReadNetwork();
    EXPECT_EQ(statusValues.networkText, u"No Service");
    EXPECT_EQ(statusValues.networkTextX, 1);
}

TEST_F(StatusTest, SoundModeAndIcons)
{
    const char16_t* shell = u"ControlPanel\\Notifications\\ShellOverrides";
    // Nothing says the sound is off: the speaker shows sound on.
    ReadStatusIcons();
    // The first of the five entries is the speaker, the one that ReadSoundMode sets further down.
    EXPECT_EQ(std::vector<uint8_t>(statusValues.statusIcons, statusValues.statusIcons + 5),
        (std::vector<uint8_t> { 2, 0, 0, 0, 0 }));

    SetDword(HKEY_CURRENT_USER, shell, u"Mode", 0);
    SetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", 1);
    // A Wifi value of 1 is not enough for an icon, so the third entry stays 0 while its neighbours
    // are filled.
    SetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Wifi", 1); // bit 1 clear
    SetDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode", u"ActiveProfileMask", 8);
    SetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count", 2);
    ReadStatusIcons();
    EXPECT_EQ(std::vector<uint8_t>(statusValues.statusIcons, statusValues.statusIcons + 5),
        (std::vector<uint8_t> { 2, 4, 0, 6, 7 }));

    // Sound modes 0, 1 and 7 give the icons 2, 3 and 1; a missing mode gives 2, the same as 0.
    SetDword(HKEY_CURRENT_USER, shell, u"Mode", 1);
    ReadSoundMode();
    EXPECT_EQ(statusValues.statusIcons[0], 3);
    SetDword(HKEY_CURRENT_USER, shell, u"Mode", 7);
    ReadSoundMode();
    EXPECT_EQ(statusValues.statusIcons[0], 1);
}

TEST_F(StatusTest, ClockRendersOnlyWhenTheTextChanges)
{
    // Each change renders the clock picture anew and tells the screens.
    UpdateClock();
    EXPECT_EQ(statusValues.clockText, u"9:05");
    EXPECT_GT(statusValues.imgClockText.width, 0);
    // The zero width is a marker: rendering again would replace it with a positive width, so
    // finding it still zero proves the picture was left alone.
    statusValues.imgClockText.width = 0;
    UpdateClock();
    EXPECT_EQ(statusValues.imgClockText.width, 0) << "rendered again without a change";
    EXPECT_EQ(screenLiveMarks, 1);
    clock.local.minute = 6;
    UpdateClock();
    EXPECT_EQ(statusValues.clockText, u"9:06");
    EXPECT_GT(statusValues.imgClockText.width, 0);
    EXPECT_EQ(screenLiveMarks, 2);
}

TEST(TimeFormat, WindowsTimePictures)
{
    struct Case {
        const char16_t* picture;
        int hour, minute, second;
        const char16_t* expected;
    };
    // Hour 0 is 12 AM on the 12-hour clock, and a single t keeps one letter, so 13:00 gives "01:00
    // P". Text in quotes is copied, a doubled quote inside it gives one quote, and a missing
    // closing quote takes the rest of the picture as text.
    const Case cases[] = {
        { u"H':'mm", 9, 5, 0, u"9:05" },
        { u"HH:mm:ss", 9, 5, 7, u"09:05:07" },
        { u"h:mm tt", 0, 30, 0, u"12:30 AM" },
        { u"hh:mm t", 13, 0, 0, u"01:00 P" },
        { u"H 'o''clock'", 17, 0, 0, u"17 o'clock" },
        { u"m:s", 0, 3, 4, u"3:4" },
        { u"'unterminated", 1, 2, 3, u"unterminated" },
    };
    for (const Case& c : cases) {
        LocalTime t { 2026, 1, 1, c.hour, c.minute, c.second, 4 };
        EXPECT_EQ(FormatTimePicture(t, c.picture), c.expected) << Utf8(c.picture);
    }
    LocalTime t { 2026, 1, 1, 10, 10, 10, 4 };
    // The full text would be 3 * 8 + 2 = 26 characters. A limit of 20 yields 19, so one place of
    // the limit is not available for text.
    EXPECT_EQ(FormatTimePicture(t, u"HH:mm:ss HH:mm:ss HH:mm:ss", 20).size(), 19u);
}

} // namespace
} // namespace kiv::test
