// Reading tags and duration the way the track lists do (Open, GetDurationMs,
// ReadTags without picture, Close) over 1000 generated 20-second files in
// the formats kiv reads through TagLib (FLAC, Ogg Vorbis, Opus, AAC in MP4,
// WMA), each tagged in its own way with an embedded cover, against TagLib
// used directly (FileRef) reading title, artist, album and length of the
// same files. kiv wraps TagLib here, so the ratio is the wrapper's cost.
#include "Ratio.h"
#include "TagReadLoops.h"

#include "../tools/demo-library/CoverArt.h"
#include "../tools/demo-library/Encoders.h"
#include "../tools/demo-library/NativeEncoders.h"
#include "../tools/demo-library/ToneWriter.h"
#include "media/MediaFile.h"

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int fileCount = 1000;

struct FormatFiles {
    FormatFiles()
    {
        folder = fs::temp_directory_path() / ("kiv-bench-formats-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        kiv::demo::WriteToneWave((folder / "tone.wav").string(), 20.0, 440.0, 44100);
        kiv::demo::WriteBytes((folder / "cover.jpg").string(), kiv::demo::DrawCoverJpeg(240, 200, 0));
        using Encoder = bool (*)(const kiv::demo::NativeJob&, const kiv::demo::TagText&);
        const std::pair<const char*, Encoder> encoders[] = {
            { "flac", kiv::demo::EncodeFlac },
            { "ogg", kiv::demo::EncodeVorbis },
            { "opus", kiv::demo::EncodeOpus },
            { "m4a", kiv::demo::EncodeAac },
        };
        std::vector<fs::path> sources;
        for (const auto& [extension, encode] : encoders) {
            const std::string name = std::string("source.") + extension;
            const kiv::demo::TagText text { "A Title", "An Artist", "An Album", 3, 2024 };
            if (!encode({ folder.string(), "tone.wav", "cover.jpg", 240, name }, text)) {
                std::fprintf(stderr, "bench: no %s encoder; the formats tags benchmark is skipped\n", extension);
                return;
            }
            sources.push_back(folder / name);
        }
        if (!kiv::demo::EncodeWma(folder.string(), "tone.wav", "source.wma")) {
            std::fprintf(stderr, "bench: no WMA encoder; the formats tags benchmark is skipped\n");
            return;
        }
        sources.push_back(folder / "source.wma");
        for (int i = 0; i < fileCount; ++i) {
            const fs::path& source = sources[size_t(i) % sources.size()];
            const fs::path path = folder / ("track" + std::to_string(i) + source.extension().string());
            fs::copy_file(source, path, fs::copy_options::overwrite_existing);
            paths.push_back(path.string());
            widePaths.push_back(kiv::Wide(path.string()));
        }
    }
    ~FormatFiles() { fs::remove_all(folder); }

    fs::path folder;
    std::vector<std::string> paths;
    std::vector<kiv::WideString> widePaths;
};

FormatFiles& Files()
{
    static FormatFiles files;
    return files;
}

void BM_TagFormatsKiv(benchmark::State& state)
{
    kiv::bench::ReadTagsWithKiv(state, Files().widePaths);
}

void BM_TagFormatsTagLib(benchmark::State& state)
{
    kiv::bench::ReadTagsWithTagLib(state, Files().paths);
}

} // namespace

BENCHMARK(BM_TagFormatsKiv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagFormatsTagLib)->Unit(benchmark::kMillisecond);
KIV_RATIO(tag_formats_taglib, "tags-formats/taglib", "BM_TagFormatsKiv", "BM_TagFormatsTagLib");
