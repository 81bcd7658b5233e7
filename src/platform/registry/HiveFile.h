#pragma once

#include <string>

// Reading and replacing a hive's file. The replace is atomic: the new text
// goes to "<file>.tmp", is synced, renamed over the file, and the folder is
// synced, so a crash or power cut leaves either the old or the new file.
namespace kiv {

enum class HiveFileState { Read, Missing, Unreadable, TooLarge };

// A settings file this large is not ours.
inline constexpr long long MaxHiveFileBytes = 4 << 20;

// Removes a "<file>.tmp" left by an interrupted replace first. Only a
// regular file is read (a FIFO there must not hang the start-up); when
// Unreadable, error holds the errno.
HiveFileState ReadHiveFile(const std::string& path, std::string* text, int* error = nullptr);

// Gives 0 or the errno of the step that failed. With stopBeforeRename the
// temporary file is written and synced and left in place, as a crash
// between write and rename would leave it (ECANCELED).
int ReplaceHiveFile(const std::string& path, const std::string& text, bool stopBeforeRename);

// Moves a damaged file aside as "<file>.bad" (or ".bad.1" ... when that
// exists), never replacing anything; gives the new name or "".
std::string SetHiveFileAside(const std::string& path);

} // namespace kiv
