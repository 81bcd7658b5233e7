/*
 * Turns an engine name into a new engine that the caller alone owns.
 */
#include "platform/media/MediaEngine.h"
#include "platform/media/linux/GstEngine.h"
#include "platform/media/sim/SimEngine.h"

namespace kiv {

std::unique_ptr<MediaEngine> CreateMediaEngine(const WideString& name)
{
    if (name == u"sim")
        return std::make_unique<SimEngine>();
    if (name == u"playbin")
        return CreateGstEngine(Utf8(name));
    // No default engine: an empty name ends here too.
    return nullptr;
}

} // namespace kiv
