#pragma once

#include <cstdint>

// The pen on the now-playing screen: the title band's back and flip
// buttons, the play buttons, the volume and position knobs, repeat and
// shuffle, the album art's flicks, and the rows of its album's track list.
// Points are layout units; the pen router calls these while this screen is
// shown.
namespace kiv {

void PenDownNowPlaying(int32_t x, int32_t y);

// A drag of one of the two knobs (the pen router checks they are held).
void DragVolumeKnob(int32_t x, int32_t y);
void DragPositionKnob(int32_t x, int32_t y);

// A drag over the screen after the list scrolled: flicks on the art, or
// the held track row following the pen.
void MovePenNowPlaying(int32_t x, int32_t y);

// The action of a pen released on this screen.
void TapNowPlaying(int32_t x, int32_t y);

} // namespace kiv
