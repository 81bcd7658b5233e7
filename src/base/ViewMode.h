#pragma once

#include <cstdint>

namespace kiv {

// Which screen the window shows. Any other value shows nothing.
enum ViewModeValue : uint8_t {
    FolderBrowser = 0,
    MusicList = 1,
    NowPlaying = 2,
    AlbumBrowser = 3,
};

extern uint8_t viewMode; // starts at MusicList

} // namespace kiv
