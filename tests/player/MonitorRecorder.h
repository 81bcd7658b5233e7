#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace kiv::test {

// Records a sound server's source (a null sink's monitor) as mono 16-bit
// samples, and tells which recorded sample the server is playing at this
// moment. A monitor hears a sample when the sink mixes it, which is the
// sink's latency before it is played: PlayingNow takes that into account,
// so that a position can be held against what is audible.
class MonitorRecorder {
public:
    MonitorRecorder(const std::string& source, int rate);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // False when the server or the source could not be reached.
    bool Recording() const { return stream != nullptr; }
    // The index, in the recording, of the sample being played now; may lie
    // beyond what has been recorded so far, never by more than the sink's
    // latency.
    double PlayingNow();
    // Ends the recording and hands it over, scaled to -1..1.
    std::vector<float> Stop();

private:
    static void OnReadable(pa_stream* stream, size_t bytes, void* self);

    int rate;
    pa_threaded_mainloop* mainloop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::vector<float> samples; // under the mainloop's lock
};

} // namespace kiv::test
