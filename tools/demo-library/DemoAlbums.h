#pragma once

// The albums kiv-demo-library writes. The tests read this table too, so
// that what the probe reports can be checked against what was written.
namespace kiv::demo {

enum class Codec { Mp3Cbr, Mp3Vbr, Mp2, Wav, Wma, Flac, Vorbis, Opus, Aac };
// Native: the format's own tags (Vorbis comments for FLAC, Vorbis and Opus;
// MP4 atoms for AAC), written by its encoder.
enum class TagKind { None, V22, V23WithV1, V24, V1Only, Native };
// FolderJpgUpper: the folder picture named as Windows names it, "Folder.JPG".
enum class Art { None, CoverJpg, FolderJpg, AlbumArtLarge, Embedded, FolderJpgUpper };

struct Track {
    const char* file;
    const char* title; // UTF-8
    unsigned track;
    double seconds;
    double frequency;
};

struct Album {
    const char* folder; // relative to the library root
    const char* album; // empty: no album tag
    const char* artist;
    unsigned year; // written to ID3v1 and to the native tags only
    Codec codec;
    TagKind tag;
    Art art;
    unsigned hue; // of the drawn cover, degrees
    Track tracks[3];
};

constexpr int sampleRate = 44100;

// "Artists" and "Artists/Aurora Tones" hold only subfolders.
constexpr Album albums[] = {
    { "Artists/Aurora Tones/First Light", "First Light", "Aurora Tones", 2019, Codec::Mp3Cbr, TagKind::V24,
        Art::CoverJpg, 30,
        { { "01 Dawn.mp3", "Dawn", 1, 3.0, 440.0 }, { "02 Glow.mp3", "Glow", 2, 2.5, 523.25 },
            { "03 Noon.mp3", "Noon \xE2\x80\x93 Zenith", 3, 3.5, 659.25 } } },
    { "Artists/Aurora Tones/Night Drive", "Night Drive", "Aurora Tones", 2021, Codec::Mp3Vbr, TagKind::V23WithV1,
        Art::Embedded, 230,
        { { "01 Neon.mp3", "Neon", 1, 4.0, 220.0 }, { "02 \xC3\x89t\xC3\xA9.mp3", "\xC3\x89t\xC3\xA9", 2, 3.0, 246.94 },
            { "03 Tunnel.mp3", "Tunnel", 3, 5.0, 293.66 } } },
    { "Classics/Brass Works", "Brass Works", "The Demo Ensemble", 1987, Codec::Mp2, TagKind::V22, Art::FolderJpg, 50,
        { { "01 Fanfare.mp2", "Fanfare", 1, 3.0, 349.23 }, { "02 Chorale.mp2", "Chorale", 2, 2.0, 392.0 },
            { "03 March.mp2", "March", 3, 4.0, 466.16 } } },
    { "Field Recordings", "", "", 0, Codec::Wav, TagKind::None, Art::AlbumArtLarge, 120,
        { { "01 Wind.wav", "", 0, 2.0, 180.0 }, { "02 Rain.wav", "", 0, 3.0, 310.0 },
            { "03 Creek.wav", "", 0, 2.5, 415.0 } } },
    { "Loose Ends", "", "Nobody In Particular", 2003, Codec::Mp3Cbr, TagKind::V1Only, Art::None, 0,
        { { "a.mp3", "First Loose End", 1, 2.0, 587.33 }, { "b.mp3", "Second Loose End", 2, 3.0, 698.46 },
            { "c.mp3", "Third Loose End", 3, 2.5, 783.99 } } },
    // Written only where GStreamer has a WMA encoder; the files hold no tags
    // the player reads, so they are titled by their names.
    { "Harbour Lights", "", "", 0, Codec::Wma, TagKind::None, Art::CoverJpg, 190,
        { { "01 Beacon.wma", "", 0, 2.5, 261.63 }, { "02 Ferry.wma", "", 0, 3.0, 329.63 },
            { "03 Mooring.wma", "", 0, 2.0, 196.0 } } },
};

// Albums of tracks long enough to follow (20 to 30 s): the formats the tag
// library reads, each with its own tags and an embedded cover, an album
// tagged in Japanese, and one whose cover has the Windows name. Kept apart
// from `albums`, whose short tracks some tests play to their ends. Each is
// left out where its encoder is missing.
constexpr Album moreAlbums[] = {
    { "Formats/Glacier", "Glacier", "Lossless Choir", 2022, Codec::Flac, TagKind::Native, Art::Embedded, 200,
        { { "01 Crevasse.flac", "Crevasse", 1, 21.0, 329.63 }, { "02 Moraine.flac", "Moraine", 2, 24.0, 392.0 },
            { "03 Meltwater.flac", "Meltwater", 3, 27.0, 440.0 } } },
    { "Formats/Moss", "Moss", "Open Strings", 2020, Codec::Vorbis, TagKind::Native, Art::Embedded, 100,
        { { "01 Lichen.ogg", "Lichen", 1, 22.0, 261.63 }, { "02 Fern.ogg", "Fern", 2, 25.0, 293.66 },
            { "03 Spore.ogg", "Spore", 3, 28.0, 349.23 } } },
    { "Formats/Ember", "Ember", "Open Strings", 2024, Codec::Opus, TagKind::Native, Art::Embedded, 15,
        { { "01 Spark.opus", "Spark", 1, 20.0, 523.25 }, { "02 Kindling.opus", "Kindling", 2, 23.0, 587.33 },
            { "03 Ash.opus", "Ash", 3, 26.0, 659.25 } } },
    { "Formats/Tidal", "Tidal", "Harbour Pilots", 2018, Codec::Aac, TagKind::Native, Art::Embedded, 260,
        { { "01 Ebb.m4a", "Ebb", 1, 21.5, 220.0 }, { "02 Flood.m4a", "Flood", 2, 24.5, 246.94 },
            { "03 Slack Water.m4a", "Slack Water", 3, 29.0, 277.18 } } },
    // Artist "青い鳥", album "夜明けの街": "朝焼け", "風の音", "星空".
    { "\xE9\x9D\x92\xE3\x81\x84\xE9\xB3\xA5/\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\xE3\x81\xAE\xE8\xA1\x97",
        "\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91\xE3\x81\xAE\xE8\xA1\x97", "\xE9\x9D\x92\xE3\x81\x84\xE9\xB3\xA5", 2016,
        Codec::Mp3Vbr, TagKind::V24, Art::CoverJpg, 330,
        { { "01 \xE6\x9C\x9D\xE7\x84\xBC\xE3\x81\x91.mp3", "\xE6\x9C\x9D\xE7\x84\xBC\xE3\x81\x91", 1, 22.0, 392.0 },
            { "02 \xE9\xA2\xA8\xE3\x81\xAE\xE9\x9F\xB3.mp3", "\xE9\xA2\xA8\xE3\x81\xAE\xE9\x9F\xB3", 2, 25.0, 440.0 },
            { "03 \xE6\x98\x9F\xE7\xA9\xBA.mp3", "\xE6\x98\x9F\xE7\xA9\xBA", 3, 28.0, 493.88 } } },
    { "Windows Copies/Old Mill", "Old Mill", "The Demo Ensemble", 1999, Codec::Mp3Vbr, TagKind::V23WithV1,
        Art::FolderJpgUpper, 75,
        { { "01 Millrace.mp3", "Millrace", 1, 20.5, 196.0 }, { "02 Grindstone.mp3", "Grindstone", 2, 23.5, 220.0 },
            { "03 Waterwheel.mp3", "Waterwheel", 3, 26.5, 246.94 } } },
};

// The name of the album-art picture of the AlbumArt album; a _Small one is
// written beside it.
constexpr const char* albumArtLarge = "AlbumArt_{3F2504E0-4F89-11D3-9A0C-0305E82C3301}_Large.jpg";
constexpr const char* albumArtSmall = "AlbumArt_{3F2504E0-4F89-11D3-9A0C-0305E82C3301}_Small.jpg";

} // namespace kiv::demo
