#pragma once

#include "platform/classes/WindowClasses.h"

#include <map>
#include <mutex>
#include <vector>

namespace kiv {

// In-process endpoints: a class is a name mapped to a window of this
// process; posting to it posts into the message loop.
class SimClasses final : public WindowClasses {
public:
    bool FindWindow(const std::string& className) override;
    bool PostToClass(const std::string& className, uint32_t message, WParam wParam, LParam lParam) override;
    std::unique_ptr<ClassListener> Listen(const std::string& className, uint32_t window) override;

    // Stands in for another program's window: posts to it are counted
    // instead of delivered when it has no window in this process.
    void AddForeignWindow(const std::string& className);
    struct Posted {
        std::string className;
        uint32_t message;
        WParam wParam;
        LParam lParam;
    };
    std::vector<Posted> foreignPosts;

private:
    friend class SimListener;
    std::mutex mutex;
    std::map<std::string, uint32_t> windows; // window 0: a foreign window
};

} // namespace kiv
