/*
 * Checks when FollowRotation claims and releases the rotation sensor, using a simulated service
 * that the fixture installs before each test and takes out again afterwards.
 */
#include "app/PhoneServices.h"
#include "app/RunState.h"
#include "platform/rotation/sim/SimRotationService.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

class PhoneServicesTest : public ::testing::Test {
protected:
    SimRotationService sensor;
    void SetUp() override
    {
        ResetRunState();
        SetRotationService(&sensor);
    }
    void TearDown() override
    {
        // Following stops while the simulated service is still installed, so that the release
        // reaches it before the pointer is cleared.
        FollowRotation(false);
        SetRotationService(nullptr);
        ResetRunState();
    }
};

TEST_F(PhoneServicesTest, TheSensorIsClaimedOnlyWhileThePlayerIsInFront)
{
    FollowRotation(true);
    EXPECT_TRUE(sensor.claimed);
    FollowRotation(false);
    EXPECT_FALSE(sensor.claimed);
    FollowRotation(true);
    EXPECT_EQ(sensor.claims, 2);
}

TEST_F(PhoneServicesTest, TheRotationLockLeavesTheSensorAlone)
{
    settings.rotationLock = 1;
    FollowRotation(true);
    EXPECT_FALSE(sensor.claimed);
    EXPECT_EQ(sensor.claims, 0);
}

} // namespace
} // namespace kiv
