#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace kiv {
namespace {

constexpr size_t MessageChars = 255; // a 256-character buffer with its terminator

std::atomic<LogOutput*> output { nullptr };
std::atomic<bool> debugLogging { false };

void LogFormatted(const char* format, va_list arguments)
{
    // 255 UTF-16 characters take at most 765 bytes of UTF-8, so this buffer
    // always holds more than the cut keeps.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    WideString message = Wide(buffer);
    CutUtf16(message, MessageChars);
    LogLine(message);
}

} // namespace

void SetLogOutput(LogOutput* to)
{
    output.store(to);
}

bool LogIsOpen()
{
    return output.load() != nullptr;
}

void SetDebugLogging(bool on)
{
    debugLogging.store(on);
}

bool DebugLoggingOn()
{
    return debugLogging.load();
}

void LogLine(WideView text)
{
    if (LogOutput* to = output.load())
        to->WriteLine(text);
}

void LogMessage(const char* format, ...)
{
    if (!LogIsOpen())
        return;
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(format, arguments);
    va_end(arguments);
}

void LogDebug(const char* format, ...)
{
    if (!LogIsOpen() || !DebugLoggingOn())
        return;
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(format, arguments);
    va_end(arguments);
}

} // namespace kiv
