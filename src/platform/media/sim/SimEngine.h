#pragma once

#include "platform/media/MediaEngine.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kiv {

// A media engine that plays nothing and reports its events at once, in the
// order one of the two phone players reported them:
//   Windows Mobile 6: SetUrl gives 1 and, the file opened, 6; Play 3;
//     Pause 2; Stop 1; the end of the item 8 then 1.
//   Windows Mobile 5: SetUrl gives 1; Play 3; Pause 2; Stop 1; the end of
//     the item 8 then 1. No buffering event.
// Tests script it: which paths are refused or broken, what each item
// reports, where the position is, when an item ends.
class SimEngine final : public MediaEngine {
public:
    enum class Behaviour { WindowsMobile5, WindowsMobile6 };

    struct Item {
        double durationSeconds = 0;
        WideString title, album, artist;
        bool broken = false; // gives a media error when opened
    };

    explicit SimEngine(Behaviour behaviour = Behaviour::WindowsMobile6)
        : behaviour(behaviour)
    {
    }

    void SetBehaviour(Behaviour value) { behaviour = value; }
    void RefusePath(const WideString& path) { refused.insert(path); }
    void SetItem(const WideString& path, Item item) { items[path] = std::move(item); }
    // Every path not given its own item is broken.
    void SetAllBroken(bool value) { allBroken = value; }
    // Moves the position as playing would.
    void SetPosition(double seconds) { position = seconds; }
    // The current item has played to its end; with a next item queued, that
    // one goes on at once, as a gapless player would.
    void EndItem();
    // Reports a play state as if the player had changed to it.
    void Report(int32_t state);
    void ReportError();

    // Every call made on the engine, in order: "url PATH", "play", "pause",
    // "stop", "seek 95", "volume 40", "autostart 0", "close".
    std::vector<std::string> calls;
    WideString url;
    // Kept apart from calls: the item queued by SetNextUrl, the one that
    // went on without a gap and SetUrl has not taken yet, and the
    // ReplayGain choice.
    WideString nextUrl;
    WideString continuedUrl;
    ReplayGainMode replayGainMode = ReplayGainMode::Off;
    double replayGainPreampDb = 0;
    bool replayGainClip = true;

    WideString VersionInfo() override { return u"sim 1.0"; }
    bool Advise(MediaEventSink* value) override;
    void Unadvise() override;
    bool SetUrl(const WideString& path) override;
    void SetNextUrl(const WideString& path) override;
    void SetAutoStart(bool value) override;
    int32_t GetPlayState() override { return state; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    double GetCurrentPosition() override { return position; }
    void SetCurrentPosition(double seconds) override;
    int32_t GetPlaylistCount() override { return hasItem ? 1 : 0; }
    double GetDuration() override;
    WideString GetItemInfo(const WideString& attribute) override;
    int32_t GetVolume() override { return volume; }
    void SetVolume(int32_t value) override;
    void SetReplayGain(ReplayGainMode mode, double preampDb, bool preventClipping) override;
    std::string TakeErrorText() override;
    void Close() override;

private:
    const Item* CurrentItem() const;

    Behaviour behaviour;
    MediaEventSink* sink = nullptr;
    std::set<WideString> refused;
    std::map<WideString, Item> items;
    bool allBroken = false;
    bool hasItem = false;
    bool broken = false;
    bool autoStart = true;
    int32_t state = PlayStateUndefined;
    double position = 0;
    int32_t volume = 50;
    std::string errorText;
};

} // namespace kiv
