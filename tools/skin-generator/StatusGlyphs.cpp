#include "StatusGlyphs.h"

#include "Palette.h"

namespace skin {

namespace {

using palette::status;

// Every glyph is drawn in its own coordinates and clipped to its columns,
// so that no stroke spills into a neighbour (glyphs 3 and 4 share x 88).
void Glyph(Canvas& c, int k, Shape shape, float firstColumn = 0, float lastColumn = -1)
{
    float x0 = float(kGlyphX[k]);
    float width = float(kGlyphWidth[k]);
    float left = x0 + firstColumn, right = x0 + (lastColumn < 0 ? width : lastColumn);
    Shape moved = [=](float x, float y) { return shape(x - x0, y); };
    c.Fill(Intersect(moved, RoundRect(left, 0, right, 16, 0)), status);
}

Shape Speaker()
{
    return Union(RoundRect(3, 6, 6.5f, 10, 0.6f), Polygon({ { 5.5f, 6 }, { 10, 2.5f }, { 10, 13.5f }, { 5.5f, 10 } }));
}

} // namespace

void DrawStatusGlyphs(Canvas& c)
{
    // 0: the battery outline; the program fills x 3..16, y 5..10 inside it.
    Glyph(c, 0, Union(Outline(RoundRect(2.5f, 4.5f, 17.5f, 11.5f, 1), 1), RoundRect(18, 6, 20, 10, 0.6f)));
    // 1: muted.
    Glyph(c, 1, Union(Speaker(), Union(Line(13, 5.5f, 18, 10.5f, 1.5f), Line(18, 5.5f, 13, 10.5f, 1.5f))));
    // 2: sound on.
    Glyph(c, 2, Union(Speaker(), Union(Arc(10, 8, 3.5f, -55, 55, 1.5f), Arc(10, 8, 7, -55, 55, 1.5f))));
    // 3: vibrate; its last column is glyph 4's first and stays empty.
    Shape phone = Outline(RoundRect(7.5f, 2.5f, 14.5f, 13.5f, 1.5f), 1.4f);
    Shape left = Polyline({ { 4.5f, 4 }, { 2.5f, 6 }, { 4.5f, 8 }, { 2.5f, 10 }, { 4.5f, 12 } }, 1.2f);
    Shape right = Polyline({ { 17.5f, 4 }, { 19.5f, 6 }, { 17.5f, 8 }, { 19.5f, 10 }, { 17.5f, 12 } }, 1.2f);
    Glyph(c, 3, Union(phone, Union(left, right)), 0, 21);
    // 4: Bluetooth.
    Glyph(c, 4, Polyline({ { 3.5f, 5 }, { 11, 11 }, { 7.5f, 14 }, { 7.5f, 2 }, { 11, 5 }, { 3.5f, 11 } }, 1.4f), 1, 15);
    // 5: Wi-Fi.
    Shape wifi = Circle(11, 12.5f, 1.6f);
    for (float r : { 4.5f, 8.0f, 11.5f })
        wifi = Union(wifi, Arc(11, 13, r, 47, 133, 1.6f));
    Glyph(c, 5, wifi);
    // 6: a Bluetooth audio device connected.
    Glyph(c, 6,
        Union(Arc(8.5f, 9.5f, 5.5f, 0, 180, 1.5f),
            Union(RoundRect(2, 8.5f, 5.5f, 14, 1), RoundRect(11.5f, 8.5f, 15, 14, 1))));
    // 7: data connection.
    Shape up
        = Union(Line(5.5f, 3.5f, 5.5f, 13, 1.5f), Polyline({ { 2.5f, 6.5f }, { 5.5f, 3.5f }, { 8.5f, 6.5f } }, 1.5f));
    Shape down = Union(
        Line(12.5f, 3, 12.5f, 12.5f, 1.5f), Polyline({ { 9.5f, 9.5f }, { 12.5f, 12.5f }, { 15.5f, 9.5f } }, 1.5f));
    Glyph(c, 7, Union(up, down));
}

} // namespace skin
