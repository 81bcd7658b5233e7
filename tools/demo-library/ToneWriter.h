#pragma once

#include <string>

namespace kiv::demo {

// A 16-bit stereo PCM WAVE file of a soft tone with a few harmonics and
// short fades, the same bytes every time. Returns the sample frames written.
long WriteToneWave(const std::string& path, double seconds, double frequency, int rate);

} // namespace kiv::demo
