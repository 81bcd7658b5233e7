/*
 * Defines the one listener list through which player events go out.
 */
#include "player/PlayerListener.h"

namespace kiv {

ListenerList<PlayerListener> playerListeners;

} // namespace kiv
