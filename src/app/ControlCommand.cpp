/*
 * Translates the words of a control command into a window message number with its two parameters,
 * without sending anything. ParseControlCommand looks the first word up in a table, checks the
 * word count and the number's range, and puts the number into the parameter the table names. The
 * word raw bypasses the table and takes all three numbers as given. The result is either a
 * complete message with ok set or an object made by Error that carries a text for the user.
 */
#include "app/ControlCommand.h"

#include "app/Commands.h"
#include "app/PrivateMessages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kiv {
namespace {

// Selects the range check in ParseControlCommand: 0 to 100, 0 to 255, 0 or 1, or 0 to 0xFFFFFFFF.
// A new kind needs its own case there, or its number goes unparsed and 0 is sent.
enum class Argument { None, Volume, Byte, Flag, Count };

// One table row. When argumentInLParam is false, an argument replaces the fixed wParam, so a
// command that needs both, such as volume, must set it to true.
struct Verb {
    const char* name;
    uint32_t message;
    WParam wParam; // fixed wParam, for commands without an argument
    Argument argument; // how the one argument is taken
    bool argumentInLParam;
};

// Names are compared exactly, including case, and the first match wins. The word raw is tested
// before this table, so a row of that name would not be reached.
constexpr Verb verbs[] = {
    { "play-pause", WM_COMMAND, CommandPlayPause, Argument::None, false },
    { "next", WM_COMMAND, CommandNext, Argument::None, false },
    { "previous", WM_COMMAND, CommandPrevious, Argument::None, false },
    { "next-if-playing", WM_COMMAND, CommandNextIfPlaying, Argument::None, false },
    { "volume", WM_COMMAND, CommandSetVolume, Argument::Volume, true },
    { "save-volume", WM_COMMAND, CommandSaveVolume, Argument::None, false },
    { "signal", MessageSignalStrength, 0, Argument::Byte, false },
    { "operator", MessageOperator, 0, Argument::None, false },
    { "sound-mode", MessageSoundMode, 0, Argument::None, false },
    { "bluetooth", MessageBluetooth, 0, Argument::Flag, false },
    { "wifi", MessageWifi, 0, Argument::Flag, false },
    { "bt-audio", MessageBluetoothAudio, 0, Argument::Count, false },
    { "connections", MessageConnections, 0, Argument::Count, false },
    { "skip", MessageNextTrack, 0, Argument::None, false },
};

// Whole decimal (or 0x hexadecimal) numbers only: "40", "0x1FF"; no signs
// where none is wanted, no trailing text.
bool ParseNumber(const std::string& text, long long low, long long high, long long& out)
{
    // strtoll would skip a leading space and accept a plus sign, so both are refused here. A minus
    // sign is left to the range check, because LPARAM may be negative.
    if (text.empty() || text[0] == ' ' || text[0] == '+')
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 0);
    // On overflow strtoll returns the largest or smallest value, which lies within the range raw
    // allows for LPARAM, so only errno reveals it. For "40x" end stops at the x, and the number is
    // refused. The output is written only after all checks pass.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

ControlCommand Error(std::string text)
{
    ControlCommand command;
    command.error = std::move(text);
    return command;
}

ControlCommand ParseRaw(const std::vector<std::string>& words)
{
    // The count includes the word raw itself.
    if (words.size() != 4)
        return Error("raw takes three numbers: MSG WPARAM LPARAM");
    long long message = 0, wParam = 0, lParam = 0;
    if (!ParseNumber(words[1], 0, 0xFFFFFFFFLL, message))
        return Error("raw: MSG must be a number from 0 to 0xFFFFFFFF");
    // The upper limit is the largest long long, the type ParseNumber works in, so the upper half
    // of an unsigned 64-bit range cannot be given.
    if (!ParseNumber(words[2], 0, 0x7FFFFFFFFFFFFFFFLL, wParam))
        return Error("raw: WPARAM must be a number from 0");
    if (!ParseNumber(words[3], INT64_MIN, INT64_MAX, lParam))
        return Error("raw: LPARAM must be a number");
    ControlCommand command;
    command.ok = true;
    command.message = uint32_t(message);
    command.wParam = WParam(wParam);
    command.lParam = LParam(lParam);
    return command;
}

} // namespace

ControlCommand ParseControlCommand(const std::vector<std::string>& words)
{
    if (words.empty())
        return Error("no command given");
    if (words[0] == "raw")
        return ParseRaw(words);
    for (const Verb& verb : verbs) {
        if (words[0] != verb.name)
            continue;
        bool wantsArgument = verb.argument != Argument::None;
        // The verb counts as a word: "volume 40" has two and "next" has one. Extra words are an
        // error, not ignored.
        if (words.size() != (wantsArgument ? 2u : 1u))
            return Error(std::string(verb.name) + (wantsArgument ? " takes one number" : " takes no argument"));
        ControlCommand command;
        command.message = verb.message;
        command.wParam = verb.wParam;
        if (wantsArgument) {
            long long value = 0;
            switch (verb.argument) {
            case Argument::Volume:
                if (!ParseNumber(words[1], 0, 100, value))
                    return Error("volume must be a number from 0 to 100");
                break;
            case Argument::Byte:
                if (!ParseNumber(words[1], 0, 255, value))
                    return Error(std::string(verb.name) + " must be a number from 0 to 255");
                break;
            // The range is checked before the shift, so "wifi 2" is refused, while "wifi 1" ends
            // up as wParam 2 and "bluetooth 1" as wParam 1.
            case Argument::Flag:
                if (!ParseNumber(words[1], 0, 1, value))
                    return Error(std::string(verb.name) + " takes 0 (off) or 1 (on)");
                // Wi-Fi is bit 1 of its message, Bluetooth bit 0.
                if (verb.message == MessageWifi)
                    value <<= 1;
                break;
            case Argument::Count:
                if (!ParseNumber(words[1], 0, 0xFFFFFFFFLL, value))
                    return Error(std::string(verb.name) + " must be a number from 0");
                break;
            case Argument::None:
                break;
            }
            // "volume 40" keeps CommandSetVolume in wParam and puts 40 in lParam; "signal 40" puts
            // 40 in wParam.
            if (verb.argumentInLParam)
                command.lParam = LParam(value);
            else
                command.wParam = WParam(value);
        }
        // Set last. The failures above return a fresh object from Error, so a partly filled
        // command never leaves this function.
        command.ok = true;
        return command;
    }
    return Error("unknown command '" + words[0] + "'");
}

// This text is written by hand and not built from verbs, so a change to the table or to a range
// must be repeated here.
const char* ControlCommandUsage()
{
    return "  play-pause          play or pause\n"
           "  next                the next track (shuffled when shuffle is on)\n"
           "  previous            the previous track\n"
           "  next-if-playing     the next track, only when a track is loaded\n"
           "  volume N            set the volume, 0 to 100\n"
           "  save-volume         store the volume for the next start\n"
           "  signal N            raw signal strength, 0 to 255\n"
           "  operator            read the network operator again\n"
           "  sound-mode          read the sound mode again\n"
           "  bluetooth 0|1       Bluetooth off or on\n"
           "  wifi 0|1            Wi-Fi off or on\n"
           "  bt-audio N          Bluetooth audio profile mask (0: none)\n"
           "  connections N       number of data connections\n"
           "  skip                the next track, as an older companion asks for it\n"
           "  raw MSG WPARAM LPARAM  any message, numbers in decimal or 0x hexadecimal\n";
}

} // namespace kiv
