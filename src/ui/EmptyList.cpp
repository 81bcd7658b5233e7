#include "ui/EmptyList.h"

#include "library/LibraryLists.h"
#include "platform/files/Directory.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "settings/LanguageStrings.h"
#include "ui/ScreenDraw.h"

namespace kiv {

Image imgEmptyListText;
Image imgEmptyListHint;

namespace {

// The rows' dark text for the words, a lighter grey for the hint, both on
// the page's white.
constexpr uint32_t kTextColour = 0x0A0A0A;
constexpr uint32_t kHintColour = 0x707070;
constexpr uint32_t kWhite = 0xFFFFFF;

bool FolderExists(const WideString& folder)
{
    Directory dir;
    return !folder.empty() && dir.Open(Utf8(folder).c_str());
}

} // namespace

void RenderEmptyListText()
{
    ResetImage(imgEmptyListText, false);
    ResetImage(imgEmptyListHint, false);
    if (!libraryLists.shownTracks.empty())
        return;
    const LanguageStrings& words = languageStrings;
    const WideString& text = FolderExists(libraryLists.scanRoot) ? words.noMusic : words.noFolder;
    const int s = layoutMetrics.scale;
    if (!RenderText(imgEmptyListText, &screen, layoutMetrics.captionTextSize, 700, kTextColour, text,
            DtCenter | DtWordBreak | DtEndEllipsis, 1, -24 * s, kWhite, 2))
        ResetImage(imgEmptyListText, false);
    if (!RenderText(imgEmptyListHint, &screen, 14 * s, 500, kHintColour, words.chooseFolder,
            DtCenter | DtWordBreak | DtEndEllipsis, 1, -24 * s, kWhite, 3))
        ResetImage(imgEmptyListHint, false);
}

void DrawEmptyListText(int offset)
{
    const int s = layoutMetrics.scale;
    // Where the first rows would stand, a row below the header.
    int y = offset + 48 * s + layoutMetrics.listRowHeight / 2;
    DrawPixels(imgEmptyListText, (layoutMetrics.screenWidth - imgEmptyListText.width) / 2, y, BlitKeyed, 32);
    y += imgEmptyListText.height + 6 * s;
    DrawPixels(imgEmptyListHint, (layoutMetrics.screenWidth - imgEmptyListHint.width) / 2, y, BlitKeyed, 32);
}

} // namespace kiv
