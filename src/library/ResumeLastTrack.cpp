#include "library/ResumeLastTrack.h"

#include "base/Log.h"
#include "base/ViewMode.h"
#include "media/FolderPath.h"
#include "media/NowPlayingArt.h"
#include "player/PlayerHost.h"
#include "library/PlayPosition.h"
#include "platform/files/Directory.h"
#include "settings/Settings.h"

#include <string>

namespace kiv {

void ResumeLastTrack()
{
    if (!settings.saveLastMusic || settings.lastMusic.empty())
        return;
    const WideString& last = settings.lastMusic;
    LogDebug("Reload %s %d %d", Utf8(last).c_str(), int(currentIndex), int(scanTracks.size()));
    if (scanTracks.empty())
        return;
    const bool exists = IsExistingFile(last);
    LogDebug("%s %d", Utf8(last).c_str(), int(exists));
    if (!exists)
        return;
    // Looked up before anything is replaced, so a track that is not in the
    // scan leaves the play list and position as they were.
    const int32_t index = FindPath(scanTracks, last);
    if (index < 0)
        return;
    playList = scanTracks;
    albumList = albumFolders;
    trackListTitle = scanRoot + u" (" + Wide(std::to_string(playList.size())) + u")";
    LogDebug("Reload %s", Utf8(trackListTitle).c_str());
    MoveCurrentTrack(index);
    StartTrack(currentTrack, settings.lastDuration, settings.lastPaused != 0, CurrentAlbumPlace());
    LoadNowPlayingArt(ParentFolder(currentTrack));
    viewMode = NowPlaying;
    RebuildAlbumTracks(RowChoice::FindCurrent);
    playListRoot = scanRoot;
}

}  // namespace kiv
