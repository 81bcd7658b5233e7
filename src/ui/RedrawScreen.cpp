#include "ui/RedrawScreen.h"

#include "base/ViewMode.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "ui/AlbumBrowser.h"
#include "ui/ComposedFrame.h"
#include "ui/ListScreen.h"
#include "ui/NowPlaying.h"
#include "ui/ScreenDraw.h"
#include "ui/StatusBar.h"
#include "ui/UiState.h"

namespace kiv {

void ComposeScreen()
{
    const UiState& ui = uiState;
    switch (viewMode) {
    case NowPlaying:
        ClearScreen(screen, 0);
        DrawNowPlaying(0);
        DrawStatusBar();
        break;
    case AlbumBrowser:
        ClearScreen(screen, 0);
        DrawAlbumBrowser();
        DrawStatusBar();
        break;
    case FolderBrowser:
    case MusicList:
        ClearScreen(screen, 255);
        DrawListScreen();
        if (ui.listRowHeld) {
            const PixelRect& r = ui.listRowRect;
            FillPixels(brushBlack, r.left, r.top, r.right, r.bottom, 15);
        }
        if (ui.folderRowHeld) {
            const PixelRect& r = ui.folderRowRect;
            FillPixels(brushBlack, r.left, r.top, r.right, r.bottom, 15);
        }
        break;
    default:
        break; // an unknown screen shows nothing new
    }
}

void RedrawScreen()
{
    // Read first: a mark made while the compose runs (art arriving from
    // another thread) must still make the next tick compose.
    const uint32_t marks = composedFrame.marks.load();
    const ShownState before = CurrentShownState();
    // While the screen is suspended both refuse; the frame is still composed
    // so that the fades go on.
    BeginDraw(screen);
    ComposeScreen();
    EndDraw(screen);
    Present(screen);
    NoteComposedFrame(before, marks);
}

void RedrawChangedScreen()
{
    if (ScreenChangedSinceComposed())
        RedrawScreen();
    else
        CheckSkippedFrame();
}

} // namespace kiv
