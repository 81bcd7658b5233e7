#include "app/ProgramOptions.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace kiv {
namespace {

bool ParseSize(const char* text, int& width, int& height)
{
    static const int sizes[][2]
        = { { 480, 640 }, { 240, 320 }, { 240, 240 }, { 320, 320 }, { 640, 480 }, { 320, 240 } };
    int w = 0, h = 0;
    char end = 0;
    if (std::sscanf(text, "%dx%d%c", &w, &h, &end) != 2)
        return false;
    for (const auto& size : sizes) {
        if (size[0] == w && size[1] == h) {
            width = w;
            height = h;
            return true;
        }
    }
    return false;
}

} // namespace

ProgramOptions& GetProgramOptions()
{
    static ProgramOptions options;
    return options;
}

const char* UsageText()
{
    return "usage: kiv [options]\n"
           "  --music DIR        play the music in DIR\n"
           "  --display WxH      size of the simulated display: 480x640 (default), 240x320,\n"
           "                     240x240, 320x320 (or turned: 640x480, 320x240)\n"
           "  --rotate N         rotation the display reports: 0, 1 (90), 2 (180), 4 (270)\n"
           "  --fullscreen       take the whole desktop\n"
           "  --headless         no display: frames stay in memory\n"
           "  --script FILE      with --headless: drive the run from FILE\n"
           "  --engine NAME      media engine (playbin, sim)\n"
           "  --version          print the version\n"
           "  --help             print this text\n"
           "On a desktop kiv opens a window; without one it uses the frame buffer /dev/fb0.\n";
}

bool ParseCommandLine(int argc, const char* const* argv, ProgramOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        bool hasValue = false;
        if (argument.rfind("--", 0) == 0) {
            if (size_t equals = argument.find('='); equals != std::string::npos) {
                value = argument.substr(equals + 1);
                argument.resize(equals);
                hasValue = true;
            }
        }
        auto takeValue = [&](std::string& out) {
            if (hasValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--fullscreen") {
            options.fullScreen = true;
        } else if (argument == "--display") {
            std::string size;
            if (!takeValue(size) || !ParseSize(size.c_str(), options.displayWidth, options.displayHeight)) {
                error = "--display wants 480x640, 240x320, 240x240 or 320x320";
                return false;
            }
            options.displayGiven = true;
        } else if (argument == "--rotate") {
            std::string rotation;
            if (!takeValue(rotation) || (rotation != "0" && rotation != "1" && rotation != "2" && rotation != "4")) {
                error = "--rotate wants 0, 1, 2 or 4";
                return false;
            }
            options.rotation = rotation[0] - '0';
            options.rotationGiven = true;
        } else if (argument == "--music" || argument == "--script" || argument == "--engine") {
            std::string& target = argument == "--music" ? options.music
                : argument == "--script"                ? options.script
                                                        : options.engine;
            if (!takeValue(target) || target.empty()) {
                error = argument + " wants a value";
                return false;
            }
        } else if ((argument[0] == '-' || argument[0] == '/')
            && (strcasecmp(argument.c_str() + 1, "RegServer") == 0
                || strcasecmp(argument.c_str() + 1, "UnregServer") == 0)) {
            options.regServer = true;
        }
    }
    if (!options.script.empty() && !options.headless) {
        error = "--script runs only with --headless";
        return false;
    }
    return true;
}

} // namespace kiv
