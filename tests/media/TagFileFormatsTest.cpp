// kiv-probe on files of the formats the tag library reads, made by ffmpeg and
// tagged by mutagen in each format's own tag kind (ASF attributes, APEv2,
// ID3v2 in AIFF and TTA): what it reports must be what ffprobe and mutagen
// read. Broken copies of them must be read without harm.
#include "ProbeRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kiv::test;

namespace {

class TagFileFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveMutagenAndFfprobe() || std::system("ffmpeg -version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "ffmpeg, ffprobe and python3-mutagen are needed";
        folder = fs::temp_directory_path() / ("kiv-tagfiles-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(Run("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=3:sample_rate=44100 -ac 2 "
            + Quote(Path("tone.wav"))));
        ASSERT_TRUE(
            Run("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x160 -frames:v 1 " + Quote(Path("cover.jpg"))));
    }
    void TearDown() override
    {
        if (!folder.empty())
            fs::remove_all(folder);
    }

    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // ffmpeg's encoder for that file name, with the options it needs.
    bool Encode(const std::string& name, const std::string& options)
    {
        return Run("ffmpeg -nostdin -v error -i " + Quote(Path("tone.wav")) + " " + options + " " + Quote(Path(name)));
    }

    fs::path folder;
};

struct Format {
    const char* file;
    const char* options;
    const char* kind;
};

constexpr Format taggedFormats[] = {
    { "tone.wma", "-c:a wmav2", "wma" },
    { "tone.wv", "-c:a wavpack", "wavpack" },
    { "tone.aiff", "", "aiff" },
    { "tone.tta", "", "tta" },
};

} // namespace

TEST_F(TagFileFormats, EachFormatAgreesWithFfprobeAndMutagen)
{
    const std::string tagger = std::string(KIV_SOURCE_DIR) + "/tests/media/tag_with_mutagen.py";
    for (const Format& format : taggedFormats) {
        SCOPED_TRACE(format.file);
        const std::string path = Path(format.file);
        ASSERT_TRUE(Encode(format.file, format.options));
        // Before the picture goes in: ffprobe takes an ASF file's length
        // from its size and bitrate, so 7 KB of picture would add 0.44 s.
        const double ffprobeMs = FfprobeMs(path);
        // Latin-1, Japanese and a symbol: the texts come through as UTF-16.
        ASSERT_TRUE(Run("/usr/bin/python3 " + Quote(tagger) + " " + Quote(path) + " " + Quote(Path("cover.jpg"))
            + " 'T\xC3\xADtulo' '\xE9\x9D\x92\xE3\x81\x84' 'Album \xE2\x9C\x93'"));
        const std::string ours = ProbeLine(path);
        const std::string theirs = MutagenLine(path);
        SCOPED_TRACE(ours);
        SCOPED_TRACE(theirs);
        EXPECT_EQ(JsonValue(ours, "kind"), format.kind);
        EXPECT_EQ(JsonValue(ours, "tagFound"), "true");
        EXPECT_NEAR(std::stod(JsonValue(ours, "durationMs")), ffprobeMs, 30.0);
        for (const char* key : { "title", "artist", "album", "pictureBytes" })
            EXPECT_EQ(JsonValue(ours, key), JsonValue(theirs, key)) << key;
        EXPECT_EQ(JsonValue(ours, "title"), "T\xC3\xADtulo");
        EXPECT_EQ(std::stol(JsonValue(ours, "pictureBytes")), long(fs::file_size(Path("cover.jpg"))));
    }
}

// Every cut of every format: one line, no crash, no hang, and never a
// length for a file whose header is gone.
TEST_F(TagFileFormats, TruncatedFilesAreReadWithoutHarm)
{
    const Format formats[] = {
        { "t.flac", "", "flac" },
        { "t.ogg", "-c:a libvorbis", "vorbis" },
        { "t.opus", "-c:a libopus", "opus" },
        { "t.m4a", "-c:a aac", "mp4" },
        { "t.wma", "-c:a wmav2", "wma" },
        { "t.wv", "-c:a wavpack", "wavpack" },
        { "t.aac", "-c:a aac -f adts", "aac" },
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(format.file);
        ASSERT_TRUE(Encode(format.file, format.options));
        std::ifstream in(Path(format.file), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(JsonValue(ProbeLine(Path(format.file)), "kind"), format.kind);
        for (size_t size :
            { size_t(0), size_t(4), size_t(40), size_t(100), size_t(1000), bytes.size() / 2, bytes.size() - 1 }) {
            SCOPED_TRACE(size);
            const std::string cut = Path(std::string("cut-") + format.file);
            std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(size));
            const std::string line = ProbeLine(cut);
            ASSERT_FALSE(line.empty());
            if (size < 40) {
                EXPECT_EQ(JsonValue(line, "durationMs"), "0");
            }
        }
    }
}

// Raw AAC in ADTS frames, with an ID3v2 tag before them as ffmpeg writes it:
// the length is the frames' (ffprobe counts them; its quick estimate goes by
// the bitrate), the texts come from the tag.
TEST_F(TagFileFormats, RawAacIsCountedFrameByFrame)
{
    const std::string path = Path("tone.aac");
    ASSERT_TRUE(Encode("tone.aac",
        "-c:a aac -write_id3v2 1 -metadata title='T\xC3\xADtulo' -metadata artist=A -metadata album=B -f adts"));
    const std::string ours = ProbeLine(path);
    const std::string theirs = MutagenLine(path);
    SCOPED_TRACE(ours);
    SCOPED_TRACE(theirs);
    auto frames
        = RunLines("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 " + Quote(path));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(JsonValue(ours, "kind"), "aac");
    EXPECT_NEAR(std::stod(JsonValue(ours, "durationMs")), std::stod(frames[0]) * 1024 * 1000 / 44100, 30.0);
    EXPECT_EQ(JsonValue(ours, "sampleRate"), "44100");
    EXPECT_EQ(JsonValue(ours, "channels"), "2");
    for (const char* key : { "title", "artist", "album" })
        EXPECT_EQ(JsonValue(ours, key), JsonValue(theirs, key)) << key;
    EXPECT_EQ(JsonValue(ours, "title"), "T\xC3\xADtulo");
}
