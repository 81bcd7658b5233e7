#include "Encoders.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kiv::demo {

bool RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Constant bitrate without a Xing/Info frame: the length comes from the size.
bool EncodeMp3Cbr(const std::string& wave, const std::string& mp3)
{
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

} // namespace kiv::demo
