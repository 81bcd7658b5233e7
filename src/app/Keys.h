#pragma once

#include "ui/Fades.h" // HidePlayer

#include <cstdint>

// The hardware keys as the main window receives them (virtual key codes).
namespace kiv {

enum KeyCode : uint32_t {
    KeyReturn = 0x0D,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeyDevice5C = 0x5C, // a device key that quits, matched by code only
    KeySoftLeft = 0x70, // VK_F1
    KeySoftRight = 0x71, // VK_F2
    KeyTalk = 0x72, // VK_F3
    KeyEnd = 0x73, // VK_F4, the end-call key
    KeyVolumeUp = 0x75, // VK_F6
    KeyVolumeDown = 0x76, // VK_F7
    KeyDisplayOff = 0xC3, // a device key that toggles the display, matched by code only
};

// The volume keys step up by 6 and down by 4.
constexpr int volumeStepUp = 6;
constexpr int volumeStepDown = 4;

// Set when the display was switched off with key 0xC3, so the release of
// that key that follows the display coming back on only clears it.
extern bool displayKeyOff;

// Turns the arrow keys so that they follow the picture when it is drawn in
// another rotation than the display's (rotation codes 0, 1, 2, 4).
uint32_t RemapArrowKey(uint32_t key, int displayTurn, int drawTurn);
uint32_t RemapArrowKey(uint32_t key); // with the current rotation state

// The volume a volume key leads to, from the current one: clamped to 0..100.
int SteppedVolume(int volume, uint32_t key);

void OnKeyDown(uint32_t key);
void OnKeyUp(uint32_t key);

} // namespace kiv
