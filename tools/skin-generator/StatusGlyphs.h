#pragma once

#include "Painter.h"

namespace skin {

// The status bar's glyph strip. Glyph k is read from source x kGlyphX[k],
// kGlyphWidth[k] pixels wide: battery outline, three sound modes (muted,
// sound on, vibrate), Bluetooth, Wi-Fi, Bluetooth audio, data connection.
inline constexpr int kGlyphX[8] = { 0, 23, 45, 67, 88, 110, 152, 170 };
inline constexpr int kGlyphWidth[8] = { 22, 22, 22, 22, 15, 22, 17, 18 };
inline constexpr int kStatusStripWidth = 188;

void DrawStatusGlyphs(Canvas& canvas);

} // namespace skin
