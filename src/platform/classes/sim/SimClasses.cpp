/*
 * Keeps class names in a mutex-guarded map from name to window number. Listen enters a name and
 * hands out a listener whose destructor takes it out again, so the SimClasses object must outlive
 * its listeners. Posting looks the name up and goes to the message loop, or into foreignPosts when
 * the window is 0.
 */
#include "platform/classes/sim/SimClasses.h"

#include "platform/window/MessageLoop.h"

namespace kiv {

class SimListener final : public ClassListener {
public:
    SimListener(SimClasses& classes, std::string className)
        : classes(classes)
        , className(std::move(className))
    {
    }
    ~SimListener() override
    {
        std::lock_guard lock(classes.mutex);
        classes.windows.erase(className);
    }

private:
    SimClasses& classes;
    std::string className;
};

bool SimClasses::FindWindow(const std::string& className)
{
    std::lock_guard lock(mutex);
    return windows.count(className) != 0;
}

bool SimClasses::PostToClass(const std::string& className, uint32_t message, WParam wParam, LParam lParam)
{
    std::unique_lock lock(mutex);
    auto found = windows.find(className);
    if (found == windows.end())
        return false;
    if (found->second == 0) {
        foreignPosts.push_back({ className, message, wParam, lParam });
        return true;
    }
    uint32_t window = found->second;
    // Unlocked first, so the message loop's code never runs with the map locked.
    lock.unlock();
    PostMessage(window, message, wParam, lParam);
    return true;
}

std::unique_ptr<ClassListener> SimClasses::Listen(const std::string& className, uint32_t window)
{
    std::lock_guard lock(mutex);
    // A name already present, a foreign one included, keeps its entry and the caller gets null.
    if (windows.count(className))
        return nullptr;
    windows[className] = window;
    return std::make_unique<SimListener>(*this, className);
}

void SimClasses::AddForeignWindow(const std::string& className)
{
    std::lock_guard lock(mutex);
    windows[className] = 0;
}

} // namespace kiv
