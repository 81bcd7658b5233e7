/*
 * Scripted playback with no thread or timer: each call logs itself or changes a few fields, and
 * events reach the sink synchronously, inside the call that causes them. SetUrl picks the current
 * item and reports its opening, then Play, Pause, Stop and EndItem move the state through Report.
 * Duration and tags are looked up by the current url in the scripted items.
 */
#include "platform/media/sim/SimEngine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kiv {

bool SimEngine::Advise(MediaEventSink* value)
{
    sink = value;
    return sink != nullptr;
}

void SimEngine::Unadvise()
{
    sink = nullptr;
}

void SimEngine::Report(int32_t value)
{
    // Stored before the sink is called, so a sink that asks for the state from its callback gets
    // the new one.
    state = value;
    if (sink)
        sink->PlayStateChange(value);
}

void SimEngine::ReportError()
{
    errorText = "SimEngine: cannot play " + Utf8(url);
    if (sink)
        sink->MediaError();
}

const SimEngine::Item* SimEngine::CurrentItem() const
{
    auto found = items.find(url);
    return found == items.end() ? nullptr : &found->second;
}

bool SimEngine::SetUrl(const WideString& path)
{
    calls.push_back("url " + Utf8(path));
    // A refused path is logged but raises no event and leaves the current item as it was. A broken
    // one returns true and fails through MediaError.
    if (path.empty() || refused.count(path))
        return false;
    if (!continuedUrl.empty() && path == continuedUrl) {
        // Playing already: only the events of a start.
        continuedUrl.clear();
        Report(PlayStateStopped);
        if (behaviour == Behaviour::WindowsMobile6)
            Report(PlayStateBuffering);
        if (state != PlayStatePaused)
            Report(PlayStatePlaying);
        return true;
    }
    nextUrl.clear();
    continuedUrl.clear();
    url = path;
    hasItem = true;
    position = 0;
    Report(PlayStateStopped);
    const Item* item = CurrentItem();
    // A path without an item of its own follows allBroken.
    broken = item ? item->broken : allBroken;
    if (broken) {
        ReportError();
        return true;
    }
    if (behaviour == Behaviour::WindowsMobile6)
        Report(PlayStateBuffering);
    if (autoStart)
        Play();
    return true;
}

void SimEngine::SetNextUrl(const WideString& path)
{
    if (continuedUrl.empty())
        nextUrl = path;
}

void SimEngine::SetAutoStart(bool value)
{
    autoStart = value;
    calls.push_back(std::string("autostart ") + (value ? "1" : "0"));
}

void SimEngine::Play()
{
    calls.push_back("play");
    if (hasItem && !broken && state != PlayStatePlaying)
        Report(PlayStatePlaying);
}

void SimEngine::Pause()
{
    calls.push_back("pause");
    if (state == PlayStatePlaying)
        Report(PlayStatePaused);
}

void SimEngine::Stop()
{
    calls.push_back("stop");
    position = 0;
    if (hasItem)
        Report(PlayStateStopped);
}

void SimEngine::EndItem()
{
    if (!nextUrl.empty()) {
        // Set before the reports, because the sink may call SetUrl from inside them and must find
        // the continued item.
        url = continuedUrl = std::exchange(nextUrl, {});
        position = 0;
        Report(PlayStateMediaEnded);
        Report(PlayStateStopped);
        // Assigned without Report: the sink hears of playing only once SetUrl takes the item.
        state = PlayStatePlaying;
        return;
    }
    if (const Item* item = CurrentItem())
        position = item->durationSeconds;
    Report(PlayStateMediaEnded);
    Report(PlayStateStopped);
}

void SimEngine::SetCurrentPosition(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "seek %g", seconds);
    // The log keeps the value as asked, the position does not go below 0: -5 logs "seek -5" and
    // gives 0.
    calls.push_back(text);
    position = std::max(0.0, seconds);
}

double SimEngine::GetDuration()
{
    const Item* item = CurrentItem();
    return item ? item->durationSeconds : 0;
}

WideString SimEngine::GetItemInfo(const WideString& attribute)
{
    const Item* item = CurrentItem();
    if (!item)
        return {};
    if (attribute == u"Title")
        return item->title;
    if (attribute == u"Album")
        return item->album;
    if (attribute == u"Artist")
        return item->artist;
    return {};
}

void SimEngine::SetVolume(int32_t value)
{
    // Clamped before logging, so 140 appears as "volume 100".
    volume = std::clamp(value, 0, 100);
    calls.push_back("volume " + std::to_string(volume));
}

void SimEngine::SetReplayGain(ReplayGainMode mode, double preampDb, bool preventClipping)
{
    replayGainMode = mode;
    replayGainPreampDb = preampDb;
    replayGainClip = preventClipping;
}

std::string SimEngine::TakeErrorText()
{
    return std::exchange(errorText, {});
}

void SimEngine::Close()
{
    calls.push_back("close");
    hasItem = false;
    url.clear();
    // Set directly, so closing sends no event.
    state = PlayStateUndefined;
}

} // namespace kiv
