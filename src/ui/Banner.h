#pragma once

// The version banner of the list screens stands at the left edge for 60
// frames after start, then drifts left half a unit a frame until it has
// moved half the layout width, and never comes back during the run.
namespace kiv {

// Layout x at which the banner is drawn for a drift position.
double BannerX(double tickerX);
// The drift position after one frame.
double AdvanceBanner(double tickerX, int layoutWidth);

} // namespace kiv
