#include "app/DebugLog.h"

#include "platform/clock/Clock.h"
#include "platform/system/ExclusiveFile.h"
#include "platform/system/System.h"

#include <cstdarg>
#include <cstdio>

namespace kiv {
namespace {

constexpr size_t MessageChars = 255; // a 256-character buffer with its terminator
constexpr size_t LineChars = 259; // a 260-character buffer with its terminator

ExclusiveFile logFile;

// Cuts to at most `limit` UTF-16 units without leaving half a surrogate pair.
void CutTo(WideString& text, size_t limit)
{
    if (text.size() <= limit)
        return;
    text.resize(limit);
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
        text.pop_back();
}

} // namespace

void OpenDebugLog()
{
    OpenDebugLogAt(ProgramFile(u"kiv.log"));
}

void OpenDebugLogAt(const WideString& path)
{
    logFile.OpenTruncated(path);
}

bool DebugLogIsOpen()
{
    return logFile.IsOpen();
}

void CloseDebugLog()
{
    if (!logFile.IsOpen())
        return;
    LogLine(u"quit");
    logFile.Flush();
    logFile.Close();
}

void LogLine(WideView text)
{
    if (!logFile.IsOpen())
        return;
    LocalTime now = GetClock().Now();
    char head[64];
    std::snprintf(head, sizeof head, "%02d:%02d:%02d \t%lld \t", now.hour, now.minute, now.second,
        static_cast<long long>(FreePhysicalMemory()));
    WideString line = Wide(head);
    // The cut falls on the text, so every line still ends with CR LF.
    WideString body(text);
    CutTo(body, LineChars - 2 > line.size() ? LineChars - 2 - line.size() : 0);
    line += body;
    line += u"\r\n";

    std::string bytes;
    bytes.reserve(line.size() * 2);
    for (char16_t c : line) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    logFile.Write(bytes.data(), bytes.size());
}

void LogMessage(const char* format, ...)
{
    if (!logFile.IsOpen())
        return;
    // 255 UTF-16 characters take at most 765 bytes of UTF-8, so this buffer
    // always holds more than the cut keeps.
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    WideString message = Wide(buffer);
    CutTo(message, MessageChars);
    LogLine(message);
}

} // namespace kiv
