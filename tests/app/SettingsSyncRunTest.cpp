#include "ScriptedRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

// The real program, headless, under strace: a tap on the track list stores
// "LastFolder" and the track with an atomic replace and its fsyncs, and not
// one of them is the main thread's, which syncs nothing but its log, as it
// closes it. A tap that waited for the disk would show here.
TEST(SettingsSyncRun, ATapLeavesEverySyncToTheSettingsWriter)
{
    const fs::path folder = fs::temp_directory_path() / ("kiv-sync-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    for (const char* sub : { "runtime", "home", "config", "music" })
        fs::create_directories(folder / sub);
    ::chmod((folder / "runtime").c_str(), 0700);
    const std::string build = std::getenv("KIV_BUILD_DIR");
    const std::string demo = build + "/bin/kiv-demo-library " + (folder / "music").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(demo.c_str()), 0);
    fs::copy(fs::path(build) / "bin" / "gfx", folder / "home" / "gfx", fs::copy_options::recursive);

    // LeakSanitizer stops the threads with ptrace at exit, which a traced
    // program cannot; the other runs check for leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanBefore = asan ? asan : "";
    setenv("ASAN_OPTIONS", (asanBefore + (asanBefore.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    const fs::path trace = folder / "trace.txt";
    std::string output;
    const int status = RunScript(folder,
        "tick 20\nexpect view MusicList\ntap 100 64\nwait 1000\nexpect view NowPlaying\nexpect playing\nquit\n",
        "240x320", "unix:path=" + (folder / "no-bus").string(), output,
        { "/usr/bin/strace", "-f", "-qq", "-o", trace.string(), "-e",
            "trace=execve,openat,fsync,fdatasync,syncfs,sync_file_range", "-e", "signal=none", "--" });
    if (asan)
        setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    if (output.find("PTRACE_TRACEME") != std::string::npos || output.find("ptrace") != std::string::npos) {
        fs::remove_all(folder);
        GTEST_SKIP() << "this machine lets no program be traced: " << output;
    }
    ASSERT_EQ(status, 0) << output;

    // "PID call(FD, ..." and, when another thread cut in, "PID <... call
    // resumed>) = RESULT".
    static const std::regex call(R"(^(\d+) +(\w+)\((\d+|AT_FDCWD)?(.*?)(<unfinished \.\.\.>|= (-?\d+)))");
    static const std::regex resumed(R"(^(\d+) +<\.\.\. (\w+) resumed>.*= (-?\d+))");
    std::ifstream in(trace);
    std::string line;
    std::string mainThread, logFd;
    std::map<std::string, bool> logOpenPending; // by thread
    std::vector<std::string> mainSyncs;
    int writerSyncs = 0;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, resumed)) {
            if (m[2] == "openat" && logOpenPending[m[1]] && m[1] == mainThread)
                logFd = m[3];
            logOpenPending[m[1]] = false;
            continue;
        }
        if (!std::regex_search(line, m, call))
            continue;
        const std::string thread = m[1], name = m[2], fd = m[3];
        if (mainThread.empty() && name == "execve")
            mainThread = thread;
        if (name == "openat" && line.find("/home/kiv.log\"") != std::string::npos) {
            if (m[6].matched && thread == mainThread)
                logFd = m[6];
            else
                logOpenPending[thread] = true;
        }
        if (name == "fsync" || name == "fdatasync" || name == "syncfs" || name == "sync_file_range") {
            if (thread != mainThread)
                ++writerSyncs;
            else if (fd != logFd)
                mainSyncs.push_back(line);
        }
    }
    EXPECT_FALSE(mainThread.empty());
    EXPECT_FALSE(logFd.empty());
    EXPECT_GT(writerSyncs, 0);
    EXPECT_TRUE(mainSyncs.empty()) << mainSyncs.front();
    std::ostringstream stored;
    stored << std::ifstream(folder / "config" / "kiv" / "user.reg").rdbuf();
    EXPECT_NE(stored.str().find("\"LastFolder\"=\"" + (folder / "music").string() + "\""), std::string::npos)
        << stored.str();
    fs::remove_all(folder);
}

} // namespace
} // namespace kiv::test
