#pragma once

#include "base/Text.h"
#include "render/Image.h"

#include <cstdint>

// What the device code needs from other subsystems. Start-up wires these to
// the player, the shell, the registry, the renderer and the screens; each
// default does nothing, so the device code runs (and is tested) alone.
namespace kiv {

enum class RegistryHive { LocalMachine, CurrentUser };

struct DeviceHooks {
    bool (*isPaused)() = nullptr;              // playback state
    void (*togglePause)() = nullptr;
    bool (*isForeground)() = nullptr;          // the main window is in front
    void (*minimiseMainWindow)() = nullptr;
    void (*armBacklightTimers)() = nullptr;
    void (*markScreenLive)() = nullptr;
    // Registry reads; false when the key or value is missing or of another kind.
    bool (*readDword)(RegistryHive hive, const char16_t* key, const char16_t* name, uint32_t& out) = nullptr;
    bool (*readText)(RegistryHive hive, const char16_t* key, const char16_t* name, size_t maxBytes,
                     WideString& out) = nullptr;
    // The status bar's text pictures: status text size, weight 400, white, one line.
    void (*renderStatusText)(Image& target, const WideString& text) = nullptr;
    // Language strings of the status bar.
    WideString (*noServiceText)() = nullptr;
    WideString (*flightModeText)() = nullptr;
};

extern DeviceHooks deviceHooks;

}  // namespace kiv
