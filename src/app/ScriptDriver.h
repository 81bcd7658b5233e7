#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The headless driver: `kiv --headless --script FILE` runs the program on
// the simulated clock and display and feeds it one command a line:
//
//   tick N              N UI ticks of 45 ms
//   wait MS             lets MS milliseconds pass
//   down X Y            pen down at display pixel (X, Y); move, up alike
//   tap X Y             down, 100 ms, up
//   key NAME            a key press and release (Left, Right, Up, Down,
//                       Return, F1..F7, or a number)
//   post MSG W L        posts a message to the main window (numbers may be hex)
//   shot FILE.png       writes the frame last presented
//   expect view NowPlaying|MusicList|FolderBrowser|AlbumBrowser
//   expect playing      (or paused)
//   expect title TEXT
//   quit
//
// Blank lines and lines starting with # are skipped. A failed expect prints
// what it saw and ends the run with status 1.
namespace kiv {

struct ScriptCommand {
    enum Kind {
        Tick,
        Wait,
        Down,
        Move,
        Up,
        Tap,
        Key,
        Post,
        Shot,
        ExpectView,
        ExpectPlaying,
        ExpectPaused,
        ExpectTitle,
        Quit
    };
    Kind kind = Tick;
    int line = 0;
    int64_t a = 0, b = 0, c = 0; // counts, coordinates, message numbers, the view
    std::string text; // file name or title
};

// Parses a whole script. False with a message naming the line for anything
// it does not understand; nothing runs then.
bool ParseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error);

// What the driver needs of the running program.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Lets time pass on the simulated clock, running what falls due. False
    // once the program has quit.
    virtual bool RunFor(uint32_t milliseconds) = 0;
    virtual void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual bool SaveShot(const std::string& path) = 0;
    virtual uint8_t CurrentView() = 0;
    virtual bool Paused() = 0;
    virtual bool TrackLoaded() = 0;
    virtual WideString Title() = 0;
    // Display pixels to the pen coordinates the program receives.
    virtual void PenPoint(int& x, int& y) = 0;
};

// Runs the commands; returns the process's exit status (0, or 1 after a
// failed expect or a failed shot). Reports go to `log`.
int RunScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::ostream& log);

// The name of a view as scripts write it, or "" for an unknown value.
const char* ViewName(uint8_t view);

} // namespace kiv
