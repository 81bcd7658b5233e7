// kiv-probe: prints, one JSON object a line, what the player reads from
// audio files (format, length, tags, embedded picture) and which album art
// it picks for a folder.
#include "ProbeJson.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "library/ScanJson.h"

namespace {

void PrintUsage()
{
    std::fprintf(stderr,
        "usage: kiv-probe FILE...\n"
        "       kiv-probe --art FOLDER\n"
        "       kiv-probe --scan ROOT\n");
}

void PrintLine(const std::string& line)
{
    std::printf("%s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kiv;
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    const std::string first = argv[1];
    if (first == "--art") {
        if (argc != 3) {
            PrintUsage();
            return 2;
        }
        PrintLine(probe::ProbeArtJson(Wide(argv[2])));
        return 0;
    }
    if (first == "--scan") {
        if (argc != 3) {
            PrintUsage();
            return 2;
        }
        PrintLine(ScanLibraryJson(Wide(argv[2])));
        return 0;
    }
    if (first.size() > 1 && first[0] == '-' && first != "--") {
        PrintUsage();
        return 2;
    }
    for (int i = first == "--" ? 2 : 1; i < argc; ++i)
        PrintLine(probe::ProbeFileJson(Wide(argv[i])));
    return 0;
}
