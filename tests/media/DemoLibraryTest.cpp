// kiv-probe on the generated demo library: it must report what the generator
// wrote, and its durations must agree with an independent reader's.
#include "../../tools/demo-library/DemoAlbums.h"
#include "ProbeRun.h"
#include "media/AlbumSlot.h"
#include "media/ArtFiles.h"
#include "media/MediaFile.h"
#include "media/NowPlayingArt.h"
#include "media/SharedMediaFile.h"
#include "media/TrackDisplay.h"
#include "platform/registry/Registry.h"
#include "render/DecodeWorker.h"
#include "render/Image.h"
#include "render/Layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace kiv::demo;
using namespace kiv::test;

namespace {

// Names the codecs whose albums must be there on every run. Written() returns true for them
// without looking at the disk, so a missing one fails the tests, where a missing album of another
// codec is passed over.
bool NeedsOnlyLame(const Album& album)
{
    return album.codec == Codec::Mp3Cbr || album.codec == Codec::Mp3Vbr || album.codec == Codec::Mp2
        || album.codec == Codec::Wav;
}

// Three tracks per album plus the picture files beside them: an AlbumArtLarge album comes to 5,
// one with its picture embedded or with none stays at 3, and the other kinds come to 4.
// SameBytesEveryRun sums this up, so a new kind of art or another number of tracks has to be
// reflected here.
size_t FilesOf(const Album& album)
{
    return 3 + (album.art == Art::AlbumArtLarge ? 2 : album.art == Art::Embedded || album.art == Art::None ? 0 : 1);
}

// Runs the generator once for the whole suite and shares the folder among the tests, which
// therefore must not change the generated files. The exit status is kept in a flag that each test
// asserts first, so a failed generator is reported as such and not as a string of missing files.
class DemoLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps two test runs at the same time out of each other's folder.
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

    // The WMA album is left out where GStreamer has no WMA encoder, the
    // other formats' albums where their encoders are missing.
    static bool Written(const Album& album) { return NeedsOnlyLame(album) || fs::exists(root / album.folder); }

    static fs::path root;
    static bool generated;
};

fs::path DemoLibrary::root;
bool DemoLibrary::generated = false;

// The length of one MPEG audio frame of 1152 samples, about 26.1 ms at 44100 Hz. The duration
// checks use it as their unit of tolerance.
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
            // An ASSERT and not an EXPECT, because lines[0] is read next and must exist.
            ASSERT_EQ(lines.size(), 1u) << path;
            const std::string& json = lines[0];
            SCOPED_TRACE(json);
            if (album.codec == Codec::Wma) {
                // The tag library reads the ASF header: the length is known
                // before the engine plays; these files carry no tags.
                EXPECT_EQ(JsonValue(json, "kind"), "wma");
                EXPECT_EQ(JsonValue(json, "tagFound"), "false");
                EXPECT_EQ(JsonValue(json, "title"), "");
                EXPECT_NEAR(std::stol(JsonValue(json, "durationMs")), track.seconds * 1000, 100);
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
            // Rounded to whole samples, since a WAV file has no encoder delay or padding and its
            // count has to match exactly.
            const long samples = std::lround(track.seconds * sampleRate);
            if (album.codec == Codec::Wav) {
                EXPECT_EQ(JsonValue(json, "totalSamples"), std::to_string(samples));
                // The cast drops the fraction, so the expected value is rounded down: 44101
                // samples are 1000.02 ms and must be reported as 1000.
                EXPECT_EQ(durationMs, long(samples * 1000.0 / sampleRate));
            } else {
                // Encoders add their delay and fill the last frame.
                EXPECT_GE(durationMs, long(track.seconds * 1000));
                // Three frames allow about 78 ms above the nominal length. The lower limit has no
                // such slack, as an encoder may add samples but must not lose any.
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
    // A non-zero status covers a missing interpreter as well as a missing module, and either one
    // skips the test.
    if (std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-mutagen is not installed";
    // Takes the first table whole and only the MP3 albums of the second. The loop below then
    // passes over WAV and WMA, so what is left is MPEG audio that needs no check with Written().
    std::vector<Album> mpeg(std::begin(albums), std::end(albums));
    for (const Album& album : moreAlbums) {
        if (album.codec == Codec::Mp3Cbr || album.codec == Codec::Mp3Vbr)
            mpeg.push_back(album);
    }
    for (const Album& album : mpeg) {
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
            // With the trimmed part added back, both readers count the same frames, so they may
            // differ by one frame at most.
            EXPECT_NEAR(durationMs, independentMs, frameMs) << path;
        }
    }
}

TEST_F(DemoLibrary, ArtChoicePerAlbum)
{
    ASSERT_TRUE(generated);
    // One entry for each album, in the order of the table; an empty name means that the fallback
    // picture is expected. The second album has its picture only in its tags, which does not count
    // as a picture in the folder.
    const std::string expected[] = { "cover.jpg", "", "folder.jpg", albumArtLarge, "", "cover.jpg" };
    static_assert(std::size(expected) == std::size(albums));
    int i = 0;
    for (const Album& album : albums) {
        if (!Written(album)) {
            // The index has to move on for an album that was left out too, or the later albums
            // would be compared with the wrong names.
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
            // Only the file name of the fallback is compared; where it lies is left open.
            EXPECT_EQ(fs::path(JsonValue(lines[0], "picture")).filename(), "kiv.bmp");
        }
    }
}

TEST_F(DemoLibrary, SameBytesEveryRun)
{
    ASSERT_TRUE(generated);
    const fs::path again = root.string() + "-again";
    ASSERT_EQ(std::system((Quote(Bin("kiv-demo-library")) + " " + Quote(again.string()) + " >/dev/null").c_str()), 0);
    // Reads a whole file into a string. A file that cannot be opened gives an empty string, so a
    // track missing from the second run differs from its counterpart in the first.
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int files = 0;
    // Walks everything below the shared root, so a test that leaves files of its own there has to
    // run after this one. ArtFromTheGeneratedAlbums, which makes a .program folder in it, is
    // defined further down for that order.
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
            expected += int(FilesOf(album));
    }
    for (const Album& album : moreAlbums) {
        if (Written(album))
            expected += int(FilesOf(album));
    }
    // Shows that the loop above compared the complete library and did not pass on a partly filled
    // folder.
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
    // The comparison includes the end so that the last folder is handled like the others. For
    // "/a:/b", of size 5, start goes 0, 3, 6 and the loop stops there. An unset or empty PATH
    // gives one empty entry, which is skipped, and the result is an empty path.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        // An empty entry, as between two colons, is skipped; joined with the name it would look in
        // the current folder.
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
        // This folder becomes the whole PATH of the generator, so it finds the two linked programs
        // and none of the other encoders that may be installed on the machine.
        const fs::path bin = base / "bin";
        const fs::path out = base / "music";
        fs::create_directories(bin);
        fs::create_symlink(lame, bin / "lame");
        fs::create_symlink(twolame, bin / "twolame");
        if (failingLaunch) {
            // The stream is a temporary that closes at the end of the statement, so the script is
            // completely written before it is made executable and run.
            std::ofstream(bin / "gst-launch-1.0")
                << "#!/bin/sh\necho 'erroneous pipeline: no element \"avenc_wmav2\"' >&2\nexit 1\n";
            fs::permissions(bin / "gst-launch-1.0", fs::perms::owner_all);
        }
        const fs::path log = base / "log";
        // PATH is set for this one command only, and the test process keeps its own. The
        // redirection of stderr comes after that of stdout, so both end up in the log and a
        // message is found whichever stream it was written to.
        const std::string command = "PATH=" + Quote(bin.string()) + " " + Quote(Bin("kiv-demo-library")) + " "
            + Quote(out.string()) + " >" + Quote(log.string()) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(log);
        const std::string said(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(said.find("leaving out Harbour Lights: no WMA encoder"), std::string::npos) << said;
        // The Japanese and the Folder.JPG albums are MP3s; the other
        // formats' albums are left out with a line each.
        EXPECT_NE(said.find("21 tracks in 7 albums"), std::string::npos) << said;
        for (const char* line :
            { "leaving out Formats/Glacier: no FLAC encoder", "leaving out Formats/Moss: no Ogg Vorbis encoder",
                "leaving out Formats/Ember: no Opus encoder", "leaving out Formats/Tidal: no AAC encoder" })
            EXPECT_NE(said.find(line), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(out / "Harbour Lights"));
        // The two tables are arrays, perhaps of different lengths and so of different types; as
        // spans they fit into one loop.
        for (std::span<const Album> table : { std::span<const Album>(albums), std::span<const Album>(moreAlbums) }) {
            for (const Album& album : table) {
                for (const Track& track : album.tracks)
                    EXPECT_EQ(fs::exists(out / album.folder / track.file), NeedsOnlyLame(album)) << track.file;
            }
        }
    }
    fs::remove_all(base);
}

TEST(KivProbe, UnreadableFilesAndBadArguments)
{
    // One path does not exist and the other is a folder. Each still has to give a line of its own,
    // so that output lines can be matched with arguments.
    auto lines = RunLines(Quote(Bin("kiv-probe")) + " /nonexistent/file.mp3 /");
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_EQ(JsonValue(line, "kind"), "none");
        EXPECT_EQ(JsonValue(line, "tagFound"), "false");
    }
    // system() returns a wait status with the exit code in its second byte, so 2 << 8 stands for
    // exit code 2, the answer to bad usage. A file that cannot be read is not bad usage and ends
    // with 0, as the last check shows.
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
    // The content is no real picture, so the choice has to be made from the name alone, without
    // decoding.
    std::ofstream(folder / "Folder.JPG") << "picture";
    std::ofstream(folder / "01 Track.mp3") << "";
    auto lines = RunLines(Quote(Bin("kiv-probe")) + " --art " + Quote(folder.string()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(JsonValue(lines[0], "fallback"), "false") << lines[0];
    // The path must come back with the capitals it has on disk, since a file system that
    // distinguishes case would not open "folder.jpg".
    EXPECT_EQ(JsonValue(lines[0], "picture"), (folder / "Folder.JPG").string()) << lines[0];
    fs::remove_all(folder);
}

namespace {

// The values written to CurrentAlbum, in order. The art test compares the whole sequence, so a
// write too many or in the wrong order fails it.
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
    // These three sizes come back in the art test: 210 and 33 as the widths of the now-playing
    // pictures, 184 as both sides of an album's cover.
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
        // The size is in bytes and includes the terminating zero, which is taken off: "ab" arrives
        // as 6 bytes and gives 6 / 2 - 1 = 2 characters. Without the test for zero, an empty value
        // would wrap around to a huge length.
        if (name == u"CurrentAlbum")
            RecordCurrentAlbum(kiv::WideView(reinterpret_cast<const char16_t*>(data), size / 2 ? size / 2 - 1 : 0));
    });
    // Puts the program's folder inside the generated tree, so that TearDownTestSuite removes it
    // with everything else.
    setenv("KIV_HOME", (root / ".program").c_str(), 1);
    fs::create_directories(root / ".program");
    ASSERT_TRUE(kiv::CreateSharedMediaFile());
    kiv::MediaFile& media = *kiv::SharedMediaFile();

    for (const Album& album : albums) {
        if (!Written(album))
            continue;
        const kiv::WideString folder = kiv::Wide((root / album.folder).string());
        kiv::ArtSlot slot;
        kiv::LoadAlbumSlot(folder, slot, [](kiv::ArtSlot&) {});
        // The decodes have to be finished before the cover is looked at, or its size could be
        // checked too early.
        kiv::FinishPictureDecodes();
        // An album whose table entry has no album text is shown under the name of its folder.
        const std::string title = *album.album ? album.album : fs::path(album.folder).filename().string();
        EXPECT_EQ(kiv::Utf8(slot.album), title);
        EXPECT_EQ(kiv::Utf8(slot.artist), album.artist);
        if (album.art == Art::None) {
            EXPECT_EQ(slot.cover.width, 0) << album.folder; // no skin here, so no default picture
        } else {
            EXPECT_EQ(slot.cover.width, 184) << album.folder;
            EXPECT_EQ(slot.cover.height, 184) << album.folder;
        }
        // The slot is a local of this loop, and its images are released by hand before it goes out
        // of scope.
        kiv::DestroyImage(slot.cover);
        kiv::DestroyImage(slot.shaped);
    }

    // The covers embedded in the other formats come through the same
    // reader, and decode; the Japanese album's cover.jpg too. "Folder.JPG"
    // is found by the lookup without case, not here.
    for (const Album& album : moreAlbums) {
        if (!Written(album) || album.art == Art::FolderJpgUpper)
            continue;
        const kiv::WideString folder = kiv::Wide((root / album.folder).string());
        kiv::ArtSlot slot;
        kiv::LoadAlbumSlot(folder, slot, [](kiv::ArtSlot&) {});
        kiv::FinishPictureDecodes();
        EXPECT_EQ(kiv::Utf8(slot.album), album.album);
        EXPECT_EQ(kiv::Utf8(slot.artist), album.artist);
        EXPECT_EQ(slot.cover.width, 184) << album.folder;
        EXPECT_EQ(slot.cover.height, 184) << album.folder;
        kiv::DestroyImage(slot.cover);
        kiv::DestroyImage(slot.shaped);
    }

    // The now-playing art of the album whose only picture is in its tags.
    const Album& embedded = albums[1];
    // The index is fixed, so this stops the test if the table is reordered and another kind of
    // album takes the place.
    ASSERT_EQ(embedded.art, Art::Embedded);
    const std::string track = TrackPath(embedded, embedded.tracks[0]);
    // LoadNowPlayingArt below is given only the folder, and this one holds no picture file. The
    // picture therefore has to come from opening the track and reading its display info, which
    // must happen first.
    media.Open(kiv::Wide(track));
    kiv::TrackInfo info;
    EXPECT_TRUE(kiv::ReadTrackDisplayInfo(kiv::Wide(track), info));
    media.Close();
    // Drops what the album loads above may have recorded, so that only the writes of the
    // now-playing art are compared.
    currentAlbumValues.clear();
    kiv::LoadNowPlayingArt(kiv::Wide((root / embedded.folder).string()));
    kiv::FinishPictureDecodes();
    EXPECT_TRUE(kiv::nowPlayingArt.artLoaded);
    // Two writes are expected: the value is emptied first and then set to the picture file, so
    // whoever watches it sees a change even when the file name is the same as before.
    const std::vector<kiv::WideString> expected = { u"", kiv::NowPlayingPictureFile() };
    EXPECT_EQ(currentAlbumValues, expected);
    EXPECT_EQ(kiv::nowPlayingArt.imgArt.width, 210);
    EXPECT_EQ(kiv::nowPlayingArt.imgArtSmall.width, 33);
    EXPECT_EQ(kiv::nowPlayingArt.imgArtReflection.height, 70);
    kiv::DestroyImage(kiv::nowPlayingArt.imgArt);
    kiv::DestroyImage(kiv::nowPlayingArt.imgArtSmall);
    kiv::DestroyImage(kiv::nowPlayingArt.imgArtReflection);
    // The watch and the variable belong to the whole process, so they are taken back for the tests
    // that follow.
    kiv::SetRegistryWriteWatch({});
    unsetenv("KIV_HOME");
}

namespace {

// Gives the "kind" that kiv-probe should report for a codec. AAC goes by its container, "mp4", and
// the MP3 and MP2 codecs share "mpeg" through the default, so a new codec needs a case of its own
// unless it is MPEG audio.
const char* KindOf(Codec codec)
{
    switch (codec) {
    case Codec::Flac:
        return "flac";
    case Codec::Vorbis:
        return "vorbis";
    case Codec::Opus:
        return "opus";
    case Codec::Aac:
        return "mp4";
    case Codec::Wma:
        return "wma";
    case Codec::Wav:
        return "wave";
    default:
        return "mpeg";
    }
}

} // namespace

// The albums in the other formats, the Japanese one and the WMA album:
// the kind, a length within 30 ms of ffprobe's, the texts mutagen reads and
// the size of the picture mutagen finds embedded.
TEST_F(DemoLibrary, OtherFormatsAgreeWithFfprobeAndMutagen)
{
    ASSERT_TRUE(generated);
    if (!HaveMutagenAndFfprobe())
        GTEST_SKIP() << "python3-mutagen and ffprobe are needed";
    std::vector<Album> checked(std::begin(moreAlbums), std::end(moreAlbums));
    // The WMA album is taken by its place at the end of the first table, and the ASSERT that
    // follows guards this place.
    checked.push_back(albums[std::size(albums) - 1]);
    ASSERT_EQ(checked.back().codec, Codec::Wma);
    int files = 0;
    for (const Album& album : checked) {
        if (!Written(album))
            continue;
        for (const Track& track : album.tracks) {
            const std::string path = TrackPath(album, track);
            const std::string ours = ProbeLine(path);
            const std::string theirs = MutagenLine(path);
            SCOPED_TRACE(ours);
            SCOPED_TRACE(theirs);
            ASSERT_FALSE(ours.empty());
            ASSERT_FALSE(theirs.empty());
            ++files;
            EXPECT_EQ(JsonValue(ours, "kind"), KindOf(album.codec));
            // MP3 lengths are checked against mutagen's with the encoder's
            // delay, below.
            if (album.tag == TagKind::Native || album.codec == Codec::Wma) {
                EXPECT_NEAR(std::stod(JsonValue(ours, "durationMs")), FfprobeMs(path), 30.0);
            }
            // These four are compared with mutagen for WMA too. The checks against the album table
            // come after the WMA files have been left behind, because those carry no tags to
            // compare with it.
            for (const char* key : { "title", "artist", "album", "pictureBytes" })
                EXPECT_EQ(JsonValue(ours, key), JsonValue(theirs, key)) << key;
            if (album.codec == Codec::Wma)
                continue;
            EXPECT_EQ(JsonValue(ours, "tagFound"), "true");
            EXPECT_EQ(JsonValue(ours, "title"), track.title);
            EXPECT_EQ(JsonValue(ours, "artist"), album.artist);
            EXPECT_EQ(JsonValue(ours, "album"), album.album);
            EXPECT_EQ(JsonValue(ours, "track"), std::to_string(track.track));
            EXPECT_EQ(JsonValue(ours, "channels"), "2");
            // Opus decodes at 48000 Hz whatever the rate of the source, so its files differ from
            // the rest here.
            EXPECT_EQ(JsonValue(ours, "sampleRate"), album.codec == Codec::Opus ? "48000" : "44100");
            if (album.tag == TagKind::Native) {
                EXPECT_EQ(JsonValue(ours, "year"), std::to_string(album.year));
            }
            if (album.art == Art::Embedded) {
                EXPECT_GT(std::stol(JsonValue(ours, "pictureBytes")), 1000);
            }
        }
    }
    // At least one album of three tracks must have been compared, so the test cannot pass by
    // skipping them all.
    EXPECT_GE(files, 3);
}

TEST_F(DemoLibrary, TheWindowsCoverKeepsItsName)
{
    ASSERT_TRUE(generated);
    for (const Album& album : moreAlbums) {
        if (album.art != Art::FolderJpgUpper)
            continue;
        std::vector<std::string> pictures;
        for (const auto& entry : fs::directory_iterator(root / album.folder)) {
            // Collects everything that is not a track, so that an extra picture or the name in
            // another case fails the comparison as surely as a missing file.
            if (entry.path().extension() != ".mp3")
                pictures.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(pictures, std::vector<std::string> { "Folder.JPG" });
    }
}
