#pragma once

#include "platform/Text.h"

// The diagnostic log "kiv.log" in the program folder: UTF-16LE lines of
// time, free memory and message. Most call sites write only when "DebugOn"
// is set and test settings.debugOn themselves before calling.
namespace kiv {

// Opens the log afresh (emptied) before anything else runs. When the file
// cannot be had (read-only folder, another running player holds it) every
// later write goes nowhere, and the caller carries on.
void OpenDebugLog();
void OpenDebugLogAt(const WideString& path); // tests
bool DebugLogIsOpen();
// Writes "quit", flushes and closes; once, at exit.
void CloseDebugLog();

// printf conventions, with "%s" taking UTF-8 (use Utf8() on wide texts).
// The message is cut to 255 UTF-16 characters, the line to 259.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line: "hh:mm:ss \t<free memory> \t<text>\r\n", in one write.
void LogLine(WideView text);

} // namespace kiv
