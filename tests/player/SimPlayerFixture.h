#pragma once

#include "PlayerFixture.h"

#include "platform/media/sim/SimEngine.h"

#include <algorithm>

namespace kiv::test {

// The host on the sim engine and a manual clock; Windows Mobile 6 unless a
// test switches to 5.
class SimPlayerFixture : public PlayerFixture {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        SetMessageLoop(&loop);
        ResetPlaybackState();
        InstallRecorders();
        playerHooks.readEngineName = [](WideString& name) {
            name = u"sim";
            return true;
        };
        playerHooks.osMinorVersion = [this] { return osMinorVersion; };
        ASSERT_EQ(CreatePlayer(), 0);
        ASSERT_TRUE(ApplyPlayerSettings());
        engine = dynamic_cast<SimEngine*>(playerHost.player.get());
        ASSERT_NE(engine, nullptr);
        engine->calls.clear();
    }

    void TearDown() override
    {
        ReleasePlayer();
        SetMessageLoop(nullptr);
        SetClock(nullptr);
        playerHooks = PlayerHostHooks {};
    }

    void UseWindowsMobile5()
    {
        osMinorVersion = 1;
        engine->SetBehaviour(SimEngine::Behaviour::WindowsMobile5);
    }

    void AdvanceMs(uint32_t ms) { clock.tick += ms; }

    // The engine calls since the last look, then forgets them.
    std::vector<std::string> TakeCalls() { return std::exchange(engine->calls, {}); }

    int CountCommand(uint32_t code) { return int(std::count(commands.begin(), commands.end(), code)); }

    ManualClock clock;
    SimEngine* engine = nullptr;
    uint32_t osMinorVersion = 2;
};

} // namespace kiv::test
