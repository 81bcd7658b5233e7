#pragma once

// The phone's own services joined to the shell: the orientation sensor,
// followed while the player is in front, becomes the display's rotation
// change.
namespace kiv {

// Once at start-up, before the window exists.
void WirePhoneServices();
// From the focus handlers: the sensor is claimed only while the player is
// in front, and never while the "RotationLock" setting is on.
void FollowRotation(bool inFront);

} // namespace kiv
