#pragma once

#include "Painter.h"

// The skin's colours: near-black greys with a cool tint, light glyphs, one
// blue accent (the program's own pressed-row blue).
namespace skin::palette {

inline const Rgba bandTop = Hex(0x2B3039);
inline const Rgba bandBottom = Hex(0x0E1013);
inline const Rgba bandHighlight = Hex(0x444B56);
inline const Rgba glyph = Hex(0xF2F4F6);
inline const Rgba glyphDark = Hex(0x16191E);
inline const Rgba glyphOff = Hex(0x7D8590);
inline const Rgba status = Hex(0xE9ECEF);
inline const Rgba accent = Hex(0x2EA3FF);
inline const Rgba accentDeep = Hex(0x1479D9);
inline const Rgba barOff = Hex(0x4A515C);
inline const Rgba buttonTop = Hex(0xF6F7F9);
inline const Rgba buttonBottom = Hex(0xD5D9DF);
inline const Rgba listDark = Hex(0x1B1F25);

} // namespace skin::palette
