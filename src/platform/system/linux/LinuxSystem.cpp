/*
 * Finds the program's folders, the device model and the free memory from environment variables,
 * /proc and /sys. ProgramFolder only looks for read-only data, while StateFile and CacheFile share
 * UserFolder, which also creates the folder it picks. KIV_HOME comes first in both searches, but
 * for writing it must also be writable. The OEM override is the only stored state; the other
 * answers are worked out anew on each call.
 */
#include "platform/system/System.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace kiv {
namespace {

// Guards oemOverride, which OemInfo may read while another thread sets it.
std::mutex oemMutex;
std::optional<std::string> oemOverride;

std::string ReadSmallFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(256, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets the stream's fail state, yet gcount still tells how many
    // bytes arrived.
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

// An empty variable counts as unset. Trailing slashes go, so "/data/kiv//" gives "/data/kiv", but
// "/" stays.
std::string KivHome()
{
    const char* home = std::getenv("KIV_HOME");
    if (!home || !home[0])
        return {};
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ExecutableFolder()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    // readlink does not end the text with a NUL, so the length has to be passed along.
    std::string exe(path, size_t(length));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

// Makes every missing folder of an absolute path, the new ones 0700.
void MakeFolders(const std::string& path)
{
    // Starting at 1 skips the root. "/a/b" makes "/a" first, then the whole path once no further
    // slash is found. A folder that exists is no error.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string step = path.substr(0, slash);
        if (mkdir(step.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
    }
}

// $KIV_HOME when the program may write there; else $VARIABLE/kiv (an
// absolute $VARIABLE only, as the base directory rules say), else
// $HOME/fallback/kiv.
std::string UserFolder(const char* variable, const char* fallback)
{
    // Making files in a folder takes both write and search permission.
    if (std::string home = KivHome(); !home.empty() && access(home.c_str(), W_OK | X_OK) == 0)
        return home;
    std::string folder;
    if (const char* base = std::getenv(variable); base && base[0] == '/') {
        folder = base;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        // The password database is asked only when HOME is missing or not absolute.
        folder = std::string(home) + "/" + fallback;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
        folder = std::string(user->pw_dir) + "/" + fallback;
    } else {
        return {}; // nowhere of our own: the writes fail and say so
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += "/kiv";
    MakeFolders(folder);
    return folder;
}

} // namespace

WideString ProgramFolder()
{
    if (std::string home = KivHome(); !home.empty())
        return Wide(home);
    std::string exe = ExecutableFolder();
    if (exe.empty())
        return u".";
    if (IsFolder(exe + "/gfx"))
        return Wide(exe);
    // Steps up one level: "/opt/x/bin" gives "/opt/x" and thus "/opt/x/share/kiv". For "/bin" the
    // prefix is empty, which leads to "/share/kiv".
    size_t slash = exe.rfind('/');
    std::string prefix = slash == std::string::npos || slash == 0 ? std::string() : exe.substr(0, slash);
    if (IsFolder(prefix + "/share/kiv"))
        return Wide(prefix + "/share/kiv");
    return Wide(exe);
}

WideString ProgramFile(WideView name)
{
    WideString folder = ProgramFolder();
    // The root folder already ends in a slash and must not get a second one.
    if (folder.empty() || folder.back() != u'/')
        folder += u'/';
    return folder + WideString(name);
}

WideString StateFile(WideView name)
{
    std::string folder = UserFolder("XDG_STATE_HOME", ".local/state");
    // Without a folder the result is empty, not the bare name, which would land in the current
    // directory.
    return folder.empty() ? WideString() : Wide(folder + "/") + WideString(name);
}

WideString CacheFile(WideView name)
{
    std::string folder = UserFolder("XDG_CACHE_HOME", ".cache");
    return folder.empty() ? WideString() : Wide(folder + "/") + WideString(name);
}

std::string OemInfo()
{
    {
        // The lock ends with this block, before any file is read.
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
        // The result is 1 only on the matching line. The figure is in units of 1024 bytes, so 2048
        // kB gives 2097152.
        if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) {
            available = int64_t(kb) * 1024;
            break;
        }
    }
    std::fclose(file);
    return available;
}

} // namespace kiv
