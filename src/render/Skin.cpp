/*
 * Owns the skin's pictures and brushes and fills them in one pass, LoadSkin, from the files under
 * gfx/ and from the top bar picture. The layout's size class and art sizes must be set before that
 * pass, since they pick the file names and the boxes. Within it the order counts: the bands are
 * scaled from the top bar, and the layout's button size is read from the button picture. Failures
 * are not reported to the caller.
 */
#include "render/Skin.h"

#include "base/Log.h"
#include "platform/files/FindName.h"
#include "platform/system/System.h"
#include "render/FillRect.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/LoadImage.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "settings/Settings.h"

#include <algorithm>

namespace kiv {

Image imgTopBar;
Image imgPlay, imgPause, imgForward, imgBackward, imgPressed;
Image imgRepeat, imgShuffle;
Image imgVolumeKnob, imgPositionKnob;
Image imgTopButtons;
Image imgNoArt, imgNoArtSmall;
Image imgPlayingMark, imgPausedMark;
Image imgVolumeBarOn, imgVolumeBarOff, imgPositionBarOn, imgPositionBarOff;
Image imgListBackground, imgFolderBackground;
Image imgButton;
Image imgSubfolderMark;
Image imgStatusIcons;
Image imgInfoBand, imgControlBand, imgDialogBand;
Image imgBannerText;

namespace {

// A picture added above must be added here too, or code that walks SkinPictures passes over it.
Image* const skinPictures[] = {
    &imgTopBar,
    &imgPlay,
    &imgPause,
    &imgForward,
    &imgBackward,
    &imgPressed,
    &imgRepeat,
    &imgShuffle,
    &imgVolumeKnob,
    &imgPositionKnob,
    &imgTopButtons,
    &imgNoArt,
    &imgNoArtSmall,
    &imgPlayingMark,
    &imgPausedMark,
    &imgVolumeBarOn,
    &imgVolumeBarOff,
    &imgPositionBarOn,
    &imgPositionBarOff,
    &imgListBackground,
    &imgFolderBackground,
    &imgButton,
    &imgSubfolderMark,
    &imgStatusIcons,
    &imgInfoBand,
    &imgControlBand,
    &imgDialogBand,
    &imgBannerText,
};

} // namespace

std::span<Image* const> SkinPictures()
{
    // The span views a static array, so it stays valid after the call; the images can be changed
    // through it, the table cannot.
    return skinPictures;
}
FillBrush brushBlack, brushLightGrey, brushBlue;
WideString embeddedArtPath;
WideString embeddedBrowserArtPath;

namespace {

// The results are not examined: a picture that fails stays 0 x 0.
void Load(Image& image, const char* name, int32_t fitMode = FitNone, int32_t box = 0)
{
    const WideString path = SkinFilePath(name);
    // The one box value serves as width and height, so a fitted picture gets a square box.
    LoadImage(image, &screen, path.c_str(), fitMode, box, box);
}

// Standard or double-class file.
void LoadClass(Image& image, const char* standard, const char* doubleClass)
{
    Load(image, layoutMetrics.hiRes ? doubleClass : standard);
}

void Band(Image& band, int32_t height)
{
    // The longer side makes the band reach across the screen in either orientation: 480 x 800 and
    // 800 x 480 both give 800.
    const int32_t longSide = std::max(layoutMetrics.screenWidth, layoutMetrics.screenHeight);
    if (!ScaleImage(band, imgTopBar, longSide, height, false)) {
        // After a failed scale the band is set to 0 x 0, so no earlier size survives.
        band.width = 0;
        band.height = 0;
    }
}

} // namespace

WideString SkinFilePath(const char* name)
{
    // A skin copied from elsewhere may spell its names in other cases.
    return FindPathIgnoringCase(ProgramFolder(), u"gfx/" + Wide(name));
}

void LoadSkin()
{
    LogDebug("Start loading gfx");
    embeddedArtPath = CacheFile(u"kiv.bmp");
    embeddedBrowserArtPath = CacheFile(u"kivaf.bmp");

    LoadClass(imgTopBar, "sttopbar.png", "stvtopbar.png");
    // KIV_VERSION has to be a string literal, because it is joined to the text at compile time.
    // The colour has three equal parts of 0xC8, a light grey.
    RenderText(imgBannerText, &screen, layoutMetrics.textSize, 400, 0x00C8C8C8, Wide(" kiv v" KIV_VERSION),
        DtSingleLine, 0, 0, 0x00000000);
    Band(imgInfoBand, 43 * layoutMetrics.scale);
    Band(imgControlBand, 50 * layoutMetrics.scale);

    LoadClass(imgPlay, "pplay.png", "pvplay.png");
    LoadClass(imgPause, "ppause.png", "pvpause.png");
    LoadClass(imgForward, "pforward.png", "pvforward.png");
    LoadClass(imgBackward, "pbackward.png", "pvbackward.png");
    LoadClass(imgPressed, "ppressed.png", "pvpressed.png");
    LoadClass(imgRepeat, "prepeat.png", "pvrepeat.png");
    LoadClass(imgShuffle, "pshuffle.png", "pvshuffle.png");
    LoadClass(imgVolumeKnob, "pbarbutton.png", "pvbarbutton.png");
    LoadClass(imgPositionKnob, "psbarbutton.png", "pvsbarbutton.png");

    Load(imgTopButtons, "pubuttons.png");
    Load(imgNoArt, "pmusic.png", FitBox, layoutMetrics.artSize);
    Load(imgNoArtSmall, "pmusic.png", FitBox, layoutMetrics.smallArtSize);
    Load(imgPlayingMark, "pplays.png");
    Load(imgPausedMark, "ppauses.png");
    Load(imgVolumeBarOn, "pbaron.png");
    Load(imgVolumeBarOff, "pbaroff.png");
    Load(imgPositionBarOn, "pbarson.png");
    Load(imgPositionBarOff, "pbarsoff.png");
    Load(imgListBackground, "pabg.png");
    Load(imgFolderBackground, "pbg.png");
    Load(imgButton, "stbutton.png");
    Load(imgSubfolderMark, "subbutton.png");
    // The picture holds three cells side by side: 300 pixels across give a buttonWidth of 100, and
    // a remainder is dropped. If the picture is 0 x 0, both button sizes are 0.
    layoutMetrics.buttonWidth = imgButton.width / 3;
    layoutMetrics.buttonHeight = imgButton.height;
    Load(imgStatusIcons, "system.png");

    MakeBrush(brushBlack, 1, 0x0000, 1);
    MakeBrush(brushLightGrey, 1, Rgb565(230, 230, 230), 1);
    MakeBrush(brushBlue, 1, Rgb565(31, 153, 255), 1);

    Band(imgDialogBand, 75 * layoutMetrics.scale);
}

} // namespace kiv
