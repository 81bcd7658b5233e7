#include "ui/ListTitle.h"

#include "library/LibraryLists.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"

namespace kiv {

Image imgListTitle;

void RenderListTitle()
{
    if (!RenderText(
            imgListTitle, &screen, captionTextSize, 700, 0xFFFFFF, trackListTitle, DtCenter | DtWordBreak, 1, -10, 0))
        ResetImage(imgListTitle, false);
}

} // namespace kiv
