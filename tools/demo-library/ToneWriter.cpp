/*
 * Synthesizes a stereo tone and saves it as a WAVE file. The whole file is built in memory, first
 * the header and then the samples, and written in one go. Put16 and Put32 place the low byte first
 * on any machine, as the format requires.
 */
#include "ToneWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace kiv::demo {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

long WriteToneWave(const std::string& path, double seconds, double frequency, int rate)
{
    const long frames = std::lround(seconds * rate);
    // Two channels of two bytes make four bytes a frame, so one second at 44100 Hz takes 176400
    // bytes.
    const uint32_t dataBytes = uint32_t(frames) * 4;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), { 'R', 'I', 'F', 'F' });
    // The RIFF size leaves out the first eight bytes of the file: 44 - 8 = 36, plus the samples.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 2);
    Put32(out, uint32_t(rate));
    Put32(out, uint32_t(rate) * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.insert(out.end(), { 'd', 'a', 't', 'a' });
    Put32(out, dataBytes);
    const double fade = 0.03 * rate;
    const double twoPi = 6.283185307179586;
    for (long i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        // The envelope is 0 at the first and the last frame and ramps over 30 ms, or 1323 frames
        // at 44100 Hz, so the tone does not start or stop with a click.
        double envelope = std::min({ 1.0, i / fade, (frames - 1 - i) / fade });
        double wave = std::sin(twoPi * frequency * t) + 0.3 * std::sin(twoPi * 2 * frequency * t)
            + 0.1 * std::sin(twoPi * 3 * frequency * t);
        // A slow pan makes the two channels differ.
        double pan = 0.5 + 0.4 * std::sin(twoPi * 0.5 * t);
        // pan stays between 0.1 and 0.9 and wave within 1.4, so the peak is at most 0.35 * 1.4 *
        // 0.9 * 2 = 0.882 and the clamp below does not distort the tone.
        double left = 0.35 * envelope * wave * (1 - pan) * 2;
        double right = 0.35 * envelope * wave * pan * 2;
        Put16(out, uint16_t(int16_t(std::lround(std::clamp(left, -1.0, 1.0) * 32000))));
        Put16(out, uint16_t(int16_t(std::lround(std::clamp(right, -1.0, 1.0) * 32000))));
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return file ? frames : -1;
}

} // namespace kiv::demo
