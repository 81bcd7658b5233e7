#pragma once

#include "platform/registry/RegTree.h"

#include <string>
#include <string_view>
#include <vector>

// The hive files: the text form of regedit's export format, in UTF-8.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Norvel\KIV]
//   "LastFolder"="/home/user/Music"
//   "MusicVolume"=dword:00000050
//   "OffLCD"=hex(4):19
//
// Texts that the quoted form cannot carry exactly (control characters, no
// terminator, odd lengths) are written as hex(1), so every value reads back
// byte for byte as it was stored.
namespace kiv {

struct RegFileHive {
    std::string rootName; // "HKEY_CURRENT_USER"
    RegNode* root;
};

std::string FormatRegFile(const std::vector<RegFileHive>& hives);

// Fills the given roots. Strict: a line it does not understand fails the
// whole file, with a reason "line N: ...", so that a damaged file is never
// half taken.
bool ParseRegFile(std::string_view text, const std::vector<RegFileHive>& hives, std::string* error);

} // namespace kiv
