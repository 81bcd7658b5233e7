#pragma once

#include "base/Listeners.h"

// What the status code tells the screens: the clock's text changed, so the
// next tick has something new to show.
namespace kiv {

class StatusListener {
public:
    virtual ~StatusListener() = default;
    virtual void OnClockTextChanged() { }
};

extern ListenerList<StatusListener> statusListeners;

} // namespace kiv
