#include "device/Status.h"

#include "base/Log.h"
#include "device/DeviceHooks.h"
#include "device/StatusValues.h"
#include "device/TimeFormat.h"
#include "settings/Settings.h"

#include <algorithm>

namespace kiv {
namespace {

constexpr const char16_t* phoneKey = u"System\\State\\Phone";
constexpr const char16_t* hardwareKey = u"System\\State\\Hardware";
constexpr uint32_t radioOffBit = 0x10;

uint32_t ReadDwordOrZero(RegistryHive hive, const char16_t* key, const char16_t* name)
{
    uint32_t value = 0;
    if (!deviceHooks.readDword || !deviceHooks.readDword(hive, key, name, value))
        return 0;
    return value;
}

void RenderStatusText(Image& target, const WideString& text)
{
    if (deviceHooks.renderStatusText)
        deviceHooks.renderStatusText(target, text);
}

char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

}  // namespace

void SetBatteryState(uint8_t percent, uint8_t acStatus)
{
    LogDebug("Battery:%d %d", percent, acStatus);
    batteryPercent = percent;
    chargerState = acStatus;
    batteryFillColour = percent > 20 ? Rgb565(230, 230, 230) : Rgb565(230, 0, 0);
    if (acStatus == 1) {
        batteryFillColour = Rgb565(0, 230, 20);
        batteryPulse = 32;
        if (percent == 100)
            chargerState = 2;
    } else {
        batteryPulse = 28;
    }
}

void ReadNetwork()
{
    networkTextX = 1;
    networkText.assign(1, u' ');
    uint32_t status = 0;
    bool haveStatus = deviceHooks.readDword && deviceHooks.readDword(RegistryHive::LocalMachine, phoneKey, u"Status", status);
    WideString operatorName;
    if (!haveStatus) {
        // No phone state at all: a machine without a modem (or without a
        // modem service) has no network to name, so the area stays empty
        // rather than saying "No Service".
    } else if (status & radioOffBit) {
        if (deviceHooks.flightModeText)
            networkText = deviceHooks.flightModeText();
    } else if (deviceHooks.readText
               && deviceHooks.readText(RegistryHive::LocalMachine, phoneKey, u"Current Operator Name", 260, operatorName)) {
        networkText = operatorName;
        networkTextX = 21;
    } else if (deviceHooks.noServiceText) {
        networkText = deviceHooks.noServiceText();
    }
    RenderStatusText(imgOperatorText, networkText);
}

void UpdateClock()
{
    WideString text = FormatTimePicture(GetClock().Now(), settings.timeFormat, 20);
    // Equal over the new text's length, ignoring case, counts as unchanged.
    bool same = text.size() <= clockText.size()
        && std::equal(text.begin(), text.end(), clockText.begin(),
                      [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
    if (same)
        return;
    clockText = text;
    if (deviceHooks.markScreenLive)
        deviceHooks.markScreenLive();
    RenderStatusText(imgClockText, clockText);
}

void ReadSoundMode()
{
    uint32_t mode = 0;
    bool known = deviceHooks.readDword
        && deviceHooks.readDword(RegistryHive::CurrentUser, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", mode);
    // Nothing publishing a sound mode is no reason to show the speaker
    // muted: unknown reads as sound on, only a known silent mode as muted.
    statusIcons[0] = !known ? 2 : mode == 0 ? 2 : mode == 1 ? 3 : 1;
}

void ReadStatusIcons()
{
    ReadSoundMode();
    statusIcons[1] = (ReadDwordOrZero(RegistryHive::LocalMachine, hardwareKey, u"Bluetooth") & 1) ? 4 : 0;
    statusIcons[2] = (ReadDwordOrZero(RegistryHive::LocalMachine, hardwareKey, u"Wifi") & 2) ? 5 : 0;
    statusIcons[3] = ReadDwordOrZero(RegistryHive::LocalMachine, u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode",
                                     u"ActiveProfileMask") ? 6 : 0;
    statusIcons[4] = ReadDwordOrZero(RegistryHive::LocalMachine, u"System\\State\\Connections", u"Count") ? 7 : 0;
}

void ReadSignalStrength()
{
    signalBars = SignalBarsFromRaw(ReadDwordOrZero(RegistryHive::LocalMachine, phoneKey, u"Signal Strength Raw"));
}

}  // namespace kiv
