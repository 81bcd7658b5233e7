#include "SkinPictures.h"

#include "Palette.h"
#include "StatusGlyphs.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

using namespace palette;

Shape Moved(Shape s, float dx, float dy)
{
    return [=](float x, float y) { return s(x - dx, y - dy); };
}

// The source of the three bands: a dark vertical gradient with a faint top
// edge, smooth enough to survive nearest-neighbour scaling to any height.
void DrawTopBar(Canvas& c)
{
    c.Fill(RoundRect(-1, -1, 9, 65, 0), VerticalGradient(0, bandTop, 64, bandBottom));
    c.Fill(RoundRect(-1, 0, 9, 1, 0), bandHighlight);
}

void DrawPlay(Canvas& c)
{
    c.Fill(Circle(20, 16, 15), glyph);
    c.Fill(Polygon({ { 16.5f, 9.5f }, { 16.5f, 22.5f }, { 27, 16 } }), glyphDark);
}

void DrawPause(Canvas& c)
{
    c.Fill(Circle(20, 16, 15), glyph);
    c.Fill(RoundRect(14.5f, 10, 18.5f, 22, 1), glyphDark);
    c.Fill(RoundRect(21.5f, 10, 25.5f, 22, 1), glyphDark);
}

void DrawForward(Canvas& c)
{
    c.Fill(Polygon({ { 10, 9 }, { 10, 23 }, { 21.5f, 16 } }), glyph);
    c.Fill(RoundRect(22.5f, 9, 25.5f, 23, 1), glyph);
}

void DrawBackward(Canvas& c)
{
    c.Fill(Polygon({ { 26, 9 }, { 26, 23 }, { 14.5f, 16 } }), glyph);
    c.Fill(RoundRect(10.5f, 9, 13.5f, 23, 1), glyph);
}

void DrawPressed(Canvas& c)
{
    c.Fill(Circle(24, 20, 20), RadialGradient(24, 20, 20, Hex(0xFFFFFF, 0.42f), Hex(0xFFFFFF, 0)));
}

Shape RepeatIcon()
{
    Shape loop = Outline(RoundRect(8, 11, 24, 21, 5), 2);
    loop = Subtract(loop, RoundRect(17, 8, 21, 14, 0));
    loop = Subtract(loop, RoundRect(11, 18, 15, 24, 0));
    loop = Union(loop, Polygon({ { 17, 7.5f }, { 22, 11 }, { 17, 14.5f } }));
    return Union(loop, Polygon({ { 15, 17.5f }, { 10, 21 }, { 15, 24.5f } }));
}

Shape ShuffleIcon()
{
    Shape a = Polyline({ { 7, 11 }, { 11, 11 }, { 19, 21 }, { 22, 21 } }, 2);
    Shape b = Polyline({ { 7, 21 }, { 11, 21 }, { 19, 11 }, { 22, 11 } }, 2);
    // The second strand passes under the first.
    b = Subtract(b, Line(12.5f, 13, 17.5f, 19, 3.2f));
    Shape heads = Union(
        Polygon({ { 21, 7.5f }, { 26, 11 }, { 21, 14.5f } }), Polygon({ { 21, 17.5f }, { 26, 21 }, { 21, 24.5f } }));
    return Union(Union(a, b), heads);
}

// Two cells, off then on; "on" is the accent with a dot beneath.
void DrawToggle(Canvas& c, const Shape& icon)
{
    c.Fill(icon, glyphOff);
    c.Fill(Moved(icon, 32, 0), accent);
    c.Fill(Circle(48, 27.5f, 1.5f), accent);
}

void DrawRepeat(Canvas& c)
{
    DrawToggle(c, RepeatIcon());
}
void DrawShuffle(Canvas& c)
{
    DrawToggle(c, ShuffleIcon());
}

void DrawVolumeKnob(Canvas& c)
{
    c.Fill(Circle(7, 7, 6), glyph);
    c.Fill(Circle(7, 7, 2.25f), accent);
}

void DrawPositionKnob(Canvas& c)
{
    c.Fill(Circle(6, 6, 5), glyph);
    c.Fill(Circle(6, 6, 1.75f), accent);
}

// Cell A (x 0..36) leads back to the library, cell B (x 37..69) turns the
// art over to the album's track list.
void DrawTopButtons(Canvas& c)
{
    c.Fill(Polyline({ { 12.5f, 10.5f }, { 7, 16.5f }, { 12.5f, 22.5f } }, 2.5f), glyph);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            float x = 17 + col * 7.5f, y = 10 + row * 7.5f;
            c.Fill(RoundRect(x, y, x + 5.5f, y + 5.5f, 1.2f), glyph);
        }
    }
    for (int i = 0; i < 3; ++i) {
        float y = 11 + i * 5.5f;
        c.Fill(Circle(45.5f, y, 1.6f), accent);
        c.Fill(Line(50, y, 61, y, 2), glyph);
    }
}

void DrawNoArt(Canvas& c)
{
    c.Fill(RoundRect(-1, -1, 241, 241, 0), RadialGradient(120, 105, 190, Hex(0x303743), Hex(0x101216)));
    c.Fill(Circle(120, 120, 74), Hex(0x171A20, 0.85f));
    c.Fill(Ring(120, 120, 74, 1.5f), Hex(0x3A414C));
    c.Fill(Ring(120, 120, 58, 1), Hex(0x262B33));
    const Rgba note = Hex(0x7A8596);
    auto head = [](float cx, float cy) {
        // A tilted ellipse: a circle in turned, squeezed coordinates.
        return [=](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float u = dx * 0.94f + dy * 0.34f, v = -dx * 0.34f + dy * 0.94f;
            return (std::hypot(u / 1.3f, v) - 10.5f) * 1.1f;
        };
    };
    c.Fill(head(103, 148), note);
    c.Fill(head(145, 138), note);
    c.Fill(RoundRect(113.5f, 86, 118, 148, 1), note);
    c.Fill(RoundRect(155.5f, 76, 160, 138, 1), note);
    c.Fill(Polygon({ { 113.5f, 86 }, { 160, 76 }, { 160, 89 }, { 113.5f, 99 } }), note);
}

void DrawPlayingMark(Canvas& c)
{
    c.Fill(Polygon({ { 3.5f, 2 }, { 3.5f, 12 }, { 12, 7 } }), accent);
}

void DrawPausedMark(Canvas& c)
{
    c.Fill(RoundRect(3, 2.5f, 6, 11.5f, 0.8f), accent);
    c.Fill(RoundRect(8, 2.5f, 11, 11.5f, 0.8f), accent);
}

// Bars are 4 pixels thick between black rows, so the top-left pixel is
// always the key.
void DrawBar(Canvas& c, float width, Rgba colour)
{
    c.Fill(Line(2.5f, 3, width - 2.5f, 3, 4), colour);
}
void DrawVolumeOn(Canvas& c)
{
    DrawBar(c, 160, accent);
}
void DrawVolumeOff(Canvas& c)
{
    DrawBar(c, 160, barOff);
}
void DrawPositionOn(Canvas& c)
{
    DrawBar(c, 80, accent);
}
void DrawPositionOff(Canvas& c)
{
    DrawBar(c, 80, barOff);
}

// Backgrounds are scaled to any height, so they vary only across. The list
// background is one flat colour: a held row is drawn keyed on its top-left
// pixel over the blue, so any shading would leave the highlight patchy.
void DrawListBackground(Canvas& c)
{
    c.Fill(RoundRect(-1, -1, 241, 33, 0), listDark);
}

void DrawFolderBackground(Canvas& c)
{
    c.Fill(RoundRect(-1, -1, 241, 33, 0), HorizontalGradient(0, Hex(0xFFFFFF), 240, Hex(0xF1F3F6)));
}

// Cells: normal, pressed, back. Light pills, so the dark labels read.
void DrawButtons(Canvas& c)
{
    for (int cell = 0; cell < 3; ++cell) {
        float x = cell * 64.0f;
        Shape pill = RoundRect(x + 1.5f, 1.5f, x + 62.5f, 34.5f, 9);
        if (cell == 1)
            c.Fill(pill, VerticalGradient(1.5f, accent, 34.5f, accentDeep));
        else
            c.Fill(pill, VerticalGradient(1.5f, buttonTop, 34.5f, buttonBottom));
        c.Fill(Intersect(pill, RoundRect(x, 0, x + 64, 3, 0)), Hex(0xFFFFFF, 0.5f));
    }
    c.Fill(Line(150, 18, 169, 18, 2.6f), glyphDark);
    c.Fill(Polyline({ { 156.5f, 11.5f }, { 150, 18 }, { 156.5f, 24.5f } }, 2.6f), glyphDark);
}

void DrawSubfolderMark(Canvas& c)
{
    c.Fill(Polyline({ { 4, 3 }, { 8.5f, 7.5f }, { 4, 12 } }, 2), Hex(0x8A919C));
}

// The wait spinner: eight frames side by side, each a dark rounded tile
// like the bands with a ring of eight dots; the bright one moves on a
// step per frame and the dots behind it fade, as a cursor's tail does.
void DrawWaitSpinner(Canvas& c)
{
    constexpr int kFrames = 8;
    constexpr float kTile = 40, kPi = 3.14159265f;
    for (int frame = 0; frame < kFrames; ++frame) {
        const float x0 = frame * kTile;
        c.Fill(RoundRect(x0 + 1, 1, x0 + kTile - 1, kTile - 1, 9),
            VerticalGradient(1, Hex(0x2B3039, 0.92f), kTile - 1, Hex(0x0E1013, 0.92f)));
        for (int dot = 0; dot < kFrames; ++dot) {
            const float angle = (dot * 45.0f - 90.0f) * kPi / 180.0f;
            const float cx = x0 + kTile / 2 + 12 * std::cos(angle), cy = kTile / 2 + 12 * std::sin(angle);
            const int behind = (frame - dot + kFrames) % kFrames; // 0: the leading dot
            const Rgba colour = behind == 0 ? accent : Mix(glyph, barOff, std::min(1.0f, behind / 5.0f));
            c.Fill(Circle(cx, cy, behind == 0 ? 4 : 3.2f), colour);
        }
    }
}

const std::vector<SkinPicture> kPictures = {
    { "sttopbar.png", "stvtopbar.png", 8, 64, 1, Backdrop::None, DrawTopBar },
    { "pplay.png", "pvplay.png", 40, 32, 1, Backdrop::Clear, DrawPlay },
    { "ppause.png", "pvpause.png", 40, 32, 1, Backdrop::Clear, DrawPause },
    { "pforward.png", "pvforward.png", 36, 32, 1, Backdrop::Clear, DrawForward },
    { "pbackward.png", "pvbackward.png", 36, 32, 1, Backdrop::Clear, DrawBackward },
    { "ppressed.png", "pvpressed.png", 48, 40, 1, Backdrop::Clear, DrawPressed },
    { "prepeat.png", "pvrepeat.png", 64, 32, 1, Backdrop::Black, DrawRepeat },
    { "pshuffle.png", "pvshuffle.png", 64, 32, 1, Backdrop::Black, DrawShuffle },
    { "pbarbutton.png", "pvbarbutton.png", 14, 14, 1, Backdrop::Black, DrawVolumeKnob },
    { "psbarbutton.png", "pvsbarbutton.png", 12, 12, 1, Backdrop::Black, DrawPositionKnob },
    { "pubuttons.png", nullptr, 70, 33, 1, Backdrop::Black, DrawTopButtons },
    // Scaled down into the art box, so it is drawn large.
    { "pmusic.png", nullptr, 240, 240, 2, Backdrop::None, DrawNoArt },
    { "pplays.png", nullptr, 14, 14, 1, Backdrop::Clear, DrawPlayingMark },
    { "ppauses.png", nullptr, 14, 14, 1, Backdrop::Clear, DrawPausedMark },
    { "pbaron.png", nullptr, 160, 6, 1, Backdrop::Black, DrawVolumeOn },
    { "pbaroff.png", nullptr, 160, 6, 1, Backdrop::Black, DrawVolumeOff },
    { "pbarson.png", nullptr, 80, 6, 1, Backdrop::Black, DrawPositionOn },
    { "pbarsoff.png", nullptr, 80, 6, 1, Backdrop::Black, DrawPositionOff },
    { "pabg.png", nullptr, 240, 32, 1, Backdrop::None, DrawListBackground },
    { "pbg.png", nullptr, 240, 32, 1, Backdrop::None, DrawFolderBackground },
    { "stbutton.png", nullptr, 192, 36, 1, Backdrop::Black, DrawButtons },
    { "subbutton.png", nullptr, 12, 14, 1, Backdrop::White, DrawSubfolderMark },
    { "system.png", nullptr, kStatusStripWidth, 16, 1, Backdrop::Black, DrawStatusGlyphs },
    { "pwait.png", "pvwait.png", 320, 40, 1, Backdrop::Clear, DrawWaitSpinner },
};

} // namespace

const std::vector<SkinPicture>& SkinPictures()
{
    return kPictures;
}

Canvas DrawPicture(const SkinPicture& picture, float scale)
{
    Canvas canvas(int(std::lround(picture.width * scale)), int(std::lround(picture.height * scale)), scale);
    if (picture.backdrop == Backdrop::Black)
        canvas.Clear(Hex(0x000000));
    else if (picture.backdrop == Backdrop::White)
        canvas.Clear(Hex(0xFFFFFF));
    picture.draw(canvas);
    return canvas;
}

PngAlpha AlphaOf(const SkinPicture& picture)
{
    return picture.backdrop == Backdrop::Clear ? PngAlpha::Keep : PngAlpha::Drop;
}

Canvas DrawAppIcon(int size)
{
    Canvas c(size, size, size / 256.0f);
    c.Fill(RoundRect(8, 8, 248, 248, 54), VerticalGradient(8, Hex(0x323B48), 248, Hex(0x0F1216)));
    c.Fill(Circle(128, 128, 84), Hex(0x0A0C0F));
    c.Fill(Ring(128, 128, 68, 2), Hex(0x20252C));
    c.Fill(Ring(128, 128, 54, 2), Hex(0x20252C));
    c.Fill(Circle(128, 128, 38), VerticalGradient(90, accent, 166, accentDeep));
    c.Fill(Polygon({ { 117, 108 }, { 117, 148 }, { 150, 128 } }), glyph);
    return c;
}

} // namespace skin
