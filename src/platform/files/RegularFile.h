#pragma once

#include <string>

// The one way the platform layer opens a file that somebody else named: a
// track, a cover picture, lang.ini, a skin picture, the settings and the
// log. A FIFO under such a name would block open() until a writer comes, a
// device could block or never end a read, and opening some devices has side
// effects of its own, so the name is looked at first and only a regular
// file is opened, without waiting, and checked again once open.
namespace kiv {

// flags as for open(2) (O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, ...; O_CLOEXEC
// and O_NOCTTY are added). The descriptor comes back blocking again. -1 with
// errno set when refused; what is not a regular file leaves a log line that
// names the path and what it is, and sets errno to EINVAL.
int OpenRegularFile(const std::string& path, int flags, int mode = 0644);

// What stat(2) says a non-regular file is, for log lines ("a FIFO", ...).
const char* FileKindText(unsigned mode);

} // namespace kiv
