#include "render/Screen.h"

// The screen record the rotated fill draws to. The program defines it in
// render/Screen.cpp, which this build, the drawing alone, leaves out.
namespace kiv {

Screen screen;

} // namespace kiv
