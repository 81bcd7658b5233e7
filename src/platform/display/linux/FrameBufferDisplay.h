#pragma once

#include "platform/display/Display.h"

namespace kiv {

// The Linux frame buffer (fbdev), mapped. A 16-bit 5-6-5 frame buffer with
// unpadded rows is written directly; any other (padded rows, 5-5-5, 24 or
// 32 bits per pixel) gets a 5-6-5 staging block converted in EndFrame.
// Null when the device cannot be opened or has a format we cannot write.
std::unique_ptr<Display> OpenFrameBufferDisplay(const std::string& path, uint32_t window);
// The visible size of the frame buffer; leaves the values alone on failure.
void FrameBufferSize(const std::string& path, int32_t& width, int32_t& height);

} // namespace kiv
