// kivctl: posts a command to the running player, as other programs on the
// phone did, through the player's "KIV" class socket.

#include "app/ControlCommand.h"
#include "platform/classes/WindowClasses.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PrintUsage(FILE* out)
{
    std::fprintf(out, "usage: kivctl COMMAND [ARGUMENT]\n\ncommands:\n%s", kiv::ControlCommandUsage());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        PrintUsage(words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    kiv::ControlCommand command = kiv::ParseControlCommand(words);
    if (!command.ok) {
        std::fprintf(stderr, "kivctl: %s\n", command.error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    kiv::WindowClasses& classes = kiv::GetWindowClasses();
    if (!classes.FindWindow("KIV")) {
        std::fprintf(stderr, "kivctl: kiv is not running (no player answers for \"KIV\")\n");
        return 1;
    }
    if (!classes.PostToClass("KIV", command.message, command.wParam, command.lParam)) {
        std::fprintf(stderr, "kivctl: the player did not take the command\n");
        return 1;
    }
    return 0;
}
