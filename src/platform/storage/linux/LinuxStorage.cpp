/*
 * Works out the config, data and music folders from test overrides, environment variables and
 * mounted media, and offers a file check and a move that never replaces its target. The folder
 * getters look at the override first and fall back step by step to a path under the home folder;
 * they neither create the result nor, for the fallbacks, check that it exists. The music folder
 * takes the longest path: removable media, then the xdg-user-dirs setting, then "Music" at home.
 * The overrides are the only shared state and sit behind one mutex.
 */
#include "platform/storage/Storage.h"

#include "platform/files/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

namespace {

// The mutex guards all the other fields. The getters hold it just long enough to copy a value, not
// during disk access.
struct Overrides {
    std::mutex mutex;
    WideString appData, music;
    bool customRoots = false;
    std::vector<std::string> roots;
};

Overrides& GetOverrides()
{
    static Overrides overrides;
    return overrides;
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Falls back to the root folder, so callers can append to the result without testing for empty.
std::string HomeFolder()
{
    std::string home = Env("HOME");
    return home.empty() ? "/" : home;
}

bool IsMusicName(const char* name)
{
    size_t n = std::strlen(name);
    // Five is the shortest full name, as in "a.mp3"; a bare ".mp3" has four characters and fails.
    if (n < 5 || name[n - 4] != '.')
        return false;
    const char* ext = name + n - 3;
    return !strcasecmp(ext, "mp3") || !strcasecmp(ext, "mp2") || !strcasecmp(ext, "wma") || !strcasecmp(ext, "wav");
}

// A bounded look: a card holds music when a track turns up within a few
// levels. Symbolic links are never followed, so a link loop cannot trap it.
bool HoldsMusic(const std::string& folder, int depth, int* budget)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    // Subfolders wait until this folder has been read and closed: a track at this level wins
    // first, and the recursion holds one open directory at a time.
    std::vector<std::string> subfolders;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        // The budget is shared by the whole recursion and counts every entry read, hidden ones and
        // "." included.
        if (--*budget < 0)
            break;
        if (entry->d_name[0] == '.')
            continue;
        std::string path = folder + "/" + entry->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode) && IsMusicName(entry->d_name)) {
            found = true;
            break;
        }
        if (S_ISDIR(st.st_mode) && depth > 0)
            subfolders.push_back(path);
    }
    closedir(dir);
    // readdir has no fixed order; sorting makes the search order, and so what a limited budget
    // reaches, repeatable.
    std::sort(subfolders.begin(), subfolders.end());
    for (size_t i = 0; !found && i < subfolders.size() && *budget > 0; ++i)
        found = HoldsMusic(subfolders[i], depth - 1, budget);
    return found;
}

std::vector<std::string> MediaRoots()
{
    Overrides& o = GetOverrides();
    {
        std::lock_guard lock(o.mutex);
        if (o.customRoots)
            return o.roots;
    }
    std::string user = Env("USER");
    // The name becomes one path component, so a "/" or ".." in it would lead out of the media
    // folders.
    if (user.empty() || user.find('/') != std::string::npos || user == "..")
        return {};
    return { "/media/" + user, "/run/media/" + user };
}

std::string RemovableMusicFolder()
{
    for (const std::string& root : MediaRoots()) {
        struct stat rootStat;
        if (stat(root.c_str(), &rootStat) != 0)
            continue;
        DIR* dir = opendir(root.c_str());
        if (!dir)
            continue;
        std::vector<std::string> media;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                media.push_back(root + "/" + entry->d_name);
        }
        closedir(dir);
        // Sorted, so with two music cards in one root the same one is picked each time.
        std::sort(media.begin(), media.end());
        for (const std::string& medium : media) {
            struct stat st;
            // Only a mounted medium counts: its own device, not a folder
            // someone left behind in /media.
            if (lstat(medium.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev == rootStat.st_dev)
                continue;
            // Each medium gets its own 4000 entries. Depth 3 means three folder levels below the
            // medium: a/b/c/x.mp3 is found, a track one level deeper is not.
            int budget = 4000;
            if (HoldsMusic(medium, 3, &budget))
                return medium;
        }
    }
    return {};
}

// XDG_MUSIC_DIR from the environment or from xdg-user-dirs' file.
std::string XdgMusicFolder()
{
    std::string home = HomeFolder();
    std::string value = Env("XDG_MUSIC_DIR");
    if (value.empty()) {
        std::string config = Env("XDG_CONFIG_HOME");
        if (config.empty() || config[0] != '/')
            config = home + "/.config";
        int fd = OpenRegularFile(config + "/user-dirs.dirs", O_RDONLY);
        if (FILE* f = fd >= 0 ? fdopen(fd, "r") : nullptr) {
            char line[1024];
            while (std::fgets(line, sizeof line, f)) {
                std::string s(line);
                if (s.rfind("XDG_MUSIC_DIR=\"", 0) != 0)
                    continue;
                // 15 is the length of the prefix with its opening quote, so the text from there to
                // the next quote is the value. The loop reads on, and a later entry replaces an
                // earlier one.
                size_t close = s.find('"', 15);
                if (close != std::string::npos)
                    value = s.substr(15, close - 15);
            }
            std::fclose(f);
        }
    }
    // Swaps the five characters of "$HOME" for the real folder: "$HOME/Tunes" with /home/u becomes
    // /home/u/Tunes.
    if (value.rfind("$HOME", 0) == 0)
        value = home + value.substr(5);
    // Must come before the comparison with the home folder, or "$HOME/" would not be recognised as
    // equal to it.
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    // xdg-user-dirs points a disabled folder at the home folder itself.
    if (value.empty() || value[0] != '/' || value == home)
        return {};
    return value;
}

} // namespace

std::string GetConfigFolder()
{
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = HomeFolder() + "/.config";
    return config + "/kiv";
}

WideString GetAppDataFolder()
{
    {
        Overrides& o = GetOverrides();
        std::lock_guard lock(o.mutex);
        if (!o.appData.empty())
            return o.appData;
    }
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/')
        data = HomeFolder() + "/.local/share";
    return Wide(data);
}

WideString GetMusicFolder()
{
    {
        Overrides& o = GetOverrides();
        std::lock_guard lock(o.mutex);
        if (!o.music.empty())
            return o.music;
    }
    // Media are searched again on each call, so the answer follows cards that come and go.
    std::string folder = RemovableMusicFolder();
    if (folder.empty())
        folder = XdgMusicFolder();
    if (folder.empty())
        folder = HomeFolder() + "/Music";
    return Wide(folder);
}

bool FileExists(WideView path)
{
    // Looked at, never opened: asking about a FIFO must not hang.
    struct stat info;
    // stat follows symbolic links: a link to a file counts as existing, a dangling one does not.
    return ::stat(Utf8(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool MoveFile(WideView from, WideView to)
{
    std::string source = Utf8(from), target = Utf8(to);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean the flag or the call is not supported. Others, such as an existing
    // target, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link cannot replace either.
    if (link(source.c_str(), target.c_str()) != 0)
        return false;
    // Both names exist at this point. If the old one cannot be removed, the new one is taken away
    // again, so a failed move leaves the source in place.
    if (unlink(source.c_str()) != 0) {
        unlink(target.c_str());
        return false;
    }
    return true;
}

void SetAppDataFolderOverride(WideView folder)
{
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    o.appData = WideString(folder);
}

void SetMusicFolderOverride(WideView folder)
{
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    o.music = WideString(folder);
}

void SetRemovableMediaRoots(const std::vector<std::string>& roots)
{
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    // A flag of its own, so that an empty list means "search nowhere" and not "use the defaults".
    o.customRoots = true;
    o.roots = roots;
}

void ResetRemovableMediaRoots()
{
    Overrides& o = GetOverrides();
    std::lock_guard lock(o.mutex);
    o.customRoots = false;
    o.roots.clear();
}

} // namespace kiv
