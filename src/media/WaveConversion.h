#pragma once

#include "media/WaveFormat.h"

#include <cstddef>
#include <cstdint>

// Stands in for the system's audio codec manager: the WAVE route only asks
// whether a file's format can become PCM and what PCM it becomes. The
// answer follows what the player engine decodes: PCM, IEEE float, MS and IMA
// ADPCM, A-law, mu-law, GSM 6.10, and WAVE_FORMAT_EXTENSIBLE carrying PCM or
// float. No audio is ever converted here.
namespace kiv {

// Completes a target whose format tag is PCM: 16-bit samples with the
// source's channels and sample rate. False for a format the engine cannot
// decode.
bool SuggestPcmFormat(const uint8_t* source, size_t sourceSize, WaveFormatEx& target);

// The conversion stream from the source format to the target; open means
// the conversion is possible.
struct ConversionStream {
    bool open = false;
};

bool OpenConversionStream(
    const uint8_t* source, size_t sourceSize, const WaveFormatEx& target, ConversionStream& stream);
void CloseConversionStream(ConversionStream& stream);

} // namespace kiv
