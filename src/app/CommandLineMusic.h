#pragma once

namespace kiv {

// What the command line says about the music of this run, applied to the
// loaded settings before the start folders are derived: --music, or the
// files or folder given after the options (the folder they are in becomes
// the library; a file is the track to start).
void ApplyCommandLineMusic();

// After the start-up scan: a library folder that does not exist or holds
// no tracks is said on stderr and in the log, so a first run that shows an
// empty list is not left without a word. A folder given to open starts its
// first track.
void ReportStartUpLibrary();

} // namespace kiv
