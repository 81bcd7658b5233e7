/*
 * Reads a text script into a list of commands and plays it against the program, posting pen, key
 * and other messages and comparing the program's state with what the script expects. ParseScript
 * checks the whole script before anything runs. ScriptRunner::Step carries out commands until one
 * needs the message loop, then returns how long that loop should run, or -1 at the end. RunScript
 * drives Step through a function its caller supplies, while StartScript drives it from a timer on
 * a window of its own, with ProgramHost joining the runner to the global state.
 */
#include "app/ScriptDriver.h"
#include "base/TimerIds.h"

#include "app/Entry.h"
#include "base/ViewMode.h"
#include "platform/display/PenCoordinates.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"
#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "ui/TrackTexts.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>

namespace kiv {

namespace {

constexpr uint32_t kTapHoldMs = 100; // longer than the 50 ms a row tap needs

struct Named {
    const char* name;
    int value;
};

// Read both ways: ParseLine turns a name into a value, ViewName a value into a name.
constexpr Named kViews[] = {
    { "FolderBrowser", FolderBrowser },
    { "MusicList", MusicList },
    { "NowPlaying", NowPlaying },
    { "AlbumBrowser", AlbumBrowser },
};

// Virtual-key codes by name; two names may share a code. A key that is not here can be given by
// number.
constexpr Named kKeys[] = {
    { "Return", 0x0D },
    { "Enter", 0x0D },
    { "Escape", 0x1B },
    { "Left", 0x25 },
    { "Up", 0x26 },
    { "Right", 0x27 },
    { "Down", 0x28 },
    { "F1", 0x70 },
    { "F2", 0x71 },
    { "F3", 0x72 },
    { "F4", 0x73 },
    { "F5", 0x74 },
    { "F6", 0x75 },
    { "F7", 0x76 },
};

// Accepts decimal or 0x hex with an optional minus: "-0x10" gives -16. The sign is taken off first
// because the magnitude is read as unsigned, and it may not exceed INT64_MAX, so the negation
// cannot overflow. An empty word, a bare "0x" or trailing text is refused, and value is then left
// alone.
bool ParseNumber(const std::string& word, int64_t& value)
{
    const char* first = word.data();
    const char* last = first + word.size();
    bool negative = first != last && *first == '-';
    if (negative)
        ++first;
    int base = 10;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        first += 2;
        base = 16;
    }
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end != last || first == last || magnitude > uint64_t(INT64_MAX))
        return false;
    value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return true;
}

// The match is exact, case included. On a miss value is untouched, so the caller can try another
// reading of the same word.
bool Lookup(const Named* table, size_t count, const std::string& name, int64_t& value)
{
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].name) {
            value = table[i].value;
            return true;
        }
    }
    return false;
}

struct Keyword {
    const char* word;
    ScriptCommand::Kind kind;
    int numbers; // how many numeric arguments follow
};

// Commands made of numbers alone. ParseLine has three slots to fill, so a count here must not go
// above 3.
constexpr Keyword kKeywords[] = {
    { "tick", ScriptCommand::Tick, 1 },
    { "wait", ScriptCommand::Wait, 1 },
    { "down", ScriptCommand::Down, 2 },
    { "move", ScriptCommand::Move, 2 },
    { "up", ScriptCommand::Up, 2 },
    { "tap", ScriptCommand::Tap, 2 },
    { "post", ScriptCommand::Post, 3 },
};

// Parses one line that has no leading blanks. The table of numeric commands is tried first, then
// the words with arguments of their own. On false, error holds the line number, the reason and the
// line itself, and command may be half filled.
bool ParseLine(const std::string& line, int lineNumber, ScriptCommand& command, std::string& error)
{
    std::istringstream words(line);
    std::string word;
    words >> word;
    command = {};
    command.line = lineNumber;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why + ": " + line;
        return false;
    };

    for (const Keyword& keyword : kKeywords) {
        if (word != keyword.word)
            continue;
        command.kind = keyword.kind;
        int64_t* slots[] = { &command.a, &command.b, &command.c };
        for (int i = 0; i < keyword.numbers; ++i) {
            std::string number;
            if (!(words >> number) || !ParseNumber(number, *slots[i]))
                return fail("expected a number");
        }
        if (words >> word)
            return fail("too many arguments");
        // The limit is 86,400,000, a day in milliseconds for wait and a count of ticks for tick. A
        // negative number must not pass, because Step's callers take a negative wait for the end
        // of the script.
        if ((command.kind == ScriptCommand::Tick || command.kind == ScriptCommand::Wait)
            && (command.a < 0 || command.a > 24 * 3600 * 1000))
            return fail("out of range");
        return true;
    }

    if (word == "key") {
        command.kind = ScriptCommand::Key;
        std::string name;
        // Names are tried before numbers, so "F1", "0x70" and "112" all post the same key.
        if (!(words >> name) || (!Lookup(kKeys, std::size(kKeys), name, command.a) && !ParseNumber(name, command.a)))
            return fail("unknown key");
        if (command.a < 0 || command.a > 0xFF)
            return fail("key out of range");
        return true;
    }
    if (word == "shot") {
        command.kind = ScriptCommand::Shot;
        // Takes the rest of the line, so a file name may contain spaces; trailing blanks become
        // part of it.
        std::getline(words >> std::ws, command.text);
        if (command.text.empty())
            return fail("expected a file name");
        return true;
    }
    if (word == "quit") {
        command.kind = ScriptCommand::Quit;
        return true;
    }
    if (word == "expect") {
        std::string what;
        words >> what;
        if (what == "view") {
            command.kind = ScriptCommand::ExpectView;
            std::string name;
            if (!(words >> name) || !Lookup(kViews, std::size(kViews), name, command.a))
                return fail("unknown view");
            return true;
        }
        if (what == "playing" || what == "paused") {
            command.kind = what == "playing" ? ScriptCommand::ExpectPlaying : ScriptCommand::ExpectPaused;
            return true;
        }
        if (what == "title") {
            command.kind = ScriptCommand::ExpectTitle;
            // Nothing after "title" is allowed: text stays empty and the script then expects an
            // empty title.
            std::getline(words >> std::ws, command.text);
            return true;
        }
        return fail("unknown expectation");
    }
    if (word == "await") {
        std::string what, number;
        if (!(words >> what) || what != "rotation")
            return fail("unknown await");
        command.kind = ScriptCommand::AwaitRotation;
        if (!(words >> number) || !ParseNumber(number, command.a)
            || (command.a != 0 && command.a != 1 && command.a != 2 && command.a != 4))
            return fail("expected a rotation: 0, 1, 2 or 4");
        return true;
    }
    return fail("unknown command");
}

} // namespace

// An unknown view gives "" and not null, so Step can test the first character and fall back to the
// number.
const char* ViewName(uint8_t view)
{
    for (const Named& named : kViews) {
        if (named.value == view)
            return named.name;
    }
    return "";
}

bool ParseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error)
{
    out.clear();
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Scripts with CR LF line ends would otherwise carry the CR into file names and titles.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // Blank lines and comments are skipped only after being counted, so the numbers in
        // messages match the file.
        if (first == std::string::npos || line[first] == '#')
            continue;
        ScriptCommand command;
        if (!ParseLine(line.substr(first), lineNumber, command, error))
            return false;
        out.push_back(command);
    }
    return true;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptHost& host, std::ostream& log)
    : commands(std::move(commands))
    , host(host)
    , log(log)
{
}

// Logs the mismatch and sets the status to 1 but does not stop the script: Step goes on to the
// next command.
int ScriptRunner::Fail(const ScriptCommand& command, const std::string& saw)
{
    log << "line " << command.line << ": expectation failed; saw " << saw << "\n";
    status = 1;
    return 1;
}

// Runs commands until one has to let the program work. Those that post input return 0 so the loop
// can deliver it, tick and wait return their milliseconds, and a shot or a met or failed
// expectation goes straight on to the next command. Callers must let the loop run for the returned
// time before calling again, or later expectations see the old state.
int64_t ScriptRunner::Step()
{
    auto pen = [this](uint32_t message, int64_t x, int64_t y) {
        int px = int(x);
        int py = int(y);
        // The host changes the point in place, so this has to come before the point is packed. The
        // wParam of 1 says that the left button is held, which is true of a press and a move but
        // not of a release.
        host.PenPoint(px, py);
        host.Post(message, message == WM_LBUTTONUP ? 0 : 1, MakePointLParam(px, py));
    };

    while (!Done()) {
        const ScriptCommand& command = commands[next++];
        switch (command.kind) {
        case ScriptCommand::Tick:
            return command.a * uiTickPeriod;
        case ScriptCommand::Wait:
            return command.a;
        case ScriptCommand::Down:
            pen(WM_LBUTTONDOWN, command.a, command.b);
            return 0;
        case ScriptCommand::Move:
            pen(WM_MOUSEMOVE, command.a, command.b);
            return 0;
        case ScriptCommand::Up:
            pen(WM_LBUTTONUP, command.a, command.b);
            return 0;
        case ScriptCommand::Tap:
            // Held long enough for a row tap; the release follows.
            pen(WM_LBUTTONDOWN, command.a, command.b);
            // next already points past the tap, so the release put in there is the next command to
            // run. The insertion may move the whole list, after which command refers to nothing
            // valid and must not be used.
            commands.insert(
                commands.begin() + ptrdiff_t(next), { ScriptCommand::Up, command.line, command.a, command.b, 0, {} });
            return kTapHoldMs;
        case ScriptCommand::Key:
            host.Post(WM_KEYDOWN, uintptr_t(command.a), 0);
            host.Post(WM_KEYUP, uintptr_t(command.a), 0);
            return 0;
        case ScriptCommand::Post:
            host.Post(uint32_t(command.a), uintptr_t(command.b), intptr_t(command.c));
            return 0;
        case ScriptCommand::Shot:
            if (!host.SaveShot(command.text)) {
                log << "line " << command.line << ": could not write " << command.text << "\n";
                status = 1;
            }
            break;
        case ScriptCommand::ExpectView:
            if (host.CurrentView() != command.a) {
                const char* name = ViewName(host.CurrentView());
                Fail(command, *name ? std::string("view ") + name : "view " + std::to_string(host.CurrentView()));
            }
            break;
        case ScriptCommand::ExpectPlaying:
        case ScriptCommand::ExpectPaused: {
            // A paused flag alone is not enough: without a loaded track nothing counts as playing.
            bool playing = host.TrackLoaded() && !host.Paused();
            if (playing != (command.kind == ScriptCommand::ExpectPlaying))
                Fail(command, !host.TrackLoaded() ? "no track loaded" : playing ? "playing" : "paused");
            break;
        }
        case ScriptCommand::ExpectTitle: {
            std::string title = Utf8(host.Title());
            if (title != command.text)
                Fail(command, "title \"" + title + "\"");
            break;
        }
        case ScriptCommand::AwaitRotation: {
            if (host.DisplayRotation() == command.a) {
                // Cleared on each way out of the wait, so that a later await gets its own full ten
                // seconds.
                awaitUntil = {};
                break;
            }
            auto now = std::chrono::steady_clock::now();
            // A default time point means that this wait has not begun; the limit is set on the
            // first look and kept over the repeats.
            if (awaitUntil == std::chrono::steady_clock::time_point {})
                awaitUntil = now + std::chrono::seconds(10);
            if (now >= awaitUntil) {
                awaitUntil = {};
                Fail(command, "rotation " + std::to_string(host.DisplayRotation()));
                break;
            }
            // The turn comes from another thread in real time, whatever the
            // program's clock says: sleep a little, let the loop deliver.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Steps back so that the next call to Step looks at the same command again.
            --next;
            return 0;
        }
        case ScriptCommand::Quit:
            host.Post(WM_CLOSE, 0, 0);
            quitRequested = true;
            status = 0;
            break;
        }
    }
    return -1;
}

// Takes turns between Step and runFor, which runs the program's loop for the given time and
// returns false once the program has ended.
int RunScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::ostream& log,
    const std::function<bool(uint32_t milliseconds)>& runFor)
{
    ScriptRunner runner(commands, host, log);
    for (;;) {
        int64_t wait = runner.Step();
        if (wait < 0) {
            // The close message was only posted; one more turn of the loop lets it be handled.
            if (runner.QuitRequested())
                runFor(0);
            return runner.Status();
        }
        if (!runFor(uint32_t(wait)))
            return 0; // the program ended itself (the quit dialog, the end-call key)
    }
}

} // namespace kiv

namespace kiv {

namespace {

// The driver's own window: it has no picture, only the timer that moves the
// script on while the program's message loop runs.
constexpr uint32_t kScriptWindow = 90;
constexpr uint32_t kScriptTimer = 1;

// The start-up may change the working folder; the script and its shots are
// named relative to the one the program was started in.
const std::filesystem::path startFolder = [] {
    // Evaluated while globals are set up, before main runs. If the folder cannot be read the path
    // is empty, and FromStartFolder then returns names as given.
    std::error_code error;
    return std::filesystem::current_path(error);
}();

std::string FromStartFolder(const std::string& path)
{
    std::filesystem::path name(path);
    return name.is_absolute() || startFolder.empty() ? path : (startFolder / name).string();
}

// The runner's view of the real program: input goes to the main window's queue, and the answers
// are read from the global state at the time of the call.
class ProgramHost final : public ScriptHost {
public:
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        PostMessage(MainWindowId, message, wParam, lParam);
    }
    bool SaveShot(const std::string& path) override
    {
        MemoryDisplay* display = GetHeadlessDisplay();
        // Fails without a headless display, and also before the first frame has been presented,
        // when there is no picture to save.
        return display && display->presentCount > 0 && display->SavePng(FromStartFolder(path));
    }
    uint8_t CurrentView() override { return viewMode; }
    int DisplayRotation() override { return layoutMetrics.displayRotation; }
    bool Paused() override { return playback.paused; }
    bool TrackLoaded() override { return playback.trackLoaded; }
    WideString Title() override { return trackTitleText; }
    void PenPoint(int& x, int& y) override
    {
        // Taps are where the panel shows the picture, turned or not.
        if (MemoryDisplay* display = GetHeadlessDisplay()) {
            int32_t px = x, py = y;
            display->PanelToDisplay(px, py);
            x = px;
            y = py;
        }
        // Second step: display pixels become pen coordinates for the current screen size. The
        // kiv:: is needed because inside this class PenPoint names the method.
        kiv::PenPoint pen = PhysicalToPen(x, y, screen.width, screen.height);
        x = pen.x;
        y = pen.y;
    }
};

// Declared before scriptRunner, which is given a reference to it, so it is destroyed after the
// runner.
ProgramHost programHost;
std::unique_ptr<ScriptRunner> scriptRunner;
bool scriptUnreadable = false;

// Runs one Step and sets the timer for the next. At the end it closes the program, also for a
// script that has no quit; after a clean quit Step has already posted the close.
void ContinueScript()
{
    int64_t wait = scriptRunner->Step();
    if (wait >= 0) {
        SetTimer(kScriptWindow, kScriptTimer, uint32_t(wait));
        return;
    }
    // A failure ends the run as orderly as quit does (threads joined,
    // settings kept); ScriptExitStatus then reports it.
    if (scriptRunner->Status() != 0 || !scriptRunner->QuitRequested())
        PostMessage(MainWindowId, WM_CLOSE, 0, 0);
}

LResult ScriptWindowProc(uint32_t, uint32_t message, WParam wParam, LParam)
{
    if (message == WM_TIMER && wParam == kScriptTimer) {
        // Stopped before the script goes on, which makes each timer fire once. The other order
        // would stop the new timer that ContinueScript has just set under the same id.
        KillTimer(kScriptWindow, kScriptTimer);
        ContinueScript();
    }
    return 0;
}

} // namespace

// An unreadable script comes first with 2, then a non-zero status of the runner; otherwise, or
// with no script at all, the loop's own status stands.
int ScriptExitStatus(int loopStatus)
{
    if (scriptUnreadable)
        return 2;
    return scriptRunner && scriptRunner->Status() != 0 ? scriptRunner->Status() : loopStatus;
}

bool StartScript(const std::string& path)
{
    std::ifstream in(FromStartFolder(path));
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!in)
        error = "cannot read it";
    else if (!ParseScript(in, commands, error))
        error = error.empty() ? "cannot read it" : error;
    // An empty error is the sign of success here, which is why a parse failure without a reason is
    // given one above.
    if (!error.empty()) {
        // The program has started its threads by now: it is closed in order
        // rather than left at once, and ends with status 2 all the same.
        std::fprintf(stderr, "kiv: the script %s: %s\n", path.c_str(), error.c_str());
        scriptUnreadable = true;
        PostMessage(MainWindowId, WM_CLOSE, 0, 0);
        return true;
    }
    scriptRunner = std::make_unique<ScriptRunner>(std::move(commands), programHost, std::cerr);
    // The window needs its procedure before the timer is set, since the timer message is what runs
    // the first command.
    RegisterWindowProc(kScriptWindow, ScriptWindowProc);
    // Timers come after what is queued, so the first command runs once the
    // start-up's own messages are handled.
    SetTimer(kScriptWindow, kScriptTimer, 0);
    return true;
}

} // namespace kiv
