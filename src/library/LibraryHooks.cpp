/*
 * Defines the two hook tables, whose hooks start out null.
 */
#include "library/LibraryHooks.h"

namespace kiv {

LibraryHooks libraryHooks;
PlayOrderHooks playOrderHooks;

}  // namespace kiv
