#include "app/DebugLog.h"

#include "platform/clock/Clock.h"
#include "platform/system/ExclusiveFile.h"
#include "platform/system/System.h"

#include <cstdio>

namespace kiv {
namespace {

constexpr size_t LineChars = 259; // a 260-character buffer with its terminator

// One line: "hh:mm:ss \t<free memory> \t<text>\r\n", in one write.
class DebugLogFile final : public LogOutput {
public:
    ExclusiveFile file;

    void WriteLine(WideView text) override
    {
        if (!file.IsOpen())
            return;
        LocalTime now = GetClock().Now();
        char head[64];
        std::snprintf(head, sizeof head, "%02d:%02d:%02d \t%lld \t", now.hour, now.minute, now.second,
            static_cast<long long>(FreePhysicalMemory()));
        WideString line = Wide(head);
        // The cut falls on the text, so every line still ends with CR LF.
        WideString body(text);
        CutUtf16(body, LineChars - 2 > line.size() ? LineChars - 2 - line.size() : 0);
        line += body;
        line += u"\r\n";

        std::string bytes;
        bytes.reserve(line.size() * 2);
        for (char16_t c : line) {
            bytes.push_back(char(c & 0xFF));
            bytes.push_back(char(c >> 8));
        }
        file.Write(bytes.data(), bytes.size());
    }
};

DebugLogFile logFile;

} // namespace

void OpenDebugLog()
{
    OpenDebugLogAt(StateFile(u"kiv.log"));
}

void OpenDebugLogAt(const WideString& path)
{
    SetLogOutput(nullptr);
    logFile.file.OpenTruncated(path);
    if (logFile.file.IsOpen())
        SetLogOutput(&logFile);
}

bool DebugLogIsOpen()
{
    return logFile.file.IsOpen();
}

void CloseDebugLog()
{
    if (!logFile.file.IsOpen())
        return;
    LogLine(u"quit");
    SetLogOutput(nullptr);
    logFile.file.Flush();
    logFile.file.Close();
}

} // namespace kiv
