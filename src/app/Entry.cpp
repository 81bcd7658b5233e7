#include "app/Entry.h"

#include "app/ScriptDriver.h"

#include "app/DebugLog.h"
#include "app/MainWindow.h"
#include "app/ProgramOptions.h"
#include "platform/classes/WindowClasses.h"
#include "platform/clock/sim/SimClock.h"
#include "platform/display/Display.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/registry/Registry.h"
#include "platform/system/Signals.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "render/Screen.h"

#include <cstdio>
#include <cstdlib>

namespace kiv {
namespace {

void ApplyDisplayOptions(const ProgramOptions& options)
{
    DisplayOptions& display = GetDisplayOptions();
    display.width = options.displayWidth;
    display.height = options.displayHeight;
    display.sizeGiven = options.displayGiven;
    display.rotation = options.rotation;
    display.rotationGiven = options.rotationGiven;
    display.fullScreen = options.fullScreen;
    display.headless = options.headless;
    if (options.headless) {
        // Only the window back end exists headless: a display in memory.
        SetDisplayOpener([](DisplayBackEnd backEnd, uint32_t window) -> std::unique_ptr<Display> {
            if (backEnd != WindowBackEnd)
                return nullptr;
            const DisplayOptions& current = GetDisplayOptions();
            auto display = std::make_unique<MemoryDisplay>(current.width, current.height, window);
            // KIV_SAVE_FRAMES=DIR keeps every presented frame as DIR/frame-NNNNN.png,
            // as SDL's dummy driver can.
            if (const char* folder = std::getenv("KIV_SAVE_FRAMES"); folder && folder[0]) {
                std::string target = folder;
                display->onFrame = [target](MemoryDisplay& frame) {
                    char name[32];
                    std::snprintf(name, sizeof name, "/frame-%05d.png", frame.presentCount);
                    frame.SavePng(target + name);
                };
            }
            return display;
        });
    }
}

int RunMessageLoop()
{
    Message message;
    while (GetMessageLoop().GetMessage(message)) {
        // Every message is offered to the main window first, as the
        // framework's pre-translation did; the window answers 0.
        SendMessage(mainWindow, WM_FORWARDMSG, 0, LParam(&message));
        DispatchMessage(message);
    }
    return int(intptr_t(message.wParam));
}

} // namespace

MemoryDisplay* GetHeadlessDisplay()
{
    return GetDisplayOptions().headless ? dynamic_cast<MemoryDisplay*>(screen.display) : nullptr;
}

WindowSize MainWindowSize(int modeWidth, int modeHeight, int rotation)
{
    if (rotation == 1 || rotation == 4)
        return { modeHeight, modeWidth };
    return { modeWidth, modeHeight };
}

bool RaiseRunningInstance()
{
    WindowClasses& classes = GetWindowClasses();
    if (!classes.FindWindow("KIV"))
        return false;
    classes.PostToClass("KIV", KIV_RAISE, 0, 0);
    return true;
}

int RunKiv(int argc, const char* const* argv)
{
    ProgramOptions& options = GetProgramOptions();
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "kiv: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("kiv %s\n", KIV_VERSION);
        return 0;
    }

    // A second instance finds the log locked and writes nowhere, so the
    // running player's log stays whole.
    OpenDebugLog();
    if (options.regServer) {
        CloseDebugLog();
        return 0; // there are no classes of our own to register
    }

    static SimClock simClock;
    static SimMessageLoop simLoop(simClock);
    if (!options.script.empty()) {
        SetClock(&simClock);
        SetMessageLoop(&simLoop);
    }
    ApplyDisplayOptions(options);

    if (RaiseRunningInstance()) {
        CloseDebugLog();
        return 0;
    }
    // Before the socket shows others that we run (a SIGTERM may follow at
    // once) and before WM_CREATE starts any thread: they must leave the
    // signals to us.
    WatchTerminationSignals([] { PostMessage(MainWindowId, WM_CLOSE, 0, 0); }, [] { RegSaveForExit(1000); });
    std::unique_ptr<ClassListener> windowClass = GetWindowClasses().Listen("KIV", OtherProgramsWindowId);
    if (!windowClass) {
        // Lost a race with another player starting at the same moment.
        if (RaiseRunningInstance()) {
            CloseDebugLog();
            return 0;
        }
        LogMessage("cannot register the window class \"KIV\"");
        std::fprintf(stderr, "kiv: cannot register the window class \"KIV\" (see above and the log)\n");
        CloseDebugLog();
        return ExitWindowFailed;
    }

    int32_t modeWidth = 0, modeHeight = 0;
    CurrentDisplaySize(modeWidth, modeHeight);
    WindowSize size = MainWindowSize(modeWidth, modeHeight, QueryDisplayRotation());
    mainWindowWidth = size.width;
    mainWindowHeight = size.height;

    RegisterWindowProc(MainWindowId, MainWindowProc);
    RegisterWindowProc(OtherProgramsWindowId, OtherProgramsWindowProc);
    SendMessage(MainWindowId, WM_CREATE, 0, 0);

    int exitCode = 0;
    if (!options.script.empty()) {
        if (!StartScript(options.script)) {
            std::fprintf(stderr, "kiv: cannot run the script %s\n", options.script.c_str());
            GetMessageLoop().PostQuit(2);
        }
    }
    exitCode = RunMessageLoop();

    StopWatchingTerminationSignals();
    RegWaitForWrites();
    windowClass.reset();
    UnregisterWindowProc(MainWindowId);
    // What the shut-down did not release, the end of the process does.
    if (screen.display || screen.backBuffer)
        CloseScreen(screen);
    CloseDebugLog();
    SetDisplayOpener({});
    SetMessageLoop(nullptr);
    SetClock(nullptr);
    return exitCode;
}

} // namespace kiv
