#pragma once

// Puts every record of the run back to its start (the settings, the layout,
// the library lists, the play position, the playback state, the status and
// display values, telephony, power, the screens' state) and empties every
// listener list, as a fresh start of the program finds them. The Screen,
// the player host and the platform's services are opened and closed by
// their owners and are left alone. For tests and the scripted driver.
namespace kiv {

void ResetRunState();

} // namespace kiv
