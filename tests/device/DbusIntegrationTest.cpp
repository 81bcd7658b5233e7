/*
 * Runs the power and telephony services against mocked daemons on a private bus and checks what
 * reaches the application's state. A test starts the mock template it needs, changes the mock
 * through a bus call, and polls where the effect arrives later. Call states take one more step:
 * the service posts them to a loop that only stores messages, so the test has to hand them to the
 * telephony window itself.
 */
#include "DeviceFixture.h"
#include "PrivateBus.h"

#include "device/PowerWatcher.h"
#include "device/StatusValues.h"
#include "device/Telephony.h"
#include "platform/power/PowerService.h"
#include "platform/telephony/TelephonyService.h"
#include "settings/Settings.h"

#include <chrono>
#include <thread>

namespace kiv::test {
namespace {

class DbusIntegrationTest : public DeviceTest {
protected:
    PrivateBus bus;

    void SetUp() override
    {
        // Comes before the skip because TearDown also runs for a skipped test and undoes this
        // set-up.
        DeviceTest::SetUp();
        settings = Settings {};
        if (!bus.Ready() || !PrivateBus::HaveDbusmock())
            GTEST_SKIP() << "needs dbus-daemon and python3-dbusmock (make setup installs them)";
    }

    // Polls up to 400 times, 25 ms apart, so it gives up with false after about ten seconds.
    template <typename Predicate> static bool WaitFor(Predicate done)
    {
        for (int i = 0; i < 400; ++i) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // Returns -1 when the call fails, so a broken bus cannot pass for a count of 0.
    int InhibitorCount()
    {
        GVariant* reply = bus.Call("org.freedesktop.login1", "/org/freedesktop/login1",
            "org.freedesktop.login1.Manager", "ListInhibitors", nullptr);
        if (!reply)
            return -1;
        // The reply is a tuple whose first member is the array of inhibitors. The child is a
        // reference of its own, so both have to be released.
        GVariant* list = g_variant_get_child_value(reply, 0);
        int count = int(g_variant_n_children(list));
        g_variant_unref(list);
        g_variant_unref(reply);
        return count;
    }

    // Delivers what the telephony service posted, as the message loop would.
    void DeliverCallStates()
    {
        std::vector<Message> messages;
        {
            // The lock covers only the swap. The window procedure may set timers or post, which
            // takes the same mutex and would deadlock if it were still held. Messages for other
            // windows are dropped with the batch.
            std::lock_guard lock(loop.mutex);
            messages.swap(loop.posted);
        }
        for (const Message& m : messages) {
            if (m.window == TelephonyWindowId)
                TelephonyWindowProc(m);
        }
    }

    // Only looks; the message stays queued for DeliverCallStates.
    bool CallStatePosted()
    {
        std::lock_guard lock(loop.mutex);
        for (const Message& m : loop.posted) {
            if (m.window == TelephonyWindowId)
                return true;
        }
        return false;
    }
};

TEST_F(DbusIntegrationTest, InhibitorIsTakenAtStartAndReleasedAtTheEnd)
{
    ASSERT_TRUE(bus.StartTemplate("logind", "org.freedesktop.login1"));
    ASSERT_EQ(InhibitorCount(), 0);
    GetPowerService().SetUnattendedMode(true);
    EXPECT_EQ(InhibitorCount(), 1);
    GetPowerService().SetUnattendedMode(false);
    // Polled, unlike the count above, because the mock may notice the release a moment later.
    EXPECT_TRUE(WaitFor([&] { return InhibitorCount() == 0; }));
}

TEST_F(DbusIntegrationTest, BatteryChangeReachesTheStatusValues)
{
    ASSERT_TRUE(bus.StartTemplate("upower", "org.freedesktop.UPower"));
    ASSERT_TRUE(StartPowerWatcher());
    // The watcher subscribes on its own thread; repeat the change until a
    // report gets through.
    bool arrived = false;
    for (int attempt = 0; attempt < 40 && !arrived; ++attempt) {
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&properties, "{sv}", "IsPresent", g_variant_new_boolean(TRUE));
        // Alternates between 42 and 43 so that every attempt is a real change, as an unchanged
        // value might not be reported.
        g_variant_builder_add(&properties, "{sv}", "Percentage", g_variant_new_double(42.0 + attempt % 2));
        bus.CallAndDrop("org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.DBus.Mock",
            "SetDeviceProperties",
            g_variant_new("(oa{sv})", "/org/freedesktop/UPower/devices/DisplayDevice", &properties));
        // Waits up to 250 ms per attempt, so all 40 attempts together take about ten seconds.
        for (int i = 0; i < 10 && !arrived; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            arrived = statusValues.batteryPercent == 42 || statusValues.batteryPercent == 43;
        }
    }
    StopPowerWatcher();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(statusValues.chargerState, 1); // the mock is not on battery
}

TEST_F(DbusIntegrationTest, IncomingCallPausesAndItsEndResumes)
{
    ASSERT_TRUE(bus.StartTemplate("ofono", "org.ofono"));
    ASSERT_EQ(InitTelephony(u"KIV"), 0u);
    ASSERT_GE(telephonyState.lineCount, 1u);

    // The mock's modem announces an incoming call, then the call ends.
    const char* call = "/ril_0/voicecall01";
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&props, "{sv}", "State", g_variant_new_string("incoming"));
    // The call object has to exist before the signal below names its path. The null stands for an
    // empty method list.
    bus.CallAndDrop("org.ofono", "/ril_0", "org.freedesktop.DBus.Mock", "AddObject",
        g_variant_new("(ssa{sv}a(ssss))", call, "org.ofono.VoiceCall", &props, nullptr));
    GVariantBuilder added;
    // EmitSignal takes the arguments as an array of variants, one for each part of the signature:
    // here the path, then the properties.
    g_variant_builder_init(&added, G_VARIANT_TYPE("av"));
    g_variant_builder_add(&added, "v", g_variant_new_object_path(call));
    GVariantBuilder state;
    g_variant_builder_init(&state, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&state, "{sv}", "State", g_variant_new_string("incoming"));
    g_variant_builder_add(&added, "v", g_variant_builder_end(&state));
    bus.CallAndDrop("org.ofono", "/ril_0", "org.freedesktop.DBus.Mock", "EmitSignal",
        g_variant_new("(sssav)", "org.ofono.VoiceCallManager", "CallAdded", "oa{sv}", &added));
    ASSERT_TRUE(WaitFor([&] { return CallStatePosted(); }));
    DeliverCallStates();
    EXPECT_TRUE(playback.paused);
    EXPECT_EQ(Minimises(), 1);

    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("av"));
    g_variant_builder_add(&changed, "v", g_variant_new_string("State"));
    // Wrapped twice: the signature "sv" asks for a variant, and the array puts each argument into
    // another one.
    g_variant_builder_add(&changed, "v", g_variant_new_variant(g_variant_new_string("disconnected")));
    bus.CallAndDrop("org.ofono", call, "org.freedesktop.DBus.Mock", "EmitSignal",
        g_variant_new("(sssav)", "org.ofono.VoiceCall", "PropertyChanged", "sv", &changed));
    // The first delivery emptied the queue, so this waits for a newly posted message.
    ASSERT_TRUE(WaitFor([&] { return CallStatePosted(); }));
    DeliverCallStates();
    // The end of the call arms a timer of three seconds instead of playing at once. This loop
    // never fires timers, so only the arming is checked.
    EXPECT_EQ(loop.Timer(1039), 3000u);
    ShutdownTelephony();
}

TEST_F(DbusIntegrationTest, NoTelephonyServiceMeansNoDevices)
{
    // The private bus is up, but no template was started, so nothing answers for telephony.
    EXPECT_EQ(InitTelephony(u"KIV"), uint32_t(LINEERR_NODEVICE));
}

} // namespace
} // namespace kiv::test
