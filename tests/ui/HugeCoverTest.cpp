// A picture bomb named cover.jpg in an album, met on the real message loop
// and clock: stepping through that album must cost the screen no more than
// an album with an ordinary cover, and no frame may wait for the picture.
#include "../render/FlatPng.h"
#include "ScreensFixture.h"

#include "base/TimerIds.h"
#include "library/LibraryLists.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "media/NowPlayingArt.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "player/PlayerHost.h"
#include "render/DecodeWorker.h"
#include "render/Layout.h"
#include "settings/Settings.h"
#include "ui/RedrawScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t TimerNext = 9001; // the test's own: one "next" each time
constexpr uint32_t kNextPeriodMs = 250;
constexpr int kNexts = 3;

struct Timings {
    double nextSeconds = 0; // the main thread's time inside the three "next"
    double latestTickMs = 0; // the most any UI tick came after it was due
    int ticks = 0;
};

class HugeCoverTest : public ScreensTest {
protected:
    fs::path folder;

    void SetUp() override
    {
        SetUpScreens(240, 320);
        UseSimRegistry(); // names the scriptable engine
        ASSERT_EQ(CreatePlayer(), 0);
        folder = fs::temp_directory_path() / ("kiv-huge-cover-" + std::to_string(getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override
    {
        ReleasePlayer();
        UnregisterWindowProc(MainWindowId);
        fs::remove_all(folder);
        ScreensTest::TearDown();
    }

    // An album of one track before, then the album under test with three:
    // three "next" enter it and step through it, each loading its art.
    void MakeLibrary(const std::string& name, int coverSide)
    {
        const fs::path before = folder / name / "Before", album = folder / name / "Album";
        fs::create_directories(before);
        fs::create_directories(album);
        std::vector<WideString> tracks = { Wide((before / "1.wav").string()) };
        for (int i = 1; i <= 3; ++i)
            tracks.push_back(Wide((album / (std::to_string(i) + ".wav")).string()));
        for (const WideString& track : tracks)
            std::ofstream(Utf8(track), std::ios::binary) << "RIFF";
        ASSERT_TRUE(WriteFlatPng((album / "cover.jpg").string(), coverSide, coverSide));
        libraryLists.playList = tracks;
        libraryLists.albumList = { Wide(before.string()), Wide(album.string()) };
        playPosition.currentIndex = 0;
        playPosition.currentTrack = tracks[0];
        playPosition.albumTracks = { tracks[0] };
        playPosition.currentRow = 0;
        settings.alwaysLoadAlbumPic = 1; // every track start loads the art again
    }

    // The UI tick and three "next" on the real loop, as the program runs them.
    Timings Measure()
    {
        Timings run;
        Clock::time_point lastTick {};
        int nexts = 0;
        int ticksAfter = 0;
        MessageLoop& loop = GetMessageLoop();
        RegisterWindowProc(MainWindowId, [&](uint32_t, uint32_t message, WParam wParam, LParam) -> LResult {
            if (message != WM_TIMER)
                return 0; // the engine's play states: nothing to do here
            const Clock::time_point now = Clock::now();
            if (wParam == TimerUiTick) {
                if (run.ticks++ > 0) {
                    const double late
                        = std::chrono::duration<double, std::milli>(now - lastTick).count() - double(uiTickPeriod);
                    run.latestTickMs = std::max(run.latestTickMs, late);
                }
                lastTick = now;
                RedrawScreen();
                // A second after the last "next": the art has had its time.
                if (nexts == kNexts && ++ticksAfter > 1000 / int(uiTickPeriod))
                    loop.PostQuit(0);
            } else if (wParam == TimerNext && nexts < kNexts) {
                NextTrack();
                run.nextSeconds += std::chrono::duration<double>(Clock::now() - now).count();
                ++nexts;
            }
            return 0;
        });
        loop.SetTimer(MainWindowId, TimerUiTick, uiTickPeriod);
        loop.SetTimer(MainWindowId, TimerNext, kNextPeriodMs);
        Message message;
        while (loop.GetMessage(message))
            DispatchMessage(message);
        loop.KillTimer(MainWindowId, TimerUiTick);
        loop.KillTimer(MainWindowId, TimerNext);
        FinishPictureDecodes();
        return run;
    }
};

TEST_F(HugeCoverTest, ThreeNextAcrossAnAlbumWithAPictureBombCostTheScreenNoMoreThanAnOrdinaryCover)
{
    MakeLibrary("plain", 300);
    const Timings plain = Measure();
    ASSERT_TRUE(nowPlayingArt.artLoaded);
    EXPECT_EQ(nowPlayingArt.imgArt.width, layoutMetrics.artSize);

    struct Case {
        const char* name;
        int side;
        bool shown; // false: refused, the default picture stands in
    } cases[] = {
        { "an 8192 x 8192 PNG", 8192, false },
        { "a 4096 x 4096 PNG, the largest art decoded", 4096, true },
    };
    for (const Case& c : cases) {
        MakeLibrary(std::to_string(c.side), c.side);
        const Timings huge = Measure();
        std::printf("%s: three next %.1f ms (ordinary cover %.1f ms), latest tick %.1f ms after due (%.1f)\n", c.name,
            huge.nextSeconds * 1000, plain.nextSeconds * 1000, huge.latestTickMs, plain.latestTickMs);
        // Generous by one tick: the figure itself is a few milliseconds and
        // the machine is shared.
        EXPECT_LE(huge.nextSeconds, 2 * plain.nextSeconds + uiTickPeriod / 1000.0)
            << c.name << ": " << huge.nextSeconds << " s against " << plain.nextSeconds << " s";
        EXPECT_LE(huge.latestTickMs, double(uiTickPeriod)) << c.name << ": a tick came that late";
        EXPECT_GT(huge.ticks, 20) << c.name;
        EXPECT_EQ(nowPlayingArt.artLoaded, c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(nowPlayingArt.imgArt.width, layoutMetrics.artSize) << c.name;
        }
    }
    EXPECT_LE(plain.latestTickMs, double(uiTickPeriod));
}

} // namespace
} // namespace kiv::test
