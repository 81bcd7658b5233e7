/*
 * Carries out play, next and open requests on the player and the library lists. Play and next
 * first try the list's first row, which starts only while no track is loaded and the list has
 * rows; otherwise they act on the loaded track. Opening a path checks it on disk, then chooses its
 * folder before looking for a row in the shown list.
 */
#include "app/PlayCommands.h"

#include "base/Log.h"
#include "library/LibraryLists.h"
#include "library/PlayFrom.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "library/ScanLibrary.h"
#include "media/FolderPath.h"
#include "media/TrackFileName.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"

#include <sys/stat.h>

namespace kiv {
namespace {

bool StartFirstRow()
{
    if (playback.trackLoaded || libraryLists.shownTracks.empty())
        return false;
    LogMessage("play from the list's first row");
    PlayFromList(0);
    return true;
}

} // namespace

void PlayPauseOrStart()
{
    // StartFirstRow returns true once it has begun a track; toggling then would act on the track
    // just started.
    if (!StartFirstRow() && playback.trackLoaded)
        TogglePause();
}

void NextOrStart()
{
    if (StartFirstRow())
        return;
    playback.restorePositionPending = false;
    if (settings.playShuffle)
        ShuffleTrack();
    else
        NextTrack();
}

bool CanPlay()
{
    return playback.trackLoaded || !libraryLists.shownTracks.empty();
}

bool IsOpenablePath(const std::string& path)
{
    struct stat info { };
    if (path.empty() || path[0] != '/' || stat(path.c_str(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
        return true;
    // path begins with '/', so rfind finds one: "/music/a.mp3" is judged by "a.mp3" alone.
    return S_ISREG(info.st_mode) && IsTrackFileName(std::string_view(path).substr(path.rfind('/') + 1));
}

void PlayPath(const WideString& path)
{
    if (!IsOpenablePath(Utf8(path))) {
        LogMessage("open: %s is neither a track nor a folder", Utf8(path).c_str());
        return;
    }
    struct stat info { };
    bool folder = stat(Utf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    libraryLists.browseFolder = folder ? path : ParentFolder(path);
    // "/music/" becomes "/music"; the root "/" has size 1 and stays.
    if (libraryLists.browseFolder.size() > 1 && libraryLists.browseFolder.back() == u'/')
        libraryLists.browseFolder.pop_back();
    ChooseFolder();
    int32_t row = folder ? 0 : FindPath(libraryLists.shownTracks, path);
    // Also stops row 0 when the chosen folder's list is empty.
    if (row < 0 || row >= int32_t(libraryLists.shownTracks.size())) {
        LogMessage("open: %s is not in its folder's list", Utf8(path).c_str());
        return;
    }
    PlayFromList(row);
}

} // namespace kiv
