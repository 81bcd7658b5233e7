#include "device/DisplayState.h"
#include "device/StatusValues.h"

namespace kiv {

std::atomic<uint8_t> batteryPercent {0};
std::atomic<uint8_t> chargerState {0};
std::atomic<uint8_t> batteryPulse {28};
std::atomic<uint16_t> batteryFillColour {Rgb565(230, 230, 230)};
uint8_t signalBars = 0;
WideString networkText = u" ";
int32_t networkTextX = 1;
Image imgOperatorText;
WideString clockText;
Image imgClockText;
uint8_t statusIcons[5] = {0, 0, 0, 0, 0};

std::atomic<bool> displayOff {false};
std::atomic<uint32_t> displayOnTick {0};
bool displayOffSupported = false;

}  // namespace kiv
