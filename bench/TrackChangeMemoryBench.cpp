#include "EngineMemory.h"
#include "Ratio.h"

#include "platform/media/MediaEngine.h"

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace kiv::bench {
namespace {

namespace fs = std::filesystem;
using engine_memory::ResidentKb;
using engine_memory::WriteWav;

// Resident memory over many track changes, each a new start as a tap or a
// skip makes it: the real engine beside a plain playbin loop that takes the
// pipeline down to NULL for every track, as GStreamer's own examples do.
// Each side runs in a child of its own, so neither counts the other's heap.
// The "time" of each case is the growth in bytes per change after the
// warm-up (shown as µs); the counter "trimmed" is the same once malloc has
// handed its free pages back, which tells a leak from a fragmented heap.
// KIV_BENCH_TRACK_CHANGES sets the number of changes.

class Events final : public MediaEventSink {
public:
    void PlayStateChange(int32_t state) override
    {
        std::lock_guard lock(mutex);
        playing = playing || state == PlayStatePlaying;
        changed.notify_all();
    }
    void MediaError() override
    {
        std::lock_guard lock(mutex);
        failed = true;
        changed.notify_all();
    }
    bool WaitForPlaying()
    {
        std::unique_lock lock(mutex);
        bool seen = changed.wait_for(lock, std::chrono::seconds(10), [&] { return playing || failed; }) && playing;
        playing = failed = false;
        return seen;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool playing = false, failed = false;
};

// What the resident memory grew by per change after the first tenth of the
// changes, as it stands and once malloc has trimmed its heap; NaN when the
// loop could not play.
struct Growth {
    double bytes = std::nan("");
    double trimmed = std::nan("");
};

Growth GrowthSince(long warm, int changes)
{
    const double counted = changes - changes / 10;
    Growth growth;
    growth.bytes = double(ResidentKb() - warm) * 1024.0 / counted;
    malloc_trim(0);
    growth.trimmed = double(ResidentKb() - warm) * 1024.0 / counted;
    return growth;
}

// One side's loop, in the child.
using Loop = Growth (*)(const std::vector<std::string>& paths, int changes);

Growth KivEngineLoop(const std::vector<std::string>& paths, int changes)
{
    setenv("KIV_AUDIO_SINK", "fakesink sync=false", 1);
    auto engine = CreateMediaEngine(u"playbin");
    if (!engine)
        return {};
    Events events;
    engine->Advise(&events);
    engine->SetAutoStart(false);
    long warm = 0;
    for (int i = 0; i < changes; ++i) {
        engine->SetUrl(Wide(paths[size_t(i) % paths.size()]));
        engine->Play();
        if (!events.WaitForPlaying())
            return {};
        if (i == changes / 10)
            warm = ResidentKb();
    }
    Growth growth = GrowthSince(warm, changes);
    engine->Unadvise();
    engine->Close();
    return growth;
}

Growth PlaybinLoop(const std::vector<std::string>& paths, int changes)
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return {};
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink)
        return {};
    // Audio only, and playbin's own volume in software, as a plain
    // player has it.
    g_object_set(sink, "sync", FALSE, nullptr);
    g_object_set(playbin, "flags", 0x2 | 0x10, "audio-sink", sink, nullptr);
    GstBus* bus = gst_element_get_bus(playbin);
    long warm = 0;
    for (int i = 0; i < changes; ++i) {
        gst_element_set_state(playbin, GST_STATE_NULL);
        gchar* uri = gst_filename_to_uri(paths[size_t(i) % paths.size()].c_str(), nullptr);
        g_object_set(playbin, "uri", uri, nullptr);
        g_free(uri);
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        bool playing = false;
        while (!playing) {
            GstMessage* message = gst_bus_timed_pop_filtered(
                bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_STATE_CHANGED | GST_MESSAGE_ERROR));
            if (!message || GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                if (message)
                    gst_message_unref(message);
                return {};
            }
            GstState newState;
            gst_message_parse_state_changed(message, nullptr, &newState, nullptr);
            playing = GST_MESSAGE_SRC(message) == GST_OBJECT(playbin) && newState == GST_STATE_PLAYING;
            gst_message_unref(message);
        }
        if (i == changes / 10)
            warm = ResidentKb();
    }
    Growth growth = GrowthSince(warm, changes);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(playbin);
    return growth;
}

// Runs the loop in a child and reads its result through a pipe.
Growth InChild(Loop loop, const std::vector<std::string>& paths, int changes)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        Growth result = loop(paths, changes);
        ssize_t written = write(ends[1], &result, sizeof result);
        _exit(written == sizeof result ? 0 : 1);
    }
    close(ends[1]);
    Growth result;
    if (pid < 0 || read(ends[0], &result, sizeof result) != sizeof result)
        result = {};
    close(ends[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return result;
}

struct MemoryPair {
    Growth kiv, playbin;
    int changes = 0;
};

const MemoryPair& Pair()
{
    static const MemoryPair pair = [] {
        MemoryPair measured;
        const char* text = std::getenv("KIV_BENCH_TRACK_CHANGES");
        measured.changes = text && std::atoi(text) >= 20 ? std::atoi(text) : 2000;
        const fs::path folder = fs::temp_directory_path() / ("kiv-bench-changes-" + std::to_string(getpid()));
        fs::create_directories(folder);
        std::vector<std::string> paths = { (folder / "a.wav").string(), (folder / "b.wav").string() };
        for (const std::string& path : paths)
            WriteWav(path, 44100);
        measured.kiv = InChild(KivEngineLoop, paths, measured.changes);
        measured.playbin = InChild(PlaybinLoop, paths, measured.changes);
        fs::remove_all(folder);
        return measured;
    }();
    return pair;
}

void Report(benchmark::State& state, const Growth& growth)
{
    if (std::isnan(growth.bytes)) {
        state.SkipWithError("the loop could not play (GStreamer, playbin, fakesink)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(std::max(growth.bytes, 1.0) * 1e-6); // 1 byte shown as 1 µs
    state.counters["bytes_per_change"] = growth.bytes;
    state.counters["trimmed"] = growth.trimmed;
    state.counters["changes"] = Pair().changes;
}

// The real engine: a new start per change, on the pipeline it keeps up.
void BM_TrackChangeMemory(benchmark::State& state)
{
    Report(state, Pair().kiv);
}
BENCHMARK(BM_TrackChangeMemory)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMicrosecond);

// A plain playbin loop, down to NULL for every track.
void BM_PlaybinNullMemory(benchmark::State& state)
{
    Report(state, Pair().playbin);
}
BENCHMARK(BM_PlaybinNullMemory)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMicrosecond);

} // namespace

KIV_RATIO(trackChangeMemory, "track-change-rss/playbin-null", "BM_TrackChangeMemory/iterations:1/manual_time",
    "BM_PlaybinNullMemory/iterations:1/manual_time");

} // namespace kiv::bench
