/*
 * Turns the parsed program options into the stored folder and track settings, then finishes the
 * job once the library has been scanned. A named file can be set as the track at once, but a
 * folder's first track is known only after the scan, so that choice is carried over in a flag.
 * ApplyCommandLineMusic must therefore run before the scan and ReportStartUpLibrary after it.
 */
#include "app/CommandLineMusic.h"

#include "app/ProgramOptions.h"
#include "base/Log.h"
#include "library/LibraryLists.h"
#include "settings/Settings.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kiv {
namespace {

// True between the two calls when a folder was opened without a track; ReportStartUpLibrary clears
// it on both of its paths.
bool openFolderPending = false;

} // namespace

void ApplyCommandLineMusic()
{
    const ProgramOptions& options = GetProgramOptions();
    openFolderPending = false;
    if (!options.open.empty()) {
        OpenRequest request = ResolveOpenRequest(options.open);
        settings.lastFolder = Wide(request.folder);
        if (!request.track.empty()) {
            // Started as the last track would be resumed: from its start.
            settings.lastMusic = Wide(request.track);
            settings.lastDuration = 0;
            settings.lastPaused = 0;
        } else {
            openFolderPending = true;
        }
        if (options.open.size() > 1)
            LogMessage(
                "opening %s; the other %d names are not played", request.track.c_str(), int(options.open.size() - 1));
    } else if (!options.music.empty()) {
        settings.lastFolder = Wide(options.music);
    }
}

void ReportStartUpLibrary()
{
    if (!libraryLists.scanTracks.empty()) {
        if (openFolderPending) {
            settings.lastMusic = libraryLists.scanTracks.front();
            settings.lastDuration = 0;
            settings.lastPaused = 0;
        }
        openFolderPending = false;
        return;
    }
    openFolderPending = false;
    const std::string folder = Utf8(libraryLists.scanRoot);
    // With an error_code, is_directory returns false on failure instead of throwing.
    std::error_code error;
    std::string text;
    if (folder.empty())
        text = "no music folder: give one with --music DIR";
    else if (!std::filesystem::is_directory(folder, error))
        text = "the music folder " + folder + " does not exist";
    else
        text = "the music folder " + folder + " holds no tracks";
    LogMessage("%s", text.c_str());
    std::fprintf(stderr, "kiv: %s\n", text.c_str());
}

} // namespace kiv
