#pragma once

#include "base/Listeners.h"
#include "base/Text.h"

// What the album-art code tells the parts above it: the screens redraw a
// picture that arrived, MPRIS hands the shown picture to the desktop. The
// pictures are decoded off the main thread; these are told on it, as each
// one arrives.
namespace kiv {

class ArtListener {
public:
    virtual ~ArtListener() = default;
    // The now-playing art was loaded for a folder; picture is the file it
    // shows, empty when the default picture stands in.
    virtual void OnNowPlayingArtLoaded(const WideString& folder, const WideString& picture)
    {
        (void)folder;
        (void)picture;
    }
    // A cover of the album browser arrived after its slot was filled and
    // is in its place now; centre: the centre album's.
    virtual void OnAlbumCoverLoaded(bool centre) { (void)centre; }
};

extern ListenerList<ArtListener> artListeners;

} // namespace kiv
