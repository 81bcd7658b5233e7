#pragma once

#include "render/Image.h"

// The caption pictures made from the interface words, once at start, after
// the words are read and the layout is known.
namespace kiv {

extern Image imgQuestionMark;
extern Image imgOkLabel;
extern Image imgCancelLabel;
extern Image imgQuitLabelLight;
extern Image imgQuitLabel;
extern Image imgNowPlayingLabel;
extern Image imgEllipsisLabel;

void RenderLanguagePictures();

} // namespace kiv
