#include "app/PhoneServices.h"

#include "app/MainWindow.h"
#include "base/Log.h"
#include "platform/display/Display.h"
#include "platform/rotation/RotationService.h"
#include "platform/window/MessageLoop.h"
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

RotationToMainWindow rotationToMainWindow;
bool lockLogged = false;

} // namespace

void WirePhoneServices()
{
    GetRotationService().SetListener(&rotationToMainWindow);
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
