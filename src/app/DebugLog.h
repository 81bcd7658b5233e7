#pragma once

#include "base/Log.h"

// The diagnostic log file "kiv.log": UTF-16LE lines of time, free memory and
// message, each line cut to 259 characters with its CR LF kept. Opening it
// makes it the log's output.
namespace kiv {

// Opens the log afresh (emptied) before anything else runs. When the file
// cannot be had (read-only folder, another running player holds it) every
// later write goes nowhere, and the caller carries on.
void OpenDebugLog();
void OpenDebugLogAt(const WideString& path); // tests
bool DebugLogIsOpen();
// Writes "quit", flushes and closes; once, at exit.
void CloseDebugLog();

} // namespace kiv
