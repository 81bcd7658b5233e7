#pragma once

#include "platform/media/MediaEngine.h"

#include <string>

namespace kiv {

// The GStreamer engine on the named playbin element; null when GStreamer or
// the element is not there. Audio goes to the sink that KIV_AUDIO_SINK
// describes (default autoaudiosink).
std::unique_ptr<MediaEngine> CreateGstEngine(const std::string& elementName);

} // namespace kiv
