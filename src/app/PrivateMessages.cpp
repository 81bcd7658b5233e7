/*
 * Writes what status messages report into the shared status values, either straight from wParam or
 * by having the device read again. A handled status message also marks the screen live, while the
 * next-track message moves the play order on and publishes the player state. IsPrivateMessage
 * names the same codes as the switch in OnPrivateMessage, so a new message must be added to both.
 */
#include "app/PrivateMessages.h"

#include "app/MprisBridge.h"
#include "device/Status.h"
#include "device/StatusValues.h"
#include "library/PlayOrder.h"
#include "player/PlaybackState.h"
#include "settings/Settings.h"
#include "ui/UiState.h"

namespace kiv {
namespace {

// The icon slots in drawing order after the sound mode.
enum IconSlot { SlotBluetooth = 1, SlotWifi = 2, SlotBluetoothAudio = 3, SlotConnections = 4 };

void SetIcon(int slot, bool on, uint8_t glyph)
{
    statusValues.statusIcons[slot] = on ? glyph : 0;
}

} // namespace

bool IsPrivateMessage(uint32_t message)
{
    switch (message) {
    case MessageSignalStrength:
    case MessageOperator:
    case MessageSoundMode:
    case MessageBluetooth:
    case MessageWifi:
    case MessageBluetoothAudio:
    case MessageConnections:
    case MessageNextTrack:
        return true;
    default:
        return false;
    }
}

bool OnPrivateMessage(uint32_t message, WParam wParam, LParam)
{
    switch (message) {
    case MessageSignalStrength:
        statusValues.signalBars = SignalBarsFromRaw(uint32_t(wParam));
        break;
    case MessageOperator:
        ReadNetwork();
        break;
    case MessageSoundMode:
        ReadSoundMode();
        break;
    case MessageBluetooth:
        SetIcon(SlotBluetooth, wParam & 1, 4);
        break;
    case MessageWifi:
        // Wi-Fi is told by bit 1 and Bluetooth by bit 0: a wParam of 1 empties this slot, 2 or 3
        // fills it.
        SetIcon(SlotWifi, wParam & 2, 5);
        break;
    case MessageBluetoothAudio:
        SetIcon(SlotBluetoothAudio, wParam != 0, 6);
        break;
    case MessageConnections:
        SetIcon(SlotConnections, wParam != 0, 7);
        break;
    case MessageNextTrack:
        if (wParam == 0) {
            playback.restorePositionPending = false;
            if (settings.playShuffle)
                ShuffleTrack();
            else
                NextTrack();
            PublishPlayerState();
        }
        // Returns here so that the screenLive line below is reached by status messages only; a
        // non-zero wParam is taken but changes nothing.
        return true;
    default:
        return false;
    }
    uiState.screenLive = true;
    return true;
}

} // namespace kiv
