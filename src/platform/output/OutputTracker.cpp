#include "platform/output/OutputTracker.h"

namespace kiv {

std::string OutputTracker::SinkChanged(
    uint32_t index, const std::string& name, const std::string& activePort, const std::vector<Port>& ports)
{
    std::string lost;
    auto known = sinks.find(index);
    if (known != sinks.end() && !known->second.activePort.empty() && !known->second.activePortUnavailable
        && CarriesOurStream(index)) {
        // The port played through until now, wherever the server has
        // switched the sink since (to the loudspeaker, usually).
        for (const Port& port : ports) {
            if (port.name == known->second.activePort && port.unavailable) {
                lost = "the port " + port.name + " of " + name + " became unavailable";
                break;
            }
        }
    }
    Sink& sink = sinks[index];
    sink.name = name;
    sink.activePort = activePort;
    sink.activePortUnavailable = false;
    for (const Port& port : ports) {
        if (port.name == activePort)
            sink.activePortUnavailable = port.unavailable;
    }
    return lost;
}

std::string OutputTracker::SinkRemoved(uint32_t index)
{
    // The server moves the streams away before it says the sink is gone,
    // but the watcher learns of the move only after this report: the
    // streams still name the old sink here.
    auto sink = sinks.find(index);
    std::string lost;
    if (CarriesOurStream(index))
        lost = "the sink " + (sink != sinks.end() ? sink->second.name : std::to_string(index)) + " went away";
    if (sink != sinks.end())
        sinks.erase(sink);
    return lost;
}

void OutputTracker::Clear()
{
    sinks.clear();
    streams.clear();
}

bool OutputTracker::CarriesOurStream(uint32_t sink) const
{
    for (const auto& [stream, on] : streams) {
        if (on == sink)
            return true;
    }
    return false;
}

} // namespace kiv
