#include "platform/media/linux/GstAudioOutput.h"

#include "base/Log.h"

#include <gst/audio/streamvolume.h>

#include <cstdlib>

namespace kiv {
namespace {

GstElement* CreateSink()
{
    const char* description = std::getenv("KIV_AUDIO_SINK");
    if (!description || !*description)
        description = "autoaudiosink";
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
    if (error) {
        LogMessage("GstEngine: audio sink \"%s\": %s", description, error->message);
        g_clear_error(&error);
        if (sink)
            gst_object_unref(sink);
        sink = gst_element_factory_make("autoaudiosink", nullptr);
    }
    return sink;
}

} // namespace

// The engine's own volume: playbin would otherwise hand its volume to a
// sink that has one (pulsesink sets the sound server's stream volume), and
// such a sink makes a new stream for the next item, which the server starts
// at full volume: the second track played at 100 whatever the slider said.
// The ReplayGain volume was playbin's audio filter, which playbin 1.22 keeps
// once it has built the audio chain, whatever it is told later.
std::unique_ptr<GstAudioOutput> GstAudioOutput::Create()
{
    std::unique_ptr<GstAudioOutput> output(new GstAudioOutput());
    output->bin = GST_ELEMENT(gst_object_ref_sink(gst_bin_new("kiv-audio-output")));
    output->volume = gst_element_factory_make("volume", "kiv-volume");
    GstElement* sink = CreateSink();
    if (!output->volume || !sink) {
        LogMessage("GstEngine: no volume or audio sink element");
        if (output->volume)
            gst_object_unref(gst_object_ref_sink(output->volume));
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        output->volume = nullptr;
        return nullptr;
    }
    gst_bin_add_many(GST_BIN(output->bin), output->volume, sink, nullptr);
    gst_element_link(output->volume, sink);
    output->gain = gst_element_factory_make("rgvolume", "kiv-gain");
    output->gainConvert = gst_element_factory_make("audioconvert", "kiv-gain-convert");
    if (output->gain && output->gainConvert) {
        gst_bin_add_many(GST_BIN(output->bin), output->gain, output->gainConvert, nullptr);
        gst_element_link(output->gain, output->gainConvert);
    } else {
        LogMessage("GstEngine: no ReplayGain (rgvolume or audioconvert missing)");
        for (GstElement** element : { &output->gain, &output->gainConvert }) {
            if (*element)
                gst_object_unref(gst_object_ref_sink(*element));
            *element = nullptr;
        }
    }
    GstPad* target = gst_element_get_static_pad(output->volume, "sink");
    output->input = gst_ghost_pad_new("sink", target);
    gst_object_unref(target);
    gst_element_add_pad(output->bin, output->input);
    return output;
}

GstAudioOutput::~GstAudioOutput()
{
    if (bin) {
        gst_element_set_state(bin, GST_STATE_NULL);
        gst_object_unref(bin);
    }
}

double GstAudioOutput::Volume() const
{
    return gst_stream_volume_get_volume(GST_STREAM_VOLUME(volume), GST_STREAM_VOLUME_FORMAT_CUBIC);
}

void GstAudioOutput::SetVolume(double cubic)
{
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(volume), GST_STREAM_VOLUME_FORMAT_CUBIC, cubic);
}

void GstAudioOutput::SetReplayGain(ReplayGainMode mode, double preampDb, bool preventClipping)
{
    if (!gain) {
        if (mode != ReplayGainMode::Off)
            LogMessage("GstEngine: ReplayGain is off: rgvolume is not installed");
        return;
    }
    const bool on = mode != ReplayGainMode::Off;
    // Headroom is how far over full scale the peak may go: none keeps the
    // tag's peak below clipping, 60 dB never limits.
    g_object_set(gain, "album-mode", mode == ReplayGainMode::Album, "pre-amp", preampDb, "headroom",
        preventClipping ? 0.0 : 60.0, nullptr);
    if (on == gainLinked)
        return;
    // volume's input is either the bin's or the ReplayGain volume's output:
    // let go of the one before taking the other.
    if (!on)
        gst_element_unlink(gainConvert, volume);
    GstPad* target = gst_element_get_static_pad(on ? gain : volume, "sink");
    gst_ghost_pad_set_target(GST_GHOST_PAD(input), target);
    gst_object_unref(target);
    if (on && !gst_element_link(gainConvert, volume))
        LogMessage("GstEngine: ReplayGain cannot be linked");
    gainLinked = on;
}

} // namespace kiv
