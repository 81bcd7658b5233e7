#pragma once

// Hands the skin's pictures and the layout's sizes to the parts that take
// them through hooks (the album art), and points the layout at the art it
// centres. Start-up calls it once, before the first art is loaded.
namespace kiv {

void ConnectSkinToOtherParts();

} // namespace kiv
