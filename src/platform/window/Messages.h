#pragma once

#include <cstdint>

// Window messages, with the numbers other programs post to us, so a
// datagram on a class socket means the same as the message it names.
namespace kiv {

using WParam = uintptr_t;
using LParam = intptr_t;

struct Message {
    uint32_t window = 0; // a WindowId
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// The program's windows: the main window of class "KIV" and the remote
// control window of class "BROADCOM_BT_WMP_PLUGIN".
enum WindowId : uint32_t {
    MainWindowId = 1,
    RemoteWindowId = 2,
    TelephonyWindowId = 3, // the telephony service's hidden window
    OtherProgramsWindowId = 4, // what other programs post to "KIV", before it is let in
    PhoneServicesWindowId = 5, // the sound output watcher's word, on the main thread
    PicturesWindowId = 6, // pictures decoded on their worker, handed back to the main thread
};

enum : uint32_t {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_WININICHANGE = 0x001A,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_FORWARDMSG = 0x037F,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
};

// Pen messages carry their point as the phone did: x in the low word of
// lParam, y in the high word, both signed 16-bit.
inline LParam MakePointLParam(int x, int y)
{
    return LParam(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
inline int PointX(LParam lParam)
{
    return int16_t(uint16_t(uint32_t(lParam) & 0xFFFF));
}
inline int PointY(LParam lParam)
{
    return int16_t(uint16_t(uint32_t(lParam) >> 16));
}

} // namespace kiv
