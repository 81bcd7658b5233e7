/*
 * Turns the command line into a ProgramOptions record and the names on it into absolute paths.
 * ParseCommandLine walks the words once, splitting off "=value" where there is one, and stops at
 * the first word it cannot accept with a reason in error. Paths pass through
 * AbsoluteCommandLinePath, which undoes file URIs and "~" before it joins the working folder.
 * ResolveOpenRequest then works on those finished paths and looks at the disk to tell a folder
 * from a file.
 */
#include "app/ProgramOptions.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kiv {
namespace {

bool ParseSize(const char* text, int& width, int& height)
{
    static const int sizes[][2]
        = { { 480, 640 }, { 240, 320 }, { 240, 240 }, { 320, 320 }, { 640, 480 }, { 320, 240 } };
    int w = 0, h = 0;
    char end = 0;
    // The %c is there to catch trailing text: "480x640" converts two items, "480x640a" converts
    // three and is refused. On any failure width and height keep their old values.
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

// The value of one hex digit in either case, or -1, which FileUriPath uses to tell a real escape
// from a plain '%'.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "file:///path" or "file://localhost/path" with its %XX escapes undone;
// false for any other URI.
bool FileUriPath(const std::string& uri, std::string& path)
{
    std::string rest = uri.substr(7);
    // Nine characters go, not ten, so the slash stays: "localhost/music" becomes "/music".
    if (rest.rfind("localhost/", 0) == 0)
        rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/')
        return false;
    path.clear();
    for (size_t i = 0; i < rest.size(); ++i) {
        // An escape needs two hex digits after it: "%20" gives 2 * 16 + 0 = 32, a space. A '%'
        // without them is kept as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0) {
            path.push_back(char(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2])));
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    // A NUL would end the path early somewhere below.
    return path.find('\0') == std::string::npos;
}

// A lone "-" is no option and is taken as a file name.
bool IsOption(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

} // namespace

std::string AbsoluteCommandLinePath(const std::string& text)
{
    namespace fs = std::filesystem;
    std::string path = text;
    if (strncasecmp(path.c_str(), "file://", 7) == 0) {
        if (!FileUriPath(text, path))
            return {};
    } else if (path.find("://") != std::string::npos) {
        return {};
    }
    // Only the user's own home is expanded; "~name/x" stays an ordinary relative name. A HOME that
    // is unset or not absolute fails the whole path.
    if (path == "~" || path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return {};
        // substr(1) keeps the slash: with HOME at /home/u, "~/a" becomes "/home/u/a" and "~"
        // becomes "/home/u".
        path = home + path.substr(1);
    }
    if (path.empty())
        return {};
    fs::path absolute = path;
    if (!absolute.is_absolute()) {
        std::error_code error;
        fs::path here = fs::current_path(error);
        if (error)
            return {};
        absolute = here / absolute;
    }
    // The tidying works on the text alone, so the path need not exist and links are not followed:
    // "/a/../b" is "/b" even if "/a" is a link. A closing slash survives it, hence the loop below,
    // which spares the root.
    std::string normal = absolute.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

OpenRequest ResolveOpenRequest(const std::vector<std::string>& names)
{
    namespace fs = std::filesystem;
    OpenRequest request;
    if (names.empty())
        return request;
    std::error_code error;
    const std::string& first = names.front();
    // With the error code this overload does not throw; a missing or unreadable name gives false
    // and is treated as a file.
    if (fs::is_directory(first, error)) {
        request.folder = first;
        return request;
    }
    size_t slash = first.rfind('/');
    // Names must already be absolute, so a slash is found. For "/a.mp3" it is at 0 and the part
    // before it would be empty, so the root is named outright.
    request.folder = slash == 0 ? std::string("/") : first.substr(0, slash);
    request.track = first;
    return request;
}

ProgramOptions& GetProgramOptions()
{
    static ProgramOptions options;
    return options;
}

const char* UsageText()
{
    return "usage: kiv [options] [FILE... | FOLDER]\n"
           "  FILE... | FOLDER   play these files (in their folder) or this folder\n"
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

// A repeated switch overwrites its earlier value, while file names add up in open. On false,
// options keeps what the words before the bad one had set.
bool ParseCommandLine(int argc, const char* const* argv, ProgramOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        bool hasValue = false;
        if (argument.rfind("--", 0) == 0) {
            // Only words with "--" are split, so a file name containing '=' stays whole.
            // "--music=/a=b" splits at the first '=' and gives "/a=b".
            if (size_t equals = argument.find('='); equals != std::string::npos) {
                value = argument.substr(equals + 1);
                argument.resize(equals);
                hasValue = true;
            }
        }
        // Uses the text after '=' if there was one, else takes the next word and moves i past it,
        // so the loop does not read that word again as an argument.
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
            // The test above leaves one digit only, so "4" gives 4.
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
            // Of these three only --music is a folder. The typed text is copied first because
            // target is overwritten, and the message has to show what was given.
            if (&target == &options.music) {
                const std::string given = target;
                target = AbsoluteCommandLinePath(given);
                if (target.empty()) {
                    error = "--music: " + given + " names no folder";
                    return false;
                }
            }
        } else if ((argument[0] == '-' || argument[0] == '/')
            && (strcasecmp(argument.c_str() + 1, "RegServer") == 0
                || strcasecmp(argument.c_str() + 1, "UnregServer") == 0)) {
            // This test has to come before the two below: "-RegServer" would otherwise be an
            // unknown option and "/RegServer" a path to open.
            options.regServer = true;
        } else if (IsOption(argument)) {
            error = "unknown option " + argument;
            return false;
        } else {
            std::string path = AbsoluteCommandLinePath(argument);
            if (path.empty()) {
                error = argument + " names no file";
                return false;
            }
            options.open.push_back(path);
        }
    }
    // Checked after the loop, so --script and --headless may come in either order.
    if (!options.script.empty() && !options.headless) {
        error = "--script runs only with --headless";
        return false;
    }
    return true;
}

} // namespace kiv
