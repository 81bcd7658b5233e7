/*
 * Defines the one list through which status events reach their subscribers.
 */
#include "device/StatusListener.h"

namespace kiv {

ListenerList<StatusListener> statusListeners;

} // namespace kiv
