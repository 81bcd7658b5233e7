#pragma once

#include "platform/window/Messages.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Windows found by class name, as other programs found the player's: one
// endpoint per window class ("KIV", "BROADCOM_BT_WMP_PLUGIN", "Keyhold").
//
// On Linux an endpoint is a Unix datagram socket named after the class in
// $XDG_RUNTIME_DIR/kiv/ (a folder of mode 0700 owned by us). A message is one
// datagram of exactly 24 bytes, all fields little-endian:
//
//     offset 0   uint32  magic 0x4D56494B ("KIVM")
//     offset 4   uint32  message (the WM_* number)
//     offset 8   uint64  wParam
//     offset 16  int64   lParam
//
// The listener takes a datagram only when the kernel vouches (SCM_CREDENTIALS)
// that its sender runs as our own user; anything else (other users, other
// sizes, a wrong magic) is dropped and logged. A socket file with nobody
// listening on it is stale and counts as no window.
namespace kiv {

constexpr uint32_t ClassDatagramMagic = 0x4D56494B;
constexpr size_t ClassDatagramSize = 24;

// The raise request a second instance sends to the "KIV" endpoint: bring
// the running player's window to the front (the phone's SetForegroundWindow).
constexpr uint32_t KIV_RAISE = WM_APP + 0x07F0;

// The 24 bytes of a datagram carrying the message.
void EncodeClassDatagram(uint32_t message, WParam wParam, LParam lParam, uint8_t out[ClassDatagramSize]);

enum class DatagramVerdict { Accepted, NoCredentials, ForeignUser, BadSize, BadMagic };
// The listener's check of one received datagram: the bytes, whether the
// kernel passed credentials, the sender's uid and ours. On Accepted, `out`
// holds the message (its window left as it was).
DatagramVerdict CheckClassDatagram(
    const uint8_t* data, size_t size, bool hasCredentials, uint32_t senderUid, uint32_t ourUid, Message& out);
const char* DatagramVerdictText(DatagramVerdict verdict);

// A class this process answers for; messages sent to the class are posted
// into the message loop for `window`. Closing (destroying) it removes the
// endpoint.
class ClassListener {
public:
    virtual ~ClassListener() = default;
};

class WindowClasses {
public:
    virtual ~WindowClasses() = default;
    // Whether a window of the class exists: someone listens on its endpoint.
    virtual bool FindWindow(const std::string& className) = 0;
    // Posts to the class's window; false when there is none or sending failed.
    virtual bool PostToClass(const std::string& className, uint32_t message, WParam wParam, LParam lParam) = 0;
    // Answers for the class from now on; null when another live listener
    // already holds it or the endpoint cannot be made (the reason is logged).
    virtual std::unique_ptr<ClassListener> Listen(const std::string& className, uint32_t window) = 0;
};

// Defaults to the socket endpoints; tests install the in-process ones.
WindowClasses& GetWindowClasses();
void SetWindowClasses(WindowClasses* classes);

} // namespace kiv
