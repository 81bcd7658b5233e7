#include "app/PhoneServices.h"

#include "app/MainWindow.h"
#include "base/Log.h"
#include "platform/display/Display.h"
#include "platform/output/OutputWatcher.h"
#include "platform/rotation/RotationService.h"
#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"

namespace kiv {
namespace {

// The system's own announcement of a turned display, as the window
// procedure has always taken it: the new code is read back through
// QueryDisplayRotation.
class RotationToMainWindow final : public RotationListener {
public:
    void OnRotationChanged(int32_t rotation) override
    {
        ReportDisplayRotation(rotation);
        PostMessage(MainWindowId, WM_WININICHANGE, SettingChangeRotation, 0);
    }
};

// The watcher's thread only posts; the main thread pauses, and only what
// plays, so plugging back in starts nothing by itself.
constexpr uint32_t OutputLostMessage = WM_USER + 1;

class OutputToMainThread final : public OutputListener {
public:
    void OnOutputLost(const std::string&) override { PostMessage(PhoneServicesWindowId, OutputLostMessage, 0, 0); }
};

LResult PhoneServicesWindowProc(uint32_t, uint32_t message, WParam, LParam)
{
    if (message == OutputLostMessage && trackLoaded && !paused) {
        LogMessage("output gone: pausing");
        TogglePause();
    }
    return 0;
}

RotationToMainWindow rotationToMainWindow;
OutputToMainThread outputToMainThread;
bool lockLogged = false;

} // namespace

void WirePhoneServices()
{
    GetRotationService().SetListener(&rotationToMainWindow);
    GetOutputWatcher().SetListener(&outputToMainThread);
}

void StartPhoneServices()
{
    if (!HasWindowProc(PhoneServicesWindowId))
        RegisterWindowProc(PhoneServicesWindowId, PhoneServicesWindowProc);
    GetOutputWatcher().Start();
}

void StopPhoneServices()
{
    GetOutputWatcher().Stop();
}

void FollowRotation(bool inFront)
{
    if (settings.rotationLock) {
        if (!lockLogged)
            LogMessage("rotation: locked by the RotationLock setting");
        lockLogged = true;
        return;
    }
    if (inFront)
        GetRotationService().Claim();
    else
        GetRotationService().Release();
}

} // namespace kiv
