// A tap on a row of the track list in a library of 50,000 tracks beside the
// same tap in one of 1,000: the program's own wiring, the screens on a
// memory display, the player host on the simulated engine and the settings
// in a real file, the start's own messages dispatched as the loop would.
// Measured twice: a tap while the shown scan is already the play list, and
// the first tap after a scan, which makes the new scan the play list. A
// part of either that grows with the library shows as a ratio over 1. The
// library lists' heap per track at 50,000 is printed with the tap.

#include "Ratio.h"

#include "app/MainWindow.h"
#include "app/RunState.h"
#include "app/Wiring.h"
#include "base/ViewMode.h"
#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "library/PlayFrom.h"
#include "library/ScanLibrary.h"
#include "platform/clock/sim/SimClock.h"
#include "platform/display/Display.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/registry/Registry.h"
#include "platform/window/Messages.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "player/PlayerHost.h"
#include "render/LanguagePictures.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "ui/ShownPictures.h"
#include "ui/UiState.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace kiv::bench {
namespace {

namespace fs = std::filesystem;

constexpr int TracksPerAlbum = 12;
constexpr int AlbumsPerArtist = 8;

// The program as start-up leaves it, on the simulated clock and loop, made
// once for every case and repetition and never torn down: the display
// opener it sets may be gone at exit. Other benchmarks of the run close the
// screen and load the skin of other sizes, and expect the real clock: each
// case enters the program and leaves it.
struct TapProgram {
    SimClock clock { 100000 };
    SimMessageLoop loop { clock };
    fs::path folder;

    TapProgram()
    {
        std::string pattern = (fs::temp_directory_path() / "kiv-tap-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        fs::create_directories(folder / "config");
        SetClock(&clock);
        SetMessageLoop(&loop);
        ResetRunState();
        // The settings in a real file: a tap stores "LastFolder" and the
        // track as the program does.
        UseFileRegistry((folder / "config").string());
        RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", u"sim");
        WireSubsystems();
        ResetMainWindow();
        mainWindow = MainWindowId;
        EnableMainWindow(true);
        RegisterWindowProc(MainWindowId, MainWindowProc);
        if (CreatePlayer() != 0) {
            std::fprintf(stderr, "kiv-bench: no player on the simulated engine\n");
            std::exit(1);
        }
    }

    // The clock and loop, the screen at 480x640 with its skin and layout,
    // and the screens' state, as this program left them.
    void Enter()
    {
        SetClock(&clock);
        SetMessageLoop(&loop);
        GetDisplayOptions().width = 480;
        GetDisplayOptions().height = 640;
        SetDisplayOpener([](DisplayBackEnd, uint32_t window) -> std::unique_ptr<Display> {
            return std::make_unique<MemoryDisplay>(480, 640, window);
        });
        InitScreen(screen, MainWindowId, WindowBackEnd);
        SetUpSizeClass(480, 640, 0);
        LoadSkin();
        RenderLanguagePictures();
        ComputeLayout(ShownLayoutPictures());
        uiState = UiState();
    }

    void Leave()
    {
        SetMessageLoop(nullptr);
        SetClock(nullptr);
    }
};

// The libraries and the settings file go at exit, though the program
// stays.
struct TapFolderRemoval {
    fs::path folder;
    ~TapFolderRemoval()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

TapProgram& Program()
{
    static TapProgram* program = new TapProgram;
    static TapFolderRemoval removal { program->folder };
    return *program;
}

// The heap in use, the blocks big enough to be mapped on their own included.
size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a scan leaves in the library lists, kept to be shown again.
struct SavedScan {
    SharedPathList tracks, albums;
    std::vector<int> albumTrackCounts;
    WideString title;
};

// A library of `tracks` empty track files, twelve to an album, eight
// albums to an artist, with paths of about 60 characters (as long as
// "/home/user/Music/Artist Name/Album Title/07 Track Title.mp3"), scanned
// twice: two scans of one folder, as a rescan makes them.
class TapLibrary {
public:
    static TapLibrary& Get(int tracks)
    {
        static std::map<int, std::unique_ptr<TapLibrary>> libraries;
        auto& library = libraries[tracks];
        if (!library)
            library.reset(new TapLibrary(tracks));
        return *library;
    }

    WideString root;
    int tracks = 0;
    double bytesPerTrack = 0;
    double pathLength = 0; // in characters, on average
    SavedScan scans[2];

    // The scan `which` as the shown one, the screens told as after a scan.
    void Show(int which)
    {
        const SavedScan& scan = scans[which];
        libraryLists.scanRoot = root;
        libraryLists.scanTracks = scan.tracks;
        libraryLists.albumFolders = scan.albums;
        libraryLists.albumTrackCounts = scan.albumTrackCounts;
        libraryLists.trackListTitle = scan.title;
        libraryListeners.Notify(&LibraryListener::OnTrackListScanned, int(scan.tracks.size()));
        ShowScanAsList();
        viewMode = MusicList;
    }

private:
    static SavedScan Save()
    {
        return { libraryLists.scanTracks, libraryLists.albumFolders, libraryLists.albumTrackCounts,
            libraryLists.trackListTitle };
    }

    explicit TapLibrary(int count)
    {
        TapProgram& program = Program();
        const fs::path top = program.folder / std::to_string(count);
        for (int track = 0; track < count; ++track) {
            const int album = track / TracksPerAlbum, artist = album / AlbumsPerArtist;
            const fs::path path = top / ("Artist " + std::to_string(artist))
                / ("Album " + std::to_string(album % AlbumsPerArtist))
                / (std::to_string(10 + track % TracksPerAlbum) + " Track Title.mp3");
            if (track % TracksPerAlbum == 0)
                fs::create_directories(path.parent_path());
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        root = Wide(top.string());

        // The first scan also makes whatever the screens make once on a
        // scan. Then the heap in use before and after the second shows what
        // the lists of a scan, shown and played, hold: the first scan's
        // lists are kept aside, so nothing is freed in between.
        libraryLists.scanRoot = root;
        ScanLibrary();
        scans[0] = Save();
        libraryLists.scanTracks.clear();
        libraryLists.shownTracks.clear();
        libraryLists.playList.clear();
        libraryLists.albumFolders.clear();
        libraryLists.albumList.clear();
        libraryLists.albumTrackCounts = {};
        libraryLists.trackListTitle = {};
        const size_t before = HeapInUse();
        tracks = ScanLibrary();
        ShowScanAsList();
        AdoptScan();
        const size_t after = HeapInUse();
        scans[1] = Save();
        bytesPerTrack = double(after - before) / tracks;
        size_t units = 0;
        for (WideView path : libraryLists.scanTracks)
            units += path.size();
        pathLength = double(units) / tracks;
        if (tracks != count) {
            std::fprintf(stderr, "kiv-bench: the tap library holds %d tracks, not %d\n", tracks, count);
            std::exit(1);
        }
    }
};

// Rows spread over the whole list, a new album almost every tap.
int32_t RowAt(int64_t tap, int tracks)
{
    return int32_t((tap * 7919 + 13) % tracks);
}

void Tap(int32_t row)
{
    PlayFromList(row);
    Program().loop.RunUntilIdle();
}

void SetCounters(benchmark::State& state, const TapLibrary& library)
{
    state.counters["tracks"] = library.tracks;
    state.counters["bytes_per_track"] = library.bytesPerTrack;
    state.counters["path_chars"] = library.pathLength;
}

void BM_TapAgain(benchmark::State& state)
{
    Program().Enter();
    TapLibrary& library = TapLibrary::Get(int(state.range(0)));
    library.Show(0);
    Tap(0); // the shown scan becomes the play list
    int64_t tap = 0;
    for (auto _ : state)
        Tap(RowAt(++tap, library.tracks));
    SetCounters(state, library);
    Program().Leave();
}
BENCHMARK(BM_TapAgain)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_FirstTapAfterScan(benchmark::State& state)
{
    Program().Enter();
    TapLibrary& library = TapLibrary::Get(int(state.range(0)));
    int64_t tap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A rescan: whichever scan of the folder is not the play list.
        library.Show(libraryLists.playList.Generation() == library.scans[0].tracks.Generation() ? 1 : 0);
        state.ResumeTiming();
        Tap(RowAt(++tap, library.tracks));
    }
    SetCounters(state, library);
    Program().Leave();
}
BENCHMARK(BM_FirstTapAfterScan)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace

KIV_RATIO(tap, "tap-50k/1k", "BM_TapAgain/50000", "BM_TapAgain/1000");
KIV_RATIO(first_tap, "first-tap-50k/1k", "BM_FirstTapAfterScan/50000", "BM_FirstTapAfterScan/1000");
KIV_FIGURE(tap_bytes, "library-bytes-per-track-50k", "BM_TapAgain/50000", "bytes_per_track");

} // namespace kiv::bench
