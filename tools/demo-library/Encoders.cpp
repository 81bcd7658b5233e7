/*
 * Runs command-line encoders as child processes and reports success as a single bool. The Encode
 * functions build an argument list, which reaches Spawn through RunProgram or, where file names
 * are relative to a folder, RunProgramIn; Spawn blocks until the child has ended.
 */
#include "Encoders.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kiv::demo {

namespace {

bool Spawn(const std::string* folder, const std::vector<std::string>& arguments)
{
    // argv borrows the strings' buffers, so arguments must stay alive and unchanged until the
    // spawn. It must also hold at least the program name, since argv[0] is looked up on PATH.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    pid_t pid;
    // A failed folder change stops the spawn, so the program never runs in the wrong folder.
    const bool spawned = (!folder || posix_spawn_file_actions_addchdir_np(&actions, folder->c_str()) == 0)
        && posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A child killed by a signal counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool RunProgram(const std::vector<std::string>& arguments)
{
    return Spawn(nullptr, arguments);
}

bool RunProgramIn(const std::string& folder, const std::vector<std::string>& arguments)
{
    return Spawn(&folder, arguments);
}

// Constant bitrate without a Xing/Info frame: the length comes from the size.
bool EncodeMp3Cbr(const std::string& wave, const std::string& mp3)
{
    // At 128 kbit/s a second takes 16000 bytes, so 160000 bytes of audio last 10 seconds.
    return RunProgram({ "lame", "--silent", "-t", "-b", "128", wave, mp3 });
}

// Variable bitrate; lame writes the Xing frame with the frame count.
bool EncodeMp3Vbr(const std::string& wave, const std::string& mp3)
{
    return RunProgram({ "lame", "--silent", "-V", "4", wave, mp3 });
}

bool EncodeMp2(const std::string& wave, const std::string& mp2)
{
    return RunProgram({ "twolame", "--quiet", "-b", "192", wave, mp2 });
}

bool EncodeWma(const std::string& folder, const std::string& waveName, const std::string& wmaName)
{
    return RunProgramIn(folder,
        { "gst-launch-1.0", "-q", "filesrc", "location=" + waveName, "!", "wavparse", "!", "audioconvert", "!",
            "avenc_wmav2", "!", "avmux_asf", "!", "filesink", "location=" + wmaName });
}

} // namespace kiv::demo
