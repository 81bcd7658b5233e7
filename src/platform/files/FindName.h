#pragma once

#include "base/Text.h"

#include <initializer_list>

// Files the program opens by a fixed name ("folder.jpg", "lang.ini", the
// skin's pictures) are found as the phone's file system found them: letters
// in either case. A library copied from Windows has "Folder.jpg"; a skin
// unpacked there may have "PPLAY.PNG".
namespace kiv {

// The path of the first of names that folder holds, names taken in the
// order given: each exactly first (one look-up, the common case), then the
// first entry of the folder matching it in either case (the folder is read
// once). False when none is there or the folder cannot be read.
bool FindNameIgnoringCase(WideView folder, std::initializer_list<WideView> names, WideString& path);

// folder + "/" + relative, where relative may run through sub-folders
// ("gfx/pplay.png"): the exact path when it names a file, else each part
// looked up as above. When some part is not there at all, the exact path,
// so that opening it fails as it did before.
WideString FindPathIgnoringCase(WideView folder, WideView relative);

} // namespace kiv
