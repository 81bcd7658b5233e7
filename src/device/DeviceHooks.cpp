#include "device/DeviceHooks.h"

namespace kiv {

DeviceHooks deviceHooks;

}  // namespace kiv
