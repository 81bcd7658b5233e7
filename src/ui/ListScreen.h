#pragma once

// The folder browser and the track list screen: rows or folder page, the
// status bar, the list bar and the drifting version banner.
namespace kiv {

void DrawListScreen();

} // namespace kiv
