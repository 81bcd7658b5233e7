#include "ui/FolderPage.h"

#include "library/FolderBrowser.h"
#include "library/LibraryLists.h"
#include "media/FolderPath.h"
#include "render/DrawImage.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Skin.h"
#include "ui/UiState.h"
#include "ui/WaitIndicator.h"

#include <algorithm>

namespace kiv {

Image imgFolderPage;

namespace {

constexpr uint32_t kRowTextColour = 0x0A0A0A;
constexpr uint32_t kWhite = 0xFFFFFF;

Image imgFolderText;
Image imgMarkScaled;

void DrawRowText(int y, int rowHeight)
{
    DrawImageInto(imgFolderPage, &screen, imgFolderText, 8 * layoutMetrics.scale,
        y + (rowHeight / 2 - imgFolderText.height) / 2, 0, 0, 0, 0, BlitKeyed, 32);
}

} // namespace

void BuildFolderPage()
{
    const int s = layoutMetrics.scale;
    const int Rf = layoutMetrics.folderRowHeight;
    const WideString& folder = libraryLists.browseFolder;
    const int n = std::max(int(libraryLists.folderEntries.size()), 1);
    if (!ScaleImage(imgFolderPage, imgFolderBackground, layoutMetrics.screenWidth,
            layoutMetrics.screenHeight + (n + 1) * Rf, false)) {
        ResetImage(imgFolderPage, false);
        return;
    }

    // The subfolder mark is a single-resolution picture: doubled on the
    // double class like every other one.
    const Image* mark = &imgSubfolderMark;
    if (s == 2 && imgSubfolderMark.width > 0
        && ScaleImage(imgMarkScaled, imgSubfolderMark, 2 * imgSubfolderMark.width, 2 * imgSubfolderMark.height, false))
        mark = &imgMarkScaled;

    int y = s * (layoutMetrics.layoutHeight / 2 + 25);
    // Two lines at most: a deeper folder loses its start, not its name.
    if (RenderText(imgFolderText, &screen, layoutMetrics.captionTextSize, 700, kRowTextColour, folder,
            DtWordBreak | DtPathEllipsis, 1, -16, kWhite, 2))
        DrawRowText(y, Rf);
    y += Rf;

    // A name too long for its row ends in an ellipsis before the column of
    // the subfolder marks.
    const int rowTextAdjust = -(8 * s + 5 * s + mark->width + 2 * s);
    // Each row looks into its folder for subfolders: on a slow disk or a
    // large folder that takes long enough to want the wait indication.
    ShowWaitIndicator(true);
    for (int i = 1; i < n; ++i) {
        ShowWaitIndicator(true);
        const WideString& entry = libraryLists.folderEntries[size_t(i)];
        WideString text = u"   " + entry;
        if (RenderText(imgFolderText, &screen, 14 * s, 500, kRowTextColour, text, DtSingleLine | DtEndEllipsis, 1,
                rowTextAdjust, kWhite))
            DrawRowText(y, Rf);
        const WideString path = EntryPath(folder, entry);
        if (mark->width > 0 && HasSubfolders(path))
            DrawImageInto(imgFolderPage, &screen, *mark, s * (layoutMetrics.layoutWidth - 5) - mark->width,
                y + (Rf / 2 - mark->height) / 2, 0, 0, 0, 0, BlitKeyed, 32);
        y += Rf;
    }
    ShowWaitIndicator(false);
}

} // namespace kiv
