#pragma once

#include "Painter.h"

namespace skin {

// Every picture of both sets on one page, with mock-ups of the now-playing
// and list screens at 240 x 320 and 480 x 640 composed from them the way
// the program lays them out, to judge the skin as a whole.
Canvas DrawContactSheet();

} // namespace skin
