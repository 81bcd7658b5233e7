#pragma once

// Points the hooks and picture references that other parts keep for the
// screens at the screens' own functions and pictures. Start-up calls it once
// before the skin and the layout are set up.
namespace kiv {

void ConnectScreens();

} // namespace kiv
