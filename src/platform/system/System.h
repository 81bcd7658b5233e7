#pragma once

#include "base/Text.h"

#include <cstdint>
#include <optional>
#include <string>

// Facts about the machine and the program's place on it.
namespace kiv {

// The folder of the program's read-only data (gfx/, lang.ini, kiv.png):
// $KIV_HOME when set; else the executable's own folder when it holds gfx/
// (a build tree); else ../share/kiv beside the executable's folder (an
// installed prefix, wherever it was moved); else the executable's folder.
// No trailing "/".
WideString ProgramFolder();
// ProgramFolder() + "/" + name.
WideString ProgramFile(WideView name);

// Where the program writes what the phone kept in its program folder: the
// log goes to the state folder ($XDG_STATE_HOME/kiv, ~/.local/state/kiv),
// the cover pictures taken from tags to the cache folder ($XDG_CACHE_HOME/kiv,
// ~/.cache/kiv). A writable $KIV_HOME holds everything itself. The folder
// is made (0700) when missing; a folder that cannot be made is still
// returned, and the writes there then fail as any other write would.
WideString StateFile(WideView name);
WideString CacheFile(WideView name);

// The device's model name, the phone's OEM information string:
// /proc/device-tree/model, else /sys/class/dmi/id/product_name, else "".
// At most 255 bytes, trailing NULs and white space removed.
std::string OemInfo();
// Tests and the headless driver pretend to be another device; nullopt
// restores the real answer.
void SetOemInfo(std::optional<std::string> oem);

// Free physical memory in bytes: MemAvailable from /proc/meminfo (0 when
// unknown).
int64_t FreePhysicalMemory();

} // namespace kiv
