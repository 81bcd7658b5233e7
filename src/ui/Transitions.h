#pragma once

#include "render/Image.h"

#include <cstdint>

// The blocking animations between screens: the horizontal slide and the
// card flip. Each stops the UI tick, presents its own frames and restarts
// it. They pace themselves by the clock and skip frames when the machine
// falls behind, so none runs much longer than planned.
namespace kiv {

constexpr uint32_t kPacedFrameMs = 25;

void StopUiTick();
void StartUiTick();

// Presents the back buffer no sooner than 25 ms after the last paced frame.
void PacedPresent();
// How many paced presents have been made (tests count them).
uint32_t PacedFrameCount();

// A sliding picture: null or empty stands for the live now-playing screen.
struct SlidePicture {
    const Image* image = nullptr;
    int32_t y = 0;
};
// What follows a picture across the slide.
enum SlideFollow : int { FollowA, FollowB, FollowFixed, FollowNone };

// Direction 1: B enters from the right while A leaves to the left;
// direction 2: A enters from the left while B leaves to the right.
void SlideScreens(SlidePicture a, SlidePicture b, int direction, bool heldRow, uint32_t sleepMs, bool quick,
    SlideFollow listBar, SlideFollow nowPlaying);

// The card flip from front to back (2 + 7 + 7 + 2 frames, 14 paced).
// Direction 1 folds the left edge away first, 2 the right.
void FlipPictures(const Image& front, int32_t frontY, const Image& back, int32_t backY, bool frontReflection,
    bool backReflection, int direction, bool inBrowser);

// The pictures a list screen slides as.
extern Image imgListSnapshot;
extern Image imgPageSnapshot;
// The track list screen composed on white into imgListSnapshot.
void CaptureListScreen();
// The visible part of imgFolderPage into imgPageSnapshot.
void CapturePageSnapshot();

// Where the last slide left its pictures (tests).
struct SlideRecord {
    int32_t lastAX = 0, lastBX = 0;
    int frames = 0;
};
const SlideRecord& LastSlide();

} // namespace kiv
