#pragma once

#include "platform/display/Display.h"

namespace kiv {

// The Linux frame buffer (fbdev), mapped. The frame is drawn into a 5-6-5
// staging block, which EndFrame turns while the phone is turned (FrameTurn.h:
// no compositor here to do it) and copies to the frame buffer, converting
// it for any other format (5-5-5, 24 or 32 bits per pixel).
// Null when the device cannot be opened or has a format we cannot write.
std::unique_ptr<Display> OpenFrameBufferDisplay(const std::string& path, uint32_t window);
// The visible size of the frame buffer; leaves the values alone on failure.
void FrameBufferSize(const std::string& path, int32_t& width, int32_t& height);

} // namespace kiv
