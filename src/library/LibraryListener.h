#pragma once

#include "base/Listeners.h"
#include "base/Text.h"

// What the library tells the parts above it: the screens, touch and the
// shell subscribe at wiring. Every event has a do-nothing default.
namespace kiv {

class LibraryListener {
public:
    virtual ~LibraryListener() = default;
    // A scan or a folder listing starts or goes on (true: said again as it
    // walks from folder to folder) or ended (false).
    virtual void OnLibraryBusy(bool busy) { (void)busy; }
    // A scan ended; trackListTitle is already made.
    virtual void OnTrackListScanned(int trackCount) { (void)trackCount; }
    // shownTracks changed: the track list goes back to its first row.
    virtual void OnTrackListReset() { }
    // folderEntries was refilled.
    virtual void OnFolderListFilled(int entryCount) { (void)entryCount; }
    // A folder was chosen and scanned: the list screen slides in.
    virtual void OnFolderChosen() { }
    // albumTracks was rebuilt; shownRow counts from 1.
    virtual void OnAlbumTracksRebuilt(int shownRow, int count)
    {
        (void)shownRow;
        (void)count;
    }
    // Every move of the play position ends here.
    virtual void OnPlayPositionMoved() { }
    // A track was chosen in the track list: the view goes to now playing.
    virtual void OnTrackChosen() { }
    // The current track's album changed while the album browser shows.
    virtual void OnCurrentAlbumChanged(const WideString& trackPath) { (void)trackPath; }
};

extern ListenerList<LibraryListener> libraryListeners;

} // namespace kiv
