#pragma once

// What kiv-engine-memory and the track-change benchmark both need: the
// process's resident memory, and a short WAV to change tracks between.

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace kiv::engine_memory {

inline long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A mono 16-bit 44.1 kHz WAV of `samples` samples of a quiet saw tooth.
inline void WriteWav(const std::string& path, int samples)
{
    std::ofstream out(path, std::ios::binary);
    auto le = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(char(value >> (8 * i)));
    };
    out << "RIFF";
    le(36 + samples * 2, 4);
    out << "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(44100, 4), le(88200, 4), le(2, 2), le(16, 2);
    out << "data";
    le(samples * 2, 4);
    for (int i = 0; i < samples; ++i)
        le(uint16_t((i * 37) & 0x3FFF), 2);
}

} // namespace kiv::engine_memory
