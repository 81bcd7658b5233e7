#pragma once

// How the Linux power service reaches the display back end to blank it:
// start-up wires this to the display in use (fbdev blanking, or the SDL
// window showing black and no longer drawing).
namespace kiv {

struct DisplayPowerSwitch {
    bool (*supported)() = nullptr;
    void (*switchPower)(bool on) = nullptr;
};

void SetDisplayPowerSwitch(const DisplayPowerSwitch& value);

} // namespace kiv
