#pragma once

// The diagnostic log "kiv.log" in the program folder: UTF-16LE lines of
// time, free memory and message. Most call sites write only when "DebugOn"
// is set and test settings.debugOn themselves before calling.
namespace kiv {

// printf conventions, with "%s" taking UTF-8 (use Utf8() on wide texts).
// The message is cut to 255 UTF-16 characters, the line to 259.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kiv
