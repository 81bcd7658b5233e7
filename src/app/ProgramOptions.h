#pragma once

#include <string>
#include <vector>

namespace kiv {

// What the command line asked for. The phone's program took no arguments;
// these choose the Linux stand-ins (display, engine) and a music folder.
struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullScreen = false;
    bool regServer = false; // "RegServer" / "UnregServer": end at once
    int displayWidth = 480;
    int displayHeight = 640;
    bool displayGiven = false;
    int rotation = 0;
    bool rotationGiven = false;
    std::string music; // --music: the folder the library starts from, made absolute
    // Files or a folder named after the options (a file manager's "open
    // with", the .desktop entry's %U), made absolute; file:// URIs decoded.
    std::vector<std::string> open;
    std::string script; // --script: drive a headless run from this file
    std::string engine; // --engine: the media engine to create
};

// The options of this run, filled by the entry before anything else.
ProgramOptions& GetProgramOptions();

// Reads argv. False, with the reason, for a switch whose value is missing
// or wrong and for an option it does not know. Paths (--music and the
// files or folder to open) are made absolute here, once, against the
// working folder; "~" and "~/" stand for $HOME.
bool ParseCommandLine(int argc, const char* const* argv, ProgramOptions& options, std::string& error);

const char* UsageText();

// A path or file:// URI from the command line as an absolute path without
// "." or ".." steps or doubled "/"; "" when it cannot be one (a URI of
// another scheme or host, no working folder).
std::string AbsoluteCommandLinePath(const std::string& text);

// What the files or folder to open mean for this run: the folder the
// library starts from and the track to start in it ("" for none). The
// first name decides; a file plays in its own folder.
struct OpenRequest {
    std::string folder;
    std::string track;
};
OpenRequest ResolveOpenRequest(const std::vector<std::string>& names);

} // namespace kiv
