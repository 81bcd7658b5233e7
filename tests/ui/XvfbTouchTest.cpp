/*
 * Opens the player's window on a private Xvfb server inside the test process and sends it real
 * mouse input with xdotool. SetUp saves the environment, starts the server, reopens the fixture's
 * screen as an SDL window, scans a small library and looks up the window's id, which the later
 * clicks need. The tests then alternate between sending input and pumping the message loop on this
 * same thread, since nothing else dispatches the messages. They check the shared UI and playback
 * records directly, and TearDown undoes the steps, stopping the server after the window's own
 * cleanup.
 */
#include "ScreensFixture.h"
#include "base/TimerIds.h"

#include "app/MainWindow.h"
#include "base/ViewMode.h"
#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "library/ScanLibrary.h"
#include "platform/display/Display.h"
#include "platform/media/sim/SimEngine.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "ui/Kinetic.h"
#include "ui/Touch.h"
#include "ui/TouchState.h"
#include "ui/Transitions.h"
#include "ui/UiState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace kiv::test {
namespace {

// The real SDL window on a virtual X server, clicked and dragged with
// xdotool: the pen goes the whole way from X through SDL and the message
// loop to the touch handling.
class XvfbTouchTest : public ScreensTest {
protected:
    void SetUp() override
    {
        // Saved before anything can skip: googletest runs TearDown even after a skip in SetUp, and
        // TearDown restores from this list.
        for (const char* name : kEnvironment) {
            const char* value = std::getenv(name);
            saved.emplace_back(value != nullptr, value ? value : "");
        }
        if (!StartXvfb())
            GTEST_SKIP() << "Xvfb could not start";
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The virtual server has no GPU; SDL's own renderer keeps Mesa's
        // software GL (and what it leaves behind at exit) out of the test.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        unsetenv("WAYLAND_DISPLAY");

        SetUpScreens(240, 320);
        // The same screen, now in a real window.
        CloseScreen(screen);
        display = nullptr;
        // The display settings are changed before InitScreen, which opens the screen again.
        SetDisplayOpener({});
        GetDisplayOptions().headless = false;
        SetMessageLoop(nullptr);
        ASSERT_TRUE(InitScreen(screen, MainWindowId, WindowBackEnd)) << LastDisplayFailure();
        // From here TearDown has a window to take down; before this it only stops the server and
        // restores the environment.
        windowOpen = true;

        // The library comes before ComputeListLimits, which is given the number of tracks shown.
        MakeLibrary();
        engine = new SimEngine();
        // The player owns the engine from here on. The raw pointer is kept only to read the
        // recorded calls and must not be used after TearDown resets the player.
        playerHost.player.reset(engine);

        RegisterWindowProc(MainWindowId, MainWindowProc);
        EnableMainWindow(true);
        ShowMainWindow(SW_SHOW);
        viewMode = MusicList;
        ComputeListLimits(TrackListScreen, int(libraryLists.shownTracks.size()));
        StartUiTick();
        ASSERT_TRUE(FindWindow()) << "no window named KIV";
    }

    void TearDown() override
    {
        if (windowOpen) {
            // The tick and the window procedure go first, so that neither runs against a player or
            // screen that is being taken apart.
            StopUiTick();
            UnregisterWindowProc(MainWindowId);
            ResetMainWindow();
            playerHost.player.reset();
            ScreensTest::TearDown(); // every record back to its start
            std::filesystem::remove_all(folder);
        }
        // Stopped only after the window's cleanup, because Xlib by default ends a process that
        // loses its server. waitpid then reaps the child so that no zombie stays.
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        for (size_t i = 0; i < saved.size(); ++i) {
            // The flag tells a variable that was set to nothing from one that was not set; the
            // second must be removed, not set to an empty string.
            if (saved[i].first)
                setenv(kEnvironment[i], saved[i].second.c_str(), 1);
            else
                unsetenv(kEnvironment[i]);
        }
    }

    bool StartXvfb()
    {
        // xdotool is checked here too, since FindWindow and Drive cannot work without it.
        if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
            return false;
        // Tries up to 20 display numbers from a start that depends on the process id. Process
        // 12345 starts at 40 + 145 = 185 and goes no further than 204. A number with a lock file
        // uses up a try.
        for (int n = 40 + getpid() % 200, tries = 0; tries < 20; ++n, ++tries) {
            if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0)
                continue;
            displayName = ":" + std::to_string(n);
            std::string screenSize = "1024x768x24";
            const char* argv[]
                = { "Xvfb", displayName.c_str(), "-screen", "0", screenSize.c_str(), "-nolisten", "tcp", nullptr };
            // The child's output and errors go to /dev/null, which keeps server messages out of
            // the test's output.
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            int spawned = posix_spawn(&xvfb, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0)
                return false;
            // The socket appearing is the sign that the server can take clients. The wait is 100
            // rounds of 50 ms, about 5 seconds, before this display is given up.
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            for (int wait = 0; wait < 100; ++wait) {
                if (access(socket.c_str(), F_OK) == 0)
                    return true;
                int status = 0;
                // With WNOHANG the call returns 0 while the server still runs, and its pid once it
                // has exited. The exited child is reaped by then, so the pid is cleared to keep
                // TearDown from signalling a number that may be reused.
                if (waitpid(xvfb, &status, WNOHANG) == xvfb) {
                    xvfb = 0;
                    break; // that display was taken after all: try the next
                }
                usleep(50000);
            }
            if (xvfb > 0) {
                kill(xvfb, SIGTERM);
                waitpid(xvfb, nullptr, 0);
                xvfb = 0;
            }
        }
        return false;
    }

    void MakeLibrary()
    {
        namespace fs = std::filesystem;
        std::string name = (std::filesystem::temp_directory_path() / "kivxXXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
        const fs::path album = fs::path(folder) / "Music" / "Evening Radio";
        fs::create_directories(album);
        // Writes "01 Song.mp3" to "20 Song.mp3", each a single zero byte. No real audio is needed,
        // as the tests play through SimEngine.
        for (int t = 1; t <= 20; ++t) {
            char file[32];
            std::snprintf(file, sizeof file, "%02d Song.mp3", t);
            std::ofstream(album / file).put('\0');
        }
        // The scan root has to be set before ScanLibrary runs.
        libraryLists.scanRoot = Wide((fs::path(folder) / "Music").string());
        libraryLists.browseFolder = libraryLists.savedBrowseFolder = libraryLists.scanRoot;
        ScanLibrary();
        ShowScanAsList();
    }

    bool FindWindow()
    {
        // --sync makes xdotool wait until a matching window is visible. Only the first id printed
        // is read; with no output the line stays empty, strtoul gives 0 and the result is false.
        FILE* pipe = popen(
            ("DISPLAY=" + displayName + " xdotool search --sync --onlyvisible --name '^KIV$' 2>/dev/null").c_str(),
            "r");
        if (!pipe)
            return false;
        char line[64] = {};
        bool found = std::fgets(line, sizeof line, pipe) != nullptr;
        pclose(pipe);
        windowId = std::strtoul(line, nullptr, 10);
        // Let the window be mapped and drawn before the first click.
        Pump([] { return false; }, 300);
        return found && windowId != 0;
    }

    // Runs xdotool with window-relative commands while the message loop
    // goes on, then waits (up to a few seconds) for `until`.
    bool Drive(const std::string& commands, const std::function<bool()>& until)
    {
        // std::system blocks, so it runs on its own thread while this one keeps dispatching the
        // input it causes. The flag is atomic because both threads use it.
        std::atomic<bool> done { false };
        const std::string line = "DISPLAY=" + displayName + " xdotool " + commands + " >/dev/null 2>&1";
        std::thread driver([&] {
            std::system(line.c_str());
            done = true;
        });
        Pump([&] { return done.load(); }, 10000);
        // The join waits for xdotool even if the 10 seconds ran out, since the thread refers to
        // locals of this call. Only then do the 3 seconds for `until` begin.
        driver.join();
        return Pump(until, 3000);
    }

    bool Pump(const std::function<bool()>& until, int milliseconds)
    {
        // The deadline is looked at between messages, so a slow handler can overrun it. A
        // condition that is never true simply runs the loop for the given time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        Message message;
        while (std::chrono::steady_clock::now() < deadline) {
            if (until())
                return true;
            if (GetMessageLoop().GetMessage(message))
                DispatchMessage(message);
        }
        // One last look, for a condition that the final message made true.
        return until();
    }

    // Window pixels of a layout point: the window is scaled to fit the
    // virtual screen (2 on 1024 x 768 for 240 x 320).
    std::string At(int x, int y) const
    {
        return "mousemove --window " + std::to_string(windowId) + " " + std::to_string(x * windowScale) + " "
            + std::to_string(y * windowScale);
    }

    static constexpr const char* kEnvironment[]
        = { "DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "WAYLAND_DISPLAY" };
    std::vector<std::pair<bool, std::string>> saved;
    // 0 means no server. The check before kill matters, because kill with pid 0 would signal the
    // whole process group of the test.
    pid_t xvfb = 0;
    std::string displayName;
    std::string folder;
    unsigned long windowId = 0;
    // Has to agree with the server's screen size and the 240 x 320 layout: 768 / 320 = 2.4 is the
    // tighter fit, taken down to 2.
    int windowScale = 2;
    bool windowOpen = false;
    SimEngine* engine = nullptr;
};

TEST_F(XvfbTouchTest, ClicksAndDragsInTheRealWindow)
{
    // A drag up the list scrolls it.
    const int before = uiState.listScroll;
    // Dragging up makes listScroll smaller. Waiting for velY to reach 0 lets the list come to
    // rest, so the row worked out below is still under the pointer when the click lands.
    EXPECT_TRUE(Drive(At(120, 250) + " mousedown 1 " + At(120, 220) + " sleep 0.03 " + At(120, 190) + " sleep 0.03 "
            + At(120, 160) + " sleep 0.03 " + At(120, 130) + " sleep 0.03 mouseup 1",
        [&] { return uiState.listScroll < before && touchState.velY == 0; }))
        << "listScroll " << uiState.listScroll;
    EXPECT_LT(uiState.listScroll, before);

    // A click held on a row starts that track and the now-playing screen.
    const int y = 150;
    // Finds the row under y from the current scroll. If the scale were 1 and rows 40 high, a
    // scroll of -100 would give (150 + 100 - 50) / 40 = row 5.
    const size_t row = size_t((y - uiState.listScroll - 50) * layoutMetrics.scale / layoutMetrics.listRowHeight);
    ASSERT_LT(row, libraryLists.shownTracks.size());
    EXPECT_TRUE(Drive(At(120, y) + " mousedown 1 sleep 0.2 mouseup 1", [&] { return viewMode == NowPlaying; }));
    EXPECT_TRUE(playback.trackLoaded);
    EXPECT_EQ(playPosition.currentTrack, libraryLists.shownTracks[row]);
    bool played = false;
    for (const std::string& call : engine->calls)
        played = played || call == "play";
    EXPECT_TRUE(played);

    // The top-left corner goes back to the track list.
    EXPECT_TRUE(Drive(At(10, 25) + " mousedown 1 sleep 0.1 mouseup 1", [&] { return viewMode == MusicList; }));
}

TEST_F(XvfbTouchTest, InAWindowOnlyHidingOrMinimisingTakesTheFocus)
{
    // The focus messages are counted where the window would act on them.
    int gained = 0, lost = 0;
    // Replaces the procedure SetUp registered. It refers to the local counters, so it must not be
    // called after this test body; TearDown unregisters it.
    RegisterWindowProc(MainWindowId, [&](uint32_t window, uint32_t message, WParam wParam, LParam lParam) {
        if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
            ++(message == WM_SETFOCUS ? gained : lost);
            return LResult(0);
        }
        return MainWindowProc(window, message, wParam, lParam);
    });
    // Shown and raised, the window has the focus already.
    struct Step {
        SDL_WindowEventID event;
        // Running totals after the step, not changes: hiding expects 1 and 2 because the minimise
        // and restore before it already counted.
        int gained, lost;
    } steps[] = {
        { SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0 },
        { SDL_WINDOWEVENT_FOCUS_LOST, 0, 0 }, // another window took the keyboard: kiv stays as it is
        { SDL_WINDOWEVENT_MINIMIZED, 0, 1 },
        { SDL_WINDOWEVENT_RESTORED, 1, 1 },
        { SDL_WINDOWEVENT_HIDDEN, 1, 2 },
    };
    for (const Step& step : steps) {
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = Uint8(step.event);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        // Runs the full 300 ms instead of stopping early, so that a focus message that should not
        // come has time to show up.
        Pump([] { return false; }, 300);
        EXPECT_EQ(gained, step.gained) << int(step.event);
        EXPECT_EQ(lost, step.lost) << int(step.event);
    }
}

} // namespace
} // namespace kiv::test
