#include "app/PhoneServices.h"

#include "app/MainWindow.h"
#include "base/Log.h"
#include "platform/display/Display.h"
#include "platform/output/OutputWatcher.h"
#include "platform/panel/PanelPower.h"
#include "platform/power/DisplayPowerSwitch.h"
#include "platform/rotation/RotationService.h"
#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "render/Screen.h"
#include "settings/Settings.h"

#include <cstring>
#include <memory>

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
    if (message == OutputLostMessage && playback.trackLoaded && !playback.paused) {
        LogMessage("output gone: pausing");
        TogglePause();
    }
    return 0;
}

// The way to the panel, chosen when start-up first asks whether the display
// can be switched off (the Screen is open by then), and logged once.
std::unique_ptr<PanelSwitch> panelSwitch;
bool panelChosen = false;

void ChoosePanel()
{
    if (panelChosen)
        return;
    panelChosen = true;
    PanelOffers offers;
    // A headless run has no panel: it must not switch off the desktop's.
    if (!GetDisplayOptions().headless) {
        panelSwitch = OpenWlrOutputPower();
        offers.wlrOutputPower = panelSwitch != nullptr;
        if (!panelSwitch) {
            panelSwitch = OpenMutterPowerSave();
            offers.mutterPowerSave = panelSwitch != nullptr;
        }
    }
    offers.frameBuffer = screen.display && std::strcmp(screen.display->Name(), "fbdev") == 0;
    LogMessage("display power: %s", PanelPathName(ChoosePanelPath(offers)));
}

// The program's own frame is blanked (and drawing stops) whatever reaches
// the panel: on fbdev that blank is the panel's FBIOBLANK.
void SwitchPanel(bool on)
{
    ChoosePanel();
    if (panelSwitch)
        panelSwitch->Switch(on);
    if (screen.display)
        screen.display->SetBlank(!on);
}

void WireDisplayPower()
{
    DisplayPowerSwitch power;
    power.supported = [] {
        if (!screen.display)
            return false;
        ChoosePanel();
        return true;
    };
    power.switchPower = SwitchPanel;
    SetDisplayPowerSwitch(power);
}

RotationToMainWindow rotationToMainWindow;
OutputToMainThread outputToMainThread;
bool lockLogged = false;

} // namespace

void WirePhoneServices()
{
    WireDisplayPower();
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
