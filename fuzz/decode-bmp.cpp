/*
 * Passes the BMP header reader to the shared picture decoding harness.
 */
#include "DecodeFuzz.h"
#include "render/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return kiv::fuzz::DecodeOnePicture(data, size, kiv::ReadBmpHeader);
}
