#pragma once

#include "base/Text.h"
#include "render/Image.h"

#include <span>

// The skin: the pictures of gfx/ beside the executable (the pv... set on
// the double class), the bands derived from the top bar, the version
// banner and the brushes. Loaded once at start; a picture that is missing
// or does not decode stays empty and draws nothing.
namespace kiv {

extern Image imgTopBar;
extern Image imgPlay, imgPause, imgForward, imgBackward, imgPressed;
extern Image imgRepeat, imgShuffle; // two cells side by side: off, on
extern Image imgVolumeKnob, imgPositionKnob;
extern Image imgTopButtons; // cell A x 0..36, cell B x 37..69
extern Image imgNoArt, imgNoArtSmall;
extern Image imgPlayingMark, imgPausedMark;
extern Image imgVolumeBarOn, imgVolumeBarOff, imgPositionBarOn, imgPositionBarOff;
extern Image imgListBackground, imgFolderBackground;
extern Image imgButton; // three cells: normal, pressed, back
extern Image imgSubfolderMark;
extern Image imgStatusIcons;
extern Image imgInfoBand, imgControlBand, imgDialogBand;
extern Image imgBannerText;

// Every picture LoadSkin fills, for code that must go over all of them.
std::span<Image* const> SkinPictures();

extern FillBrush brushBlack, brushLightGrey, brushBlue;

// The files that receive a picture embedded in a tag: for the now-playing
// art and for the album browser's covers.
extern WideString embeddedArtPath;
extern WideString embeddedBrowserArtPath;

// Loads everything above in its fixed order; needs the size class.
void LoadSkin();

// The file name of one picture for the current class: "gfx/" + name.
WideString SkinFilePath(const char* name);

} // namespace kiv
