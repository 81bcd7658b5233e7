/*
 * Turns raw input events into window messages. The EvdevInput constructor opens the usable devices
 * and gives each its own translator and message-loop source; the source's callback reads until
 * nothing is left, feeds the translator and posts what comes out. The translator gathers position
 * and contact as events arrive and sends pen messages at SYN_REPORT, while keys go out at once.
 * The FrameTurn is held by pointer, so a later rotation applies to the next touch, and it must
 * outlive the input.
 */
#include "platform/display/linux/EvdevInput.h"
#include "platform/power/PowerService.h"

#include "platform/display/PenCoordinates.h"
#include "platform/window/MessageLoop.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace kiv {
namespace {

constexpr WParam MK_LBUTTON = 0x0001;

bool TestBit(const unsigned long* bits, unsigned bit)
{
    // The kernel fills these masks as arrays of unsigned long: with 64-bit longs, bit 330 is bit
    // 10 of word 5.
    constexpr unsigned perLong = sizeof(unsigned long) * 8;
    return (bits[bit / perLong] >> (bit % perLong)) & 1;
}

} // namespace

// A media key returns 0 with `command` set, so a caller must look at both to tell it from an
// unknown key.
uint32_t VirtualKeyForLinuxKey(uint16_t code, uint32_t& command)
{
    command = 0;
    switch (code) {
    case KEY_LEFT:
        return 0x25;
    case KEY_UP:
        return 0x26;
    case KEY_RIGHT:
        return 0x27;
    case KEY_DOWN:
        return 0x28;
    case KEY_ENTER:
    case KEY_KPENTER:
    case KEY_OK:
        return 0x0D;
    case KEY_VOLUMEUP:
        return 0x75; // VK_F6
    case KEY_VOLUMEDOWN:
        return 0x76; // VK_F7
    case KEY_F11:
        return 0x7A;
    case KEY_F12:
        return 0x7B;
    case KEY_PLAYPAUSE:
    case KEY_PLAYCD:
    case KEY_PAUSECD:
        command = 101;
        return 0;
    case KEY_NEXTSONG:
        command = 102;
        return 0;
    case KEY_PREVIOUSSONG:
        command = 103;
        return 0;
    default:
        break;
    }
    // Linux numbers F1 to F10 in a row but F11 and F12 apart, hence their own cases above. KEY_F5
    // gives 0x74.
    if (code >= KEY_F1 && code <= KEY_F10)
        return 0x70 + uint32_t(code - KEY_F1);
    return 0;
}

EvdevTranslator::EvdevTranslator(
    uint32_t window, int32_t displayWidth, int32_t displayHeight, Range x, Range y, const FrameTurn* turn)
    : window(window)
    , width(displayWidth)
    , height(displayHeight)
    , xRange(x)
    , yRange(y)
    , turn(turn)
{
}

int32_t EvdevTranslator::Scale(int32_t value, const Range& range, int32_t size) const
{
    // Both ends of the range are values the device can report, so the span counts both: for 0 to
    // 4095 on 480 pixels, 4095 gives 4095 * 480 / 4096 = 479. A range left at 0 to 0 has span 1
    // and gives 0.
    int64_t span = int64_t(range.maximum) - range.minimum + 1;
    if (span <= 1 || size <= 0)
        return 0;
    int64_t pixel = (int64_t(value) - range.minimum) * size / span;
    // A device may report values outside its stated range; those land on the edge pixel.
    return int32_t(std::clamp<int64_t>(pixel, 0, size - 1));
}

void EvdevTranslator::Feed(const input_event& event, std::vector<Message>& out)
{
    switch (event.type) {
    case EV_ABS:
        if (event.code == ABS_MT_SLOT) {
            // The slot holds for all multi-touch events until the next ABS_MT_SLOT, so it must
            // outlast the packet. ABS_X and ABS_Y belong to no slot and are taken whichever is
            // current.
            slot = event.value;
        } else if (slot == 0 || event.code == ABS_X || event.code == ABS_Y) {
            // The first contact is the pen; other fingers are not seen.
            if (event.code == ABS_X || event.code == ABS_MT_POSITION_X) {
                rawX = event.value;
                moved = true;
            } else if (event.code == ABS_Y || event.code == ABS_MT_POSITION_Y) {
                rawY = event.value;
                moved = true;
            } else if (event.code == ABS_MT_TRACKING_ID) {
                // A lifted contact is reported as tracking id -1, a new one as 0 or more.
                touching = event.value >= 0;
            }
        }
        break;
    case EV_KEY:
        if (event.code == BTN_TOUCH || event.code == BTN_LEFT) {
            touching = event.value != 0;
        } else {
            uint32_t command = 0;
            uint32_t vk = VirtualKeyForLinuxKey(event.code, command);
            if (command) {
                // The value is 1 for a press, 2 for a repeat and 0 for a release: a held media key
                // sends its command once, while other keys repeat WM_KEYDOWN.
                if (event.value == 1)
                    out.push_back({ window, WM_COMMAND, command, 0 });
            } else if (vk) {
                out.push_back({ window, event.value ? WM_KEYDOWN : WM_KEYUP, vk, 1 });
            }
        }
        break;
    case EV_SYN:
        if (event.code != SYN_REPORT)
            break;
        // Position and contact are complete only here. The order matters: the raw value becomes a
        // panel pixel, the turn is undone in pixels, and only then do pen units apply.
        if (touching) {
            int32_t x = Scale(rawX, xRange, width), y = Scale(rawY, yRange, height);
            if (turn)
                turn->PanelToDisplay(x, y);
            PenPoint pen = PhysicalToPen(x, y, width, height);
            LParam point = MakePointLParam(pen.x, pen.y);
            // Points are compared in pen units, so a shift from pixel 100 to 101 on a 480-wide
            // display, 50 both times, sends no move.
            if (!wasTouching)
                out.push_back({ window, WM_LBUTTONDOWN, MK_LBUTTON, point });
            else if (moved && point != last)
                out.push_back({ window, WM_MOUSEMOVE, MK_LBUTTON, point });
            last = point;
        } else if (wasTouching) {
            out.push_back({ window, WM_LBUTTONUP, 0, last });
        }
        wasTouching = touching;
        moved = false;
        break;
    }
}

// An open device. It lives behind a unique_ptr so that its address stays the same while the vector
// grows: the source's callback keeps a raw pointer to it.
struct EvdevInput::Device {
    int fd = -1;
    int source = 0;
    bool keys = false;
    std::unique_ptr<EvdevTranslator> translator;
};

EvdevInput::EvdevInput(uint32_t window, int32_t displayWidth, int32_t displayHeight, const FrameTurn* turn)
{
    DIR* folder = opendir("/dev/input");
    if (!folder)
        return;
    while (dirent* entry = readdir(folder)) {
        if (std::strncmp(entry->d_name, "event", 5) != 0)
            continue;
        std::string path = std::string("/dev/input/") + entry->d_name;
        // Non-blocking, because the callback reads until read() has nothing more; otherwise that
        // last read would stall the message loop.
        int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        unsigned long types[EV_MAX / (sizeof(unsigned long) * 8) + 1] {};
        unsigned long keys[KEY_MAX / (sizeof(unsigned long) * 8) + 1] {};
        unsigned long axes[ABS_MAX / (sizeof(unsigned long) * 8) + 1] {};
        ioctl(fd, EVIOCGBIT(0, sizeof types), types);
        if (TestBit(types, EV_KEY))
            ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys);
        if (TestBit(types, EV_ABS))
            ioctl(fd, EVIOCGBIT(EV_ABS, sizeof axes), axes);
        bool multi = TestBit(axes, ABS_MT_POSITION_X) && TestBit(axes, ABS_MT_POSITION_Y);
        bool single = TestBit(axes, ABS_X) && TestBit(axes, ABS_Y);
        // Single-touch axes count only together with BTN_TOUCH, since a joystick has ABS_X and
        // ABS_Y too.
        bool touch = (multi || single) && (TestBit(keys, BTN_TOUCH) || multi);
        bool hasKeys = false;
        for (unsigned code = 1; code < KEY_MAX && !hasKeys; ++code) {
            uint32_t command = 0;
            // The same table as in Feed decides, so a device with no key the program knows is not
            // kept for its keys.
            hasKeys = TestBit(keys, code) && (VirtualKeyForLinuxKey(uint16_t(code), command) || command);
        }
        if (!touch && !hasKeys) {
            close(fd);
            continue;
        }
        // If a query fails, the range stays 0 to 0 and Scale puts that coordinate at 0.
        EvdevTranslator::Range x, y;
        input_absinfo info {};
        if (touch && ioctl(fd, EVIOCGABS(multi ? ABS_MT_POSITION_X : ABS_X), &info) == 0)
            x = { info.minimum, info.maximum };
        if (touch && ioctl(fd, EVIOCGABS(multi ? ABS_MT_POSITION_Y : ABS_Y), &info) == 0)
            y = { info.minimum, info.maximum };
        auto device = std::make_unique<Device>();
        device->fd = fd;
        device->keys = hasKeys && !touch;
        device->translator = std::make_unique<EvdevTranslator>(window, displayWidth, displayHeight, x, y, turn);
        Device* raw = device.get();
        device->source = GetMessageLoop().AddSource(fd, 0, [raw] {
            input_event events[64];
            std::vector<Message> messages;
            for (;;) {
                ssize_t got = read(raw->fd, events, sizeof events);
                if (got <= 0)
                    break;
                for (size_t i = 0; i < size_t(got) / sizeof(input_event); ++i)
                    raw->translator->Feed(events[i], messages);
            }
            for (const Message& m : messages) {
                if (m.message == WM_KEYDOWN || m.message == WM_LBUTTONDOWN)
                    GetPowerService().UserActivity(); // input turns a switched-off display on
                PostMessage(m.window, m.message, m.wParam, m.lParam);
            }
        });
        devices.push_back(std::move(device));
    }
    closedir(folder);
}

EvdevInput::~EvdevInput()
{
    for (auto& device : devices) {
        // The source goes before its descriptor is closed and its Device freed, as the callback
        // uses both.
        GetMessageLoop().RemoveSource(device->source);
        close(device->fd);
    }
}

void EvdevInput::Claim(bool claim)
{
    // A touch screen that also has keys is left out, because `keys` is false for it.
    for (auto& device : devices)
        if (device->keys)
            ioctl(device->fd, EVIOCGRAB, claim ? 1 : 0);
}

} // namespace kiv
