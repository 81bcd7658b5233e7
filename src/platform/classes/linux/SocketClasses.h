#pragma once

#include "platform/classes/WindowClasses.h"

namespace kiv {

// The folder that holds the class sockets: $XDG_RUNTIME_DIR/kiv (both made
// with mode 0700 when missing), or without XDG_RUNTIME_DIR
// /run/user/<uid>/kiv when that folder of ours exists, else a folder made
// by mkdtemp (/tmp/kiv-<uid>-XXXXXX) whose name is recorded in the
// configuration folder ("runtime-folder"), since a fixed name in /tmp can
// be taken by another user first. Refused ("", a log line and a line on
// stderr) when it is not a real folder owned by us, since then someone
// else could plant or read our sockets.
std::string ClassSocketFolder(bool create);
// The socket path of a class, or "" when the name cannot be one (empty,
// holds "/", starts with ".", or makes the path too long).
std::string ClassSocketPath(const std::string& className, bool createFolder);

class SocketClasses final : public WindowClasses {
public:
    bool FindWindow(const std::string& className) override;
    bool PostToClass(const std::string& className, uint32_t message, WParam wParam, LParam lParam) override;
    std::unique_ptr<ClassListener> Listen(const std::string& className, uint32_t window) override;
};

} // namespace kiv
