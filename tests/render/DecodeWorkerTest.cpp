/*
 * Checks decoding on a worker thread: requests go in with a callback, and results come back
 * through the message loop on the thread that runs it. A simulated clock and loop stand in for the
 * platform's, so a test decides when results may arrive. Requests sharing a lane supersede one
 * another, which the tests check both for waiting work and for work under way. Since callbacks run
 * on the test's own thread, they can change its local variables without a lock.
 */
#include "FlatPng.h"
#include "PictureFixtures.h"

#include "platform/clock/sim/SimClock.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "render/DecodeWorker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace kiv {
namespace {

std::vector<uint8_t> Gradient(int w, int h)
{
    // Channels wrap at 256, so large pictures repeat the pattern and do not run out of values.
    return test::MakePng(w, h, PNG_FORMAT_RGB, [](int x, int y) {
        return test::Rgba { uint8_t(x), uint8_t(y), uint8_t(x + y), 255 };
    });
}

PictureRequest Request(std::vector<uint8_t> bytes, int box, uint32_t lane = 0)
{
    PictureRequest request;
    request.path = u"/memory.png";
    // Marks the bytes as already present, so the path above need not exist.
    request.bytesRead = true;
    request.bytes = std::move(bytes);
    request.boxes[0][0] = request.boxes[0][1] = box;
    request.lane = lane;
    return request;
}

class DecodeWorkerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and the loop takes the clock, so the clock has to
    // come first.
    SimClock clock { 1000 };
    SimMessageLoop loop { clock };

    void SetUp() override
    {
        SetClock(&clock);
        SetMessageLoop(&loop);
        RegisterWindowProc(PicturesWindowId, PicturesWindowProc);
    }
    void TearDown() override
    {
        // Decodes are dropped first, while the window, loop and clock they rely on are still in
        // place. Callbacks left over would also refer to locals of a test body that has already
        // ended.
        ResetPictureDecodes();
        UnregisterWindowProc(PicturesWindowId);
        SetMessageLoop(nullptr);
        SetClock(nullptr);
    }
};

TEST_F(DecodeWorkerTest, OneDecodeFillsEveryBoxAndArrivesThroughTheLoopOnTheMainThread)
{
    PictureRequest request = Request(Gradient(640, 480), 210);
    request.boxCount = 2;
    request.boxes[1][0] = request.boxes[1][1] = 33;
    int arrived = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
    StartPictureDecode(std::move(request), [&](DecodedPicture& picture) {
        ++arrived;
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        ASSERT_TRUE(picture.decoded);
        EXPECT_EQ(picture.images[0].width, 210);
        EXPECT_EQ(picture.images[0].height, 158); // MulDiv(480, 210, 640) rounds up
        EXPECT_EQ(picture.images[1].width, 33);
        // 480 * 33 / 640 = 24.75, rounded to 25.
        EXPECT_EQ(picture.images[1].height, 25);
    });
    EXPECT_EQ(arrived, 0) << "nothing arrives before the loop runs";
    // The simulated loop waits for the worker before any time passes.
    ASSERT_TRUE(loop.RunFor(0));
    EXPECT_EQ(arrived, 1);
}

TEST_F(DecodeWorkerTest, ALaterRequestOfTheSameLaneReplacesOneStillWaiting)
{
    // The first request keeps the worker busy while the next two queue up:
    // only the last of lane 1 is decoded and arrives.
    std::vector<int> arrivals;
    // This one is in lane 0, so the lane 1 requests do not displace it.
    StartPictureDecode(Request(Gradient(1024, 1024), 64), [&](DecodedPicture&) { arrivals.push_back(0); });
    StartPictureDecode(Request(Gradient(64, 64), 32, 1), [&](DecodedPicture&) { arrivals.push_back(1); });
    StartPictureDecode(Request(Gradient(64, 64), 16, 1), [&](DecodedPicture& picture) {
        EXPECT_EQ(picture.images[0].width, 16);
        arrivals.push_back(2);
    });
    FinishPictureDecodes();
    ASSERT_FALSE(arrivals.empty());
    EXPECT_EQ(arrivals.back(), 2);
    EXPECT_EQ(std::count(arrivals.begin(), arrivals.end(), 2), 1);
    // How many arrive depends on how far the worker got before the later calls, so the count has
    // just an upper bound. The last request is certain to arrive, once and at the end.
    EXPECT_LE(arrivals.size(), 3u);
}

TEST_F(DecodeWorkerTest, ALaterRequestOfTheSameLaneStopsOneBeingDecoded)
{
    // The largest art there is, in lane 1; a small one follows at once and
    // is all that arrives, long before the big one could have finished.
    std::vector<uint8_t> big = Gradient(4096, 4096);
    int bigArrived = 0, smallArrived = 0;
    StartPictureDecode(Request(std::move(big), 420, 1), [&](DecodedPicture&) { ++bigArrived; });
    StartPictureDecode(Request(Gradient(64, 64), 32, 1), [&](DecodedPicture& picture) {
        EXPECT_TRUE(picture.decoded);
        ++smallArrived;
    });
    FinishPictureDecodes();
    // A superseded request gets no callback at all, not even one reporting failure.
    EXPECT_EQ(bigArrived, 0);
    EXPECT_EQ(smallArrived, 1);
}

TEST_F(DecodeWorkerTest, FailuresArriveWithTheirReason)
{
    // The array is not const because the loop moves the bytes out of it. The refused flag tells a
    // picture turned down for its size from bytes that could not be decoded: 8192 x 8192 is
    // 67108864 pixels, four times 16 Mpx.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool refused;
    } cases[] = {
        { "not a picture", { 'n', 'o', 'p', 'e' }, false },
        // 8192 x 8192 in one colour: tiny on disk, far beyond any screen.
        { "art over 16 Mpx", test::FlatPngBytes(::testing::TempDir() + "/kiv-flat-8192.png", 8192, 8192), true },
    };
    for (Case& c : cases) {
        bool arrived = false;
        const uint64_t ticket = StartPictureDecode(Request(std::move(c.bytes), 210), [&](DecodedPicture& picture) {
            arrived = true;
            EXPECT_FALSE(picture.decoded) << c.name;
            EXPECT_EQ(picture.refused, c.refused) << c.name;
            EXPECT_FALSE(picture.error.empty()) << c.name;
            EXPECT_EQ(picture.images[0].width, 0) << c.name;
        });
        EXPECT_TRUE(AwaitPictureDecode(ticket, 10)) << c.name; // the simulated loop waits as long as it takes
        EXPECT_TRUE(arrived) << c.name;
    }
    // No bytes are supplied here, so the path has to be opened and the error reports that step.
    PictureRequest missing;
    missing.path = u"/nonexistent/kiv/cover.jpg";
    bool arrived = false;
    StartPictureDecode(std::move(missing), [&](DecodedPicture& picture) {
        arrived = true;
        EXPECT_FALSE(picture.decoded);
        EXPECT_NE(picture.error.find("cannot open"), std::string::npos) << picture.error;
    });
    FinishPictureDecodes();
    EXPECT_TRUE(arrived);
}

TEST_F(DecodeWorkerTest, AResetDropsWhatHasNotArrived)
{
    bool arrived = false;
    StartPictureDecode(Request(Gradient(64, 64), 32), [&](DecodedPicture&) { arrived = true; });
    ResetPictureDecodes();
    // Running the loop after the reset gives a late result its chance to arrive; without this the
    // check would pass trivially.
    ASSERT_TRUE(loop.RunFor(100));
    EXPECT_FALSE(arrived);
}

} // namespace
} // namespace kiv
