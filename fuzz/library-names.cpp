// File names as a folder holds them, raw bytes: the checks the library scan
// makes before it keeps a name, and the JSON the scan prints.
#include "library/CompareNames.h"
#include "library/ScanJson.h"
#include "library/TreeWalk.h"
#include "media/FolderPath.h"
#include "media/TrackFileName.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace kiv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return 0; // no folder entry holds either
    const int length = Utf16Length(name);
    PathList paths;
    const bool kept = AppendChildPath(u"/music", name, paths);
    if (length < 0) {
        if (kept)
            std::abort(); // a name that is no UTF-8 is never kept
        return 0;
    }
    const WideString wide = Wide(name);
    if (int(wide.size()) != length || Utf8(wide) != name)
        std::abort();
    if (kept != (7 + size_t(length) <= MaxPathLength))
        std::abort();
    if (kept && (paths[0] != u"/music/" + wide || ParentFolder(paths[0]) != u"/music"))
        std::abort();
    if (IsTrackFileName(name) != IsTrackFileName(WideView(wide)))
        std::abort();
    if (CompareNames(wide, wide) || !EqualNamesIgnoringCase(wide, wide))
        std::abort();
    std::string json;
    AppendJsonString(json, wide);
    if (json.size() < 2 || json.front() != '"' || json.back() != '"')
        std::abort();
    return 0;
}
