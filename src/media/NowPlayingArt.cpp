#include "media/NowPlayingArt.h"

#include "media/ArtListener.h"

#include "base/Log.h"
#include "base/TimerIds.h"
#include "media/ArtFiles.h"
#include "media/ArtPicture.h"
#include "render/DecodeWorker.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "settings/SettingsStore.h"

namespace kiv {

NowPlayingArt nowPlayingArt;

namespace {

constexpr uint32_t kNowPlayingLane = 1;
// What a track's start may spend waiting for its art: an ordinary cover is
// decoded by then and shows in the very next frame, while a slow one holds
// the screen up for half a tick at most and arrives when it is ready.
constexpr uint32_t kArtWaitMs = uiTickPeriod / 2;

void SaveValue(WideView text)
{
    SaveCurrentAlbum(text);
}

// Centred, resting on the control band; the reflection right below.
void Place(const Image& art)
{
    NowPlayingArt& a = nowPlayingArt;
    const int32_t band = imgControlBand.height;
    a.artX = (layoutMetrics.screenWidth - art.width) / 2;
    a.artY = layoutMetrics.screenHeight - band - art.height;
    if (a.artY < 0) {
        a.artY = 0;
        a.reflectionY = art.height;
    } else {
        a.reflectionY = a.artY + art.height;
    }
    // The layout's copies, which the screens place the default picture by.
    layoutMetrics.artX = a.artX;
    layoutMetrics.artY = a.artY;
    layoutMetrics.reflectionY = a.reflectionY;
}

// The art shown is published as the file it came from.
void Publish(const WideString& folder, const ArtChoice& choice)
{
    // The empty value first tells a watcher that the same file name now
    // holds another picture.
    if (choice.fallback)
        SaveValue(u"");
    SaveValue(choice.path);
    nowPlayingArt.artLoaded = true;
    artListeners.Notify(&ArtListener::OnNowPlayingArtLoaded, folder, choice.path);
}

// The decoded art (or its failure) becomes what the screen shows.
void ShowArt(const WideString& folder, const ArtChoice& choice, const FileStamp& stamp, DecodedPicture& picture)
{
    NowPlayingArt& a = nowPlayingArt;
    a.shownPath.clear();
    if (picture.decoded) {
        a.imgArt = std::move(picture.images[0]);
        a.imgArtSmall = std::move(picture.images[1]);
        Place(a.imgArt);
        ReflectImage(a.imgArtReflection, a.imgArt, 0);
        if (!choice.fallback) {
            a.shownPath = choice.path;
            a.shownStamp = stamp;
            a.shownBoxes[0] = layoutMetrics.artSize;
            a.shownBoxes[1] = layoutMetrics.smallArtSize;
        }
        Publish(folder, choice);
        return;
    }
    if (picture.refused)
        LogMessage("DecodePicture: %s: %s", Utf8(choice.path).c_str(), picture.error.c_str());
    else
        LogDebug("DecodePicture: %s: %s", Utf8(choice.path).c_str(), picture.error.c_str());
    Place(imgNoArt);
    ReflectImage(a.imgArtReflection, imgNoArt, 0);
    SaveValue(u"");
    a.artLoaded = false;
    artListeners.Notify(&ArtListener::OnNowPlayingArtLoaded, folder, WideString());
}

} // namespace

bool LoadNowPlayingArt(WideView folder)
{
    NowPlayingArt& a = nowPlayingArt;
    const ArtChoice choice = FindArtPicture(folder, NowPlayingPictureFile());
    FileStamp stamp;
    const bool stamped = !choice.fallback && ReadFileStamp(choice.path, stamp);
    const uint64_t generation = ++a.request; // whatever is still decoding is past
    if (stamped && a.artLoaded && choice.path == a.shownPath && stamp == a.shownStamp
        && a.shownBoxes[0] == layoutMetrics.artSize && a.shownBoxes[1] == layoutMetrics.smallArtSize) {
        // The next track of the same album: its cover is on the screen.
        Publish(WideString(folder), choice);
        return true;
    }
    PictureRequest request;
    request.path = choice.path;
    request.lane = kNowPlayingLane;
    request.boxCount = 2;
    request.boxes[0][0] = request.boxes[0][1] = layoutMetrics.artSize;
    request.boxes[1][0] = request.boxes[1][1] = layoutMetrics.smallArtSize;
    if (choice.fallback) {
        // The next track's tag read replaces this file: its bytes are taken
        // now, while they are this track's.
        request.bytesRead = ReadPictureFile(choice.path, request.bytes, request.readError);
    }
    const uint64_t ticket = StartPictureDecode(
        std::move(request), [generation, folder = WideString(folder), choice, stamp](DecodedPicture& picture) {
            // A later track's art was asked for meanwhile: this one is past.
            if (generation == nowPlayingArt.request)
                ShowArt(folder, choice, stamp, picture);
        });
    AwaitPictureDecode(ticket, kArtWaitMs);
    return a.artLoaded;
}

} // namespace kiv
