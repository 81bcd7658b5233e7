#pragma once

#include "platform/window/MessageLoop.h"

#include <cstdint>

// The remote-control window: a Bluetooth stack that drives a media player
// through a plug-in window of class "BROADCOM_BT_WMP_PLUGIN" sends its
// button events there, and the player takes them as its own commands.
namespace kiv {

constexpr uint32_t remoteButtonMessage = 0x05F4;

enum RemoteButton : WParam {
    RemotePlay = 1,
    RemotePause = 2,
    RemoteNextButton = 6,
    RemotePreviousButton = 7,
};

// Closes a stale window of the class, then answers for it; false when the
// class cannot be had (the player runs without it).
bool CreateRemoteControlWindow();
LResult RemoteControlProc(uint32_t window, uint32_t message, WParam wParam, LParam lParam);
// Whether the window exists (it lives until the process ends, unless another
// program closes it).
bool HasRemoteControlWindow();
// Drops the window without the shut-down its closing brings (tests).
void ForgetRemoteControlWindow();

} // namespace kiv
