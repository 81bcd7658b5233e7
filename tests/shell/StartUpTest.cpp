/*
 * Writes down the steps of start-up and shut-down and compares them with fixed lists, both for a
 * normal run and for runs where one step fails; the last tests cover gaining and losing the focus.
 * Steps with a shell hook log their name, and those without one show through the system values
 * they read or the fake services they call. OnCreate also starts the power watcher, whose thread
 * writes into the same log at a time of its own, so full comparisons leave its start entry out.
 */
#include "ShellFixture.h"

#include "app/StartUp.h"

#include <algorithm>

namespace kiv {
namespace {

// Every step of start-up and shut-down written down in the order it runs.
class StartUpTest : public ShellTest {
protected:
    std::string errorCaption;
    std::string errorText;

    void SetUp() override
    {
        // Has to come first: it resets shellHooks and deviceHooks and would wipe everything set
        // below.
        ShellTest::SetUp();
        // The list holds the addresses of the hooks, so that the loop assigns to the real ones and
        // not to copies.
        for (auto& [hook, name] : std::initializer_list<std::pair<std::function<void()>*, const char*>> {
                 {&shellHooks.SetUpDisplaySize, "SetUpDisplaySize"},
                 {&shellHooks.LoadSettings, "LoadSettings"},
                 {&shellHooks.ShowWaitCursor, "ShowWaitCursor"},
                 {&shellHooks.SetUpSizeClass, "SetUpSizeClass"},
                 {&shellHooks.LoadSkin, "LoadSkin"},
                 {&shellHooks.LoadLanguage, "LoadLanguage"},
                 {&shellHooks.ComputeLayout, "ComputeLayout"},
                 {&shellHooks.ShowScanAsList, "ShowScanAsList"},
                 {&shellHooks.FirstPaint, "FirstPaint"},
                 {&shellHooks.SaveLastTrack, "SaveLastTrack"},
                 {&shellHooks.StopPlayback, "StopPlayback"},
                 {&shellHooks.ReleasePlayer, "ReleasePlayer"},
                 {&shellHooks.CloseMediaFile, "CloseMediaFile"},
                 {&shellHooks.RestoreMediaLibrary, "RestoreMediaLibrary"},
                 {&shellHooks.CloseScreen, "CloseScreen"},
             })
            Hook(*hook, name);
        // These hooks must also return something: the comma records the name first and then gives
        // the result that lets start-up go on, 0 or true.
        shellHooks.CreatePlayer = [this] { return Record("CreatePlayer"), 0; };
        shellHooks.GetPlayerControls = [this] { return Record("GetPlayerControls"), true; };
        shellHooks.InitScreen = [this] { return Record("InitScreen"), true; };
        shellHooks.ApplyPlayerSettings = [this] { return Record("ApplyPlayerSettings"), true; };
        shellHooks.ScanLibrary = [this] { return Record("ScanLibrary"), 0; };
        shellHooks.SetLibraryFolders = [this](const WideString& root, const WideString& parent) {
            Record("SetLibraryFolders " + Utf8(root) + " " + Utf8(parent));
        };
        // The status and power code read the system state: each value read
        // shows where its step ran.
        static CallLog* reads;
        // Set for each test, as the static outlives the log it pointed to before.
        reads = &log;
        deviceHooks.readDword = [](RegistryHive, const char16_t*, const char16_t* name, uint32_t&) {
            reads->Add("read " + Utf8(name));
            // Each read fails and leaves the out value untouched; the tests need only the log
            // entry, not a value.
            return false;
        };
        // Replaces the base fixture's hook, so screenLive is not set in these tests; the entry
        // marks where the clock step ran.
        deviceHooks.markScreenLive = [] { reads->Add("clock"); };
        shellHooks.SaveCurrentTitle = [this](const WideString& t) { Record("SaveCurrentTitle '" + Utf8(t) + "'"); };
        shellHooks.SaveCurrentAlbum = [this](const WideString& t) { Record("SaveCurrentAlbum '" + Utf8(t) + "'"); };
        shellHooks.FadeOut = [this](int step) { Record("FadeOut " + std::to_string(step)); };
        shellHooks.LastErrorText = [] { return std::string("No such device"); };
        shellHooks.ShowErrorBox = [this](const char* caption, const std::string& text) {
            errorCaption = caption;
            errorText = text;
            Record("ShowErrorBox");
        };
        // Survives start-up because LoadSettings is hooked and loads nothing. It is the source of
        // "/music/albums /music" in the expected order.
        settings.lastFolder = u"/music/albums";
    }

    void TearDown() override
    {
        // Comes before the base TearDown, which takes away the hooks and services that shutting
        // down still calls.
        ShutDown();  // joins a watcher a test left running
        ShellTest::TearDown();
    }

    bool QuitPosted()
    {
        Message message;
        // Messages met before WM_QUIT are taken off the queue and dropped unhandled, so call this
        // only when nothing else in the queue matters to the test.
        while (loop.PeekMessage(message)) {
            if (message.message == WM_QUIT)
                return true;
        }
        return false;
    }
};

// What OnCreate must log, apart from the watcher's start. The time in the telephony entry is the
// clock's starting value, so no step before it may let simulated time pass. The failure tests
// expect the run to break off after CreatePlayer, InitScreen or ApplyPlayerSettings.
const std::vector<std::string> startUpOrder = {
    "SetUpDisplaySize",
    "LoadSettings",
    "ShowWaitCursor",
    "CreatePlayer",
    "GetPlayerControls",
    "InitScreen",
    "SetUpSizeClass",
    "SetLibraryFolders /music/albums /music",
    "LoadSkin",
    "LoadLanguage",
    "ComputeLayout",
    "read Status",  // the network operator
    "clock",
    "read power status",
    "read Mode",  // the status icons
    "read Bluetooth",
    "read Wifi",
    "read ActiveProfileMask",
    "read Count",
    "ScanLibrary",
    "ShowScanAsList",
    "ApplyPlayerSettings",
    "unattended on",
    "set power state",
    "audio pinned",
    "read BattSuspendTimeout",
    "read ACSuspendTimeout",
    "telephony up KIV at 100000",
    "FirstPaint",
};

// What one ShutDown must log. It waits for the watcher's thread, which gives "watcher ended" a
// fixed place in the list although the start entry has none. The step of 1 in FadeOut belongs to a
// screen of normal resolution.
const std::vector<std::string> shutDownOrder = {
    "SaveLastTrack",
    "StopPlayback",
    "SaveCurrentTitle ''",
    "SaveCurrentAlbum ''",
    "ReleasePlayer",
    "unattended off",
    "set power state",
    "audio released",
    "watcher ended",
    "telephony down at 100000",
    "CloseMediaFile",
    "RestoreMediaLibrary",
    "FadeOut 1",
    "CloseScreen",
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
    EXPECT_EQ(WithoutWatcherStart(TakeCalls()), startUpOrder);
    // The fake battery reports 140, which has to be limited to 100.
    EXPECT_EQ(batteryPercent, 100);
    EXPECT_EQ(chargerState, 2);  // on external power at 100 %
    EXPECT_EQ(keepAwakePeriod, 998000);
    EXPECT_FALSE(QuitPosted());
    // The watcher's start entry may not be in the log yet when the calls are first taken, so the
    // test looks for the end entry after shutting down.
    ShutDown();
    std::vector<std::string> after = TakeCalls();
    EXPECT_NE(std::find(after.begin(), after.end(), "watcher ended"), after.end());
}

TEST_F(StartUpTest, ScanRootParentRules)
{
    struct Case {
        std::u16string folder;
        std::string expected;
    };
    // The parent is the path without its last part. For "/music" that leaves "/", and the root
    // counts as its own parent.
    for (const Case& c : {Case {u"/music", "SetLibraryFolders /music /"}, Case {u"/", "SetLibraryFolders / /"},
                          Case {u"/a/b/c", "SetLibraryFolders /a/b/c /a/b"}}) {
        settings.lastFolder = c.folder;
        TakeCalls();
        // This hook records nothing, so the list is one entry shorter than startUpOrder and
        // SetLibraryFolders moves from index 7 to 6.
        shellHooks.LoadSettings = [] {};
        // StartUp alone is enough here; OnCreate would also start a watcher in each round.
        StartUp();
        std::vector<std::string> seen = TakeCalls();
        ASSERT_GT(seen.size(), 6u);
        EXPECT_EQ(seen[6], c.expected);
    }
}

TEST_F(StartUpTest, ShutsDownInOrderOnceAndJoinsTheWatcher)
{
    OnCreate();
    TakeCalls();
    settings.offLcd = 25;
    // Without this the checks below would pass simply because the timers had never been started.
    StartPeriodicTimers();
    Send(WM_CLOSE);
    // The start entry is left out here too, since the watcher may write it only after the start-up
    // calls were taken.
    EXPECT_EQ(WithoutWatcherStart(TakeCalls()), shutDownOrder);
    for (uint32_t id : {TimerUiTick, TimerClock, TimerBatteryDisplay, TimerPowerDisplay})
        EXPECT_FALSE(HasTimer(id)) << id;
    EXPECT_TRUE(QuitPosted());

    // WM_DESTROY after WM_CLOSE releases nothing twice.
    Send(WM_DESTROY);
    EXPECT_TRUE(NoCalls());
}

TEST_F(StartUpTest, WithoutSaveLastMusicTheTrackIsNotStored)
{
    // With the setting on, SaveLastTrack comes before StopPlayback, so the first entry is enough
    // to tell the two apart.
    settings.saveLastMusic = 0;
    ShutDown();
    EXPECT_EQ(TakeCalls().front(), "StopPlayback");
}

TEST_F(StartUpTest, SafeModeLeavesThePowerStateAlone)
{
    settings.safeMode = 1;
    shellHooks.LoadSettings = [] {};  // keep the test's settings
    OnCreate();
    ShutDown();
    // The log covers both start-up and shut-down, as nothing was taken in between. Reading the
    // power status is still allowed in safe mode.
    for (const std::string& call : TakeCalls()) {
        for (const char* power : {"unattended on", "unattended off", "set power state", "audio pinned",
                                  "audio released"})
            EXPECT_NE(call, power);
    }
}

TEST_F(StartUpTest, DoubleResolutionScreenFadesInBiggerSteps)
{
    shellHooks.IsDoubleResolution = [] { return true; };
    ShutDown();
    std::vector<std::string> seen = TakeCalls();
    // The fade is the last step but one: only CloseScreen follows it.
    EXPECT_EQ(seen[seen.size() - 2], "FadeOut 3");
}

TEST_F(StartUpTest, FailingPlayerCreationShowsTheErrorAndRestoresTheLibraryFiles)
{
    // Start-up breaks off at once: the error box and RestoreMediaLibrary are all that follows, and
    // the quit message ends the program.
    shellHooks.CreatePlayer = [this] { return Record("CreatePlayer"), -1; };
    OnCreate();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> {"SetUpDisplaySize", "LoadSettings", "ShowWaitCursor",
                                                       "CreatePlayer", "ShowErrorBox", "RestoreMediaLibrary"}));
    EXPECT_EQ(errorCaption, "KIV");
    EXPECT_EQ(errorText, "No such device");
    EXPECT_TRUE(QuitPosted());
    // Nothing else was started: no watcher, no power changes.
    EXPECT_TRUE(NoCalls());
}

TEST_F(StartUpTest, FailingScreenShowsTheErrorToo)
{
    shellHooks.InitScreen = [this] { return Record("InitScreen"), false; };
    OnCreate();
    std::vector<std::string> seen = TakeCalls();
    ASSERT_GE(seen.size(), 3u);
    // Counting from the end shows that no other step ran between the failing one and the clean-up.
    EXPECT_EQ(seen[seen.size() - 3], "InitScreen");
    EXPECT_EQ(seen[seen.size() - 2], "ShowErrorBox");
    EXPECT_EQ(seen.back(), "RestoreMediaLibrary");
    EXPECT_TRUE(QuitPosted());
}

TEST_F(StartUpTest, FailingPlayerSettingsEndsWithoutAMessage)
{
    shellHooks.ApplyPlayerSettings = [this] { return Record("ApplyPlayerSettings"), false; };
    OnCreate();
    std::vector<std::string> seen = TakeCalls();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "ApplyPlayerSettings");
    EXPECT_EQ(seen.back(), "RestoreMediaLibrary");
    // Unlike the two failures before, this one goes straight to RestoreMediaLibrary. The text is
    // set only by the ShowErrorBox hook, so it stays empty when no box was shown.
    EXPECT_TRUE(errorText.empty());
    EXPECT_TRUE(QuitPosted());
}

TEST_F(StartUpTest, FocusBeforeTheFirstPaintOnlyTakesTheScreen)
{
    shellHooks.SetFullScreen = [this](bool on) { Record(on ? "FullScreen" : "TaskBar"); };
    // This hook and the next are there only so that an unwanted call would appear in the log.
    Hook(shellHooks.ResumeScreen, "ResumeScreen");
    Hook(shellHooks.ShowWindow, "ShowWindow");
    uiState.firstShowPending = true;
    Send(WM_SETFOCUS);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> {"FullScreen"});
    EXPECT_FALSE(HasTimer(TimerFirstPaint));
}

TEST_F(StartUpTest, LosingAndRegainingTheFocus)
{
    shellHooks.SetFullScreen = [this](bool on) { Record(on ? "FullScreen" : "TaskBar"); };
    Hook(shellHooks.ResumeScreen, "ResumeScreen");
    Hook(shellHooks.SuspendScreen, "SuspendScreen");
    Hook(shellHooks.ShowWindow, "ShowWindow");
    Hook(shellHooks.MinimiseWindow, "MinimiseWindow");
    uiState.firstShowPending = false;
    StartPeriodicTimers();
    // Set by hand because nothing is playing here; it stands for a running track's ticker, which
    // losing the focus must not stop.
    SetTimer(MainWindowId, TimerPosition, 1000);

    Send(WM_KILLFOCUS);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> {"TaskBar", "SuspendScreen", "MinimiseWindow"}));
    EXPECT_FALSE(HasTimer(TimerUiTick));
    EXPECT_TRUE(HasTimer(TimerPosition));  // playback goes on
    EXPECT_TRUE(HasTimer(TimerKeepAwake));

    Send(WM_SETFOCUS);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> {"FullScreen", "ResumeScreen", "ShowWindow", "clock"}));
    // The paint is due 80 ms after the focus came back: nothing at 79 ms, then one paint at 80,
    // after which the timer is gone.
    loop.RunFor(79);
    EXPECT_TRUE(NoCalls());
    loop.RunFor(1);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> {"FirstPaint"});
    EXPECT_FALSE(HasTimer(TimerFirstPaint));
}

}  // namespace
}  // namespace kiv
