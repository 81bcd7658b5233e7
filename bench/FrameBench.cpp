/*
 * Times RedrawScreen on a fully populated now-playing screen and sets it against the 45 ms UI
 * tick. SetUpNowPlaying fills the program's global state (screen, layout, art, texts, playback and
 * status values) by hand, with a display in memory in place of a window. BM_FrameNowPlaying then
 * times redraws alone and TearDownScreens closes the screen again, since both sizes use the same
 * globals. BM_UiTick does no work and only reports the tick's length as the ratio's other side.
 */
#include "Ratio.h"

#include "base/ViewMode.h"
#include "device/StatusValues.h"
#include "library/PlayPosition.h"
#include "media/NowPlayingArt.h"
#include "platform/display/Display.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/window/Messages.h"
#include "player/PlaybackState.h"
#include "render/ImageOps.h"
#include "render/LanguagePictures.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "ui/RedrawScreen.h"
#include "ui/ShownPictures.h"
#include "ui/TimeTexts.h"
#include "ui/TrackTexts.h"
#include "ui/UiState.h"

#include <benchmark/benchmark.h>

namespace kiv::bench {
namespace {

// The now-playing screen in full: art with its reflection, the details
// overlay, the controls and the status bar, all faded in.
void SetUpNowPlaying(int width, int height)
{
    GetDisplayOptions().width = width;
    GetDisplayOptions().height = height;
    // Set before InitScreen, so that the screen opened there gets the display in memory.
    SetDisplayOpener([width, height](DisplayBackEnd, uint32_t window) -> std::unique_ptr<Display> {
        return std::make_unique<MemoryDisplay>(width, height, window);
    });
    InitScreen(screen, MainWindowId, WindowBackEnd);
    SetUpSizeClass(width, height, 0);
    LoadSkin();
    RenderLanguagePictures();

    NowPlayingArt& art = nowPlayingArt;
    GrowPixelPlane(art.imgArt, size_t(layoutMetrics.artSize) * layoutMetrics.artSize * 2);
    art.imgArt.width = art.imgArt.height = layoutMetrics.artSize;
    // The product wraps at 32 bits and its upper half becomes the pixel, so neighbours differ
    // strongly: pixel 0 is 0, pixel 1 is 0x9E37, pixel 2 is 0x3C6E.
    for (int i = 0; i < layoutMetrics.artSize * layoutMetrics.artSize; ++i)
        art.imgArt.pixels[i] = uint16_t(i * 2654435761u >> 16);
    ReflectImage(art.imgArtReflection, art.imgArt, 0);
    ScaleImage(art.imgArtSmall, art.imgArt, layoutMetrics.smallArtSize, layoutMetrics.smallArtSize, false);
    art.artLoaded = true;

    RenderTrackText(imgArtistText, u"The Quiet Harbour", DtCenter | DtWordBreak, true, -70 * layoutMetrics.scale);
    RenderTrackText(imgTitleText, u"Glasshouse", DtCenter | DtWordBreak, true, -70 * layoutMetrics.scale);
    RenderTrackText(imgAlbumText, u"Lanterns on the Water", DtCenter | DtWordBreak, true, -70 * layoutMetrics.scale);
    RenderTrackText(imgTrackCountText, u"4 of 12", DtSingleLine, false, 0);
    RenderText(
        statusValues.imgClockText, &screen, layoutMetrics.textSize, 400, 0xFFFFFF, u"12:34", DtSingleLine, 0, 0, 0);
    RenderText(statusValues.imgOperatorText, &screen, layoutMetrics.textSize, 400, 0xFFFFFF, u"kiv mobile",
        DtSingleLine, 0, 0, 0);
    ComputeLayout(ShownLayoutPictures());
    // These copy what ComputeLayout has just worked out, so they must stay after it.
    art.artX = layoutMetrics.artX;
    art.artY = layoutMetrics.artY;
    art.reflectionY = layoutMetrics.reflectionY;
    playback.trackLoaded = true;
    playback.durationSeconds = 258;
    playback.positionSeconds = 83;
    UpdateTimeTexts(83);
    statusValues.batteryPercent = 80;
    statusValues.signalBars = 4;
    statusValues.networkTextX = 21;
    statusValues.statusIcons[0] = 2;
    statusValues.statusIcons[2] = 5;

    viewMode = NowPlaying;
    // The reset comes first, as it would also clear detailsShown.
    uiState = UiState();
    uiState.detailsShown = true;
    // Untimed frames that carry the fades to their end before the caller's loop starts.
    for (int frame = 0; frame < 10; ++frame)
        RedrawScreen();
}

void TearDownScreens()
{
    CloseScreen(screen);
    SetDisplayOpener({});
}

void BM_FrameNowPlaying(benchmark::State& state)
{
    SetUpNowPlaying(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        RedrawScreen();
    TearDownScreens();
}
BENCHMARK(BM_FrameNowPlaying)->Args({ 480, 640 })->Args({ 240, 320 })->Unit(benchmark::kMicrosecond);

// The UI tick the frame has to fit into.
void BM_UiTick(benchmark::State& state)
{
    // A frame of 4.5 ms against this fixed 45 ms gives a ratio of 0.1.
    for (auto _ : state)
        state.SetIterationTime(0.045);
}
BENCHMARK(BM_UiTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

// The names must match the registered ones exactly: Args adds "/480/640" and UseManualTime adds
// "/manual_time", so a change there has to be made here too.
KIV_RATIO(frame480, "frame-480x640/tick", "BM_FrameNowPlaying/480/640", "BM_UiTick/manual_time");
KIV_RATIO(frame240, "frame-240x320/tick", "BM_FrameNowPlaying/240/320", "BM_UiTick/manual_time");

} // namespace kiv::bench
