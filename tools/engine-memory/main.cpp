// kiv-engine-memory: starts track after track on the real GStreamer engine
// and prints its resident memory, to show that a track change costs none.
//
//   kiv-engine-memory [CHANGES] [restart|gapless]
//
// "restart" opens every track anew, as a tap or a skip does; "gapless" lets
// the engine go on by itself with the queued track, as an album plays. The
// audio goes to a fake sink (KIV_AUDIO_SINK overrides it).

#include "EngineMemory.h"

#include "platform/media/MediaEngine.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using kiv::engine_memory::ResidentKb;
using kiv::engine_memory::WriteWav;

class Events final : public kiv::MediaEventSink {
public:
    void PlayStateChange(int32_t state) override
    {
        std::lock_guard lock(mutex);
        states.push_back(state);
        changed.notify_all();
    }
    void MediaError() override { PlayStateChange(-1); }

    // Waits for a state and forgets everything before it.
    bool WaitFor(int32_t state)
    {
        std::unique_lock lock(mutex);
        bool seen = changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (int32_t s : states)
                if (s == state || s == -1)
                    return true;
            return false;
        });
        states.clear();
        return seen;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int32_t> states;
};

} // namespace

int main(int argc, char** argv)
{
    int changes = argc > 1 ? std::atoi(argv[1]) : 5000;
    bool gapless = argc > 2 && std::string(argv[2]) == "gapless";
    setenv("KIV_AUDIO_SINK", gapless ? "fakesink sync=true" : "fakesink sync=false", 0);
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kiv-engine-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::u16string paths[] = { kiv::Wide((folder / "a.wav").string()), kiv::Wide((folder / "b.wav").string()) };
    // Gapless changes take as long as the track plays: keep them short.
    WriteWav(kiv::Utf8(paths[0]), gapless ? 2205 : 44100);
    WriteWav(kiv::Utf8(paths[1]), gapless ? 2205 : 44100);

    auto engine = kiv::CreateMediaEngine(u"playbin");
    if (!engine) {
        std::fprintf(stderr, "kiv-engine-memory: no engine\n");
        return 1;
    }
    Events events;
    engine->Advise(&events);
    engine->SetAutoStart(false);
    long warm = 0;
    int failed = 0;
    auto started = std::chrono::steady_clock::now();
    engine->SetUrl(paths[0]);
    engine->Play();
    failed += !events.WaitFor(kiv::PlayStatePlaying);
    for (int i = 1; i <= changes; ++i) {
        const std::u16string& path = paths[i % 2];
        if (gapless) {
            // As the host does: queue the next, take it when it has started.
            engine->SetNextUrl(path);
            if (!events.WaitFor(kiv::PlayStateMediaEnded)) {
                ++failed;
                continue;
            }
            engine->SetUrl(path);
            engine->Play();
            failed += !events.WaitFor(kiv::PlayStatePlaying);
        } else {
            engine->SetUrl(path);
            engine->Play();
            failed += !events.WaitFor(kiv::PlayStatePlaying);
        }
        if (i == changes / 10)
            warm = ResidentKb();
        if (i % (changes / 10 > 0 ? changes / 10 : 1) == 0)
            std::printf("changes %5d  rss %ld KB\n", i, ResidentKb());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    long end = ResidentKb();
    std::printf("%s: %d changes in %.1f s, %d missed; rss after warm-up %ld KB, at the end %ld KB, growth %ld KB\n",
        gapless ? "gapless" : "restart", changes, seconds, failed, warm, end, end - warm);
    engine->Unadvise();
    engine->Close();
    engine.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
