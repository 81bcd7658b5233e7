#include "media/ArtListener.h"

namespace kiv {

ListenerList<ArtListener> artListeners;

} // namespace kiv
