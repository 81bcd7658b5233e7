#include "player/PlayerHooks.h"

namespace kiv {

PlayerHostHooks playerHooks;

} // namespace kiv
