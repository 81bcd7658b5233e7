/*
 * Checks how orientation names become rotation codes, then drives the rotation service with a mock
 * sensor on a private bus. The test turns the mock device, and the service passes turns to a
 * recording listener. Turns arrive some time later, so the test waits for a count before its next
 * step and compares the whole sequence at the end.
 */
#include "device/SensorProxy.h"
#include "platform/rotation/RotationService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kiv::test {
namespace {

TEST(RotationTest, OrientationNamesGiveTheDisplayDriversCodes)
{
    struct Case {
        const char* name;
        int32_t rotation;
    };
    // The codes are not a running count: right-up is 4, not 3. Unknown, empty or differently cased
    // names give -1, which is no rotation.
    for (Case c : { Case { "normal", 0 }, Case { "left-up", 1 }, Case { "bottom-up", 2 }, Case { "right-up", 4 },
             Case { "undefined", -1 }, Case { "", -1 }, Case { "Left-Up", -1 } })
        EXPECT_EQ(RotationForOrientation(c.name), c.rotation) << c.name;
}

class RecordedTurns final : public RotationListener {
public:
    void OnRotationChanged(int32_t rotation) override
    {
        std::lock_guard lock(mutex);
        seen.push_back(rotation);
    }
    std::vector<int32_t> Seen()
    {
        std::lock_guard lock(mutex);
        return seen;
    }
    bool WaitFor(size_t count)
    {
        // Polls for up to 400 * 10 ms = 4 seconds. It accepts more turns than asked for; the final
        // comparison catches extra ones.
        for (int i = 0; i < 400 && Seen().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Seen().size() >= count;
    }

private:
    std::mutex mutex;
    std::vector<int32_t> seen;
};

TEST(RotationTest, TheAccelerometerIsFollowedOnlyWhileClaimed)
{
    PrivateBus bus;
    if (!bus.Ready() || !PrivateBus::HaveDbusmock())
        GTEST_SKIP() << "needs dbus-daemon and python3-dbusmock (make setup installs them)";
    SensorProxy proxy(bus);
    ASSERT_TRUE(proxy.Start("normal"));

    RecordedTurns turns;
    RotationService& service = GetRotationService();
    service.SetListener(&turns);
    service.Claim();
    service.Claim(); // one claim all the same
    ASSERT_TRUE(turns.WaitFor(1));
    EXPECT_EQ(proxy.Claims(), 1u);

    proxy.Turn("left-up");
    ASSERT_TRUE(turns.WaitFor(2));
    proxy.Turn("undefined"); // lying flat keeps the last turn
    proxy.Turn("left-up");

    service.Release();
    EXPECT_EQ(proxy.Claims(), 0u);
    proxy.Turn("bottom-up");
    proxy.Turn("right-up");

    // Claimed again: where the device is now, once, and what follows.
    service.Claim();
    // The third turn is right-up, 4. The bottom-up made while released must not be delivered late.
    ASSERT_TRUE(turns.WaitFor(3));
    proxy.Turn("normal");
    ASSERT_TRUE(turns.WaitFor(4));
    service.Release();
    EXPECT_EQ(turns.Seen(), (std::vector<int32_t> { 0, 1, 4, 0 }));
    // The service outlives this test's listener, so the pointer is taken back before turns is
    // destroyed.
    service.SetListener(nullptr);
}

} // namespace
} // namespace kiv::test
