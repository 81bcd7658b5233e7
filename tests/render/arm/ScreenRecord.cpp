#include "render/Screen.h"

// The screen record the rotated fill draws to. The program defines it with
// the other shared records in app/; this build compiles only the drawing.
namespace kiv {

Screen screen;

} // namespace kiv
