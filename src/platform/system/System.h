#pragma once

#include "base/Text.h"

#include <cstdint>
#include <optional>
#include <string>

// Facts about the machine and the program's place on it.
namespace kiv {

// The folder that holds the program's files (gfx/, lang.ini, kiv.log):
// $KIV_HOME when set, else the folder of the running executable. No
// trailing "/".
WideString ProgramFolder();
// ProgramFolder() + "/" + name.
WideString ProgramFile(WideView name);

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
