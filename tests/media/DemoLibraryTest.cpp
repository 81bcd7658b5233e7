// kiv-probe on the generated demo library: it must report what the generator
// wrote, and its durations must agree with an independent reader's.
#include "../../tools/demo-library/DemoAlbums.h"
#include "media/AlbumSlot.h"
#include "media/ArtFiles.h"
#include "media/SharedMediaFile.h"
#include "platform/registry/Registry.h"
#include "render/Layout.h"
#include "media/MediaFile.h"
#include "media/NowPlayingArt.h"
#include "media/TrackDisplay.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace kiv::demo;

namespace {

std::string Quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> RunLines(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
}

// The raw value of a key in one flat JSON line: a string without its quotes
// (the generator's texts need no escapes), or the number or literal.
std::string JsonValue(const std::string& line, const std::string& key)
{
    const std::string marker = "\"" + key + "\":";
    size_t at = line.find(marker);
    if (at == std::string::npos)
        return "<missing>";
    at += marker.size();
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (line[at] == '"') {
        size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

std::string Bin(const char* program)
{
    const char* build = std::getenv("KIV_BUILD_DIR");
    return std::string(build ? build : ".") + "/bin/" + program;
}

class DemoLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = fs::temp_directory_path() / ("kiv-demo-test-" + std::to_string(::getpid()));
        fs::remove_all(root);
        generated
            = std::system((Quote(Bin("kiv-demo-library")) + " " + Quote(root.string()) + " >/dev/null").c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    static std::string TrackPath(const Album& album, const Track& track)
    {
        return (root / album.folder / track.file).string();
    }

    // The WMA album is left out where GStreamer has no WMA encoder.
    static bool Written(const Album& album) { return album.codec != Codec::Wma || fs::exists(root / album.folder); }

    static fs::path root;
    static bool generated;
};

fs::path DemoLibrary::root;
bool DemoLibrary::generated = false;

constexpr double frameMs = 1152 * 1000.0 / sampleRate;

} // namespace

TEST_F(DemoLibrary, ProbeReportsWhatTheGeneratorWrote)
{
    ASSERT_TRUE(generated);
    for (const Album& album : albums) {
        if (!Written(album))
            continue;
        for (const Track& track : album.tracks) {
            const std::string path = TrackPath(album, track);
            auto lines = RunLines(Quote(Bin("kiv-probe")) + " " + Quote(path));
            ASSERT_EQ(lines.size(), 1u) << path;
            const std::string& json = lines[0];
            SCOPED_TRACE(json);
            if (album.codec == Codec::Wma) {
                // Neither MPEG nor WAVE: the reader knows nothing of it, and
                // the length and texts come from the engine as it plays.
                EXPECT_EQ(JsonValue(json, "kind"), "none");
                EXPECT_EQ(JsonValue(json, "tagFound"), "false");
                EXPECT_EQ(JsonValue(json, "title"), "");
                EXPECT_EQ(JsonValue(json, "durationMs"), "0");
                EXPECT_EQ(JsonValue(json, "pictureBytes"), "0");
                continue;
            }
            const bool tagged = album.tag != TagKind::None;
            EXPECT_EQ(JsonValue(json, "kind"), album.codec == Codec::Wav ? "wave" : "mpeg");
            EXPECT_EQ(JsonValue(json, "tagFound"), tagged ? "true" : "false");
            EXPECT_EQ(JsonValue(json, "title"), track.title);
            EXPECT_EQ(JsonValue(json, "artist"), album.artist);
            EXPECT_EQ(JsonValue(json, "album"), album.album);
            EXPECT_EQ(JsonValue(json, "track"), std::to_string(track.track));
            // Only an ID3v1 tag carries the year to the player.
            EXPECT_EQ(JsonValue(json, "year"), std::to_string(album.tag == TagKind::V1Only ? album.year : 0));
            EXPECT_EQ(JsonValue(json, "sampleRate"), "44100");
            EXPECT_EQ(JsonValue(json, "channels"), "2");
            const long pictureBytes = std::stol(JsonValue(json, "pictureBytes"));
            if (album.art == Art::Embedded) {
                EXPECT_GT(pictureBytes, 1000);
            } else {
                EXPECT_EQ(pictureBytes, 0);
            }
            const long durationMs = std::stol(JsonValue(json, "durationMs"));
            const long samples = std::lround(track.seconds * sampleRate);
            if (album.codec == Codec::Wav) {
                EXPECT_EQ(JsonValue(json, "totalSamples"), std::to_string(samples));
                EXPECT_EQ(durationMs, long(samples * 1000.0 / sampleRate));
            } else {
                // Encoders add their delay and fill the last frame.
                EXPECT_GE(durationMs, long(track.seconds * 1000));
                EXPECT_LE(durationMs, track.seconds * 1000 + 3 * frameMs);
            }
            if (album.codec == Codec::Mp3Cbr) {
                EXPECT_EQ(JsonValue(json, "bitrate"), "128");
            }
            if (album.codec == Codec::Mp2) {
                EXPECT_EQ(JsonValue(json, "layer"), "2");
            }
        }
    }
}

TEST_F(DemoLibrary, DurationsAgreeWithAnIndependentReader)
{
    ASSERT_TRUE(generated);
    const std::string script = std::string(KIV_SOURCE_DIR) + "/tests/media/independent_durations.py";
    if (std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-mutagen is not installed";
    for (const Album& album : albums) {
        if (album.codec == Codec::Wav || album.codec == Codec::Wma)
            continue;
        for (const Track& track : album.tracks) {
            const std::string path = TrackPath(album, track);
            auto ours = RunLines(Quote(Bin("kiv-probe")) + " " + Quote(path));
            auto theirs = RunLines("/usr/bin/python3 " + Quote(script) + " " + Quote(path));
            ASSERT_EQ(ours.size(), 1u);
            ASSERT_EQ(theirs.size(), 1u) << path;
            const double durationMs = std::stod(JsonValue(ours[0], "durationMs"));
            // The reader takes off the encoder delay and padding that LAME
            // records; the player's estimate, from frame counts, does not.
            const double independentMs
                = std::stod(JsonValue(theirs[0], "lengthMs")) + std::stod(JsonValue(theirs[0], "trimmedMs"));
            EXPECT_NEAR(durationMs, independentMs, frameMs) << path;
        }
    }
}

TEST_F(DemoLibrary, ArtChoicePerAlbum)
{
    ASSERT_TRUE(generated);
    const std::string expected[] = { "cover.jpg", "", "folder.jpg", albumArtLarge, "", "cover.jpg" };
    static_assert(std::size(expected) == std::size(albums));
    int i = 0;
    for (const Album& album : albums) {
        if (!Written(album)) {
            ++i;
            continue;
        }
        const std::string folder = (root / album.folder).string();
        auto lines = RunLines(Quote(Bin("kiv-probe")) + " --art " + Quote(folder));
        ASSERT_EQ(lines.size(), 1u);
        const std::string& name = expected[i++];
        EXPECT_EQ(JsonValue(lines[0], "fallback"), name.empty() ? "true" : "false") << folder;
        if (!name.empty()) {
            EXPECT_EQ(JsonValue(lines[0], "picture"), folder + "/" + name);
        } else {
            EXPECT_EQ(fs::path(JsonValue(lines[0], "picture")).filename(), "kiv.bmp");
        }
    }
}

TEST_F(DemoLibrary, SameBytesEveryRun)
{
    ASSERT_TRUE(generated);
    const fs::path again = root.string() + "-again";
    ASSERT_EQ(std::system((Quote(Bin("kiv-demo-library")) + " " + Quote(again.string()) + " >/dev/null").c_str()), 0);
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const fs::path other = again / fs::relative(entry.path(), root);
        EXPECT_EQ(bytes(entry.path()), bytes(other)) << other;
    }
    // The tracks and pictures. The ASF muxer writes no time or random GUID,
    // so the WMA files are the same bytes too.
    int expected = 0;
    for (const Album& album : albums) {
        if (Written(album))
            expected += 3
                + (album.art == Art::AlbumArtLarge                             ? 2
                        : album.art == Art::Embedded || album.art == Art::None ? 0
                                                                               : 1);
    }
    EXPECT_EQ(files, expected);
    fs::remove_all(again);
}

namespace {

// Where a program is on PATH; empty when it is not.
fs::path FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace

// Without a WMA encoder the generator says so, leaves that album out and
// writes the rest as ever: once with no gst-launch-1.0 at all, once with
// one that fails as it does when the libav plugin is missing.
TEST(DemoLibraryWithoutWma, TheWmaAlbumIsLeftOut)
{
    const fs::path lame = FindProgram("lame");
    const fs::path twolame = FindProgram("twolame");
    if (lame.empty() || twolame.empty())
        GTEST_SKIP() << "lame and twolame are needed";
    const fs::path base = fs::temp_directory_path() / ("kiv-demo-nowma-" + std::to_string(::getpid()));
    for (bool failingLaunch : { false, true }) {
        SCOPED_TRACE(failingLaunch ? "gst-launch-1.0 without the elements" : "no gst-launch-1.0");
        fs::remove_all(base);
        const fs::path bin = base / "bin";
        const fs::path out = base / "music";
        fs::create_directories(bin);
        fs::create_symlink(lame, bin / "lame");
        fs::create_symlink(twolame, bin / "twolame");
        if (failingLaunch) {
            std::ofstream(bin / "gst-launch-1.0")
                << "#!/bin/sh\necho 'erroneous pipeline: no element \"avenc_wmav2\"' >&2\nexit 1\n";
            fs::permissions(bin / "gst-launch-1.0", fs::perms::owner_all);
        }
        const fs::path log = base / "log";
        const std::string command = "PATH=" + Quote(bin.string()) + " " + Quote(Bin("kiv-demo-library")) + " "
            + Quote(out.string()) + " >" + Quote(log.string()) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(log);
        const std::string said(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(said.find("leaving out Harbour Lights: no WMA encoder"), std::string::npos) << said;
        EXPECT_NE(said.find("15 tracks in 5 albums"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(out / "Harbour Lights"));
        for (const Album& album : albums) {
            for (const Track& track : album.tracks)
                EXPECT_EQ(fs::exists(out / album.folder / track.file), album.codec != Codec::Wma) << track.file;
        }
    }
    fs::remove_all(base);
}

TEST(KivProbe, UnreadableFilesAndBadArguments)
{
    auto lines = RunLines(Quote(Bin("kiv-probe")) + " /nonexistent/file.mp3 /");
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_EQ(JsonValue(line, "kind"), "none");
        EXPECT_EQ(JsonValue(line, "tagFound"), "false");
    }
    EXPECT_EQ(std::system((Quote(Bin("kiv-probe")) + " >/dev/null 2>&1").c_str()), 2 << 8);
    EXPECT_EQ(std::system((Quote(Bin("kiv-probe")) + " --art >/dev/null 2>&1").c_str()), 2 << 8);
    EXPECT_EQ(std::system((Quote(Bin("kiv-probe")) + " /nonexistent >/dev/null").c_str()), 0);
}

// A library copied from Windows: the folder holds only "Folder.JPG".
TEST(KivProbe, ArtOfAFolderWithOnlyFolderJpgInCapitals)
{
    const fs::path folder = fs::temp_directory_path() / ("kiv-probe-art-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "Folder.JPG") << "picture";
    std::ofstream(folder / "01 Track.mp3") << "";
    auto lines = RunLines(Quote(Bin("kiv-probe")) + " --art " + Quote(folder.string()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(JsonValue(lines[0], "fallback"), "false") << lines[0];
    EXPECT_EQ(JsonValue(lines[0], "picture"), (folder / "Folder.JPG").string()) << lines[0];
    fs::remove_all(folder);
}

namespace {

std::vector<kiv::WideString> currentAlbumValues;
void RecordCurrentAlbum(kiv::WideView text)
{
    currentAlbumValues.emplace_back(text);
}

// The phone's 240 x 320 class, as far as the art is placed by it.
void UseDemoLayout()
{
    kiv::layoutMetrics.screenWidth = 240;
    kiv::layoutMetrics.screenHeight = 320;
    kiv::layoutMetrics.artSize = 210;
    kiv::layoutMetrics.smallArtSize = 33;
    kiv::layoutMetrics.browserArtSize = 184;
    kiv::layoutMetrics.browserSideWidth = 80;
    kiv::layoutMetrics.browserBandHeight = 220;
}

} // namespace

// The real decoder on the generated covers: files in the folder and the
// picture embedded in a tag, through "kivaf.bmp" and "kiv.bmp".
TEST_F(DemoLibrary, ArtFromTheGeneratedAlbums)
{
    ASSERT_TRUE(generated);
    UseDemoLayout();
    kiv::UseSimRegistry();
    kiv::SetRegistryWriteWatch([](kiv::WideView name, uint32_t, const uint8_t* data, uint32_t size) {
        if (name == u"CurrentAlbum")
            RecordCurrentAlbum(kiv::WideView(reinterpret_cast<const char16_t*>(data), size / 2 ? size / 2 - 1 : 0));
    });
    setenv("KIV_HOME", (root / ".program").c_str(), 1);
    fs::create_directories(root / ".program");
    ASSERT_TRUE(kiv::CreateSharedMediaFile());
    kiv::MediaFile& media = *kiv::SharedMediaFile();

    for (const Album& album : albums) {
        if (!Written(album))
            continue;
        const kiv::WideString folder = kiv::Wide((root / album.folder).string());
        kiv::ArtSlot slot;
        kiv::LoadAlbumSlot(folder, slot);
        const std::string title = *album.album ? album.album : fs::path(album.folder).filename().string();
        EXPECT_EQ(kiv::Utf8(slot.album), title);
        EXPECT_EQ(kiv::Utf8(slot.artist), album.artist);
        if (album.art == Art::None) {
            EXPECT_EQ(slot.cover.width, 0) << album.folder; // no skin here, so no default picture
        } else {
            EXPECT_EQ(slot.cover.width, 184) << album.folder;
            EXPECT_EQ(slot.cover.height, 184) << album.folder;
        }
        kiv::DestroyImage(slot.cover);
        kiv::DestroyImage(slot.shaped);
    }

    // The now-playing art of the album whose only picture is in its tags.
    const Album& embedded = albums[1];
    ASSERT_EQ(embedded.art, Art::Embedded);
    const std::string track = TrackPath(embedded, embedded.tracks[0]);
    media.Open(kiv::Wide(track));
    kiv::TrackInfo info;
    EXPECT_TRUE(kiv::ReadTrackDisplayInfo(kiv::Wide(track), info));
    media.Close();
    currentAlbumValues.clear();
    EXPECT_TRUE(kiv::LoadNowPlayingArt(kiv::Wide((root / embedded.folder).string())));
    const std::vector<kiv::WideString> expected = { u"", kiv::NowPlayingPictureFile() };
    EXPECT_EQ(currentAlbumValues, expected);
    EXPECT_EQ(kiv::nowPlayingArt.imgArt.width, 210);
    EXPECT_EQ(kiv::nowPlayingArt.imgArtSmall.width, 33);
    EXPECT_EQ(kiv::nowPlayingArt.imgArtReflection.height, 70);
    kiv::DestroyImage(kiv::nowPlayingArt.imgArt);
    kiv::DestroyImage(kiv::nowPlayingArt.imgArtSmall);
    kiv::DestroyImage(kiv::nowPlayingArt.imgArtReflection);
    kiv::SetRegistryWriteWatch({});
    unsetenv("KIV_HOME");
}
