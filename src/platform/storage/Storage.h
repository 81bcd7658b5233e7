#pragma once

#include "base/Text.h"

#include <string>
#include <vector>

// Where the program's files live on this machine, and the few file calls
// whose platform semantics the program relies on.
namespace kiv {

// "$XDG_CONFIG_HOME/kiv" (default "~/.config/kiv"), UTF-8, not created.
std::string GetConfigFolder();
// The device's application-data folder: "$XDG_DATA_HOME" (default
// "~/.local/share").
WideString GetAppDataFolder();
// The system's music folder: the first mounted removable medium that holds
// music, else the xdg-user-dirs music folder, else "~/Music".
WideString GetMusicFolder();

// True when something that is not a folder has the name; never opens it.
bool FileExists(WideView path);
// Renames without ever replacing an existing target.
bool MoveFile(WideView from, WideView to);

// For tests and the headless driver: fixed answers instead of the
// machine's (empty = ask the machine again).
void SetAppDataFolderOverride(WideView folder);
void SetMusicFolderOverride(WideView folder);
// The folders whose mounted media are searched for music; by default
// "/media/$USER" and "/run/media/$USER".
void SetRemovableMediaRoots(const std::vector<std::string>& roots);
void ResetRemovableMediaRoots();

} // namespace kiv
