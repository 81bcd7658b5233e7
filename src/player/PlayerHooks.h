#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <functional>

namespace kiv {

// The text pictures the player renders when a track starts or the player
// reports its metadata.
enum class TrackTextPicture { Title, TitleFull, Album, Artist, TrackCount };

// How one of them is laid out: the text renderer's format, whether the text
// wraps in a box, and the box's width relative to the display.
struct TextPictureStyle {
    int32_t format = 0;
    bool boxMode = false;
    int32_t boxAdjust = 0;
};

// What a track's tags say, as the now-playing screen shows it.
struct TrackTexts {
    WideString title, artist, album;
};

// The player host's calls into other subsystems. Start-up wires them; each
// defaults to doing nothing (and to success where a result is asked for),
// so the host runs on its own in tests and in a bare build.
struct PlayerHostHooks {
    // Set the media library's database files aside.
    std::function<void()> setLibraryFilesAside = [] {};
    // The default value of HKCR "WMPlayer.OCX\CLSID": the engine's name.
    std::function<bool(WideString&)> readEngineName = [](WideString& name) {
        name = u"playbin";
        return true;
    };
    // HKLM "SOFTWARE\Microsoft\MediaPlayer\Skins": "DefaultPortraitSkin"
    // read, "OCXSkin" written.
    std::function<bool(WideString&)> readDefaultPortraitSkin = [](WideString&) { return false; };
    std::function<void(const WideString&)> writeOcxSkin = [](const WideString&) {};
    // 1 on Windows Mobile 5, 2 or more on Windows Mobile 6.
    std::function<uint32_t()> osMinorVersion = [] { return 2u; };

    // The shared MediaFile: created once, then opened on one track at a time.
    std::function<bool()> createMediaFile = [] { return true; };
    std::function<bool(const WideString&)> openMediaFile = [](const WideString&) { return false; };
    std::function<uint32_t()> mediaFileDurationMs = [] { return 0u; };
    std::function<void()> closeMediaFile = [] {};
    // The current-track information reader: fills the texts (the file name
    // as title when the tag has none) and writes the current-track picture;
    // true when the tag has a title, an artist or an album.
    std::function<bool(const WideString&, TrackTexts&)> readTrackDisplayInfo
        = [](const WideString&, TrackTexts&) { return false; };

    // Renders the text into the picture in the given style, white on black
    // at textSize, weight 400; an empty text empties the picture.
    std::function<void(TrackTextPicture, const WideString&, TextPictureStyle)> renderTrackText
        = [](TrackTextPicture, const WideString&, TextPictureStyle) {};
    // Recomputes the centred positions of the four track text pictures.
    std::function<void()> centreTrackTexts = [] {};
    // Renders the elapsed and remaining times for a position.
    std::function<void(int32_t)> updateTimeTexts = [](int32_t) {};
    // The current track's row in its album and the album's track count.
    std::function<void(int32_t&, int32_t&)> albumPosition = [](int32_t& row, int32_t& count) {
        row = -1;
        count = 0;
    };

    // Settings written while playing.
    std::function<void(int32_t)> saveStatus = [](int32_t) {};
    std::function<void(const WideString&)> saveCurrentTitle = [](const WideString&) {};

    // The play order's moves at the end of a track.
    std::function<void()> nextTrack = [] {};
    std::function<void()> shuffleTrack = [] {};
};

extern PlayerHostHooks playerHooks;

} // namespace kiv
