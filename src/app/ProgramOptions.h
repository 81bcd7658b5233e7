#pragma once

#include <string>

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
    std::string music; // --music: the folder the library starts from
    std::string script; // --script: drive a headless run from this file
    std::string engine; // --engine: the media engine to create
};

// The options of this run, filled by the entry before anything else.
ProgramOptions& GetProgramOptions();

// Reads argv. False, with the reason, for a switch whose value is missing
// or wrong; anything it does not know is ignored, as the phone ignored it.
bool ParseCommandLine(int argc, const char* const* argv, ProgramOptions& options, std::string& error);

const char* UsageText();

} // namespace kiv
