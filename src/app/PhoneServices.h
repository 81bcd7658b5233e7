#pragma once

// The phone's own services joined to the shell: the orientation sensor,
// followed while the player is in front, becomes the display's rotation
// change; the sound output going away pauses playback as a call does; the
// display's "off" reaches the panel through what the session offers.
namespace kiv {

// Once at start-up, before the window exists.
void WirePhoneServices();
// With the other device services at the end of start-up, and at shut-down:
// the sound output watcher, whose "the output went away" pauses playback.
void StartPhoneServices();
void StopPhoneServices();
// From the focus handlers: the sensor is claimed only while the player is
// in front, and never while the "RotationLock" setting is on.
void FollowRotation(bool inFront);

} // namespace kiv
