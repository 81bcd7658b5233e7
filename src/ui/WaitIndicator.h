#pragma once

// The wait indication of long work that runs on the main thread (a folder
// scan, a folder listing): a spinner in the middle of the screen.
//
// ShowWaitIndicator(true) when the work starts, and again as it goes on:
// the repeated calls only look at the clock until the work has run for
// 150 ms, and from then on every call that comes at least 80 ms after the
// last frame draws the spinner's next frame over the frame on screen and
// presents it. Quick work therefore shows nothing at all.
// ShowWaitIndicator(false) ends it; the next UI tick draws the screen as
// it is. Nothing is drawn before the window is first shown. Work that
// starts again within a few milliseconds of ending (a
// listing followed by its page) counts as the same wait.
namespace kiv {

void ShowWaitIndicator(bool waiting);

// Whether a spinner frame has been presented since the wait began.
bool WaitIndicatorShown();

} // namespace kiv
