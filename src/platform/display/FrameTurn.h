#pragma once

#include <cstdint>
#include <vector>

// How the presented frame follows the phone as it turns.
//
// The program draws as the phone's own drivers had it: in the panel's
// orientation, the album browser turned by its drawing rotation so that the
// phone is held sideways, and it expects pen points in the frame of the
// display's current rotation, which it turns back itself (the pen table of
// the touch code). Nothing in that picture turns with the phone: there the
// system rotated only what it drew itself. A phone user holding kiv sideways
// expects the picture upright, so the back end turns the frame it presents
// by what is left between the display's rotation and the drawing rotation
// (the browser, already drawn turned, is then not turned a second time),
// less what the compositor already turns the output by. Upright (rotation 0)
// nothing is turned: the browser stays drawn for the phone held sideways,
// and a compositor's fixed turn (a panel mounted sideways) is its own.
//
// A point the user touches goes the other way: out of the presented frame
// into the frame as drawn, then into the display's turned frame through the
// inverse of the touch code's table, so that the table brings it back to
// exactly what was drawn under the finger.
namespace kiv {

// Rotation codes (0, 1 = 90 degrees, 2, 4 = 270 degrees) as quarter turns
// 0..3, and back. Any other code counts as 0.
int32_t RotationQuarters(int32_t rotation);
int32_t QuartersRotation(int32_t quarters);

struct FrameTurn {
    int32_t width = 0; // the frame as drawn: the back buffer's size
    int32_t height = 0;
    int32_t displayRotation = 0; // the display's rotation code
    int32_t drawRotation = 0; // the rotation the frame was drawn with
    int32_t outputRotation = 0; // what the compositor turns the output by

    // The turn applied at present, as a rotation code: 0, 1, 2 or 4. Code 1
    // turns as drawing with rotation 1 does (the top-left corner goes to the
    // bottom left).
    int32_t PresentRotation() const;
    bool Quarter() const; // a quarter turn: width and height exchanged
    int32_t PresentedWidth() const;
    int32_t PresentedHeight() const;

    // Turns a frame of width x height, rows packed, into PresentedWidth() x
    // PresentedHeight(), rows packed.
    void TurnFrame(const uint16_t* source, uint16_t* target) const;
    // A pixel of the presented frame back to the frame as drawn.
    void PresentedToFrame(int32_t& x, int32_t& y) const;
    // A pixel of the frame as drawn to where the phone's system would have
    // reported the pen: the frame of the display's rotation.
    void FrameToDisplay(int32_t& x, int32_t& y) const;
    // Both, for a pixel of the presented frame.
    void PresentedToDisplay(int32_t& x, int32_t& y) const;

    // A panel that keeps its shape (the frame buffer, the display in
    // memory): the turned frame is fitted into width x height, centred on
    // black. `scratch` holds the turned frame between the two steps.
    void PresentOnPanel(const uint16_t* source, uint16_t* panel, std::vector<uint16_t>& scratch) const;
    // A pixel of such a panel to the display's turned frame.
    void PanelToDisplay(int32_t& x, int32_t& y) const;
};

// Where a picture of width x height lands when fitted, whole and centred,
// into an area of areaWidth x areaHeight (the rest black).
struct FitRect {
    int32_t x, y, width, height;
};
FitRect FitInto(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight);
// Scales a packed 5-6-5 picture onto `rect` of a packed area of areaWidth
// rows, bilinearly; the area outside it is filled black.
void ScaleFitted(const uint16_t* source, int32_t width, int32_t height, uint16_t* area, int32_t areaWidth,
    int32_t areaHeight, const FitRect& rect);

} // namespace kiv
