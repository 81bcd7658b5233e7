#pragma once

// The main window gaining and losing the foreground.
namespace kiv {

void OnSetFocus();
void OnKillFocus();

} // namespace kiv
