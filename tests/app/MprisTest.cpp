/*
 * Runs the MPRIS service on a private session bus and talks to it from outside, through playerctl,
 * gdbus and GIO, as a desktop client would. State goes out with PublishMprisState and is read back
 * over the bus; client commands come in through Record, which keeps them in a list that the tests
 * compare with what they expect. The service works on a thread of its own, so a test first waits
 * until the published state can be read and then sends its commands. The list and the engine
 * position are globals, reset before each fixture test.
 */
#include "PrivateSessionBus.h"

#include "base/Text.h"
#include "platform/mpris/Mpris.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kiv {
namespace {

// The defaulted comparison lets whole lists be compared. The path defaults to empty, so expected
// rows for requests without one can leave it out.
struct Received {
    MprisRequest request;
    int64_t argument;
    std::string path = {};
    bool operator==(const Received&) const = default;
};

// Guards the list below, which the service's callback appends to while the test thread reads it.
std::mutex receivedMutex;
std::vector<Received> received;
// What the position source answers; negative: no engine position.
std::atomic<int64_t> enginePositionUs { -1 };

// Takes everything but an OpenUri of a file named "refused".
bool Record(MprisRequest request, int64_t argument, const std::string& path)
{
    std::lock_guard lock(receivedMutex);
    received.push_back({ request, argument, path });
    return path.find("refused") == std::string::npos;
}

// Handed to StartMpris as the position source. While it answers -1, the service is expected to
// report the position of the published snapshot.
int64_t EnginePosition()
{
    return enginePositionUs;
}

std::vector<Received> TakeReceived()
{
    std::lock_guard lock(receivedMutex);
    // Takes the list and empties it under one lock, so a request that arrives meanwhile is kept
    // for the next call and not lost.
    return std::exchange(received, {});
}

// Waits for something another process or thread does; the limit is only a
// guard against a hang, never what the test measures.
template <typename Condition> bool WaitFor(Condition condition)
{
    // A thousand tries 10 ms apart: about ten seconds, plus the time the condition itself takes,
    // which is often that of starting a process.
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look, so that the final sleep isn't wasted.
    return condition();
}

// The spaces and the umlaut are there to exercise URI escaping and text conversion.
MprisSnapshot PlayingSong()
{
    MprisSnapshot state;
    state.status = MprisStatus::Playing;
    state.path = u"/music/Some Album/01 Song.mp3";
    state.title = u"Song";
    state.artist = u"Ärtist";
    state.album = u"Some Album";
    state.artPath = u"/music/Some Album/cover.jpg";
    // Times are in microseconds: a song of three minutes, 42 seconds in.
    state.lengthUs = 180000000;
    state.positionUs = 42000000;
    // In percent; clients see it as a fraction, 0.7.
    state.volume = 70;
    state.repeatAlbum = true;
    state.canGoNext = state.canGoPrevious = true;
    return state;
}

class MprisTest : public ::testing::Test {
protected:
    // One bus serves the whole suite, while the service is started and stopped around each test.
    static inline PrivateSessionBus* bus = nullptr;

    static void SetUpTestSuite() { bus = new PrivateSessionBus(); }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        if (!bus->Running())
            GTEST_SKIP() << "dbus-daemon is not available";
        TakeReceived();
        enginePositionUs = -1;
        StartMpris(Record, EnginePosition);
        // The connection is made in the background; a command sent before it stands would not find
        // the service.
        ASSERT_TRUE(WaitFor(MprisIsConnected));
    }
    // Also called by gtest after SetUp has skipped or failed, so StopMpris must cope with a
    // service that was not started.
    void TearDown() override { StopMpris(); }

    // Picks the player by the last part of its bus name, org.mpris.MediaPlayer2.kiv. Callers
    // compare the output without a line end.
    std::string Playerctl(const std::string& arguments, int* exitCode = nullptr)
    {
        return RunCommand("playerctl -p kiv " + arguments, exitCode);
    }
};

TEST_F(MprisTest, PlayerctlReadsThePublishedState)
{
    PublishMprisState(PlayingSong());
    ASSERT_TRUE(WaitFor([&] { return Playerctl("status") == "Playing"; }));
    EXPECT_EQ(Playerctl("metadata title"), "Song");
    EXPECT_EQ(Playerctl("metadata artist"), "Ärtist");
    EXPECT_EQ(Playerctl("metadata album"), "Some Album");
    EXPECT_EQ(Playerctl("metadata mpris:length"), "180000000");
    EXPECT_EQ(Playerctl("metadata xesam:url"), "file:///music/Some%20Album/01%20Song.mp3");
    EXPECT_EQ(Playerctl("metadata mpris:artUrl"), "file:///music/Some%20Album/cover.jpg");
    EXPECT_NE(Playerctl("metadata mpris:trackid").find("/org/mpris/MediaPlayer2/kiv/track/"), std::string::npos);
    EXPECT_EQ(Playerctl("volume"), "0.700000");
    EXPECT_EQ(Playerctl("loop"), "Playlist");
    EXPECT_EQ(Playerctl("shuffle"), "Off");
    // Playing moves the position on from the snapshot's.
    double position = std::stod(Playerctl("position"));
    // The lower bound is the published 42 s. The upper one leaves 58 s for a slow machine and
    // still catches a position in the wrong unit.
    EXPECT_GE(position, 42.0);
    EXPECT_LT(position, 100.0);

    // While paused no playing time is added, so the position can be compared exactly.
    MprisSnapshot paused = PlayingSong();
    paused.status = MprisStatus::Paused;
    PublishMprisState(paused);
    ASSERT_TRUE(WaitFor([&] { return Playerctl("status") == "Paused"; }));
    EXPECT_EQ(Playerctl("position"), "42.000000");
}

TEST_F(MprisTest, ClientCommandsBecomeRequests)
{
    PublishMprisState(PlayingSong());
    ASSERT_TRUE(WaitFor([&] { return Playerctl("status") == "Playing"; }));
    Playerctl("play-pause");
    Playerctl("next");
    Playerctl("previous");
    Playerctl("pause");
    Playerctl("play"); // the player decides: the snapshot may be behind
    Playerctl("volume 0.3");
    Playerctl("volume 7"); // beyond 1.0: full volume, never more
    // In the order sent, as the commands are run one after another. Fractions become percent: 0.3
    // gives 30, and 7 is cut to 100.
    std::vector<Received> expected = {
        { MprisRequest::PlayPause, 0 },
        { MprisRequest::Next, 0 },
        { MprisRequest::Previous, 0 },
        { MprisRequest::Pause, 0 },
        { MprisRequest::Play, 0 },
        { MprisRequest::Volume, 30 },
        { MprisRequest::Volume, 100 },
    };
    // Waits for at least the expected number, so a surplus request ends the wait and then fails
    // the comparison. The lock is released when the lambda returns, which it must be before
    // TakeReceived locks the same mutex.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(receivedMutex);
        return received.size() >= expected.size();
    }));
    EXPECT_EQ(TakeReceived(), expected);
}

TEST_F(MprisTest, SeekingIsRelativeAndSetPositionChecksTheTrack)
{
    MprisSnapshot state = PlayingSong();
    state.status = MprisStatus::Paused; // the position stays where it is
    PublishMprisState(state);
    ASSERT_TRUE(WaitFor([&] { return Playerctl("status") == "Paused"; }));
    Playerctl("position 10.25+"); // Seek: by the offset, from wherever the player is then
    Playerctl("position 50-");
    Playerctl("position 100.5"); // SetPosition with the current track id, to the microsecond
    Playerctl("position 500"); // beyond the end: ignored
    // Seconds become microseconds: 10.25 gives 10250000. Going back 50 from 42 would land before
    // the start, yet the offset is passed on uncut. The jump to 500 lies beyond the 180 s of the
    // song and adds no row.
    std::vector<Received> expected = { { MprisRequest::SeekBy, 10250000 }, { MprisRequest::SeekBy, -50000000 },
        { MprisRequest::Seek, 100500000 } };
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(receivedMutex);
        return received.size() >= expected.size();
    }));
    EXPECT_EQ(TakeReceived(), expected);

    // A stale track id is refused.
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_TRUE(connection);
    // Called directly, because playerctl fills in the current track id by itself. The call takes
    // over the floating reference of the new variant, so it isn't released here.
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.mpris.MediaPlayer2.kiv", "/org/mpris/MediaPlayer2",
        "org.mpris.MediaPlayer2.Player", "SetPosition",
        g_variant_new("(ox)", "/org/mpris/MediaPlayer2/kiv/track/999", gint64(5000000)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    // Null if the service answered with an error. Either answer will do; what counts is that no
    // request reached the player.
    if (reply)
        g_variant_unref(reply);
    g_object_unref(connection);
    EXPECT_TRUE(TakeReceived().empty());
}

TEST_F(MprisTest, NoTrackStillHasATrackIdAndCannotPlay)
{
    MprisSnapshot nothing;
    // Marks this snapshot for the wait below, since a status of "Stopped" would not prove that it
    // has arrived.
    nothing.volume = 50;
    PublishMprisState(nothing);
    ASSERT_TRUE(WaitFor([&] { return Playerctl("volume") == "0.500000"; }));
    EXPECT_EQ(Playerctl("status"), "Stopped");
    // Reads the whole dictionary as text, to show both that the track id is an object path and
    // that no title is listed.
    std::string metadata = RunCommand(
        "gdbus call --session --dest org.mpris.MediaPlayer2.kiv --object-path /org/mpris/MediaPlayer2 --method "
        "org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Metadata");
    EXPECT_NE(
        metadata.find("'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/TrackList/NoTrack'>"), std::string::npos)
        << metadata;
    EXPECT_EQ(metadata.find("xesam:title"), std::string::npos);
    EXPECT_EQ(Playerctl("metadata --format '{{mpris:length}}'"), "");
    Playerctl("play-pause");
    Playerctl("position 10+");
    // Everything was answered before this: nothing asked the player.
    EXPECT_EQ(Playerctl("status"), "Stopped");
    EXPECT_TRUE(TakeReceived().empty());
}

TEST_F(MprisTest, PositionIsTheEnginesWhenItHasOne)
{
    // Paused, so that a change in the reported position can come just from the engine.
    MprisSnapshot state = PlayingSong();
    state.status = MprisStatus::Paused;
    PublishMprisState(state);
    ASSERT_TRUE(WaitFor([&] { return Playerctl("status") == "Paused"; }));
    EXPECT_EQ(Playerctl("position"), "42.000000");
    // Nothing is published after this: the source is asked when a client reads the position, and
    // 43217000 µs reads as 43.217.
    enginePositionUs = 43217000;
    EXPECT_EQ(Playerctl("position"), "43.217000");
}

TEST_F(MprisTest, NothingLoadedButATrackListCanPlay)
{
    MprisSnapshot state;
    // No path and no status are set, so this flag alone makes Play and PlayPause go through.
    state.canPlay = true;
    PublishMprisState(state);
    std::string canPlay = "gdbus call --session --dest org.mpris.MediaPlayer2.kiv --object-path "
                          "/org/mpris/MediaPlayer2 --method org.freedesktop.DBus.Properties.Get "
                          "org.mpris.MediaPlayer2.Player CanPlay";
    ASSERT_TRUE(WaitFor([&] { return RunCommand(canPlay) == "(<true>,)"; }));
    for (const char* method : { "Play", "PlayPause", "Pause", "Next" }) // nothing to pause
        RunCommand(std::string("gdbus call --session --dest org.mpris.MediaPlayer2.kiv --object-path "
                               "/org/mpris/MediaPlayer2 --method org.mpris.MediaPlayer2.Player.")
            + method);
    // Three rows for four calls, as Pause is dropped.
    std::vector<Received> expected
        = { { MprisRequest::Play, 0 }, { MprisRequest::PlayPause, 0 }, { MprisRequest::Next, 0 } };
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(receivedMutex);
        return received.size() >= expected.size();
    }));
    EXPECT_EQ(TakeReceived(), expected);
}

TEST_F(MprisTest, ShuffleAndLoopCanBeSetButNotLoopTrack)
{
    PublishMprisState(PlayingSong());
    ASSERT_TRUE(WaitFor([&] { return Playerctl("status") == "Playing"; }));
    int exitCode = 0;
    Playerctl("shuffle On", &exitCode);
    EXPECT_EQ(exitCode, 0);
    Playerctl("loop None");
    // Nothing was published after "loop None", so the snapshot still says Playlist here. The
    // request is passed on even though it matches the published state.
    Playerctl("loop Playlist");
    // The value is a string inside a variant, as Properties.Set takes it. The error goes to
    // standard error and is joined to the output, to be searched for its name below.
    std::string refused = RunCommand("(gdbus call --session --dest org.mpris.MediaPlayer2.kiv --object-path "
                                     "/org/mpris/MediaPlayer2 --method org.freedesktop.DBus.Properties.Set "
                                     "org.mpris.MediaPlayer2.Player LoopStatus \"<'Track'>\" 2>&1; exit 1)",
        &exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(refused.find("NotSupported"), std::string::npos) << refused;
    // None arrives as 0 and Playlist as 1; the refused Track leaves no row.
    std::vector<Received> expected
        = { { MprisRequest::Shuffle, 1 }, { MprisRequest::Loop, 0 }, { MprisRequest::Loop, 1 } };
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(receivedMutex);
        return received.size() >= expected.size();
    }));
    EXPECT_EQ(TakeReceived(), expected);
}

TEST_F(MprisTest, OpenUriTakesOnlyLocalFiles)
{
    struct Case {
        const char* uri;
        // What the client is told, kept apart from the path: for refused.mp3 the handler does get
        // the path but returns false, and the client sees an error.
        bool accepted;
        const char* path; // handed to the handler; null: not at all
    };
    // The scheme may be in capitals and the host empty or "localhost". Another host, a bare path,
    // an invalid escape such as %ZZ and an empty string are turned down before the handler is
    // asked.
    const Case cases[] = {
        { "file:///music/Some%20Album/01%20Song.mp3", true, "/music/Some Album/01 Song.mp3" },
        { "file://localhost/music/a.mp3", true, "/music/a.mp3" },
        { "FILE:///music/b.mp3", true, "/music/b.mp3" },
        { "file:///music/refused.mp3", false, "/music/refused.mp3" },
        { "http://example.org/a.mp3", false, nullptr },
        { "file://otherhost/music/a.mp3", false, nullptr },
        { "/music/a.mp3", false, nullptr },
        { "file:///music/%ZZ.mp3", false, nullptr },
        { "", false, nullptr },
    };
    for (const Case& c : cases) {
        int exitCode = 0;
        RunCommand(std::string("gdbus call --session --dest org.mpris.MediaPlayer2.kiv --object-path "
                               "/org/mpris/MediaPlayer2 --method org.mpris.MediaPlayer2.Player.OpenUri '")
                + c.uri + "'",
            &exitCode);
        EXPECT_EQ(exitCode == 0, c.accepted) << c.uri;
        // No wait is needed: the answer to the client depends on what the handler returned, so the
        // request is recorded by now.
        std::vector<Received> got = TakeReceived();
        if (c.path) {
            // Stops the test on failure, because the first element is read next.
            ASSERT_EQ(got.size(), 1u) << c.uri;
            EXPECT_EQ(got[0].request, MprisRequest::OpenUri);
            EXPECT_EQ(got[0].path, c.path);
        } else {
            EXPECT_TRUE(got.empty()) << c.uri;
        }
    }
}

// Listens on the bus for the service's signals.
class SignalWatch {
public:
    SignalWatch()
    {
        context = g_main_context_new();
        // GIO delivers signals to the context that is the thread's default when subscribing. With
        // a private one, the callback runs just while this class iterates it, on the test's
        // thread, so the list of seen signals needs no lock.
        g_main_context_push_thread_default(context);
        connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (connection)
            subscription = g_dbus_connection_signal_subscribe(
                connection, nullptr, nullptr, nullptr, "/org/mpris/MediaPlayer2", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                [](GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* name,
                    GVariant* parameters, gpointer self) {
                    auto* watch = static_cast<SignalWatch*>(self);
                    // Builds one searchable line, such as "org.mpris.MediaPlayer2.Player.Seeked
                    // (120500000,)".
                    std::string text = std::string(interface) + "." + name + " ";
                    gchar* printed = g_variant_print(parameters, FALSE);
                    text += printed;
                    g_free(printed);
                    watch->seen.push_back(text);
                },
                this, nullptr);
        g_main_context_pop_thread_default(context);
    }
    ~SignalWatch()
    {
        // Unsubscribes first, since the callback holds a pointer to this object.
        if (connection) {
            g_dbus_connection_signal_unsubscribe(connection, subscription);
            g_object_unref(connection);
        }
        // Runs whatever is still queued on the context before it is released.
        while (g_main_context_iteration(context, FALSE)) { }
        g_main_context_unref(context);
    }
    // Runs the watch until a signal holding `part` has come.
    bool WaitForSignal(const std::string& part)
    {
        return WaitFor([&] {
            while (g_main_context_iteration(context, FALSE)) { }
            // Searches everything seen since the watch began, so an old signal can match as well.
            // A caller must look for text that is new to its step.
            for (const std::string& text : seen)
                if (text.find(part) != std::string::npos)
                    return true;
            return false;
        });
    }
    std::vector<std::string> seen;

private:
    GMainContext* context = nullptr;
    GDBusConnection* connection = nullptr;
    guint subscription = 0;
};

TEST_F(MprisTest, ChangesAndJumpsAreAnnounced)
{
    MprisSnapshot state = PlayingSong();
    state.status = MprisStatus::Paused;
    PublishMprisState(state);
    ASSERT_TRUE(WaitFor([&] { return Playerctl("status") == "Paused"; }));

    // Begins after the first state has been read back and before the changes it is meant to see.
    SignalWatch watch;
    state.status = MprisStatus::Playing;
    PublishMprisState(state);
    // The brace right after 'Playing' matters: the signal must list the changed property and no
    // other.
    EXPECT_TRUE(
        watch.WaitForSignal("PropertiesChanged ('org.mpris.MediaPlayer2.Player', {'PlaybackStatus': <'Playing'>}"));

    state.title = u"Another Song";
    state.path = u"/music/Some Album/02 Another Song.mp3";
    state.positionUs = 0;
    PublishMprisState(state);
    EXPECT_TRUE(watch.WaitForSignal("'xesam:title': <'Another Song'>"));

    state.positionUs = 120500000; // a seek, however small, with where it landed
    // Raised with the new position, to mark a jump; the song change above also moved the position
    // but left this number alone.
    ++state.seekNumber;
    PublishMprisState(state);
    EXPECT_TRUE(watch.WaitForSignal("Player.Seeked (120500000,)"));

    state.shuffle = true;
    PublishMprisState(state);
    EXPECT_TRUE(watch.WaitForSignal("'Shuffle': <true>"));

    state.volume = 20;
    PublishMprisState(state);
    // Cut off after 0.2, because the double may be printed with more digits.
    EXPECT_TRUE(watch.WaitForSignal("'Volume': <0.2"));
}

// Stands outside the fixture, whose SetUp needs a running bus.
TEST(MprisWithoutBus, PlayerRunsWithoutTheBus)
{
    // Names a socket that does not exist, so connecting fails. The variable applies to the whole
    // process and is removed at the end.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kiv-test-bus", 1);
    StartMpris(Record, EnginePosition);
    PublishMprisState(PlayingSong());
    StopMpris(); // returns: the thread found no bus and ended
    EXPECT_FALSE(MprisIsConnected());
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
} // namespace kiv
