#pragma once

#include "device/StatusListener.h"
#include "library/LibraryListener.h"
#include "media/ArtListener.h"
#include "player/PlayerListener.h"

// How the screens and the touch handling follow the library and the player:
// the lists' titles, pages and scroll limits, the track texts, the slides
// that a chosen folder or track starts. Wiring subscribes them once.
namespace kiv {

class ScreensLibraryListener final : public LibraryListener {
public:
    void OnLibraryBusy(bool busy) override;
    void OnTrackListScanned(int trackCount) override;
    void OnTrackListReset() override;
    void OnFolderListFilled(int entryCount) override;
    void OnFolderChosen() override;
    void OnAlbumTracksRebuilt(int shownRow, int count) override;
    void OnPlayPositionMoved() override;
    void OnTrackChosen() override;
    void OnCurrentAlbumChanged(const WideString& trackPath) override;
};

class ScreensPlayerListener final : public PlayerListener {
public:
    void OnTrackText(TrackTextPicture which, const WideString& text, TextPictureStyle style) override;
    void OnTrackTextsChanged() override;
    void OnTimeShown(int32_t seconds) override;
};

class ScreensStatusListener final : public StatusListener {
public:
    void OnClockTextChanged() override;
};

// A picture decoded off the main thread arrived: the screen shows it.
class ScreensArtListener final : public ArtListener {
public:
    void OnNowPlayingArtLoaded(const WideString& folder, const WideString& picture) override;
    void OnAlbumCoverLoaded(bool centre) override;
};

extern ScreensLibraryListener screensLibraryListener;
extern ScreensArtListener screensArtListener;
extern ScreensStatusListener screensStatusListener;
extern ScreensPlayerListener screensPlayerListener;

// Renders one of the track text pictures, as the player asks.
void RenderTrackTextPicture(TrackTextPicture which, const WideString& text, TextPictureStyle style);

} // namespace kiv
