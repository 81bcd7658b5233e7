#pragma once

#include "base/Text.h"

// The media player's library databases are renamed while the program runs,
// so that the player control does not spend its time indexing them.
namespace kiv {

// Called first when the player control is created.
void HideMediaLibrary();
// Called at shut-down and when start-up fails. A name taken meanwhile by a
// new library file is never replaced: both files stay.
void RestoreMediaLibrary();

} // namespace kiv
