#pragma once

#include "platform/rotation/RotationService.h"

// A sensor the test turns by hand: Turn reports at once while claimed and
// is kept for the next Claim otherwise, as the real proxy's property is.
namespace kiv {

class SimRotationService final : public RotationService {
public:
    void SetListener(RotationListener* value) override { listener = value; }
    void Claim() override
    {
        claimed = true;
        ++claims;
        Report();
    }
    void Release() override { claimed = false; }

    void Turn(int32_t rotation)
    {
        current = rotation;
        if (claimed)
            Report();
    }

    bool claimed = false;
    int claims = 0;

private:
    void Report()
    {
        if (current < 0 || current == reported || !listener)
            return;
        reported = current;
        listener->OnRotationChanged(current);
    }

    RotationListener* listener = nullptr;
    int32_t current = -1;
    int32_t reported = -1;
};

} // namespace kiv
