/*
 * Turns drawings made of small functions into pixels. The shape builders capture their numbers by
 * value and return a distance function, the combiners wrap such functions in new ones, and paints
 * do the same for colour. Nothing is computed until Canvas calls them at each pixel centre,
 * converted to design units, and turns the distance into coverage. Pixels are stored
 * premultiplied, while At, Set and Rgba8 deal in straight colour, so code that touches the pixels
 * directly must keep the two apart.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Projects the point onto the line and clamps to the ends, which gives strokes their round caps. A
// segment of zero length counts as a point, avoiding a division by zero.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0;
    float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

constexpr float kPi = 3.14159265358979f;

} // namespace

Rgba Hex(uint32_t rgb, float alpha)
{
    return { ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha };
}

// t is clamped, so gradients hold their end colours beyond their ends.
Rgba Mix(Rgba a, Rgba b, float t)
{
    t = Clamp01(t);
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

Shape Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// r is the middle of the band: r = 10 and width = 2 cover 9 to 11.
Shape Ring(float cx, float cy, float r, float width)
{
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}

// Measures from an inner box shrunk by the radius, then takes the radius off. For 0..10 with
// radius 2 the inner half-size is 3: the centre gives -3 - 2 = -5, the edge point (10, 5) gives 2
// - 2 = 0. The radius must not exceed half the shorter side.
Shape RoundRect(float x0, float y0, float x1, float y1, float radius)
{
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return [=](float x, float y) {
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape Line(float x0, float y0, float x1, float y1, float width)
{
    return [=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) - width / 2; };
}

// a1 must not be below a0. To cross 0 degrees, go past 360: for 300 to 420, a point at 30 becomes
// 90 after the start and lies within the sweep of 120.
Shape Arc(float cx, float cy, float r, float a0, float a1, float width)
{
    float r0 = a0 * kPi / 180, r1 = a1 * kPi / 180;
    float ex0 = cx + r * std::cos(r0), ey0 = cy - r * std::sin(r0);
    float ex1 = cx + r * std::cos(r1), ey1 = cy - r * std::sin(r1);
    return [=](float x, float y) {
        float angle = std::atan2(-(y - cy), x - cx);
        float rel = angle - r0;
        while (rel < 0)
            rel += 2 * kPi;
        while (rel >= 2 * kPi)
            rel -= 2 * kPi;
        float d;
        // Within the sweep the nearest point is on the circle; elsewhere it is one of the two
        // ends.
        if (rel <= r1 - r0)
            d = std::fabs(std::hypot(x - cx, y - cy) - r);
        else
            d = std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1));
        return d - width / 2;
    };
}

Shape Polygon(std::vector<std::pair<float, float>> points)
{
    return [points](float x, float y) {
        float d = 1e9f;
        bool inside = false;
        size_t n = points.size();
        // j trails i and starts at the last point, so the outline closes itself. With no points d
        // stays at 1e9 and nothing is painted.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            auto [xi, yi] = points[i];
            auto [xj, yj] = points[j];
            d = std::min(d, SegmentDistance(x, y, xi, yi, xj, yj));
            // Counts the edges crossed to the right of the point; an odd count means inside.
            // Horizontal edges fail the first test, so the division never sees zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

// The last point is not joined to the first; a closed line must repeat its first point.
Shape Polyline(std::vector<std::pair<float, float>> points, float width)
{
    return [points, width](float x, float y) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            d = std::min(
                d, SegmentDistance(x, y, points[i].first, points[i].second, points[i + 1].first, points[i + 1].second));
        return d - width / 2;
    };
}

Shape Union(Shape a, Shape b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Intersect(Shape a, Shape b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// Negating b swaps its inside and outside, so this is a intersected with everything but b.
Shape Subtract(Shape a, Shape b)
{
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Shape Outline(Shape a, float width)
{
    return [=](float x, float y) { return std::fabs(a(x, y)) - width / 2; };
}

Paint Solid(Rgba c)
{
    return [=](float, float) { return c; };
}

// y0 and y1 must differ, as their difference is the divisor.
Paint VerticalGradient(float y0, Rgba c0, float y1, Rgba c1)
{
    return [=](float, float y) { return Mix(c0, c1, (y - y0) / (y1 - y0)); };
}

Paint HorizontalGradient(float x0, Rgba c0, float x1, Rgba c1)
{
    return [=](float x, float) { return Mix(c0, c1, (x - x0) / (x1 - x0)); };
}

Paint RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer)
{
    return [=](float x, float y) { return Mix(inner, outer, std::hypot(x - cx, y - cy) / r); };
}

// Pixels start fully transparent.
Canvas::Canvas(int width, int height, float scale)
    : width_(width)
    , height_(height)
    , scale_(scale)
    , pixels_(size_t(width) * size_t(height))
{
}

void Canvas::Clear(Rgba c)
{
    for (Rgba& p : pixels_)
        p = { c.r * c.a, c.g * c.a, c.b * c.a, c.a };
}

void Canvas::Fill(const Shape& shape, const Paint& paint)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float ux = (x + 0.5f) / scale_, uy = (y + 0.5f) / scale_;
            // Distance times scale is in pixels: an edge through the pixel's centre gives 0.5, and
            // half a pixel further in gives full coverage.
            float coverage = Clamp01(0.5f - shape(ux, uy) * scale_);
            if (coverage <= 0)
                continue;
            Rgba c = paint(ux, uy);
            float a = c.a * coverage;
            Rgba& p = pixels_[size_t(y) * width_ + x];
            // Source-over: the paint is multiplied by a here, while the stored colour already
            // carries its own alpha.
            p.r = c.r * a + p.r * (1 - a);
            p.g = c.g * a + p.g * (1 - a);
            p.b = c.b * a + p.b * (1 - a);
            p.a = a + p.a * (1 - a);
        }
    }
}

// Scales colour along with alpha so that the pixel stays premultiplied.
void Canvas::Erase(const Shape& shape)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float coverage = Clamp01(0.5f - shape((x + 0.5f) / scale_, (y + 0.5f) / scale_) * scale_);
            Rgba& p = pixels_[size_t(y) * width_ + x];
            p.r *= 1 - coverage;
            p.g *= 1 - coverage;
            p.b *= 1 - coverage;
            p.a *= 1 - coverage;
        }
    }
}

// The caller must stay inside the canvas. A fully transparent pixel has no colour to recover, so
// it comes back as zeros.
Rgba Canvas::At(int x, int y) const
{
    const Rgba& p = pixels_[size_t(y) * width_ + x];
    if (p.a <= 0)
        return {};
    return { p.r / p.a, p.g / p.a, p.b / p.a, p.a };
}

// Replaces the pixel instead of blending over it.
void Canvas::Set(int x, int y, Rgba c)
{
    pixels_[size_t(y) * width_ + x] = { c.r * c.a, c.g * c.a, c.b * c.a, c.a };
}

bool Canvas::HasSoftAlpha() const
{
    for (const Rgba& p : pixels_) {
        // The tolerance absorbs rounding; 0.999 already becomes 255 in Rgba8.
        if (p.a < 0.999f)
            return true;
    }
    return false;
}

std::vector<uint8_t> Canvas::Rgba8() const
{
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Rgba c = At(x, y);
            out.push_back(uint8_t(std::lround(Clamp01(c.r) * 255)));
            out.push_back(uint8_t(std::lround(Clamp01(c.g) * 255)));
            out.push_back(uint8_t(std::lround(Clamp01(c.b) * 255)));
            out.push_back(uint8_t(std::lround(Clamp01(c.a) * 255)));
        }
    }
    return out;
}

} // namespace skin
