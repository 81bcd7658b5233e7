#include "app/StartUp.h"

#include "app/DebugLog.h"
#include "app/MprisBridge.h"
#include "app/RemoteControl.h"
#include "app/ShellHooks.h"
#include "app/ShellState.h"
#include "device/Power.h"
#include "device/PowerWatcher.h"
#include "device/Status.h"
#include "device/Telephony.h"
#include "platform/power/PowerService.h"
#include "platform/system/System.h"
#include "player/LibraryFiles.h"
#include "player/PlayerHost.h"
#include "settings/SettingsStore.h"
#include "app/Keyhold.h"
#include "platform/window/MessageLoop.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kiv {

uint32_t osMinorVersion = 2;

namespace {

// The folder browser starts one level above the scan root; a root-level
// folder's parent is the root itself.
WideString ParentOfScanRoot(const WideString& folder)
{
    size_t cut = folder.rfind(u'/');
    if (cut == WideString::npos)
        return folder;
    if (cut == 0)
        return u"/";
    return folder.substr(0, cut);
}

void ReadBatteryOnce()
{
    uint8_t percent = 255;
    uint8_t acLine = 255;
    GetPowerService().ReadPowerStatus(percent, acLine);
    SetBatteryState(std::min<uint8_t>(percent, 100), acLine != 0 ? 1 : 0);
}

}  // namespace

void ReportStartUpFailure(const char* what)
{
    int error = errno;
    std::string text = what;
    if (error != 0) {
        text += ": ";
        text += std::strerror(error);
    }
    LogMessage("%s", text.c_str());
    std::fprintf(stderr, "KIV: %s\n", text.c_str());
    shellHooks.ShowErrorBox("KIV", text);
}

bool StartUp()
{
    shellHooks.SetUpDisplaySize();
    LoadSettings();
    LogMessage(" kiv v%s", KIV_VERSION);
    LogMessage("%s", OemInfo().c_str());
    shellHooks.ShowWaitCursor();

    // Sets the media library files aside first.
    errno = 0;
    if (CreatePlayer() != 0) {
        ReportStartUpFailure("The media player could not be created");
        return false;
    }

    if (settings.debugOn)
        LogMessage("WM%d sysWidth=%d sysHeight=%d A=%d", int(osMinorVersion), shellHooks.ScreenWidth(),
                   shellHooks.ScreenHeight(), shellHooks.DrawRotation());

    errno = 0;
    if (!shellHooks.InitScreen()) {
        ReportStartUpFailure("The display could not be opened");
        return false;
    }
    shellHooks.SetUpSizeClass();

    if (settings.debugOn)
        LogMessage("<%s>", Utf8(settings.lastFolder).c_str());
    shellHooks.SetLibraryFolders(settings.lastFolder, ParentOfScanRoot(settings.lastFolder));

    shellHooks.LoadSkin();  // ends with the signal strength and telling "Keyhold"
    shellHooks.LoadLanguage();
    shellHooks.ComputeLayout();
    ReadNetwork();
    UpdateClock();
    ReadBatteryOnce();
    ReadStatusIcons();

    if (settings.debugOn)
        LogMessage("<%s>", Utf8(shellHooks.LibraryStartFolder()).c_str());
    // An empty scan still gets its (empty) list.
    shellHooks.ScanLibrary();
    shellHooks.ShowScanAsList();

    if (!ApplyPlayerSettings())
        return false;

    SetUpPower();
    InitTelephony(u"KIV");
    CreateRemoteControlWindow();
    shellHooks.FirstPaint();
    return true;
}

void OnCreate()
{
    if (!StartUp()) {
        RestoreMediaLibrary();
        GetMessageLoop().PostQuit(0);
        return;
    }
    StartPowerWatcher();
    StartMprisBridge();
}

}  // namespace kiv
