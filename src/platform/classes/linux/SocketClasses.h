#pragma once

#include "platform/classes/WindowClasses.h"

namespace kiv {

// The folder that holds the class sockets: $XDG_RUNTIME_DIR/kiv, or, with
// no usable XDG_RUNTIME_DIR, /tmp/kiv-<uid>. Made with mode 0700 when
// missing; refused ("" and a log line) when it is not a real folder owned
// by us, since then someone else could plant or read our sockets.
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
