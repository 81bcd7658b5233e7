/*
 * Draws each skin picture once into a map keyed by file name, then builds one page from that map:
 * four mock screens on top and three captioned groups of pictures below. The page height depends
 * on how the rows wrap, so the row layout runs once without a canvas to measure and again to draw,
 * and both runs must get the same names and starting heights. The mock screens count in 240 x 320
 * units multiplied by s; at s = 2 they use either a double-resolution picture or a standard one
 * with its pixels doubled. Pictures are fetched with at(), so a name that is not in the map
 * throws.
 */
#include "ContactSheet.h"

#include "Palette.h"
#include "SkinPictures.h"
#include "StatusGlyphs.h"
#include "TinyFont.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace skin {

namespace {

constexpr int kSheetWidth = 1560;
constexpr int kMargin = 20;

// The double set is drawn anew at scale 2, not stretched from the standard canvas. emplace keeps
// the first canvas if a name comes up twice.
std::map<std::string, Canvas> DrawAll()
{
    std::map<std::string, Canvas> all;
    for (const SkinPicture& p : SkinPictures()) {
        all.emplace(p.standardName, DrawPicture(p, p.drawScale));
        if (p.doubleName)
            all.emplace(p.doubleName, DrawPicture(p, 2));
    }
    return all;
}

// Only Copy heeds the source's alpha. Keyed and Blend count each pixel they paint as opaque, so a
// fully transparent one, which At returns as zeros, comes out black.
enum class Mode { Copy, Keyed, Blend };

// A stand-in for the program's drawing: copy (alpha-blended where the
// picture has alpha), keyed on the source rectangle's top-left colour, or
// blended at a level 0..32; `twice` doubles every pixel.
void Draw(Canvas& dst, const Canvas& src, int dx, int dy, Mode mode, int level = 32, bool twice = false, int sx = 0,
    int sy = 0, int w = 0, int h = 0)
{
    // Zero means "the rest of the source from sx, sy", so an empty rectangle cannot be asked for.
    // Only the destination is clipped; the caller must keep the source rectangle inside the
    // picture.
    w = w ? w : src.Width() - sx;
    h = h ? h : src.Height() - sy;
    const int f = twice ? 2 : 1;
    Rgba key = src.At(sx, sy);
    // Colours are compared by their top five bits, so near shades count as the key: 248 and 255
    // both give 31 and match, while 247 gives 30 and is painted.
    auto same = [](Rgba a, Rgba b) {
        auto q = [](float v) { return int(v * 255 + 0.5f) >> 3; };
        return q(a.r) == q(b.r) && q(a.g) == q(b.g) && q(a.b) == q(b.b);
    };
    for (int y = 0; y < h * f; ++y) {
        for (int x = 0; x < w * f; ++x) {
            int tx = dx + x, ty = dy + y;
            if (tx < 0 || ty < 0 || tx >= dst.Width() || ty >= dst.Height())
                continue;
            // Integer division repeats pixels: with f = 2, x = 0 and 1 both read source column 0.
            Rgba s = src.At(sx + x / f, sy + y / f);
            if (mode == Mode::Keyed && same(s, key))
                continue;
            // Level 32 is full strength and 16 is half. The result is written with alpha 1, so the
            // destination stays opaque whatever was drawn.
            float a = (mode == Mode::Copy ? s.a : 1.0f) * level / 32.0f;
            Rgba d = dst.At(tx, ty);
            dst.Set(tx, ty, { d.r + (s.r - d.r) * a, d.g + (s.g - d.g) * a, d.b + (s.b - d.b) * a, 1 });
        }
    }
}

// x1 and y1 are exclusive. The bounds are clipped before the loops, so a rectangle partly or
// wholly off the canvas needs no care from the caller.
void Rect(Canvas& dst, int x0, int y0, int x1, int y1, Rgba c, int level)
{
    float a = level / 32.0f;
    for (int y = std::max(0, y0); y < std::min(dst.Height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(dst.Width(), x1); ++x) {
            Rgba d = dst.At(x, y);
            dst.Set(x, y, { d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a, 1 });
        }
    }
}

// Nearest-pixel scaling in integers. The index cannot pass the source's edge: from 240 to 480
// wide, the last column reads 479 * 240 / 480 = 239.
Canvas Scaled(const Canvas& src, int w, int h)
{
    Canvas out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out.Set(x, y, src.At(x * src.Width() / w, y * src.Height() / h));
    }
    return out;
}

void Text(Canvas& dst, int centreX, int y, const char* text, Rgba c, int s)
{
    DrawTinyText(dst, centreX - TinyTextWidth(text, s) / 2, y, text, c, s);
}

// Takes s as well as the screen because positions are worked out in units from the right edge and
// multiplied only when drawn. The glyph strip is used at both sizes, with its pixels doubled at s
// = 2.
void StatusBar(Canvas& screen, const std::map<std::string, Canvas>& g, int s)
{
    const int W = screen.Width() / s;
    Rect(screen, 0, 0, screen.Width(), 16 * s, Hex(0), 15);
    const Canvas& strip = g.at("system.png");
    const bool twice = s == 2;
    const int statusIconX = W - 22, batteryX = W - 19;
    Draw(screen, strip, statusIconX * s, 0, Mode::Keyed, 28, twice, kGlyphX[0], 0, kGlyphWidth[0], 16);
    // Starts three units into the glyph just drawn and overlaps it, so it has to come second.
    Rect(screen, batteryX * s, 5 * s, (batteryX + 10) * s, 11 * s, Hex(0xE6E6E6), 28);
    int cursor = batteryX;
    // These glyphs are placed from right to left: the cursor first moves back by the glyph's own
    // width plus a gap of 2, then the glyph is drawn there.
    for (int k : { 2, 4, 5 }) {
        cursor -= kGlyphWidth[k] + 2;
        Draw(screen, strip, cursor * s, 0, Mode::Keyed, 28, twice, kGlyphX[k], 0, kGlyphWidth[k], 16);
    }
    // Four bars, 3 wide and 4 apart, share the bottom edge 13 while their tops rise through 10, 8,
    // 6 and 4, giving heights of 3, 5, 7 and 9.
    for (int i = 0; i < 4; ++i)
        Rect(screen, 4 * i * s, (10 - 2 * i) * s, (4 * i + 3) * s, 13 * s, Hex(0xE6E6E6), 28);
    DrawTinyText(screen, 21 * s, 5 * s, "KIV", Hex(0xFFFFFF), s);
    Text(screen, W * s / 2, 5 * s, "12:34", Hex(0xFFFFFF), s);
}

// Layers are painted from back to front: art and reflection, details overlay, top panel, bottom
// panel, status bar. Wp and Hp are pixels, W and H are units; a value in units must be multiplied
// by s before it reaches Draw.
Canvas NowPlaying(const std::map<std::string, Canvas>& g, int s)
{
    const int Wp = 240 * s, Hp = 320 * s, W = 240, H = 320;
    const bool twice = s == 2;
    // Pictures fetched through pic already have the screen's resolution and are drawn without
    // doubling. Those taken straight from g are standard size and need the twice flag.
    auto pic = [&](const char* standard, const char* dbl) -> const Canvas& { return g.at(s == 2 ? dbl : standard); };
    Canvas screen(Wp, Hp);
    screen.Clear(Hex(0));
    const Canvas& bar = pic("sttopbar.png", "stvtopbar.png");
    // The bands are stretched to the screen's longer side, so a 240-wide screen shows the left 240
    // of 320 columns and Draw clips the rest.
    Canvas infoBand = Scaled(bar, Hp, 43 * s);
    Canvas controlBand = Scaled(bar, Hp, 50 * s);
    const int T = 43 * s;

    Canvas art = Scaled(g.at("pmusic.png"), Wp, Wp);
    // Rests the square art on the control band: 320 - 50 - 240 = 30 at s = 1.
    int artY = std::max(0, Hp - controlBand.Height() - art.Height());
    Draw(screen, art, 0, artY, Mode::Copy);
    int reflection = art.Height() / 3;
    // Mirrors the art one row at a time, its last row first. A third would be 80 rows at s = 1,
    // but the art ends at 270, so the screen's edge stops it after 50.
    for (int y = 0; y < reflection && artY + art.Height() + y < Hp; ++y)
        Draw(screen, art, 0, artY + art.Height() + y, Mode::Blend, 12, false, 0, art.Height() - 1 - y, Wp, 1);

    // The details overlay.
    Rect(screen, 0, T + 16 * s, Wp, 2 * T + 16 * s, Hex(0), 14);
    const Canvas& repeat = pic("prepeat.png", "pvrepeat.png");
    const Canvas& shuffle = pic("pshuffle.png", "pvshuffle.png");
    int repeatShuffleY = T + 16 * s + (T - repeat.Height()) / 2;
    // Both pictures hold two states side by side; repeat shows its right half and shuffle its
    // left.
    Draw(screen, repeat, 0, repeatShuffleY, Mode::Keyed, 30, false, repeat.Width() / 2, 0, repeat.Width() / 2);
    Draw(screen, shuffle, Wp - shuffle.Width() / 2, repeatShuffleY, Mode::Keyed, 30, false, 0, 0, shuffle.Width() / 2);
    const Canvas& posOn = g.at("pbarson.png");
    const Canvas& posOff = g.at("pbarsoff.png");
    int positionBarX = (W - posOn.Width()) / 2;
    // In units, unlike repeatShuffleY above, which is already in pixels. It centres the bar in the
    // 43-unit overlay that begins at 59.
    int positionBarY = 43 + 16 + (43 - posOn.Height()) / 2;
    Draw(screen, posOff, positionBarX * s, positionBarY * s, Mode::Keyed, 20, twice);
    // Two fifths suits the sample times: 1:23 played and 2:10 left is 83 of 213 seconds. The lit
    // bar is cropped to this width over the unlit one, and the knob is centred on its end.
    int fill = posOn.Width() * 2 / 5;
    Draw(screen, posOn, positionBarX * s, positionBarY * s, Mode::Keyed, 30, twice, 0, 0, fill);
    const Canvas& posKnob = pic("psbarbutton.png", "pvsbarbutton.png");
    int knobY = (s * posOn.Height() - posKnob.Height()) / 2 + s * positionBarY;
    Draw(screen, posKnob, s * (positionBarX + fill) - posKnob.Width() / 2, knobY, Mode::Keyed, 30);
    // Right-aligned by subtracting the text's width, so it ends 6 units before the bar.
    DrawTinyText(screen, s * (positionBarX - 6) - TinyTextWidth("1:23", s), T + 16 * s + (T - 7 * s) / 2, "1:23",
        Hex(0xFFFFFF), s);
    DrawTinyText(
        screen, s * (posOn.Width() + positionBarX + 5), T + 16 * s + (T - 7 * s) / 2, "-2:10", Hex(0xFFFFFF), s);
    Text(screen, Wp / 2, 2 * T + 15 * s - 8 * s, "3 OF 11", Hex(0xFFFFFF), s);

    // The top panel.
    Draw(screen, infoBand, 0, 16 * s, Mode::Blend, 20);
    Text(screen, Wp / 2, 16 * s + 6 * s, "ARTIST", Hex(0xFFFFFF), s);
    Text(screen, Wp / 2, 16 * s + 18 * s, "TITLE OF THE SONG", Hex(0xFFFFFF), s);
    Text(screen, Wp / 2, 16 * s + 30 * s, "ALBUM", Hex(0xFFFFFF), s);
    const Canvas& top = g.at("pubuttons.png");
    // One picture serves both corners: its first 37 columns go left, the next 33 go right and end
    // 3 units from the edge.
    Draw(screen, top, 0, 21 * s, Mode::Keyed, 32, twice, 0, 0, 37);
    Draw(screen, top, (W - 36) * s, 21 * s, Mode::Keyed, 32, twice, 37, 0, 33);

    // The bottom panel.
    int controlsY = (H - 50) * s;
    Draw(screen, controlBand, 0, controlsY, Mode::Blend, 15);
    const Canvas& play = pic("pplay.png", "pvplay.png");
    const Canvas& forward = pic("pforward.png", "pvforward.png");
    const Canvas& backward = pic("pbackward.png", "pvbackward.png");
    const Canvas& pressed = pic("ppressed.png", "pvpressed.png");
    int playX = (Wp - play.Width()) / 2;
    // The two buttons mirror each other: each lies between 1.5 and 2.5 of its own widths from its
    // side of the screen.
    Draw(screen, forward, Wp - int(2.5 * forward.Width()), controlsY, Mode::Copy);
    Draw(screen, backward, int(1.5 * backward.Width()), controlsY, Mode::Copy);
    Draw(screen, play, playX, controlsY, Mode::Copy);
    int fx = Wp - int(2.5 * forward.Width());
    // Shows forward as held: the highlight is centred on the button and must be drawn after it.
    Draw(screen, pressed, fx + (forward.Width() - pressed.Width()) / 2,
        controlsY + (forward.Height() - pressed.Height()) / 2, Mode::Copy);
    const Canvas& volOn = g.at("pbaron.png");
    const Canvas& volOff = g.at("pbaroff.png");
    const Canvas& volKnob = pic("pbarbutton.png", "pvbarbutton.png");
    int volumeBarX = (W - volOn.Width()) / 2, volumeBarY = H - 14;
    int v = volOn.Width() * 60 / 100;
    Draw(screen, volOff, volumeBarX * s, volumeBarY * s, Mode::Keyed, 20, twice);
    Draw(screen, volOn, volumeBarX * s, volumeBarY * s, Mode::Keyed, 30, twice, 0, 0, v);
    int volumeKnobY = (s * volOn.Height() - volKnob.Height()) / 2 + s * volumeBarY;
    Draw(screen, volKnob, s * (volumeBarX + v) - volKnob.Width() / 2, volumeKnobY, Mode::Keyed);
    StatusBar(screen, g, s);
    return screen;
}

// Paints the page, the rows, the held row and then the button band, each over the last. The text
// sits in the upper half of its 28-unit row, 3 units down.
Canvas ListScreen(const std::map<std::string, Canvas>& g, int s)
{
    const int Wp = 240 * s, Hp = 320 * s, W = 240, H = 320;
    const bool twice = s == 2;
    Canvas screen(Wp, Hp);
    screen.Clear(Hex(0xFFFFFF));
    Canvas page = Scaled(g.at("pbg.png"), Wp, Hp);
    Draw(screen, page, 0, 0, Mode::Copy);
    const int Rf = 28 * s;
    const char* rows[] = { "/HOME/MUSIC", "   /JAZZ", "   /ROCK", "   /CLASSICAL", "   /DEMO ALBUMS" };
    const Canvas& mark = g.at("subbutton.png");
    for (int i = 0; i < 5; ++i) {
        int y = s * 41 + i * Rf;
        DrawTinyText(screen, 8 * s, y + (Rf / 2 - 7 * s) / 2, rows[i], Hex(0x0A0A0A), s);
        if (i > 0 && i < 4)
            Draw(screen, mark, s * (W - 5) - mark.Width() * s, y + (Rf / 2 - mark.Height() * s) / 2, Mode::Keyed, 32,
                twice);
    }
    // The held row.
    Rect(screen, 5 * s, s * 41 + 2 * Rf, s * (W - 17), s * 41 + 3 * Rf - 2 * s, Hex(0x1F99FF), 32);
    DrawTinyText(screen, 8 * s, s * 41 + 2 * Rf + (Rf / 2 - 7 * s) / 2, "   /ROCK", Hex(0x0A0A0A), s);

    Canvas band = Scaled(g.at(s == 2 ? "stvtopbar.png" : "sttopbar.png"), Hp, 75 * s);
    // The band is 75 units tall but starts 50 above the bottom edge, so its last 25 are clipped.
    Draw(screen, band, 0, s * (H - 50), Mode::Blend, 32);
    const Canvas& button = g.at("stbutton.png");
    // The picture holds three cells of equal width. The left button uses the third cell, the other
    // two the first.
    int bw = button.Width() / 3, bh = button.Height();
    int buttonRowY = H - 44;
    Draw(screen, button, 10 * s, buttonRowY * s, Mode::Keyed, 32, twice, 2 * bw, 0, bw, bh);
    Draw(screen, button, ((W - bw) >> 1) * s, buttonRowY * s, Mode::Keyed, 32, twice, 0, 0, bw, bh);
    Draw(screen, button, (W - bw - 10) * s, buttonRowY * s, Mode::Keyed, 32, twice, 0, 0, bw, bh);
    Text(screen, (W - bw - 10) * s + bw * s / 2, buttonRowY * s + (bh * s - 7 * s) / 2, "QUIT", Hex(0x0A0A0A), s);
    // The two lines sit around the button's middle: NOW starts 8 units above it and PLAYING 1
    // below, which leaves 2 units between 7-unit letters.
    Text(screen, ((W - bw) >> 1) * s + bw * s / 2, buttonRowY * s + (bh * s - 16 * s) / 2, "NOW", Hex(0x0A0A0A), s);
    Text(screen, ((W - bw) >> 1) * s + bw * s / 2, buttonRowY * s + (bh * s) / 2 + s, "PLAYING", Hex(0x0A0A0A), s);
    StatusBar(screen, g, s);
    return screen;
}

// Squares of 8 pixels counted from the picture's own corner. Drawn under a picture, they show
// through where it is transparent.
void Checker(Canvas& sheet, int x0, int y0, int w, int h)
{
    for (int y = y0; y < y0 + h && y < sheet.Height(); ++y) {
        for (int x = x0; x < x0 + w && x < sheet.Width(); ++x)
            sheet.Set(x, y, ((x - x0) / 8 + (y - y0) / 8) % 2 ? Hex(0x8C8C8C) : Hex(0xA6A6A6));
    }
}

Canvas Enlarged(const Canvas& src, int f)
{
    Canvas out(src.Width() * f, src.Height() * f);
    for (int y = 0; y < out.Height(); ++y) {
        for (int x = 0; x < out.Width(); ++x)
            out.Set(x, y, src.At(x / f, y / f));
    }
    return out;
}

// Lays the pictures out in rows; returns the y below the last row.
int PictureRows(Canvas* sheet, const std::map<std::string, Canvas>& g, const std::vector<std::string>& names, int y)
{
    // With a null sheet this only measures. Wrapping must not depend on the sheet, or the measured
    // height would not fit what is drawn.
    int x = kMargin, rowHeight = 0;
    for (const std::string& name : names) {
        const Canvas& p = g.at(name);
        // A cell is as wide as the picture or its name, whichever is wider, plus 16, so captions
        // cannot run into each other.
        int w = std::max(p.Width(), TinyTextWidth(name)) + 16;
        if (x + w > kSheetWidth - kMargin) {
            x = kMargin;
            y += rowHeight + 12;
            rowHeight = 0;
        }
        if (sheet) {
            DrawTinyText(*sheet, x, y, name, Hex(0xDDDDDD));
            Checker(*sheet, x, y + 12, p.Width(), p.Height());
            Draw(*sheet, p, x, y + 12, Mode::Copy);
        }
        // The extra 12 is the caption line above the picture.
        rowHeight = std::max(rowHeight, p.Height() + 12);
        x += w;
    }
    return y + rowHeight + 12;
}

} // namespace

Canvas DrawContactSheet()
{
    std::map<std::string, Canvas> g = DrawAll();
    std::vector<std::string> standard, doubled, enlarged;
    for (const SkinPicture& p : SkinPictures()) {
        standard.push_back(p.standardName);
        // strcmp is nonzero for other names, so this takes small pictures except sttopbar.png. The
        // "4X " prefix keeps the enlarged copy's key apart from the original's and also serves as
        // its caption.
        if (p.width <= 200 && p.height <= 40 && std::strcmp(p.standardName, "sttopbar.png")) {
            enlarged.push_back(std::string("4X ") + p.standardName);
            g.emplace(enlarged.back(), Enlarged(g.at(p.standardName), 4));
        }
        if (p.doubleName)
            doubled.push_back(p.doubleName);
    }
    const int mockTop = 40, mockHeight = 640;
    int y = mockTop + mockHeight + 40;
    int standardTop = y;
    // Measuring pass. The first 20 leaves room for the group's heading, the second separates the
    // groups; the drawing calls below must start at the same top + 20.
    y = PictureRows(nullptr, g, standard, y + 20) + 20;
    int doubleTop = y;
    y = PictureRows(nullptr, g, doubled, y + 20) + 20;
    int enlargedTop = y;
    y = PictureRows(nullptr, g, enlarged, y + 20);

    Canvas sheet(kSheetWidth, y + kMargin);
    sheet.Clear(Hex(0x24272C));
    DrawTinyText(sheet, kMargin, 14, "KIV SKIN - 240X320 AND 480X640", Hex(0xFFFFFF), 2);
    int x = kMargin;
    // Screens of 240, 240, 480 and 480 with gaps of 20 end at x = 1520, inside the 1560-wide
    // sheet.
    for (int s : { 1, 2 }) {
        Canvas now = NowPlaying(g, s);
        Draw(sheet, now, x, mockTop, Mode::Copy);
        x += now.Width() + 20;
        Canvas list = ListScreen(g, s);
        Draw(sheet, list, x, mockTop, Mode::Copy);
        x += list.Width() + 20;
    }
    DrawTinyText(sheet, kMargin, standardTop, "STANDARD SET", Hex(0xFFFFFF), 2);
    PictureRows(&sheet, g, standard, standardTop + 20);
    DrawTinyText(sheet, kMargin, doubleTop, "DOUBLE-RESOLUTION SET", Hex(0xFFFFFF), 2);
    PictureRows(&sheet, g, doubled, doubleTop + 20);
    DrawTinyText(sheet, kMargin, enlargedTop, "SMALL PICTURES ENLARGED", Hex(0xFFFFFF), 2);
    PictureRows(&sheet, g, enlarged, enlargedTop + 20);
    return sheet;
}

} // namespace skin
