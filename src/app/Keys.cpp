/*
 * Presses carry out a key's action, while releases store the volume or switch the display off.
 * Both paths turn the arrow keys first, so every later test sees the key as the picture shows it.
 * A press also arms the backlight timers before the action and publishes the player state after
 * it, so the new volume is included.
 */
#include "app/Keys.h"

#include "app/MainWindow.h"
#include "app/MprisBridge.h"
#include "app/ShutDown.h"
#include "app/Timers.h"
#include "base/ViewMode.h"
#include "device/DisplayState.h"
#include "device/Power.h"
#include "library/PlayOrder.h"
#include "platform/window/MessageLoop.h"
#include "player/PlayerHost.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <algorithm>

namespace kiv {

bool displayKeyOff = false;

namespace {

// Left, Up, Right, Down after a quarter turn clockwise, a quarter turn
// anticlockwise and a half turn.
constexpr uint32_t quarterClockwise[4] = { KeyUp, KeyRight, KeyDown, KeyLeft };
constexpr uint32_t quarterAnticlockwise[4] = { KeyDown, KeyLeft, KeyUp, KeyRight };
constexpr uint32_t halfTurn[4] = { KeyRight, KeyDown, KeyLeft, KeyUp };

struct ArrowTurn {
    int displayRotation;
    int drawRotation;
    const uint32_t* keys;
};

// Every other pair of rotations leaves the keys alone.
constexpr ArrowTurn arrowTurns[] = {
    { 0, 1, quarterClockwise },
    { 0, 4, quarterAnticlockwise },
    { 1, 4, halfTurn },
    { 1, 0, quarterAnticlockwise },
    { 4, 1, halfTurn },
    { 4, 0, quarterClockwise },
};

bool IsVolumeKey(uint32_t key)
{
    return key == KeyVolumeUp || key == KeyVolumeDown || key == KeyUp || key == KeyDown;
}

bool InPlayingView()
{
    return viewMode == NowPlaying || viewMode == AlbumBrowser;
}

} // namespace

uint32_t RemapArrowKey(uint32_t key, int displayTurn, int drawTurn)
{
    // The tables are indexed by key - KeyLeft, so only codes 0x25 to 0x28 may pass. With display 0
    // and drawing 1, KeyUp gives index 1 and becomes KeyRight.
    if (key < KeyLeft || key > KeyDown)
        return key;
    for (const ArrowTurn& turn : arrowTurns) {
        if (turn.displayRotation == displayTurn && turn.drawRotation == drawTurn)
            return turn.keys[key - KeyLeft];
    }
    return key;
}

uint32_t RemapArrowKey(uint32_t key)
{
    return RemapArrowKey(key, layoutMetrics.displayRotation, layoutMetrics.drawRotation);
}

int SteppedVolume(int volume, uint32_t key)
{
    // Worked out in int so that both ends can be clamped before the caller narrows to uint8_t: 98
    // up gives 104, then 100; 3 down gives -1, then 0.
    int v = (key == KeyVolumeUp || key == KeyUp) ? volume + volumeStepUp : volume - volumeStepDown;
    if (v < 0)
        return 0;
    return std::min(v, 100);
}

namespace {

void RunKey(uint32_t key)
{
    switch (key) {
    case KeyVolumeUp:
    case KeyUp:
    case KeyVolumeDown:
    case KeyDown:
        SetVolume(uint8_t(SteppedVolume(GetVolume(), key)));
        settings.musicVolume = GetVolume();
        return;
    case KeyEnd:
    case KeyDevice5C:
        ShutDown();
        GetMessageLoop().PostQuit(0);
        return;
    case KeyTalk:
        HidePlayer();
        return;
    default:
        break;
    }
    // The volume, quit and hide keys have returned by now; the keys below act only in the two
    // playing views.
    if (!InPlayingView())
        return;
    switch (key) {
    case KeyLeft:
        PreviousTrack();
        break;
    case KeyRight:
        playback.restorePositionPending = false;
        if (settings.playShuffle)
            ShuffleTrack();
        else
            NextTrack();
        break;
    case KeyReturn:
        TogglePause();
        break;
    case KeySoftLeft:
        PreviousAlbum();
        break;
    case KeySoftRight:
        NextAlbum();
        break;
    default:
        break;
    }
}

} // namespace

void OnKeyDown(uint32_t rawKey)
{
    ArmBacklightTimers();
    RunKey(RemapArrowKey(rawKey));
    PublishPlayerState();
}

void OnKeyUp(uint32_t rawKey)
{
    uint32_t key = RemapArrowKey(rawKey);
    if (IsVolumeKey(key)) {
        // Presses change the setting only in memory; the release stores it, once for however many
        // steps came before.
        SaveNumber(u"MusicVolume", settings.musicVolume);
    } else if (key == KeyDisplayOff) {
        if (displayKeyOff) {
            displayKeyOff = false;
        } else {
            SwitchDisplayOff();
            displayKeyOff = true;
        }
    } else if (!displayState.displayOff.load()) {
        // Another key released while the display is on clears the flag, so the next display key
        // release switches off again.
        displayKeyOff = false;
    }
}

} // namespace kiv
