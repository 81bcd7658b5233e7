#include "platform/media/linux/GstEngine.h"

#include "base/Log.h"
#include "platform/media/linux/GstAudioOutput.h"

#include <gst/gst.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace kiv {
namespace {

// playbin's GstPlayFlags (not in a public header): audio only. The volume
// is the engine's own (GstAudioOutput), not playbin's.
constexpr guint PlayFlagAudio = 0x2;

// How far behind the pipeline's clock the sinks play. A file pipeline has
// no latency of its own, so after a seek or a new start its first sample
// is due the moment it arrives; but the sound server has already mixed
// the next few milliseconds of the stream (its sink latency), and a server
// that cannot take them back (PipeWire; PulseAudio without rewinds) drops
// that much of the new sound's head: a seek to 30.5 s was heard from 30.504
// to 30.522 s. With this margin above the servers' usual sink latency the
// first sample is written where the server has not mixed yet. The position
// query leaves the latency out, so the position stays what is heard.
constexpr GstClockTime OutputLatency = 50 * GST_MSECOND;

// Control messages that the engine puts on its own bus, so that they are
// seen in order with what the pipeline posts.
constexpr const char* NewItemMark = "kiv-new-item";
constexpr const char* ClosedMark = "kiv-closed";
constexpr const char* StoppedMark = "kiv-stopped";
constexpr const char* WakeMark = "kiv-wake";
// The item that followed without a gap became the current one.
constexpr const char* ContinuedMark = "kiv-continued";

bool InitGStreamer()
{
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error);
        if (!ready) {
            LogMessage("GstEngine: cannot start GStreamer: %s", error ? error->message : "?");
            g_clear_error(&error);
        }
    });
    return ready;
}

// A path the engine can hand to GStreamer at all: absolute, within the
// phone's path length, and, when it exists, a regular file: opening a named
// pipe would block the main thread for as long as nobody writes to it. A
// file that is missing or broken is still taken; it fails later, as a media
// error, like any unplayable file.
bool IsPlayablePath(const WideString& path)
{
    if (path.empty() || path[0] != u'/' || path.size() > 259 || path.find(u'\0') != WideString::npos)
        return false;
    struct stat info { };
    return stat(Utf8(path).c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

class GstEngine final : public MediaEngine {
public:
    GstEngine(GstElement* playbin, std::unique_ptr<GstAudioOutput> output, std::string elementName)
        : pipeline(playbin)
        , output(std::move(output))
        , bus(gst_element_get_bus(playbin))
        , elementName(std::move(elementName))
    {
        busThread = std::thread([this] { BusLoop(); });
        aboutToFinishId = g_signal_connect(pipeline, "about-to-finish", G_CALLBACK(OnAboutToFinish), this);
    }

    ~GstEngine() override
    {
        Unadvise();
        g_signal_handler_disconnect(pipeline, aboutToFinishId);
        quitting = true;
        PostMark(WakeMark);
        busThread.join();
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(bus);
        gst_object_unref(pipeline);
        output.reset();
        if (tags)
            gst_tag_list_unref(tags);
        if (nextTags)
            gst_tag_list_unref(nextTags);
    }

    WideString VersionInfo() override
    {
        gchar* version = gst_version_string();
        WideString text = Wide(std::string(version) + " " + elementName);
        g_free(version);
        return text;
    }

    bool Advise(MediaEventSink* value) override
    {
        std::lock_guard lock(sinkMutex);
        sink = value;
        return sink != nullptr;
    }

    void Unadvise() override
    {
        std::lock_guard lock(sinkMutex);
        sink = nullptr;
    }

    bool SetUrl(const WideString& path) override
    {
        if (!IsPlayablePath(path))
            return false;
        if (TakeContinued(path)) {
            uint32_t item = ++itemNumber;
            hasItem = true;
            PostMark(ContinuedMark, item);
            return true;
        }
        GError* error = nullptr;
        gchar* uri = gst_filename_to_uri(Utf8(path).c_str(), &error);
        if (!uri) {
            LogMessage("GstEngine: no URI for %s: %s", Utf8(path).c_str(), error ? error->message : "?");
            g_clear_error(&error);
            return false;
        }
        LetGoOfItem(NewItemMark);
        g_object_set(pipeline, "uri", uri, nullptr);
        g_free(uri);
        hasItem = true;
        GstState target = autoStart ? GST_STATE_PLAYING : GST_STATE_PAUSED;
        requested = target;
        gst_element_set_state(pipeline, target);
        return true;
    }

    void SetNextUrl(const WideString& path) override
    {
        std::string uri;
        if (!path.empty() && IsPlayablePath(path)) {
            if (gchar* text = gst_filename_to_uri(Utf8(path).c_str(), nullptr)) {
                uri = text;
                g_free(text);
            }
        }
        std::lock_guard lock(nextMutex);
        // Between about-to-finish and the host taking the new item, the
        // host's idea of the current item is a step behind: what it would
        // queue now is the item already on its way.
        if (switchPending || !continuedPath.empty())
            return;
        nextUri = uri;
        nextPath = uri.empty() ? WideString() : path;
    }

    void SetAutoStart(bool value) override { autoStart = value; }
    int32_t GetPlayState() override { return playState; }

    void Play() override
    {
        if (!hasItem)
            return;
        requested = GST_STATE_PLAYING;
        if (atEnd.exchange(false)) {
            // Played out: start again from the beginning, as a stopped
            // player would.
            gst_element_set_state(pipeline, GST_STATE_READY);
            lastPosition = 0;
        }
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
    }

    void Pause() override
    {
        if (!hasItem)
            return;
        requested = GST_STATE_PAUSED;
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
    }

    void Stop() override
    {
        if (!hasItem)
            return;
        requested = GST_STATE_READY;
        gst_element_set_state(pipeline, GST_STATE_READY);
        atEnd = false;
        lastPosition = 0;
        PostMark(StoppedMark);
    }

    double GetCurrentPosition() override
    {
        gint64 position = 0;
        // Until a seek has landed the pipeline may still answer with where
        // it was: the target is the truth by then.
        // A seek whose end never came (an element that swallowed it) must
        // not hold the position for good.
        if (seekInFlight
            && std::chrono::steady_clock::now().time_since_epoch().count() - seekStarted
                < std::chrono::steady_clock::duration(std::chrono::seconds(2)).count())
            return lastPosition;
        if (hasItem && gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) && position >= 0)
            lastPosition = double(position) / GST_SECOND;
        return lastPosition;
    }

    void SetCurrentPosition(double seconds) override
    {
        if (!hasItem || !std::isfinite(seconds))
            return;
        seconds = std::max(0.0, seconds);
        atEnd = false;
        // Marked before the seek: its ASYNC_DONE can reach the bus thread
        // before Seek returns.
        lastPosition = seconds;
        seekStarted = std::chrono::steady_clock::now().time_since_epoch().count();
        seekInFlight = true;
        if (Seek(seconds))
            return;
        seekInFlight = false;
        // Not prerolled yet (or stopped): the seek waits for the preroll.
        pendingSeek = seconds;
    }

    int32_t GetPlaylistCount() override { return hasItem ? 1 : 0; }

    double GetDuration() override
    {
        gint64 duration = 0;
        if (hasItem && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0)
            return double(duration) / GST_SECOND;
        return 0;
    }

    WideString GetItemInfo(const WideString& attribute) override
    {
        const char* tag = attribute == u"Title" ? GST_TAG_TITLE
            : attribute == u"Album"             ? GST_TAG_ALBUM
            : attribute == u"Artist"            ? GST_TAG_ARTIST
                                                : nullptr;
        std::lock_guard lock(tagMutex);
        gchar* text = nullptr;
        if (!tag || !tags || !gst_tag_list_get_string(tags, tag, &text))
            return {};
        WideString value = Wide(text ? text : "");
        g_free(text);
        return value;
    }

    int32_t GetVolume() override { return int32_t(std::lround(output->Volume() * 100)); }

    // The sound servers' sliders are cubic: half way is -18 dB, which
    // sounds like half as loud; a linear gain of 0.5 would barely change.
    void SetVolume(int32_t value) override { output->SetVolume(std::clamp(value, 0, 100) / 100.0); }

    void SetReplayGain(ReplayGainMode mode, double preampDb, bool preventClipping) override
    {
        replayGainMode = mode;
        replayGainPreampDb = std::isfinite(preampDb) ? std::clamp(preampDb, -60.0, 60.0) : 0.0;
        replayGainClip = preventClipping;
        replayGainChanged = true;
    }

    // The file of the item playing (with gapless starts, not always the last
    // one set), so that an error line says which file failed.
    std::string PlayingFile()
    {
        gchar* uri = nullptr;
        g_object_get(pipeline, "current-uri", &uri, nullptr);
        if (!uri)
            return "(no file)";
        gchar* file = g_filename_from_uri(uri, nullptr, nullptr);
        std::string name = file ? file : uri;
        g_free(file);
        g_free(uri);
        return name;
    }

    std::string TakeErrorText() override
    {
        std::lock_guard lock(errorMutex);
        return std::exchange(errorText, {});
    }

    void Close() override
    {
        LetGoOfItem(ClosedMark);
        hasItem = false;
    }

private:
    // Stops the pipeline and marks everything it has posted so far as
    // stale: an end or error of the old item must not count for the next.
    // The bus thread takes messages as current again once it sees the mark
    // of the newest item; a mark that a flush below drops is made good by
    // the next one, since only the newest counts.
    void LetGoOfItem(const char* mark)
    {
        uint32_t item = ++itemNumber;
        // Down to READY, which keeps the audio chain for the next item.
        // Only after a failure down to NULL: an item that failed can leave
        // playbin's elements half set up, and only NULL resets them all.
        // Not every time: GStreamer 1.22's playsink leaks a volume element
        // with every audio chain that NULL takes down (its pads and caps
        // with it), some 4 KB a track change. NULL also drops what is still
        // on the bus; READY again so that the mark gets through.
        requested = GST_STATE_READY;
        {
            // about-to-finish runs on a streaming thread; once this is
            // cleared it queues nothing more for the item let go of.
            std::lock_guard lock(nextMutex);
            nextUri.clear();
            nextPath.clear();
            queuedPath.clear();
            continuedPath.clear();
        }
        if (brokenItem.exchange(false))
            gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_element_set_state(pipeline, GST_STATE_READY);
        if (replayGainChanged) {
            // Nothing streams in READY: the output may be relinked.
            replayGainChanged = false;
            output->SetReplayGain(replayGainMode, replayGainPreampDb, replayGainClip);
        }
        {
            std::lock_guard lock(tagMutex);
            if (tags)
                gst_tag_list_unref(tags);
            tags = nullptr;
            if (nextTags)
                gst_tag_list_unref(nextTags);
            nextTags = nullptr;
            collectingNextTags = false;
        }
        switchPending = false;
        atEnd = false;
        pendingSeek = -1;
        seekInFlight = false;
        lastPosition = 0;
        PostMark(mark, item);
    }

    // Main thread: whether path is the item that followed without a gap
    // and has not been taken as the current one yet.
    bool TakeContinued(const WideString& path)
    {
        std::lock_guard lock(nextMutex);
        if (continuedPath.empty() || continuedPath != path)
            return false;
        continuedPath.clear();
        return true;
    }

    // On a streaming thread, while the current item's last data is on its
    // way: the next item goes on the same pipeline, so the sink never
    // runs dry.
    static void OnAboutToFinish(GstElement* playbin, gpointer data)
    {
        auto* self = static_cast<GstEngine*>(data);
        std::lock_guard lock(self->nextMutex);
        if (self->nextUri.empty())
            return;
        g_object_set(playbin, "uri", self->nextUri.c_str(), nullptr);
        self->queuedPath = self->nextPath;
        self->nextUri.clear();
        self->nextPath.clear();
        {
            std::lock_guard tagLock(self->tagMutex);
            self->collectingNextTags = true;
        }
        self->switchPending = true;
    }

    // Bus thread: the queued item's first data has reached the sink.
    void ContinueWithQueued()
    {
        {
            std::lock_guard lock(nextMutex);
            continuedPath = queuedPath;
            queuedPath.clear();
        }
        {
            std::lock_guard lock(tagMutex);
            if (tags)
                gst_tag_list_unref(tags);
            tags = std::exchange(nextTags, nullptr);
            collectingNextTags = false;
        }
        lastPosition = 0;
        seekInFlight = false;
        Report(PlayStateMediaEnded);
        Report(PlayStateStopped);
    }

    bool Seek(double seconds)
    {
        return gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), gint64(seconds * GST_SECOND));
    }

    void PostMark(const char* name, uint32_t item = 0)
    {
        GstStructure* mark = gst_structure_new(name, "item", G_TYPE_UINT, guint(item), nullptr);
        gst_bus_post(bus, gst_message_new_application(nullptr, mark));
    }

    // Sleeps until the pipeline posts; the destructor's wake mark ends it
    // (it is posted while the bus is not flushing, so it always arrives).
    void BusLoop()
    {
        while (!quitting) {
            GstMessage* message = gst_bus_timed_pop(bus, GST_CLOCK_TIME_NONE);
            if (!message)
                continue;
            HandleMessage(message);
            gst_message_unref(message);
        }
    }

    // Runs on the bus thread: turns what the pipeline did into the play
    // states the phone's player reported.
    void HandleMessage(GstMessage* message)
    {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION) {
            const GstStructure* mark = gst_message_get_structure(message);
            const char* name = gst_structure_get_name(mark);
            if (!std::strcmp(name, NewItemMark) || !std::strcmp(name, ClosedMark)) {
                guint item = 0;
                gst_structure_get_uint(mark, "item", &item);
                busItemNumber = item;
                if (item != itemNumber)
                    return; // another item came since; its own mark follows
                prerollPending = !std::strcmp(name, NewItemMark);
                errorReported = false;
                if (prerollPending)
                    Report(PlayStateStopped);
            } else if (!std::strcmp(name, ContinuedMark)) {
                guint item = 0;
                gst_structure_get_uint(mark, "item", &item);
                busItemNumber = item;
                if (item != itemNumber)
                    return;
                // What a new start would report; it is playing already.
                errorReported = false;
                prerollPending = true;
                Report(PlayStateStopped);
                ReportPrerolled();
                if (requested == GST_STATE_PLAYING)
                    Report(PlayStatePlaying);
            } else if (!std::strcmp(name, StoppedMark)) {
                Report(PlayStateStopped);
            }
            return;
        }
        // Even a stale error: it may come from elements the next item would
        // use as they are.
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            brokenItem = true;
        if (busItemNumber != itemNumber)
            return;
        bool fromPipeline = GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_TAG: {
            GstTagList* list = nullptr;
            gst_message_parse_tag(message, &list);
            std::lock_guard lock(tagMutex);
            // Once the next item is queued, what its elements find is its own.
            GstTagList*& target = collectingNextTags ? nextTags : tags;
            if (!target) {
                target = list;
            } else {
                GstTagList* merged = gst_tag_list_merge(target, list, GST_TAG_MERGE_KEEP);
                gst_tag_list_unref(target);
                gst_tag_list_unref(list);
                target = merged;
            }
            break;
        }
        case GST_MESSAGE_STREAM_START:
            if (fromPipeline && switchPending.exchange(false))
                ContinueWithQueued();
            break;
        case GST_MESSAGE_ASYNC_DONE:
            if (!fromPipeline)
                break;
            seekInFlight = false;
            if (double seconds = pendingSeek.exchange(-1); seconds >= 0) {
                lastPosition = seconds;
                seekInFlight = Seek(seconds);
                seekStarted = std::chrono::steady_clock::now().time_since_epoch().count();
            }
            ReportPrerolled();
            break;
        case GST_MESSAGE_STATE_CHANGED: {
            if (!fromPipeline)
                break;
            GstState oldState, newState;
            gst_message_parse_state_changed(message, &oldState, &newState, nullptr);
            if (newState == GST_STATE_PLAYING && oldState != GST_STATE_PLAYING) {
                ReportPrerolled();
                if (lastReported != PlayStatePlaying)
                    Report(PlayStatePlaying);
            } else if (newState == GST_STATE_PAUSED && oldState == GST_STATE_PLAYING && requested == GST_STATE_PAUSED
                && lastReported == PlayStatePlaying) {
                Report(PlayStatePaused);
            }
            break;
        }
        case GST_MESSAGE_EOS:
            atEnd = true;
            Report(PlayStateMediaEnded);
            Report(PlayStateStopped);
            break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* details = nullptr;
            gst_message_parse_error(message, &error, &details);
            {
                std::lock_guard lock(errorMutex);
                errorText = std::string("GstEngine: ") + PlayingFile() + ": "
                    + GST_OBJECT_NAME(GST_MESSAGE_SRC(message)) + ": " + (error ? error->message : "?");
            }
            g_clear_error(&error);
            g_free(details);
            // One item fails once, however many elements complain.
            if (!errorReported) {
                errorReported = true;
                prerollPending = false;
                std::lock_guard lock(sinkMutex);
                if (sink)
                    sink->MediaError();
            }
            break;
        }
        default:
            break;
        }
    }

    // The new item is open: its duration and tags are known. Reported once
    // per item, before it is reported playing.
    void ReportPrerolled()
    {
        if (!prerollPending)
            return;
        prerollPending = false;
        Report(PlayStateBuffering);
    }

    void Report(int32_t state)
    {
        lastReported = state;
        playState = state;
        std::lock_guard lock(sinkMutex);
        if (sink)
            sink->PlayStateChange(state);
    }

    GstElement* pipeline;
    std::unique_ptr<GstAudioOutput> output;
    GstBus* bus;
    std::string elementName;
    std::thread busThread;
    std::atomic<bool> quitting { false };

    std::mutex sinkMutex;
    MediaEventSink* sink = nullptr;
    std::mutex tagMutex;
    GstTagList* tags = nullptr;
    GstTagList* nextTags = nullptr; // of the queued item, once about-to-finish took it
    bool collectingNextTags = false; // under tagMutex

    // The item to go on with, and what became of it; under nextMutex.
    std::mutex nextMutex;
    std::string nextUri; // empty: nothing to go on with
    WideString nextPath;
    WideString queuedPath; // set on the pipeline by about-to-finish
    WideString continuedPath; // playing now, not taken by SetUrl yet
    std::atomic<bool> switchPending { false }; // the queued item's stream-start is due
    gulong aboutToFinishId = 0;

    // Main thread.
    ReplayGainMode replayGainMode = ReplayGainMode::Off;
    double replayGainPreampDb = 0;
    bool replayGainClip = true;
    bool replayGainChanged = false;
    std::mutex errorMutex;
    std::string errorText;

    // Shared between the main thread and the bus thread.
    std::atomic<uint32_t> itemNumber { 0 }; // bumped by the main thread per item
    std::atomic<GstState> requested { GST_STATE_NULL };
    std::atomic<bool> hasItem { false };
    std::atomic<bool> atEnd { false };
    std::atomic<bool> brokenItem { false }; // an error was posted since the last reset
    std::atomic<double> pendingSeek { -1 };
    std::atomic<bool> seekInFlight { false }; // until the seek's ASYNC_DONE
    std::atomic<int64_t> seekStarted { 0 }; // steady clock ticks
    std::atomic<double> lastPosition { 0 };
    std::atomic<int32_t> playState { PlayStateUndefined };
    bool autoStart = true; // main thread

    // Bus thread only.
    uint32_t busItemNumber = 0; // the item whose mark was seen last
    bool prerollPending = false;
    bool errorReported = false;
    int32_t lastReported = PlayStateUndefined;
};

} // namespace

std::unique_ptr<MediaEngine> CreateGstEngine(const std::string& elementName)
{
    if (!InitGStreamer())
        return nullptr;
    GstElement* playbin = gst_element_factory_make(elementName.c_str(), nullptr);
    if (!playbin) {
        LogMessage("GstEngine: no element %s", elementName.c_str());
        return nullptr;
    }
    gst_object_ref_sink(playbin);
    gst_pipeline_set_latency(GST_PIPELINE(playbin), OutputLatency);
    g_object_set(playbin, "flags", PlayFlagAudio, nullptr);
    std::unique_ptr<GstAudioOutput> output = GstAudioOutput::Create();
    if (!output) {
        gst_object_unref(playbin);
        return nullptr;
    }
    g_object_set(playbin, "audio-sink", output->Bin(), nullptr);
    return std::make_unique<GstEngine>(playbin, std::move(output), elementName);
}

} // namespace kiv
