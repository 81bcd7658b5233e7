#include "app/StartUp.h"
#include "app/PhoneServices.h"
#include "ui/ShownPictures.h"

#include "app/CommandLineMusic.h"
#include "app/Keyhold.h"
#include "app/MainWindow.h"
#include "app/MprisBridge.h"
#include "app/ProgramOptions.h"
#include "app/RemoteControl.h"
#include "app/ShutDown.h"
#include "base/Log.h"
#include "device/Power.h"
#include "device/PowerWatcher.h"
#include "device/Status.h"
#include "device/StatusSource.h"
#include "device/Telephony.h"
#include "library/LibraryLists.h"
#include "library/StartFolders.h"
#include "media/AnsiCodePage.h"
#include "media/FolderPath.h"
#include "platform/display/Display.h"
#include "platform/display/MessageBox.h"
#include "platform/power/PowerService.h"
#include "platform/registry/Registry.h"
#include "platform/system/System.h"
#include "platform/window/MessageLoop.h"
#include "player/LibraryFiles.h"
#include "player/PlayerHost.h"
#include "player/SystemVersion.h"
#include "render/LanguagePictures.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/StorageCard.h"
#include "ui/FirstPaint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kiv {

namespace {

// The display's mode and rotation: the rotation state, then (once the
// settings are loaded) the size class.
void SetUpDisplaySizeClass()
{
    int32_t width = 0, height = 0;
    CurrentDisplaySize(width, height);
    SetUpSizeClass(width, height, QueryDisplayRotation());
}

void ReadBatteryOnce()
{
    uint8_t percent = 255;
    uint8_t acLine = 255;
    GetPowerService().ReadPowerStatus(percent, acLine);
    SetBatteryState(std::min<uint8_t>(percent, 100), acLine != 0 ? 1 : 0);
}

} // namespace

void ReportStartUpFailure(const std::string& text)
{
    LogMessage("%s", text.c_str());
    ShowMessageBox(u"KIV", Wide(text));
    if (!GetProgramOptions().headless && GetProgramOptions().script.empty())
        ShowDesktopMessageBox("KIV", text);
}

bool StartUp()
{
    SetUpDisplaySizeClass();
    LoadSettings();
    SetAnsiCodePage(uint32_t(settings.ansiCodePage));
    // --music (or what was given to open) names the folder the library
    // starts from this run; a scripted run without one plays the demo
    // library that `make demo` generates beside the build's programs.
    if (!GetProgramOptions().music.empty() || !GetProgramOptions().open.empty())
        ApplyCommandLineMusic();
    else if (!GetProgramOptions().script.empty())
        settings.lastFolder = ParentFolder(ProgramFolder()) + u"/demo-music";
    LogMessage(" kiv v%s", KIV_VERSION);
    LogMessage("%s", OemInfo().c_str());
    ShowWaitCursor(true); // the scan below gives the arrow back

    // --engine names the media engine where the phone kept the control's
    // class; CreatePlayer sets the media library files aside first.
    // A scripted run plays on the simulated engine, in step with its
    // simulated clock, unless --engine asks for another.
    const ProgramOptions& options = GetProgramOptions();
    std::string engine = !options.engine.empty() ? options.engine : !options.script.empty() ? "sim" : "";
    if (!engine.empty())
        RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", Wide(engine));
    if (CreatePlayer() != 0) {
        ReportStartUpFailure("The media player could not be created; see kiv.log for the engine's reason.");
        return false;
    }

    LogDebug("WM%d sysWidth=%d sysHeight=%d A=%d", int(osMinorVersion), int(layoutMetrics.screenWidth),
        int(layoutMetrics.screenHeight), int(layoutMetrics.drawRotation));

    if (!InitScreen(screen, mainWindow, WindowBackEnd)) {
        ReportStartUpFailure(screen.lastError == 102
                ? "The display could not be opened: no memory for its picture."
                : "The display could not be opened: no frame buffer and no window.");
        return false;
    }
    SetUpDisplaySizeClass(); // now with the settings: the class metrics

    LogDebug("<%s>", Utf8(settings.lastFolder).c_str());
    DeriveStartFolders(FindStorageCardFolder());

    StartStatusSource(); // the phone's state values, read from here on
    LoadSkin();
    // The signal bars are read, and the lock-screen companion told that the
    // player runs, as soon as the skin stands.
    ReadSignalStrength();
    NotifyKeyhold(KeyholdPlayerStarted);
    LoadLanguage();
    RenderLanguagePictures();
    ComputeLayout(ShownLayoutPictures());
    ReadNetwork();
    UpdateClock();
    ReadBatteryOnce();
    ReadStatusIcons();

    LogDebug("<%s>", Utf8(libraryLists.scanRoot).c_str());
    ScanAtStartUp();
    ReportStartUpLibrary();

    if (!ApplyPlayerSettings())
        return false;

    SetUpPower();
    InitTelephony(u"KIV");
    StartPhoneServices();
    CreateRemoteControlWindow();
    FirstPaint();
    return true;
}

void OnCreate()
{
    if (!BeginCreate())
        return;
    if (!StartUp()) {
        MarkStartUpFailed();
        RestoreMediaLibrary();
        // The phone quit with 0 here; a launcher or script must be able to
        // tell that the player never came up.
        GetMessageLoop().PostQuit(1);
        return;
    }
    StartPowerWatcher();
    StartMprisBridge();
    // A loop that ends without the shut-down (a failed script, a quit
    // posted by someone else) must still not leave these threads running
    // into the end of the process, which would abort it.
    static bool exitHandlerSet = false;
    if (!exitHandlerSet) {
        exitHandlerSet = true;
        std::atexit([] {
            StopMprisBridge();
            StopPowerWatcher();
        });
    }
}

} // namespace kiv
