#include "platform/system/System.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace kiv {
namespace {

std::mutex oemMutex;
std::optional<std::string> oemOverride;

std::string ReadSmallFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(256, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    return text;
}

std::string Trimmed(std::string text)
{
    // The device tree ends its strings with NUL; sysfs ends with a newline.
    if (size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.pop_back();
    if (text.size() > 255)
        text.resize(255);
    return text;
}

} // namespace

WideString ProgramFolder()
{
    if (const char* home = std::getenv("KIV_HOME"); home && home[0]) {
        std::string folder = home;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return Wide(folder);
    }
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return u".";
    std::string exe(path, size_t(length));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return u".";
    return Wide(slash == 0 ? std::string("/") : exe.substr(0, slash));
}

WideString ProgramFile(WideView name)
{
    WideString folder = ProgramFolder();
    if (folder.empty() || folder.back() != u'/')
        folder += u'/';
    return folder + WideString(name);
}

std::string OemInfo()
{
    {
        std::lock_guard lock(oemMutex);
        if (oemOverride)
            return *oemOverride;
    }
    std::string model = Trimmed(ReadSmallFile("/proc/device-tree/model"));
    if (!model.empty())
        return model;
    return Trimmed(ReadSmallFile("/sys/class/dmi/id/product_name"));
}

void SetOemInfo(std::optional<std::string> oem)
{
    std::lock_guard lock(oemMutex);
    oemOverride = std::move(oem);
}

int64_t FreePhysicalMemory()
{
    // Read with stdio, not streams: this runs for every log line.
    FILE* file = std::fopen("/proc/meminfo", "re");
    if (!file)
        return 0;
    char line[128];
    int64_t available = 0;
    while (std::fgets(line, sizeof line, file)) {
        long long kb = 0;
        if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) {
            available = int64_t(kb) * 1024;
            break;
        }
    }
    std::fclose(file);
    return available;
}

} // namespace kiv
