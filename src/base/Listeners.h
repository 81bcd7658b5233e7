#pragma once

#include <algorithm>
#include <utility>
#include <vector>

// A producer's fan-out: the parts that want its events subscribe once, at
// wiring, and every event reaches each of them in the order they subscribed.
// Lists are filled and emptied on the main thread only.
namespace kiv {

template <class Listener> class ListenerList {
public:
    void Add(Listener* listener)
    {
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            listeners_.push_back(listener);
    }
    void Remove(Listener* listener)
    {
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    }
    void Clear() { listeners_.clear(); }
    bool Empty() const { return listeners_.empty(); }

    template <class... Params, class... Args> void Notify(void (Listener::*event)(Params...), Args&&... args) const
    {
        // A copy, so that a listener may unsubscribe while it is told.
        const std::vector<Listener*> now = listeners_;
        for (Listener* listener : now)
            (listener->*event)(args...);
    }

private:
    std::vector<Listener*> listeners_;
};

} // namespace kiv
