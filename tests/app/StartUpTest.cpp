#include "ShellFixture.h"
#include "base/TimerIds.h"

#include "app/DebugLog.h"
#include "app/Keyhold.h"
#include "app/ProgramOptions.h"
#include "app/StartUp.h"
#include "platform/system/System.h"
#include "player/LibraryFiles.h"
#include "render/Skin.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kiv {
namespace {

constexpr char16_t ownKey[] = u"Software\\Norvel\\KIV";

// Every step of start-up and shut-down written down in the order it runs.
class StartUpTest : public ShellTest {
protected:
    std::filesystem::path libraryFile, libraryAside;

    // Each finished scan, with its number of tracks, and each new clock text.
    struct ScanRecorder final : LibraryListener, StatusListener {
        CallLog& log;
        explicit ScanRecorder(CallLog& calls)
            : log(calls)
        {
        }
        void OnTrackListScanned(int tracks) override { log.Add("scanned " + std::to_string(tracks)); }
        void OnClockTextChanged() override { log.Add("clock"); }
    } scans { log };

    void SetUp() override
    {
        createPlayer = false;
        ShellTest::SetUp();
        libraryListeners.Add(&scans);
        statusListeners.Add(&scans);
        // The status and power code read the system state: each value read
        // shows where its step ran.
        SetRegistryReadWatch([this](HKEY, WideView subKey, WideView name) {
            for (WideView deviceKey : { u"System\\State", u"ControlPanel", u"System\\CurrentControlSet\\Control\\Power",
                     u"SOFTWARE\\WIDCOMM" })
                if (subKey.rfind(deviceKey, 0) == 0)
                    Record("read " + Utf8(name));
        });

        // The player's library database, which start-up sets aside.
        std::filesystem::path libraryFolder = folder / "data" / "Microsoft" / "Media Player";
        std::filesystem::create_directories(libraryFolder);
        libraryFile = libraryFolder / "XMEMediaLibrary.mlb";
        libraryAside = libraryFolder / "XMEMediaLibrary.bak";
        std::ofstream(libraryFile) << "library";
    }

    void TearDown() override
    {
        ShutDown(); // joins a watcher a test left running
        libraryListeners.Remove(&scans);
        statusListeners.Remove(&scans);
        SetRegistryReadWatch({});
        ShellTest::TearDown();
    }

    void SeedFlag(const char16_t* name, uint8_t value)
    {
        RegWriteValue(HKEY_CURRENT_USER, ownKey, name, REG_BINARY, { value });
    }

    bool QuitPosted()
    {
        Message message;
        while (loop.PeekMessage(message)) {
            if (message.message == WM_QUIT)
                return true;
        }
        return false;
    }

    std::string MusicFolder() { return (folder / "music").string(); }
};

// The watcher's own thread writes when it has started; leave that out.
std::vector<std::string> WithoutWatcherStart(std::vector<std::string> calls)
{
    std::erase(calls, "watcher started");
    return calls;
}

TEST_F(StartUpTest, StartsEverythingInOrderThenTheWatcher)
{
    OnCreate();
    const std::vector<std::string> expected = {
        "read Signal Strength Raw", // right after the skin: the signal bars
        "read Status", // the network operator
        "read Current Operator Name",
        "clock",
        "read power status",
        "read Mode", // the status icons
        "read Bluetooth",
        "read Wifi",
        "read ActiveProfileMask",
        "read Count",
        "scanned 4",
        "unattended on",
        "set power state",
        "audio pinned",
        "read BattSuspendTimeout",
        "read ACSuspendTimeout",
        "telephony up KIV at 100000",
        "9 frames", // the first paint fades in
        "StartPeriodicTimers",
    };
    EXPECT_EQ(Frames(WithoutWatcherStart(TakeCalls())), expected);
    // The library starts from the storage card folder, browsing its parent.
    EXPECT_EQ(Utf8(libraryLists.scanRoot), MusicFolder());
    EXPECT_EQ(Utf8(libraryLists.browseFolder), folder.string());
    EXPECT_EQ(libraryLists.shownTracks.size(), 4u);
    EXPECT_TRUE(screen.display);
    EXPECT_EQ(statusValues.batteryPercent, 100); // capped
    EXPECT_EQ(statusValues.chargerState, 2); // on external power at 100 %
    EXPECT_EQ(powerState.keepAwakePeriod, 998000);
    EXPECT_TRUE(std::filesystem::exists(libraryAside));
    EXPECT_FALSE(QuitPosted());
    ShutDown();
    std::vector<std::string> after = TakeCalls();
    EXPECT_NE(std::find(after.begin(), after.end(), "watcher ended"), after.end());
}

std::vector<std::string> LogMessages(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    std::vector<std::string> messages;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(start, end - start);
        // "hh:mm:ss \t<memory> \t<message>"
        size_t tab = line.find(u" \t", line.find(u" \t") + 2);
        if (tab != std::u16string::npos)
            messages.push_back(Utf8(line.substr(tab + 2)));
        start = end + 2;
    }
    return messages;
}

TEST_F(StartUpTest, LogShowsTheStartUpInOrderWithLoggingOn)
{
    SeedFlag(u"DebugOn", 1);
    SetOemInfo("Test Phone 1");
    std::filesystem::path logPath = folder / "kiv.log";
    OpenDebugLogAt(Wide(logPath.string()));
    OnCreate();
    ShutDown();
    CloseDebugLog();
    SetOemInfo(std::nullopt);

    std::vector<std::string> messages = LogMessages(logPath);
    const std::vector<std::string> expectedInOrder = {
        " kiv v0.38",
        "Test Phone 1",
        "Init WMP Good",
        "WM2 sysWidth=240 sysHeight=320 A=0",
        "<" + MusicFolder() + ">", // the folder read from the settings
        "<" + MusicFolder() + ">", // the folder the library starts from
        "suspendTimout 998000",
        "KillAllTimer",
        "quit",
    };
    auto at = messages.begin();
    for (const std::string& wanted : expectedInOrder) {
        auto found = std::find(at, messages.end(), wanted);
        EXPECT_NE(found, messages.end()) << "missing or out of order: " << wanted;
        if (found != messages.end())
            at = found + 1;
    }
}

TEST_F(StartUpTest, ShutsDownInOrderOnceAndRestoresEverything)
{
    OnCreate();
    WatchEngine();
    classes.AddForeignWindow("Keyhold");
    // What the last-track store reads: the player's and the play position's.
    playback.trackLoaded = true;
    playPosition.currentTrack = u"/music/a/01.mp3";
    playback.paused = true;
    playback.positionSeconds = 92; // the last tick's; the engine is further on
    Engine().SetPosition(93.6);
    settings.offLcd = 25;
    StartPeriodicTimers();
    TakeCalls();
    Send(WM_CLOSE);
    // How the host orders its own release (events, close) is its business.
    const std::vector<std::string> expected = {
        "engine stop", "engine close", "unattended off", "set power state", "audio released", "watcher ended",
        "telephony down at 100000",
        "22 frames", // the fade-out, by 1/32 from 31/32 down to 10/32
    };
    std::vector<std::string> seen = WithoutWatcherStart(TakeCalls());
    std::erase(seen, "engine unadvise");
    EXPECT_EQ(Frames(seen), expected);
    EXPECT_EQ(screen.display, nullptr); // released
    for (uint32_t id : { TimerUiTick, TimerClock, TimerBatteryDisplay, TimerPowerDisplay })
        EXPECT_FALSE(HasTimer(id)) << id;
    EXPECT_TRUE(QuitPosted());

    // The last track, its paused state and position are stored; the shown
    // title and album are emptied for other programs.
    WideString text;
    EXPECT_TRUE(RegReadText(HKEY_CURRENT_USER, ownKey, u"LastMusic", &text));
    EXPECT_EQ(Utf8(text), "/music/a/01.mp3");
    EXPECT_EQ(StoredNumber(u"LastDuration"), 93);
    EXPECT_TRUE(RegReadText(HKEY_CURRENT_USER, ownKey, u"CurrentTitle", &text));
    EXPECT_EQ(text, u"");
    EXPECT_TRUE(RegReadText(HKEY_CURRENT_USER, ownKey, u"CurrentAlbum", &text));
    EXPECT_EQ(text, u"");
    // The lock-screen companion was told, with the main window.
    ASSERT_EQ(classes.foreignPosts.size(), 1u);
    EXPECT_EQ(classes.foreignPosts[0].message, uint32_t(KeyholdPlayerEnded));
    EXPECT_EQ(classes.foreignPosts[0].wParam, WParam(MainWindowId));
    // The library database has its name back.
    EXPECT_TRUE(std::filesystem::exists(libraryFile));
    EXPECT_FALSE(std::filesystem::exists(libraryAside));

    // WM_DESTROY after WM_CLOSE releases nothing twice.
    Send(WM_DESTROY);
    EXPECT_TRUE(NoCalls());
}

TEST_F(StartUpTest, ASecondCreateChangesNothing)
{
    OnCreate();
    TakeCalls();
    Send(WM_CREATE); // as a stray datagram would bring it
    // (The watcher's own thread may say it started only now.)
    EXPECT_TRUE(WithoutWatcherStart(TakeCalls()).empty());
}

TEST_F(StartUpTest, WithoutSaveLastMusicTheTrackIsNotStored)
{
    SeedFlag(u"SaveLastMusic", 0);
    OnCreate();
    ShutDown();
    WideString text;
    EXPECT_FALSE(RegReadText(HKEY_CURRENT_USER, ownKey, u"LastMusic", &text));
}

TEST_F(StartUpTest, SafeModeLeavesThePowerStateAlone)
{
    SeedFlag(u"SafeMode", 1);
    OnCreate();
    ShutDown();
    for (const std::string& call : TakeCalls()) {
        for (const char* power :
            { "unattended on", "unattended off", "set power state", "audio pinned", "audio released" })
            EXPECT_NE(call, power);
    }
}

TEST_F(StartUpTest, DoubleResolutionScreenFadesInBiggerSteps)
{
    OnCreate();
    TakeCalls();
    layoutMetrics.hiRes = 1;
    ShutDown();
    std::vector<std::string> seen = Frames(TakeCalls());
    EXPECT_EQ(seen.back(), "8 frames");
}

TEST_F(StartUpTest, FailingPlayerCreationShowsTheErrorAndRestoresTheLibraryFiles)
{
    RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", u"no-such-engine");
    testing::internal::CaptureStderr();
    OnCreate();
    const std::string errorText = testing::internal::GetCapturedStderr();
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_TRUE(WaitCursorShown()) << "shown, and no scan gave the arrow back";
    EXPECT_EQ(errorText.rfind("KIV: ", 0), 0u) << errorText;
    EXPECT_NE(errorText.find("media player"), std::string::npos) << errorText;
    EXPECT_TRUE(QuitPosted());
    // A close that follows takes nothing down: the power state was never
    // touched.
    Send(WM_CLOSE);
    EXPECT_TRUE(NoCalls());
    // Set aside, then given back.
    EXPECT_TRUE(std::filesystem::exists(libraryFile));
    EXPECT_FALSE(std::filesystem::exists(libraryAside));
}

TEST_F(StartUpTest, FailingScreenShowsTheErrorToo)
{
    displayWorks = false;
    testing::internal::CaptureStderr();
    OnCreate();
    const std::string errorText = testing::internal::GetCapturedStderr();
    displayWorks = true;
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(WaitCursorShown());
    EXPECT_EQ(errorText.rfind("KIV: ", 0), 0u) << errorText;
    EXPECT_NE(errorText.find("display"), std::string::npos) << errorText;
    EXPECT_TRUE(QuitPosted());
    EXPECT_TRUE(std::filesystem::exists(libraryFile));
}

class FocusTest : public StartUpTest {
protected:
    MemoryDisplay* display = nullptr;
    void SetUp() override
    {
        StartUpTest::SetUp();
        GetProgramOptions().fullScreen = true;
        ASSERT_TRUE(InitScreen(screen, MainWindowId, WindowBackEnd));
        display = static_cast<MemoryDisplay*>(screen.display);
    }
    void TearDown() override
    {
        GetProgramOptions().fullScreen = false;
        StartUpTest::TearDown();
    }
};

TEST_F(FocusTest, FocusBeforeTheFirstPaintOnlyTakesTheScreen)
{
    uiState.firstShowPending = true;
    display->Raise();
    loop.RunUntilIdle();
    EXPECT_TRUE(display->fullScreen);
    EXPECT_FALSE(HasTimer(TimerFirstPaint)); // the first paint shows the window itself
}

TEST_F(FocusTest, FullScreenOnlyWhenAskedFor)
{
    GetProgramOptions().fullScreen = false;
    uiState.firstShowPending = true;
    Send(WM_SETFOCUS);
    EXPECT_FALSE(display->fullScreen);
}

TEST_F(FocusTest, LosingAndRegainingTheFocus)
{
    uiState.firstShowPending = false;
    display->Raise();
    loop.RunUntilIdle();
    StartPeriodicTimers();
    SetTimer(MainWindowId, TimerPosition, 1000);
    TakeCalls();

    // Focus moves as the window system moves it: the display reports it.
    display->Minimize();
    loop.RunUntilIdle();
    EXPECT_FALSE(display->fullScreen); // the desktop's panels come back
    EXPECT_TRUE(screen.suspended);
    EXPECT_FALSE(display->focused); // minimised
    EXPECT_FALSE(HasTimer(TimerUiTick));
    EXPECT_TRUE(HasTimer(TimerPosition)); // playback goes on
    EXPECT_TRUE(HasTimer(TimerKeepAwake));

    display->Raise();
    loop.RunUntilIdle();
    EXPECT_TRUE(display->fullScreen);
    EXPECT_FALSE(screen.suspended);
    EXPECT_TRUE(display->shown);
    EXPECT_TRUE(display->focused);
    loop.RunFor(79);
    EXPECT_TRUE(NoCalls());
    loop.RunFor(1);
    EXPECT_EQ(Frames(TakeCalls()), (std::vector<std::string> { "9 frames", "StartPeriodicTimers" })); // painted again
    EXPECT_FALSE(HasTimer(TimerFirstPaint));
}

} // namespace
} // namespace kiv
