#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A small anti-aliased painter for the skin: shapes are signed distance
// functions in design units (negative inside), painted at a scale, so one
// drawing serves the standard and the double-resolution set. Coverage is
// taken from the distance at the pixel's centre, which gives crisp edges on
// whole pixels and one pixel of smoothing elsewhere.
namespace skin {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0; // straight (not premultiplied), 0..1
};

Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(Rgba a, Rgba b, float t);

using Shape = std::function<float(float x, float y)>;
using Paint = std::function<Rgba(float x, float y)>;

Shape Circle(float cx, float cy, float r);
Shape Ring(float cx, float cy, float r, float width);
Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
// A stroke along a segment, round caps.
Shape Line(float x0, float y0, float x1, float y1, float width);
// A stroke along an arc from angle a0 to a1 (degrees, counter-clockwise
// from +x, y down), round caps.
Shape Arc(float cx, float cy, float r, float a0, float a1, float width);
Shape Polygon(std::vector<std::pair<float, float>> points);
// A stroke along a closed or open polyline, round joins.
Shape Polyline(std::vector<std::pair<float, float>> points, float width);
Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
// The shape's outline of the given width.
Shape Outline(Shape a, float width);

Paint Solid(Rgba c);
Paint VerticalGradient(float y0, Rgba c0, float y1, Rgba c1);
Paint HorizontalGradient(float x0, Rgba c0, float x1, Rgba c1);
Paint RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer);

class Canvas {
public:
    Canvas(int width, int height, float scale = 1.0f);
    int Width() const { return width_; }
    int Height() const { return height_; }
    float Scale() const { return scale_; }

    void Clear(Rgba c);
    // Composites paint, masked by the shape, over what is there.
    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Rgba c) { Fill(shape, Solid(c)); }
    // Removes what the shape covers (for holes in soft-edged pictures).
    void Erase(const Shape& shape);

    Rgba At(int x, int y) const;
    void Set(int x, int y, Rgba c);
    bool HasSoftAlpha() const;
    // 8-bit RGBA rows, straight alpha.
    std::vector<uint8_t> Rgba8() const;

private:
    int width_, height_;
    float scale_;
    std::vector<Rgba> pixels_; // premultiplied
};

} // namespace skin
