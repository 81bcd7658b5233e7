#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The few file calls the media readers and the album-art search make. Paths
// are the program's "/"-separated UTF-16 paths; every call that fails
// reports it in its result and never throws.
namespace kiv {

using FileHandle = int;
constexpr FileHandle InvalidFileHandle = -1;

// Read-only; other readers and writers are not shut out. Only regular files
// open: a FIFO, a device or a socket under the name (which anyone who can
// write into a music folder can plant) is refused with a log line, and the
// open itself never waits for a writer. With size, the file's size is
// stored there.
FileHandle OpenFileForReading(WideView path, int64_t* size = nullptr);
// Creates or truncates; refuses what is not a regular file, as above.
FileHandle CreateFileForWriting(WideView path);
void CloseFile(FileHandle file);

// Reads up to count bytes at offset without moving any shared position;
// returns the bytes read (fewer only at the end of the file), or -1.
int64_t ReadFileAt(FileHandle file, void* buffer, size_t count, int64_t offset);
bool WriteFile(FileHandle file, const void* data, size_t count);
// -1 when the size cannot be read.
int64_t FileSize(FileHandle file);

// True when the path names a regular file we may read (links followed).
// Never opens it, so asking about a FIFO cannot hang; anything that is not
// a regular file answers false with a log line.
bool FileOpensForReading(WideView path);
bool DeleteFile(WideView path);

// The names in a folder in the order the file system returns them,
// without "." and ".."; false when the folder cannot be read.
bool ListFolder(WideView folder, std::vector<WideString>& names);

} // namespace kiv
