#pragma once

#include "PlayerFixture.h"

#include "platform/clock/sim/SimClock.h"
#include "platform/media/sim/SimEngine.h"
#include "platform/window/sim/SimMessageLoop.h"

#include <algorithm>
#include <utility>

namespace kiv::test {

// The host on the sim engine, the simulated clock and loop; Windows Mobile 6
// unless a test switches to 5.
class SimPlayerFixture : public PlayerFixture {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        PreparePlayer(loop, u"sim");
        UsePlayList({ u"/music/a/01.mp3", u"/music/a/02.mp3", u"/music/a/03.mp3" });
        ASSERT_EQ(CreatePlayer(), 0);
        ASSERT_TRUE(ApplyPlayerSettings());
        engine = dynamic_cast<SimEngine*>(playerHost.player.get());
        ASSERT_NE(engine, nullptr);
        engine->calls.clear();
    }

    void TearDown() override
    {
        ReleaseAll();
        SetClock(nullptr);
    }

    void UseWindowsMobile5()
    {
        kiv::osMinorVersion = 1;
        engine->SetBehaviour(SimEngine::Behaviour::WindowsMobile5);
    }

    // Reacts to everything queued and due, without moving the clock.
    void Pump() { loop.RunUntilIdle(); }
    // Moves the clock without reacting to anything yet.
    void AdvanceMs(uint32_t ms) { clock.Advance(ms); }

    // The engine calls since the last look, then forgets them.
    std::vector<std::string> TakeCalls() { return std::exchange(engine->calls, {}); }

    SimClock clock { 100000 };
    SimMessageLoop loop { clock };
    SimEngine* engine = nullptr;
};

} // namespace kiv::test
