/*
 * Follows the sound server through libpulse's threaded main loop and reports when the output that
 * carries this process's streams goes away. Once connected it subscribes to changes and lists what
 * exists; each event then either removes an entry from the tracker or asks the server for fresh
 * details. The tracker decides whether a change lost the output, and Report passes its reason on
 * to the log and the listener. The listener has to be set before Start, and Stop ends the thread
 * before anything is freed.
 */
#include "platform/output/OutputWatcher.h"

#include "base/Log.h"
#include "platform/output/OutputTracker.h"

#include <pulse/pulseaudio.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace kiv {
namespace {

// The callbacks run on libpulse's thread; Start and Stop take its lock, so
// the maps below are only ever touched there or under that lock.
class PulseOutputWatcher final : public OutputWatcher {
public:
    void SetListener(OutputListener* value) override { listener = value; }

    void Start() override
    {
        if (loop)
            return;
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return;
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "kiv");
        if (!context) {
            Free();
            return;
        }
        // Set before connecting, so that no state change goes by unseen. The loop's thread does
        // not run yet, so this setup needs no lock.
        pa_context_set_state_callback(context, &PulseOutputWatcher::OnState, this);
        pa_context_set_subscribe_callback(context, &PulseOutputWatcher::OnEvent, this);
        // Never start a sound server of our own: no server, nothing to watch.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            // Has to precede Free, because the reason for the failure is read from the context.
            NoServer();
            Free();
            return;
        }
        if (pa_threaded_mainloop_start(loop) < 0)
            Free();
    }

    void Stop() override
    {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        // The callbacks are detached first because disconnecting changes the state and would call
        // OnState again.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        // Unlocked before stopping: stop waits for the loop's thread, which may itself need this
        // lock to finish.
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        Free();
        // The thread is gone, so no lock is needed. Indexes from this connection must not be
        // matched against those of the next.
        tracker.Clear();
    }

private:
    // Copes with a half-finished Start. The context goes before the loop whose API it uses, and
    // the null pointers let Start run again.
    void Free()
    {
        if (context)
            pa_context_unref(context);
        context = nullptr;
        if (loop)
            pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }

    void NoServer()
    {
        // The flag outlives Stop, so repeated starts without a server log this once.
        if (!noServerLogged)
            LogMessage("PulseAudio: no sound server (%s); an output that goes away is not noticed",
                pa_strerror(pa_context_errno(context)));
        noServerLogged = true;
    }

    static void OnState(pa_context* context, void* data)
    {
        auto* self = static_cast<PulseOutputWatcher*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            LogMessage("PulseAudio: watching the outputs of %s", pa_context_get_server(context));
            // Subscribed before the lists are requested, so a change that comes while they are
            // being read still raises an event.
            Drop(pa_context_subscribe(context,
                pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT), nullptr, nullptr));
            Drop(pa_context_get_sink_info_list(context, &PulseOutputWatcher::OnSink, self));
            Drop(pa_context_get_sink_input_info_list(context, &PulseOutputWatcher::OnStream, self));
            break;
        case PA_CONTEXT_FAILED:
            // FIXME: a sound server that restarts is not watched again.
            self->NoServer();
            break;
        default:
            break;
        }
    }

    // Gives up only our reference: the request goes on and its callback still runs. Null means the
    // request could not be made.
    static void Drop(pa_operation* operation)
    {
        if (operation)
            pa_operation_unref(operation);
    }

    static void OnEvent(pa_context* context, pa_subscription_event_type_t event, uint32_t index, void* data)
    {
        auto* self = static_cast<PulseOutputWatcher*>(data);
        // The event value packs what changed and how into one number. New and changed are treated
        // alike, by asking for the details; after a removal there is nothing left to ask for, so
        // the index has to do.
        unsigned facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        bool removed = (event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
        if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
            // Other programs' streams arrive here too; erasing an index the tracker does not know
            // does nothing.
            if (removed)
                self->tracker.StreamGone(index);
            else
                Drop(pa_context_get_sink_input_info(context, index, &PulseOutputWatcher::OnStream, self));
        } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
            if (removed) {
                self->Report(self->tracker.SinkRemoved(index));
            } else {
                Drop(pa_context_get_sink_info_by_index(context, index, &PulseOutputWatcher::OnSink, self));
            }
        }
    }

    static void OnStream(pa_context*, const pa_sink_input_info* info, int last, void* data)
    {
        auto* self = static_cast<PulseOutputWatcher*>(data);
        // A list ends with a call that has no info and a nonzero last, and an error looks similar.
        if (last || !info)
            return;
        const char* process = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        // Only streams of this process are tracked. One that is moved raises a change event and
        // comes through here again, which overwrites its sink.
        if (process && std::atol(process) == long(getpid()))
            self->tracker.StreamOn(info->index, info->sink);
    }

    static void OnSink(pa_context*, const pa_sink_info* info, int last, void* data)
    {
        auto* self = static_cast<PulseOutputWatcher*>(data);
        if (last || !info)
            return;
        std::vector<OutputTracker::Port> ports;
        for (uint32_t i = 0; i < info->n_ports; ++i) {
            // Only a definite "no" counts as unavailable; a port whose state is unknown is taken
            // as usable.
            if (const pa_sink_port_info* port = info->ports[i])
                ports.push_back({ port->name ? port->name : "", port->available == PA_PORT_AVAILABLE_NO });
        }
        // The first report of a sink only records it. A loss needs an earlier report in which the
        // port was active and available.
        self->Report(self->tracker.SinkChanged(info->index, info->name ? info->name : "",
            info->active_port && info->active_port->name ? info->active_port->name : "", ports));
    }

    // Runs on libpulse's thread, so the listener must not call Stop from here: the thread would be
    // waiting for itself.
    void Report(const std::string& why)
    {
        if (why.empty())
            return;
        LogMessage("PulseAudio: %s", why.c_str());
        if (listener)
            listener->OnOutputLost(why);
    }

    // Not owned. With none set, a loss is still logged.
    OutputListener* listener = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool noServerLogged = false;
    OutputTracker tracker;
};

PulseOutputWatcher& LinuxWatcher()
{
    // Never deleted, so it stays valid while static objects are destroyed at exit.
    static PulseOutputWatcher* watcher = new PulseOutputWatcher();
    return *watcher;
}

// Not owned; null selects the Linux watcher.
OutputWatcher* current = nullptr;

} // namespace

OutputWatcher& GetOutputWatcher()
{
    return current ? *current : LinuxWatcher();
}

void SetOutputWatcher(OutputWatcher* watcher)
{
    // Only the pointer changes: neither watcher is started, stopped or given the other's listener.
    current = watcher;
}

} // namespace kiv
