#include "app/ShellHooks.h"

namespace kiv {

ShellHooks shellHooks;

} // namespace kiv
