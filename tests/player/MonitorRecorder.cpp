/*
 * Records a PulseAudio source into memory through a threaded mainloop, whose own thread delivers
 * the data. The constructor blocks until the stream is ready or has failed, woken by the two
 * signal callbacks. From then on OnReadable appends samples on the mainloop's thread, while
 * PlayingNow and Stop take the mainloop's lock to read the clock or take the samples away. On
 * failure the stream stays null, and both calls still return.
 */
#include "MonitorRecorder.h"

#include <pulse/pulseaudio.h>

#include <cstdio>

namespace kiv::test {
namespace {

// Runs on the mainloop's thread at each state change and wakes the constructor from its wait.
void Signal(pa_context*, void* mainloop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(mainloop), 0);
}
void SignalStream(pa_stream*, void* mainloop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(mainloop), 0);
}

} // namespace

// The stream asks for fragments of 10 ms: at a rate of 48000 that is 480 samples of 2 bytes, 960
// bytes.
MonitorRecorder::MonitorRecorder(const std::string& source, int rate)
    : rate(rate)
{
    mainloop = pa_threaded_mainloop_new();
    if (!mainloop || pa_threaded_mainloop_start(mainloop) < 0)
        return;
    // The loop's thread is already running, so the context and stream may only be touched under
    // this lock.
    pa_threaded_mainloop_lock(mainloop);
    // The server is the one PULSE_SERVER names.
    context = pa_context_new(pa_threaded_mainloop_get_api(mainloop), "kiv-test-recorder");
    pa_context_set_state_callback(context, Signal, mainloop);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0) {
        pa_context_state_t state;
        // The wait gives up the lock while it sleeps, so the callbacks can run. A wake-up may be
        // for an intermediate state, hence the loop; a failed or ended context leaves it too.
        while ((state = pa_context_get_state(context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
            pa_threaded_mainloop_wait(mainloop);
        if (state == PA_CONTEXT_READY) {
            pa_sample_spec spec { PA_SAMPLE_S16LE, uint32_t(rate), 1 };
            pa_stream* made = pa_stream_new(context, "monitor", &spec, nullptr);
            pa_stream_set_state_callback(made, SignalStream, mainloop);
            pa_stream_set_read_callback(made, OnReadable, this);
            // Small fragments, and the server's timing interpolated, so that
            // PlayingNow is good to a millisecond or two.
            pa_buffer_attr attr { uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(rate / 100 * 2) };
            auto flags = pa_stream_flags_t(
                PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
            if (pa_stream_connect_record(made, source.c_str(), &attr, flags) >= 0) {
                pa_stream_state_t streamState;
                while ((streamState = pa_stream_get_state(made)) != PA_STREAM_READY && PA_STREAM_IS_GOOD(streamState))
                    pa_threaded_mainloop_wait(mainloop);
                if (streamState == PA_STREAM_READY)
                    stream = made;
            }
            if (!stream) {
                std::fprintf(
                    stderr, "MonitorRecorder: %s: %s\n", source.c_str(), pa_strerror(pa_context_errno(context)));
                // A stream that never got ready is not kept in the member, so Stop would not
                // release it.
                pa_stream_unref(made);
            }
        }
    }
    pa_threaded_mainloop_unlock(mainloop);
}

MonitorRecorder::~MonitorRecorder()
{
    // The stream has to go before the context it belongs to.
    Stop();
    if (mainloop) {
        pa_threaded_mainloop_lock(mainloop);
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        // Stopping joins the loop's thread, which needs the lock to finish, so it must be free by
        // then.
        pa_threaded_mainloop_unlock(mainloop);
        pa_threaded_mainloop_stop(mainloop);
        pa_threaded_mainloop_free(mainloop);
    }
}

void MonitorRecorder::OnReadable(pa_stream* stream, size_t, void* data)
{
    auto* self = static_cast<MonitorRecorder*>(data);
    const void* bytes = nullptr;
    size_t length = 0;
    // A peek that yields data, or a hole with a length, must be followed by a drop before the next
    // peek; a length of 0 means the buffer is empty and nothing is to be dropped.
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &bytes, &length) == 0 && length > 0) {
        const auto* values = static_cast<const int16_t*>(bytes);
        // Holes are filled in rather than skipped, so that an index in samples keeps matching the
        // stream's time.
        for (size_t i = 0; i < length / 2; ++i)
            self->samples.push_back(values ? float(values[i]) / 32768.0f : 0.0f); // a hole is silence
        pa_stream_drop(stream);
    }
}

double MonitorRecorder::PlayingNow()
{
    if (!stream)
        return 0;
    pa_threaded_mainloop_lock(mainloop);
    // A record stream's time on a monitor is the sink's: the stream time of
    // the sample being played, not of the one being mixed.
    pa_usec_t time = 0;
    // Microseconds to samples: 1500000 at a rate of 48000 gives 72000. Until the server has sent
    // timing data, the number of samples recorded so far stands in.
    double index = pa_stream_get_time(stream, &time) == 0 ? double(time) * rate / 1e6 : double(samples.size());
    pa_threaded_mainloop_unlock(mainloop);
    return index;
}

std::vector<float> MonitorRecorder::Stop()
{
    std::vector<float> recorded;
    if (!mainloop)
        return recorded;
    pa_threaded_mainloop_lock(mainloop);
    if (stream) {
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        // From here Recording is false, PlayingNow gives 0 and a second Stop, such as the
        // destructor's, skips this block.
        stream = nullptr;
    }
    // Leaves the member empty, so a later call returns no samples.
    recorded.swap(samples);
    pa_threaded_mainloop_unlock(mainloop);
    return recorded;
}

} // namespace kiv::test
