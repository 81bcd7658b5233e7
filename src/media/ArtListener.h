#pragma once

#include "base/Listeners.h"
#include "base/Text.h"

// What the album-art code tells the parts above it: MPRIS hands the shown
// picture to the desktop.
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
};

extern ListenerList<ArtListener> artListeners;

} // namespace kiv
