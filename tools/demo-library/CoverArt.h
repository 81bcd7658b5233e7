#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::demo {

// A square album cover drawn from the hue: a soft radial gradient, rings
// and a diagonal band, so each album looks different and the perspective of
// the album browser shows. JPEG-encoded; the same bytes every run.
std::vector<uint8_t> DrawCoverJpeg(int size, unsigned hue, int variant);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace kiv::demo
