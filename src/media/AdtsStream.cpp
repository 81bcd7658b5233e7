/*
 * Measures a raw ADTS stream by hopping from header to header, each frame's length giving the
 * position of the next. ReadAdtsHeader decodes one header; EstimateAdtsStream sums samples and
 * bytes over the run and derives the bitrate from them. Channels and sample rate come from the
 * first frame.
 */
#include "media/AdtsStream.h"

namespace kiv {
namespace {

constexpr int32_t sampleRates[]
    = { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350 };

// Ten hours of 48 kHz frames; a walk that goes on beyond it is not a file.
constexpr int64_t maxFrames = int64_t(10) * 3600 * 48000 / 1024;

struct AdtsHeader {
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t length = 0;
    int32_t samples = 0;
};

bool ReadAdtsHeader(LockedFile& file, int64_t at, AdtsHeader& header)
{
    uint8_t h[7];
    uint32_t got = 0;
    if (file.Seek(at, SeekOrigin::Begin) != at || !file.Read(h, sizeof h, got) || got < sizeof h)
        return false;
    // Sync, any MPEG version, layer 0.
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0)
        return false;
    const int rateIndex = (h[2] >> 2) & 0x0F;
    if (rateIndex >= int(std::size(sampleRates)))
        return false;
    header.sampleRate = sampleRates[rateIndex];
    header.channels = ((h[2] & 1) << 2) | (h[3] >> 6);
    // The 13-bit length is spread over three bytes: low bits 1, then 0x10, then 0x60 give 2048 +
    // 128 + 3 = 2179.
    header.length = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5);
    header.samples = 1024 * ((h[6] & 3) + 1);
    // The length includes the 7 header bytes. A smaller value, above all 0, would keep the walk
    // from moving past this header.
    return header.length >= 7;
}

} // namespace

bool EstimateAdtsStream(LockedFile& file, int64_t start, AudioFormat& format, int32_t& totalSamples)
{
    const int64_t size = file.Size();
    AdtsHeader first;
    if (start < 0 || !ReadAdtsHeader(file, start, first))
        return false;
    int64_t at = start;
    int64_t frames = 0;
    int64_t samples = 0;
    AdtsHeader header;
    while (frames < maxFrames && at + 7 <= size && ReadAdtsHeader(file, at, header)
        && header.sampleRate == first.sampleRate && at + header.length <= size) {
        samples += header.samples;
        at += header.length;
        ++frames;
    }
    file.Seek(0, SeekOrigin::Begin);
    // A sync pattern can turn up by chance, so a lone frame counts only if it ends exactly at the
    // file's end.
    if (frames < 2 && !(frames == 1 && at == size))
        return false;
    format = {};
    format.channels = first.channels;
    format.sampleRate = first.sampleRate;
    format.samplesPerFrame = 1024;
    const int64_t seconds1000 = samples * 1000 / first.sampleRate;
    // Bits per millisecond are kbit/s: 100 frames of 400 bytes at 48000 Hz last 2133 ms, so 320000
    // / 2133 gives 150.
    format.bitrate = seconds1000 > 0 ? int32_t((at - start) * 8 / seconds1000) : 0;
    totalSamples = samples > INT32_MAX ? INT32_MAX : int32_t(samples);
    return true;
}

} // namespace kiv
