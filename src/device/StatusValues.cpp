/*
 * Defines the display state and status values shared across the program.
 */
#include "device/StatusValues.h"
#include "device/DisplayState.h"

namespace kiv {

DisplayState displayState;

StatusValues statusValues;

} // namespace kiv
