#pragma once

#include "ScreensFixture.h"

#include "platform/clock/sim/SimClock.h"
#include "platform/window/sim/SimMessageLoop.h"

#include <memory>
#include <string>

namespace kiv::test {

// The screens on a memory display with the touch handling connected, on a
// simulated clock and message loop, and a small library of albums on disk.
class TouchTest : public ScreensTest {
protected:
    void SetUpTouch(int width, int height);
    void TearDown() override;

    // Pen events in layout units, `after` milliseconds after the last one.
    void Down(int x, int y, uint32_t after = 0);
    void Move(int x, int y, uint32_t after = 20);
    void Up(int x, int y, uint32_t after = 20);

    // `albums` folders of `tracks` empty MP3 files each, scanned as the
    // library; the list screen shows them and playback stands on track
    // `playing` of album 0 (no track started).
    void MakeLibrary(int albums, int tracks);
    void PlayAlbumTrack(int album, int track);

    SimClock clock { 100000 };
    std::unique_ptr<SimMessageLoop> loop;
    std::string root;
};

} // namespace kiv::test
