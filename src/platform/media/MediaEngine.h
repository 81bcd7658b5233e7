#pragma once

#include "base/Text.h"

#include <cstdint>
#include <memory>

namespace kiv {

// The player's play states, numbered as the phone's media player numbered
// them; the host reacts to 1, 2, 3, 6 and 8 only.
enum PlayState : int32_t {
    PlayStateUndefined = 0,
    PlayStateStopped = 1,
    PlayStatePaused = 2,
    PlayStatePlaying = 3,
    PlayStateBuffering = 6,
    PlayStateMediaEnded = 8,
};

// Where an engine reports what happens to the media. May be called on any
// thread; an implementation must do no more than record and post.
class MediaEventSink {
public:
    virtual ~MediaEventSink() = default;
    virtual void PlayStateChange(int32_t state) = 0;
    // The current item cannot be played (missing, undecodable, no decoder).
    virtual void MediaError() = 0;
};

// How ReplayGain tags adjust the loudness: not at all, by the track's gain,
// or by the album's (the track's where the album has none).
enum class ReplayGainMode : uint8_t { Off, Track, Album };

// A media player that takes one file at a time. It plays, pauses and stops
// on request, reads and sets the position in seconds, knows the current
// item's duration and its "Title", "Album" and "Artist" attributes, keeps a
// volume of 0..100 and reports its play states and errors to one sink.
class MediaEngine {
public:
    virtual ~MediaEngine() = default;

    // A line for the log naming the engine and its version.
    virtual WideString VersionInfo() = 0;

    // One sink at a time; after Unadvise returns, the sink is not called
    // again, so it may be destroyed.
    virtual bool Advise(MediaEventSink* sink) = 0;
    virtual void Unadvise() = 0;

    // Makes the path the current item and opens it. False when the path is
    // refused outright (it cannot name a file); a file that then turns out
    // to be unplayable is reported as a media error.
    virtual bool SetUrl(const WideString& path) = 0;
    // The item to go on with, without a gap, when the current one plays to
    // its end; empty: none. Once it has started, the end of the current
    // item is reported as usual (8, then 1), and a SetUrl with its path
    // takes it as the current item without opening it again: 1, 6 and,
    // while playing, 3 are reported as for a new start. Every SetUrl that
    // opens an item forgets it.
    virtual void SetNextUrl(const WideString& path) = 0;
    // With auto-start on, SetUrl also starts playing.
    virtual void SetAutoStart(bool autoStart) = 0;
    virtual int32_t GetPlayState() = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual double GetCurrentPosition() = 0;
    virtual void SetCurrentPosition(double seconds) = 0;

    // The current playlist holds the current item, or nothing before the
    // first SetUrl.
    virtual int32_t GetPlaylistCount() = 0;
    // Of the current item; 0 and "" while unknown.
    virtual double GetDuration() = 0;
    virtual WideString GetItemInfo(const WideString& attribute) = 0;

    // 0..100 on the cubic curve the sound servers use: 50 is a linear
    // gain of 0.125.
    virtual int32_t GetVolume() = 0;
    virtual void SetVolume(int32_t volume) = 0; // clamped to 0..100

    // Applies from the next item on. preampDb is added to the tag's gain;
    // preventClipping limits the gain so that the tag's peak stays below
    // full scale.
    virtual void SetReplayGain(ReplayGainMode mode, double preampDb, bool preventClipping) = 0;

    // What went wrong with the current item, for the log; empties it.
    virtual std::string TakeErrorText() = 0;

    // Lets go of the current item; the engine can be destroyed afterwards.
    virtual void Close() = 0;
};

// Creates the engine that the name selects: "playbin" (GStreamer) or "sim"
// (the scriptable engine of the tests). Null for an unknown name or an
// engine that cannot start. (playbin3 is left out on purpose: GStreamer
// 1.22's aborts the whole process on an assertion after a few broken files
// in a row.)
std::unique_ptr<MediaEngine> CreateMediaEngine(const WideString& name);

} // namespace kiv
