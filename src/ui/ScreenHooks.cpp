#include "ui/ScreenHooks.h"

namespace kiv {

ScreenHooks screenHooks;

} // namespace kiv
