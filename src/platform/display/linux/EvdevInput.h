#pragma once

#include "platform/display/FrameTurn.h"

#include "platform/window/Messages.h"

#include <linux/input.h>

#include <memory>
#include <vector>

namespace kiv {

// What one input device's events mean to the program's window, for the
// frame buffer back end, where no window system delivers them: a touch
// screen's contact becomes the pen (in pen units), the keys the phone's key
// codes, the media keys the remote-control commands. Events are taken in
// packets ending with SYN_REPORT, as the kernel groups them.
class EvdevTranslator {
public:
    struct Range {
        int32_t minimum = 0;
        int32_t maximum = 0;
    };
    // `turn`, when given, says how the presented frame is turned: a touch of
    // the panel goes back through that turn to where the phone's system
    // would have reported it (FrameTurn::PanelToDisplay), so the pen table
    // lands it on what is drawn under the finger.
    EvdevTranslator(uint32_t window, int32_t displayWidth, int32_t displayHeight, Range x, Range y,
        const FrameTurn* turn = nullptr);

    // Appends the messages the event completes.
    void Feed(const input_event& event, std::vector<Message>& out);

private:
    int32_t Scale(int32_t value, const Range& range, int32_t size) const;

    uint32_t window;
    int32_t width, height;
    Range xRange, yRange;
    const FrameTurn* turn;
    int32_t rawX = 0, rawY = 0;
    int32_t slot = 0;
    bool touching = false; // as of the packet being read
    bool wasTouching = false; // as of the last packet sent
    bool moved = false;
    LParam last = 0;
};

// The phone's key code for a Linux key, 0 for none; media keys give the
// remote-control command instead (through `command`).
uint32_t VirtualKeyForLinuxKey(uint16_t code, uint32_t& command);

// Every touch screen and key device in /dev/input this user may read, fed
// into the message loop for `window`. Holds the keys to itself while
// claimed (EVIOCGRAB), so the console does not see them as typing.
class EvdevInput {
public:
    EvdevInput(uint32_t window, int32_t displayWidth, int32_t displayHeight, const FrameTurn* turn = nullptr);
    ~EvdevInput();
    void Claim(bool claim);

private:
    struct Device;
    std::vector<std::unique_ptr<Device>> devices;
};

} // namespace kiv
