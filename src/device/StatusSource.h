#pragma once

// The phone's state values (operator, signal, radio, Bluetooth, Wi-Fi,
// connections) published into the machine hive's state keys, where the
// status readers find them, and followed until shut-down.
namespace kiv {

void StartStatusSource();
void StopStatusSource();

} // namespace kiv
