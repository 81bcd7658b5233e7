// The library scan against the plainest walk of the same tree: openat and
// readdir on the entry types, counting files, in the same run.

#include "Ratio.h"

#include "library/LibraryLists.h"
#include "library/ScanLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// 100000 files in 5000 folders (100 artists of 49 folders each, 20 files a
// folder); 60 % of the folders are albums of 14 tracks of mixed extensions
// with 6 other files, the rest hold no track.
class GeneratedLibrary {
public:
    // Both benchmarks call this before their timed loop, so creating the tree is not measured. The
    // static's destructor removes the tree at normal exit.
    static const GeneratedLibrary& Get()
    {
        static GeneratedLibrary library;
        return library;
    }

    std::string root;
    // Counted while the tree is made, as the answers the benchmarks check against: 3000 album
    // folders * 14 = 42000 tracks among 100000 files.
    int tracks = 0;
    int files = 0;

private:
    GeneratedLibrary()
    {
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable string, which then holds
        // the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-scan-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root = pattern;
        // The list lengths, 7 here and 8 below, are repeated as the moduli in Fill and must change
        // with them.
        static const char* trackExtensions[] = { ".mp3", ".MP3", ".wav", ".wma", ".mp2", ".Mp3", ".mp3" };
        // Names that are no track names, though some are near one.
        static const char* otherExtensions[] = { ".jpg", ".txt", ".ogv", ".flac2", ".m4v", ".mp4v", ".nfo", ".pdf" };
        int folder = 0;
        for (int artist = 0; artist < 100; ++artist) {
            std::string artistPath = root + "/Artist " + std::to_string(artist) + " and the Band";
            // The artist's folder takes a number and 20 files too: artist 0 is folder 0, its
            // albums are 1 to 49, and artist 1 is folder 50.
            Fill(artistPath, folder++, trackExtensions, otherExtensions);
            for (int album = 0; album < 49; ++album)
                Fill(artistPath + "/Album number " + std::to_string(album) + " (Remastered)", folder++, trackExtensions,
                    otherExtensions);
        }
    }

    ~GeneratedLibrary()
    {
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    void Fill(const std::string& path, int index, const char** trackExtensions, const char** otherExtensions)
    {
        std::filesystem::create_directories(path);
        // 7 and 10 share no factor, so any ten indexes in a row give each remainder once, and six
        // are albums: index 3 gives 1, an album; index 1 gives 7, none.
        const bool album = (index * 7) % 10 < 6;
        for (int i = 0; i < 20; ++i) {
            std::string name
                = path + "/" + std::to_string(i / 10) + std::to_string(i % 10) + " A Song Title Of Some Length";
            if (album && i < 14) {
                name += trackExtensions[(index + i) % 7];
                ++tracks;
            } else {
                name += otherExtensions[(index + i) % 8];
            }
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
            // Counted even if open failed, so a file that could not be made shows as a mismatch in
            // the walk.
            ++files;
        }
    }
};

int WalkFolder(int parent, const char* name)
{
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // On success the DIR owns fd and closedir closes it; only on failure must fd be closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    int files = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Uses the type readdir supplies and makes no stat call. An entry of unknown type is
        // neither entered nor counted.
        if (entry->d_type == DT_DIR) {
            // Following "." or ".." would send the recursion round in circles.
            if (entry->d_name[0] == '.'
                && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0)))
                continue;
            // Opens the child relative to this folder, so no path is built; each level keeps its
            // descriptor open until its children are done.
            files += WalkFolder(::dirfd(dir), entry->d_name);
        } else if (entry->d_type == DT_REG) {
            ++files;
        }
    }
    ::closedir(dir);
    return files;
}

void BM_ReadDirWalk(benchmark::State& state)
{
    const GeneratedLibrary& library = GeneratedLibrary::Get();
    for (auto _ : state) {
        int files = WalkFolder(AT_FDCWD, library.root.c_str());
        if (files != library.files)
            state.SkipWithError("the walk missed files");
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_ReadDirWalk)->Unit(benchmark::kMillisecond);

void BM_ScanLibrary(benchmark::State& state)
{
    const GeneratedLibrary& library = GeneratedLibrary::Get();
    // ScanLibrary takes no argument, so the root is set in the shared lists before the first scan.
    kiv::libraryLists.scanRoot = kiv::Wide(library.root);
    for (auto _ : state) {
        int tracks = kiv::ScanLibrary();
        if (tracks != library.tracks)
            state.SkipWithError("the scan missed tracks");
        benchmark::DoNotOptimize(tracks);
    }
}
BENCHMARK(BM_ScanLibrary)->Unit(benchmark::kMillisecond);

} // namespace

KIV_RATIO(scan_walk, "scan/walk", "BM_ScanLibrary", "BM_ReadDirWalk");
