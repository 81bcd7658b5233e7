#pragma once

#include "base/Text.h"

#include <chrono>
#include <cstdint>
#include <functional>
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
//   await rotation N    waits, in real time and at most 10 s, until the
//                       display reports rotation N (0, 1, 2, 4): another
//                       program turns it, the orientation sensor's proxy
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
        AwaitRotation,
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
    virtual void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual bool SaveShot(const std::string& path) = 0;
    virtual uint8_t CurrentView() = 0;
    virtual bool Paused() = 0;
    virtual bool TrackLoaded() = 0;
    virtual WideString Title() = 0;
    // Display pixels to the pen coordinates the program receives.
    virtual void PenPoint(int& x, int& y) = 0;
    // The rotation the display reports now.
    virtual int DisplayRotation() { return 0; }
};

// Runs a parsed script against a host, a command at a time, so the message
// loop can run in between.
class ScriptRunner {
public:
    ScriptRunner(std::vector<ScriptCommand> commands, ScriptHost& host, std::ostream& log);

    // Runs commands until one needs time to pass and returns how many
    // milliseconds must pass before the next call (0: let what was posted be
    // handled first), or -1 once the script has ended; Status() then holds
    // the exit status (0, or 1 after a failed expect or a failed shot).
    int64_t Step();
    bool Done() const { return next >= commands.size() || status >= 0; }
    int Status() const { return status < 0 ? 0 : status; }
    // Whether the script ended with quit (the program is asked to close).
    bool QuitRequested() const { return quitRequested; }

private:
    int Fail(const ScriptCommand& command, const std::string& saw);

    std::vector<ScriptCommand> commands;
    ScriptHost& host;
    std::ostream& log;
    size_t next = 0;
    int status = -1;
    std::chrono::steady_clock::time_point awaitUntil {}; // while an await runs
    bool quitRequested = false;
};

// Runs a whole script, letting time pass with `runFor` (which returns false
// once the program has ended). Returns the exit status.
int RunScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::ostream& log,
    const std::function<bool(uint32_t milliseconds)>& runFor);

// The name of a view as scripts write it, or "" for an unknown value.
const char* ViewName(uint8_t view);

// The --script run of the entry: parses FILE and drives the program from
// its message loop on the simulated clock. False when FILE cannot be read
// or parsed (the reason is printed).
bool StartScript(const std::string& path);
// The process's exit status after a run: 1 when a scripted run failed an
// expect or a shot, else the message loop's own.
int ScriptExitStatus(int loopStatus);

} // namespace kiv
