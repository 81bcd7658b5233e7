#include "render/LanguagePictures.h"

#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "settings/LanguageStrings.h"

namespace kiv {

Image imgQuestionMark;
Image imgOkLabel;
Image imgCancelLabel;
Image imgQuitLabelLight;
Image imgQuitLabel;
Image imgNowPlayingLabel;
Image imgEllipsisLabel;

void RenderLanguagePictures()
{
    // Dark is RGB(10,10,10) on RGB(200,200,200); white is white on black.
    constexpr uint32_t kDark = 0x000A0A0A, kDarkBackground = 0x00C8C8C8;
    constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0x00000000;
    const LanguageStrings& s = languageStrings;
    auto caption = [](Image& image, WideView text, uint32_t colour, uint32_t background) {
        RenderText(image, &screen, layoutMetrics.captionTextSize, 700, colour, text, DtSingleLine, 0, 0, background);
    };
    caption(imgQuestionMark, u" ?", kWhite, kBlack);
    caption(imgOkLabel, s.ok, kDark, kDarkBackground);
    caption(imgCancelLabel, s.cancel, kDark, kDarkBackground);
    caption(imgQuitLabelLight, s.quit, kWhite, kBlack);
    caption(imgQuitLabel, s.quit, kDark, kDarkBackground);
    // Wrapped into the button: the display width less scale x (layout
    // width - button width + 4) is scale x (button width - 4) pixels.
    RenderText(imgNowPlayingLabel, &screen, layoutMetrics.textSize, 700, kDark, s.nowPlaying, DtCenter | DtWordBreak, 1,
        -layoutMetrics.scale * (layoutMetrics.layoutWidth - layoutMetrics.buttonWidth + 4), kDarkBackground);
    caption(imgEllipsisLabel, u"...", kDark, kDarkBackground);
}

} // namespace kiv
