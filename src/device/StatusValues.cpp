#include "device/DisplayState.h"
#include "device/StatusValues.h"

namespace kiv {

DisplayState displayState;

StatusValues statusValues;

}  // namespace kiv
