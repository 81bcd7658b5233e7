#include "library/LibraryLists.h"

namespace kiv {

LibraryLists libraryLists;

} // namespace kiv
