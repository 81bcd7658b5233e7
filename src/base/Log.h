#pragma once

#include "base/Text.h"

// The diagnostic log's call surface, usable from every layer. Where the lines
// end up (the "kiv.log" file with its time and free-memory columns) is the
// program's business: start-up opens the file and hands it over as the
// output. Until then, and after it closes, every line goes nowhere.
namespace kiv {

class LogOutput {
public:
    virtual ~LogOutput() = default;
    // One finished message; the output adds its own columns and line end.
    virtual void WriteLine(WideView text) = 0;
};

// nullptr: lines go nowhere.
void SetLogOutput(LogOutput* output);
bool LogIsOpen();

// The "DebugOn" setting, handed down by the settings store when it loads.
void SetDebugLogging(bool on);
bool DebugLoggingOn();

// printf conventions, with "%s" taking UTF-8 (use Utf8() on wide texts).
// The message is cut to 255 UTF-16 characters.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, but only while "DebugOn" is set: the trace that a user turns on.
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line as it stands.
void LogLine(WideView text);

} // namespace kiv
