#include "../../tools/demo-library/DemoAlbums.h"
#include "PlayerFixture.h"
#include "TestAudioFiles.h"
#include "library/PlayPosition.h"

#include "platform/clock/Clock.h"
#include "platform/window/linux/LinuxMessageLoop.h"

#include <gst/gst.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

// A WMA track of the demo library on real GStreamer, to a fake sink that
// keeps real time. The waits are long and nothing is timed.
namespace kiv::test {
namespace {

constexpr uint32_t Patience = 30000; // ms for anything the engine should do

bool HasElement(const char* name)
{
    gst_init(nullptr, nullptr);
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

class GstWmaTest : public PlayerFixture {
protected:
    void SetUp() override { StartRealEngine(loop); }

    void TearDown() override { StopRealEngine(); }

    void OnCommand(uint32_t code) override { seen.push_back(code); }

    // The only track: its end would wrap the play order round, and nothing
    // more starts.
    void MoveOnFromFinishedTrack() override { ranOut = true; }

    bool RunUntil(const std::function<bool()>& done) { return RunLoopUntil(loop, Patience, done); }

    int Count(uint32_t code) const
    {
        int count = 0;
        for (uint32_t s : seen)
            count += s == code;
        return count;
    }

    LinuxMessageLoop loop;
    TempFolder folder;
    bool ranOut = false;
    std::vector<uint32_t> seen;
};

TEST_F(GstWmaTest, AGeneratedWmaPlaysAdvancesAndEnds)
{
    if (!HasElement("avdec_wmav2"))
        GTEST_SKIP() << "GStreamer has no WMA decoder (gstreamer1.0-libav)";
    const char* build = getenv("KIV_BUILD_DIR");
    const std::string generator = std::string(build ? build : ".") + "/bin/kiv-demo-library";
    ASSERT_EQ(std::system(("'" + generator + "' '" + folder.Path() + "' >/dev/null 2>&1").c_str()), 0);
    const demo::Album& album = demo::albums[std::size(demo::albums) - 1];
    ASSERT_EQ(album.codec, demo::Codec::Wma);
    const demo::Track& track = album.tracks[1];
    const std::string path = folder.File(std::string(album.folder) + "/" + track.file);
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "the generator found no WMA encoder";

    UsePlayList({ Wide(path) });
    ASSERT_EQ(StartTrack(Wide(path), 0, false, CurrentAlbumPlace()), 1);
    ASSERT_TRUE(RunUntil([&] { return Count(PlayStatePlaying) >= 1; }));
    ASSERT_TRUE(RunUntil([&] { return GetPositionSeconds() >= 1; }));
    // The reader knows no WMA: the length is the engine's, and the title
    // is the file's name.
    EXPECT_NEAR(playback.durationSeconds, track.seconds, 1);
    EXPECT_EQ(pictures[TrackTextPicture::Title], std::filesystem::path(track.file).stem().string());
    ASSERT_TRUE(RunUntil([&] { return ranOut; }));
    EXPECT_EQ(Count(PlayStateBuffering), 1);
    EXPECT_EQ(Count(PlayStateMediaEnded), 1);
}

} // namespace
} // namespace kiv::test
