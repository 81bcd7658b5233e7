/*
 * Checks the script language that drives the program: how text is parsed into commands and what
 * each command asks of its host. RunText parses a script and runs it against FakeHost, which notes
 * the calls in order and answers questions from plain fields. A run gives 0 when it completes or
 * the program ends, and 1 at the first command that fails, while text that can't be parsed is
 * refused before anything runs.
 */
#include "app/ScriptDriver.h"

#include "base/ViewMode.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kiv {
namespace {

// Stands in for the program. Calls that act are noted as text in one list, so their order can be
// compared too; the questions about view, pause, track and title leave no entry.
struct FakeHost final : ScriptHost {
    std::vector<std::string> calls;
    uint8_t view = MusicList;
    bool paused = false;
    bool loaded = true;
    WideString title = u"Song";
    bool quitAfterRun = false;

    // Not part of ScriptHost: RunText hands it to RunScript as the function that lets time pass.
    // Returning false tells the script that the program has ended.
    bool RunFor(uint32_t ms)
    {
        calls.push_back("run " + std::to_string(ms));
        return !quitAfterRun;
    }
    void Post(uint32_t message, uintptr_t w, intptr_t l) override
    {
        calls.push_back("post " + std::to_string(message) + " " + std::to_string(w) + " " + std::to_string(l));
    }
    bool SaveShot(const std::string& path) override
    {
        calls.push_back("shot " + path);
        // One fixed name fails, so a test can see what a picture that can't be saved does to the
        // run.
        return path != "bad.png";
    }
    uint8_t CurrentView() override { return view; }
    bool Paused() override { return paused; }
    bool TrackLoaded() override { return loaded; }
    WideString Title() override { return title; }
    // Changes the point in place, so tap 100 200 must arrive in the posted message as 50, 100.
    void PenPoint(int& x, int& y) override
    {
        x /= 2; // as on a 480-wide display
        y /= 2;
    }
};

// Returns the status of the run and, if log is given, what the script printed. A parse error fails
// the test but doesn't stop here, so the commands read so far are still run.
int RunText(const std::string& script, FakeHost& host, std::string* log = nullptr)
{
    std::istringstream in(script);
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(ParseScript(in, commands, error)) << error;
    std::ostringstream out;
    int status = RunScript(commands, host, out, [&host](uint32_t ms) { return host.RunFor(ms); });
    if (log)
        *log = out.str();
    return status;
}

TEST(ScriptDriver, ParsesAndRunsEveryCommand)
{
    FakeHost host;
    // The lines also cover the reader's tolerance: a comment, an empty line, a carriage return at
    // the end, leading blanks and a path with a space in it. The tick after quit must never run.
    std::string script = "# a comment\n"
                         "\n"
                         "tick 2\n"
                         "wait 10\r\n"
                         "  tap 100 200\n"
                         "down 10 20\nmove 12 22\nup 12 22\n"
                         "key Return\n"
                         "post 0x8013 1 -2\n"
                         "shot out/a b.png\n"
                         "expect view MusicList\n"
                         "expect playing\n"
                         "expect title Song\n"
                         "quit\n"
                         "tick 1\n";
    EXPECT_EQ(RunText(script, host), 0);
    // Two ticks make 90 ms, so a tick is 45 ms. A tap is a press, 100 ms and a release, and a key
    // is posted as down and up. Posted input is followed by a run of 0 ms. 0x8013 is 32787 in
    // decimal. The expect lines leave no entry, and after quit's own run of 0 nothing follows.
    const std::vector<std::string> expected = {
        "run 90",
        "run 10",
        "post 513 1 " + std::to_string(MakePointLParam(50, 100)),
        "run 100",
        "post 514 0 " + std::to_string(MakePointLParam(50, 100)),
        "run 0",
        "post 513 1 " + std::to_string(MakePointLParam(5, 10)),
        "run 0",
        "post 512 1 " + std::to_string(MakePointLParam(6, 11)),
        "run 0",
        "post 514 0 " + std::to_string(MakePointLParam(6, 11)),
        "run 0",
        "post 256 13 0",
        "post 257 13 0",
        "run 0",
        "post 32787 1 -2",
        "run 0",
        "shot out/a b.png",
        "post 16 0 0",
        "run 0",
    };
    EXPECT_EQ(host.calls, expected);
}

TEST(ScriptDriver, FailedExpectationsSayWhatWasSeen)
{
    struct Case {
        std::string script;
        std::string saw;
    };
    const Case cases[] = {
        { "expect view NowPlaying\n", "saw view MusicList" },
        { "expect paused\n", "saw playing" },
        { "expect title Other Song\n", "saw title \"Song\"" },
    };
    for (const Case& c : cases) {
        FakeHost host;
        std::string log;
        EXPECT_EQ(RunText("tick 1\n" + c.script + "tick 5\n", host, &log), 1) << c.script;
        EXPECT_NE(log.find("line 2"), std::string::npos) << log;
        EXPECT_NE(log.find(c.saw), std::string::npos) << log;
        EXPECT_EQ(host.calls.size(), 1u) << "the run stops at the failure";
    }
    FakeHost unloaded;
    // The host isn't paused either, so this shows that playing requires a loaded track and not
    // just the absence of a pause.
    unloaded.loaded = false;
    std::string log;
    EXPECT_EQ(RunText("expect playing\n", unloaded, &log), 1);
    EXPECT_NE(log.find("no track loaded"), std::string::npos);
    FakeHost host;
    EXPECT_EQ(RunText("shot bad.png\n", host, &log), 1);
}

TEST(ScriptDriver, StopsWhenTheProgramEnds)
{
    FakeHost host;
    host.quitAfterRun = true;
    // The first tick reports the end of the program, so the second is never reached. Ending early
    // this way counts as success.
    EXPECT_EQ(RunText("tick 1\ntick 1\n", host), 0);
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST(ScriptDriver, RejectsWhatItDoesNotUnderstand)
{
    // Covers an unknown command, missing and surplus arguments, text and a negative number where a
    // count belongs, unknown names, a key code too large for a byte, and a number too large for 64
    // bits.
    const char* bad[] = {
        "jump 1 2\n",
        "tick\n",
        "tick x\n",
        "tick -1\n",
        "tap 1\n",
        "tap 1 2 3\n",
        "key Nope\n",
        "key 300\n",
        "expect view Elsewhere\n",
        "expect nothing\n",
        "shot\n",
        "post 1 2\n",
        "tick 99999999999999999999\n",
    };
    for (const char* script : bad) {
        // The valid first line makes sure that the error names the line at fault and not simply
        // the first one.
        std::istringstream in(std::string("tick 1\n") + script);
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(ParseScript(in, commands, error)) << script;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

} // namespace
} // namespace kiv
