/*
 * Defines the one list through which library events reach their subscribers.
 */
#include "library/LibraryListener.h"

namespace kiv {

ListenerList<LibraryListener> libraryListeners;

} // namespace kiv
