#pragma once

#include "platform/media/MediaEngine.h"

#include <gst/gst.h>

#include <memory>

namespace kiv {

// What playbin plays into: the sink that KIV_AUDIO_SINK describes (default
// autoaudiosink), the engine's own volume in front of it, and in front of
// that, while ReplayGain is on, the ReplayGain volume. All of it lives as
// long as the engine, so neither the volume nor the ReplayGain choice
// depends on what playbin builds anew for an item.
class GstAudioOutput {
public:
    // Null when an element is missing.
    static std::unique_ptr<GstAudioOutput> Create();
    ~GstAudioOutput();
    GstAudioOutput(const GstAudioOutput&) = delete;
    GstAudioOutput& operator=(const GstAudioOutput&) = delete;

    // The bin to set as playbin's audio sink.
    GstElement* Bin() const { return bin; }

    // On the cubic curve of the sound servers, 0..1.
    double Volume() const;
    void SetVolume(double cubic);

    // Only while nothing streams (the pipeline in READY or below): the
    // ReplayGain volume is linked in or out. preampDb is added to the tag's
    // gain; preventClipping keeps the tag's peak below full scale.
    void SetReplayGain(ReplayGainMode mode, double preampDb, bool preventClipping);

private:
    GstAudioOutput() = default;

    GstElement* bin = nullptr;
    GstPad* input = nullptr; // the bin's ghost pad
    GstElement* volume = nullptr;
    GstElement* gain = nullptr; // rgvolume; null when not installed
    GstElement* gainConvert = nullptr; // rgvolume's float out to what follows
    bool gainLinked = false;
};

} // namespace kiv
