#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the output watcher knows of the sound server: every sink with the
// port it plays through, and which sinks carry the program's own streams.
// Each report says, in words for the log, whether the program's output went
// away with it ("" when not). Not thread-safe: the watcher's thread owns it.
namespace kiv {

class OutputTracker {
public:
    struct Port {
        std::string name;
        bool unavailable = false; // the server says nothing is plugged in
    };

    // A sink appeared or changed: its name, its active port ("" for none)
    // and all its ports.
    std::string SinkChanged(
        uint32_t sink, const std::string& name, const std::string& activePort, const std::vector<Port>& ports);
    std::string SinkRemoved(uint32_t sink);
    // One of the program's own streams plays on a sink (again, or now).
    void StreamOn(uint32_t stream, uint32_t sink) { streams[stream] = sink; }
    void StreamGone(uint32_t stream) { streams.erase(stream); }
    void Clear();

private:
    struct Sink {
        std::string name;
        std::string activePort;
        bool activePortUnavailable = false;
    };

    bool CarriesOurStream(uint32_t sink) const;

    std::map<uint32_t, Sink> sinks;
    std::map<uint32_t, uint32_t> streams; // our stream -> its sink
};

} // namespace kiv
