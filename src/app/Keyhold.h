#pragma once

#include <cstdint>

// The companion lock-screen program (window class and title "Keyhold") is
// told when the player starts and ends, and only when it runs.
namespace kiv {

enum KeyholdMessage : uint32_t {
    KeyholdPlayerStarted = 0x8032,
    KeyholdPlayerEnded = 0x8033,
};

// Posts the message with the main window as wParam; false when no
// "Keyhold" window answers.
bool NotifyKeyhold(KeyholdMessage message);

} // namespace kiv
