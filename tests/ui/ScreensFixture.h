#pragma once

#include "platform/display/sim/MemoryDisplay.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace kiv::test {

// The program's Screen on a memory display of the given size, with the
// generated skin, the language pictures and the layout of that size; the
// screens' state, the status values and the library lists at their start
// values. Everything shared is put back afterwards.
class ScreensTest : public ::testing::Test {
protected:
    void SetUpScreens(int width, int height);
    void TearDown() override;

    uint16_t At(int x, int y) const;
    // Pixels of [x1, x2) x [y1, y2) of the back buffer equal to / other than colour.
    int CountOf(int x1, int y1, int x2, int y2, uint16_t colour) const;
    void FillBackBuffer(uint16_t colour);
    // The frame last presented, as PNG under $KIV_BUILD_DIR/screenshots/.
    void SaveShot(const std::string& name);
    // A demo album of `count` tracks with titles, as the library and the
    // player would leave it after starting track `row`.
    void LoadDemoTrack(int count, int row);
    // Album art as the art loader leaves it: a cover, or the stand-in.
    void LoadDemoArt(bool withCover);
    // Runs `frames` UI ticks.
    void Redraw(int frames);

    MemoryDisplay* display = nullptr;
};

// A picture of one colour that frees itself.
struct SolidPicture : Image {
    SolidPicture(int w, int h, uint16_t colour);
    SolidPicture(const SolidPicture&) = delete;
    ~SolidPicture();
};

} // namespace kiv::test
