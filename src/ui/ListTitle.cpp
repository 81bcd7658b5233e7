#include "ui/ListTitle.h"

#include "library/LibraryLists.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"

namespace kiv {

Image imgListTitle;

void RenderListTitle()
{
    // The header band holds two lines; a longer folder loses its start, so
    // that the last folders and the count stay in view.
    if (!RenderText(imgListTitle, &screen, layoutMetrics.captionTextSize, 700, 0xFFFFFF, libraryLists.trackListTitle,
            DtCenter | DtWordBreak | DtPathEllipsis, 1, -10, 0, 2))
        ResetImage(imgListTitle, false);
}

} // namespace kiv
