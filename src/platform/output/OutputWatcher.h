#pragma once

#include <string>

// Where the player's sound goes, as the sound server reports it: the one
// thing the player wants to know is that the output it was playing through
// went away (headphones pulled, a Bluetooth headset dropped), because the
// sound server then moves the music to the loudspeaker.
//
// On Linux (PulseOutputWatcher) that is PulseAudio's introspection, which
// PipeWire serves as well: the sink the program's own stream plays on is
// removed, or the port that sink was playing through becomes unavailable.
// Without a sound server the watcher logs once and reports nothing.
namespace kiv {

class OutputListener {
public:
    virtual ~OutputListener() = default;
    // On the watcher's own thread: record and post, no more. `why` says
    // what happened, for the log.
    virtual void OnOutputLost(const std::string& why) = 0;
};

class OutputWatcher {
public:
    virtual ~OutputWatcher() = default;

    // Set once, before Start.
    virtual void SetListener(OutputListener* listener) = 0;
    // Start returns at once; watching goes on until Stop, which returns
    // once no more reports can come.
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

OutputWatcher& GetOutputWatcher();
void SetOutputWatcher(OutputWatcher* watcher); // nullptr restores the Linux one

} // namespace kiv
