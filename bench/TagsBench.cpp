// Reading tags and duration the way the track lists do (Open, GetDurationMs,
// ReadTags without picture, Close) over 1000 generated 20-second MP3s,
// against TagLib reading title, artist, album and length of the same files.
#include "Ratio.h"
#include "TagReadLoops.h"

#include "../tools/demo-library/Encoders.h"
#include "../tools/demo-library/TagWriter.h"
#include "../tools/demo-library/ToneWriter.h"
#include "media/MediaFile.h"

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kiv::demo::ByteBlock;

constexpr int fileCount = 1000;

// A real JPEG of about 170 KB: noise over a gradient, so that it does not
// compress away. Real entropy-coded data matters here: it holds no false
// frame headers, as a real cover does not.
ByteBlock MakeCover()
{
    const int size = 480;
    std::vector<uint8_t> rgb(size_t(size) * size * 3);
    uint32_t seed = 12345;
    for (size_t i = 0; i < rgb.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        rgb[i] = uint8_t((i / 3 % size) / 2 + (seed >> 24) % 64);
    }
    ByteBlock best;
    tjhandle handle = tjInitCompress();
    for (int quality = 40; quality <= 100; quality += 2) {
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        if (tjCompress2(handle, rgb.data(), size, 0, size, TJPF_RGB, &out, &outSize, TJSAMP_420, quality, 0) == 0) {
            best.assign(out, out + outSize);
            tjFree(out);
            if (outSize >= 170 * 1000)
                break;
        }
    }
    tjDestroy(handle);
    return best;
}

ByteBlock ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return ByteBlock(std::istreambuf_iterator<char>(in), {});
}

// VBR with Xing, CBR with an Info frame, CBR without one; ID3v2.3 and v2.4
// with ID3v1 behind; every third file with the picture.
struct TagFiles {
    TagFiles()
    {
        folder = fs::temp_directory_path() / ("kiv-bench-tags-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const std::string wave = (folder / "tone.wav").string();
        kiv::demo::WriteToneWave(wave, 20.0, 440.0, 44100);
        const std::vector<std::vector<std::string>> encoders = {
            { "lame", "--silent", "-V", "4", wave, (folder / "vbr.raw").string() },
            { "lame", "--silent", "-b", "128", wave, (folder / "info.raw").string() },
            { "lame", "--silent", "-t", "-b", "128", wave, (folder / "cbr.raw").string() },
        };
        std::vector<ByteBlock> streams;
        for (const auto& command : encoders) {
            if (!kiv::demo::RunProgram(command)) {
                std::fprintf(stderr, "bench: lame failed; tags benchmark skipped\n");
                return;
            }
            streams.push_back(ReadBytes(command.back()));
        }
        const ByteBlock cover = MakeCover();
        for (int i = 0; i < fileCount; ++i) {
            kiv::demo::TagText text { "Title " + std::to_string(i), "Artist " + std::to_string(i % 37),
                "Album " + std::to_string(i % 91), unsigned(i % 12 + 1), 2000 + unsigned(i % 25) };
            const bool withPicture = (i / 3) % 3 == 0;
            ByteBlock file = kiv::demo::MakeId3v2Tag((i / 2) % 2 ? 4 : 3, text, withPicture ? &cover : nullptr);
            const ByteBlock& audio = streams[size_t(i % 3)];
            file.insert(file.end(), audio.begin(), audio.end());
            ByteBlock v1 = kiv::demo::MakeId3v1Tag(text);
            file.insert(file.end(), v1.begin(), v1.end());
            const fs::path path = folder / ("track" + std::to_string(i) + ".mp3");
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
            paths.push_back(path.string());
            widePaths.push_back(kiv::Wide(path.string()));
        }
    }
    ~TagFiles() { fs::remove_all(folder); }

    fs::path folder;
    std::vector<std::string> paths;
    std::vector<kiv::WideString> widePaths;
};

TagFiles& Files()
{
    static TagFiles files;
    return files;
}

void BM_TagsKiv(benchmark::State& state)
{
    kiv::bench::ReadTagsWithKiv(state, Files().widePaths);
}

void BM_TagsTagLib(benchmark::State& state)
{
    kiv::bench::ReadTagsWithTagLib(state, Files().paths);
}

} // namespace

BENCHMARK(BM_TagsKiv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagsTagLib)->Unit(benchmark::kMillisecond);
KIV_RATIO(tags_taglib, "tags/taglib", "BM_TagsKiv", "BM_TagsTagLib");
