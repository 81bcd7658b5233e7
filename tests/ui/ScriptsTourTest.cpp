// The real program on a small library tagged in Japanese, Chinese, Korean,
// Arabic, Hebrew and accented Latin: the track list, now playing and the
// album's track list, saved as pictures by `kiv --headless --script`.
#include "base/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A v2.3 text frame in UTF-16 with its byte-order mark.
Bytes TextFrame(const char* id, const std::string& utf8)
{
    // The content starts with encoding byte 1, which means UTF-16 with a byte-order mark, and FF
    // FE marks it as little-endian.
    Bytes data = { 1, 0xFF, 0xFE };
    for (char16_t c : kiv::Wide(utf8)) {
        // Low byte first, to match the mark: U+685C is written as 5C 68.
        data.push_back(uint8_t(c));
        data.push_back(uint8_t(c >> 8));
    }
    // The size covers the encoding byte, the mark and the text, but not the frame's own ten byte
    // header. The text "1" gives 3 + 2 = 5. In v2.3 it is a plain big-endian number, and the two
    // zero bytes after it are the flags.
    const uint32_t n = uint32_t(data.size());
    Bytes frame(id, id + 4);
    for (uint8_t byte : { uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(0), uint8_t(0) })
        frame.push_back(byte);
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

// One file to write. All strings are UTF-8; folder and file name it on disk, the rest goes into
// the tag.
struct Song {
    const char* folder;
    const char* file;
    const char* title;
    const char* artist;
    const char* album;
    int track;
};

// Three seconds of MPEG-1 layer III frames at 128 kbit/s behind the tag:
// the simulated engine plays it by its length; nothing decodes the audio.
void WriteSong(const fs::path& root, const Song& song)
{
    Bytes frames = TextFrame("TIT2", song.title);
    for (const Bytes& frame : { TextFrame("TPE1", song.artist), TextFrame("TALB", song.album),
             TextFrame("TRCK", std::to_string(song.track)) })
        frames.insert(frames.end(), frame.begin(), frame.end());
    // The tag size leaves out the ten byte tag header and carries only seven bits in each byte, so
    // that it can't look like an audio sync. A size of 300 is 2 * 128 + 44 and is written as 0, 0,
    // 2, 44.
    const uint32_t n = uint32_t(frames.size());
    Bytes file = { 'I', 'D', '3', 3, 0, 0, uint8_t((n >> 21) & 0x7F), uint8_t((n >> 14) & 0x7F),
        uint8_t((n >> 7) & 0x7F), uint8_t(n & 0x7F) };
    file.insert(file.end(), frames.begin(), frames.end());
    // A frame holds 1152 samples, about 26.1 ms at 44.1 kHz, so 115 frames last about 3 seconds.
    for (int i = 0; i < 115; ++i) {
        // The length follows from the header: 144 * 128000 / 44100 is 417.9, rounded down to 417
        // bytes for a frame without padding.
        Bytes frame(417, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFB;
        frame[2] = 0x90;
        frame[3] = 0x00;
        file.insert(file.end(), frame.begin(), frame.end());
    }
    // Songs of one album share a folder, and creating it again does no harm. u8path reads the
    // names as UTF-8 whatever the locale.
    fs::create_directories(root / fs::u8path(song.folder));
    std::ofstream out(root / fs::u8path(song.folder) / fs::u8path(song.file), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// Some tagged titles differ from the file name, such as "Café Müller à Noël", so the pictures also
// show which of the two is displayed.
const Song songs[] = {
    { "日本の歌", "01 桜の花びら.mp3", "桜の花びら", "山田 花子", "日本の歌", 1 },
    { "日本の歌", "02 夜空のむこう.mp3", "夜空のむこう", "山田 花子", "日本の歌", 2 },
    { "中文歌曲", "01 月亮代表我的心.mp3", "月亮代表我的心", "邓丽君", "中文歌曲", 1 },
    { "中文歌曲", "02 甜蜜蜜.mp3", "甜蜜蜜", "邓丽君", "中文歌曲", 2 },
    { "한국 노래", "01 아리랑.mp3", "아리랑", "김민수", "한국 노래", 1 },
    { "한국 노래", "02 봄날은 간다.mp3", "봄날은 간다", "김민수", "한국 노래", 2 },
    { "أغاني عربية", "01 يا ليل.mp3", "يا ليل يا عين", "فيروز", "أغاني عربية", 1 },
    { "أغاني عربية", "02 زهرة المدائن.mp3", "زهرة المدائن", "فيروز", "أغاني عربية", 2 },
    { "שירים", "01 ירושלים של זהב.mp3", "ירושלים של זהב", "נעמי שמר", "שירים", 1 },
    { "Chansons", "01 Café Müller.mp3", "Café Müller à Noël", "Zoë Béatrice", "Chansons d'été", 1 },
    { "Chansons", "02 Ça ira.mp3", "Ça ira, façon Ægir", "Zoë Béatrice", "Chansons d'été", 2 },
};

// Each album on its own: its first row played, now playing, then the
// corner that flips the art over to the album's tracks.
struct AlbumShots {
    // Must be spelled exactly like the folder of the songs above, since it is used to find the
    // album on disk.
    const char* folder;
    // A plain ASCII word for the picture's file name.
    const char* name;
};
const AlbumShots albums[] = {
    { "日本の歌", "japanese" },
    { "中文歌曲", "chinese" },
    { "한국 노래", "korean" },
    { "أغاني عربية", "arabic" },
    { "שירים", "hebrew" },
    { "Chansons", "accented" },
};

class ScriptsTourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
        // mkdtemp replaces the six X characters in the string itself, so the path must be kept in
        // a writable string and read back afterwards.
        std::string folder = (std::filesystem::temp_directory_path() / "kivsXXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        root = folder;
        // Lies outside the temporary folder, so the pictures are still there after TearDown.
        shots = build + "/screenshots/scripts";
        fs::create_directories(shots);
        for (const Song& song : songs)
            WriteSong(root / "Music", song);
    }
    void TearDown() override { fs::remove_all(root); }

    // `kiv --headless --script` on a music folder, with its own settings.
    void RunProgram(const fs::path& music, const std::string& script)
    {
        // Each run gets a new numbered folder, so settings saved by one run can't influence the
        // next.
        const fs::path run = root / ("run" + std::to_string(runs++));
        fs::create_directories(run / "runtime");
        fs::create_directories(run / "config");
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the program starts.
        std::ofstream(run / "script.txt") << script;
        const std::string r = run.string();
        // The leak check is switched off behind any options already set, because a leak report
        // would turn the exit status into a failure. The output goes into a file that is only
        // shown if the run fails.
        const std::string command = "cd \"" + r
            + "\" && ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" XDG_CONFIG_HOME=\"" + r
            + "/config\" XDG_RUNTIME_DIR=\"" + r + "/runtime\" \"" + build
            + "/bin/kiv\" --headless --display 240x320 --music \"" + music.string() + "\" --script \"" + r
            + "/script.txt\" >\"" + r + "/out.txt\" 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream out(run / "out.txt");
        std::stringstream said;
        said << out.rdbuf();
        // A failed expect in the script gives a nonzero status, so the checks written in the
        // scripts count here as well.
        EXPECT_EQ(status, 0) << music << "\n" << said.str();
    }

    std::string build, shots;
    fs::path root;
    int runs = 0;
};

} // namespace

TEST_F(ScriptsTourTest, TitlesInEveryScriptOnTheRealProgram)
{
    RunProgram(root / "Music", "tick 40\nexpect view MusicList\nshot " + shots + "/list.png\n");
    EXPECT_TRUE(fs::exists(shots + "/list.png"));
    for (const AlbumShots& album : albums) {
        const std::string nowPlaying = shots + "/now-playing-" + album.name + ".png";
        const std::string tracks = shots + "/album-tracks-" + album.name + ".png";
        // The taps are pixel positions for the 240x320 display: first the top row of the list,
        // then the art's corner. At 45 ms a tick, playing is checked about 0.73 seconds after the
        // first tap begins, well within the three seconds a song lasts.
        RunProgram(root / "Music" / fs::u8path(album.folder),
            "tick 40\nexpect view MusicList\ntap 120 63\ntick 14\nexpect view NowPlaying\nexpect playing\nshot "
                + nowPlaying + "\ntap 225 25\ntick 6\nshot " + tracks + "\n");
        EXPECT_TRUE(fs::exists(nowPlaying)) << album.name;
        EXPECT_TRUE(fs::exists(tracks)) << album.name;
    }
}
