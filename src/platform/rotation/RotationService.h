#pragma once

#include <cstdint>
#include <string_view>

// The device's turn as its orientation sensor reports it, in the display
// driver's rotation codes: 0 upright, 1 a quarter turn (90 degrees), 2 a
// half turn, 4 three quarters (270 degrees).
//
// On Linux (SensorProxyRotation) the sensor is iio-sensor-proxy's
// accelerometer on the system bus. It is claimed only while the program is
// in front, so the proxy may power the sensor down while it is not; a
// machine without the proxy or without an accelerometer is logged once and
// never reports.
namespace kiv {

class RotationListener {
public:
    virtual ~RotationListener() = default;
    // On the service's own thread: an implementation must do no more than
    // record and post. Called only when the rotation differs from the one
    // reported last.
    virtual void OnRotationChanged(int32_t rotation) = 0;
};

class RotationService {
public:
    virtual ~RotationService() = default;

    // Set once at start-up, before the first Claim.
    virtual void SetListener(RotationListener* listener) = 0;
    // Claims the sensor and reports its current orientation if it changed
    // while the sensor was released. Claiming twice is one claim.
    virtual void Claim() = 0;
    virtual void Release() = 0;
};

// iio-sensor-proxy's orientation names ("normal", "left-up", "bottom-up",
// "right-up") to rotation codes; -1 for "undefined" and anything else.
int32_t RotationForOrientation(std::string_view orientation);

RotationService& GetRotationService();
void SetRotationService(RotationService* service); // nullptr restores the Linux one

} // namespace kiv
