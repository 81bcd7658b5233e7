#pragma once

// The albums kiv-demo-library writes. The tests read this table too, so
// that what the probe reports can be checked against what was written.
namespace kiv::demo {

enum class Codec { Mp3Cbr, Mp3Vbr, Mp2, Wav, Wma };
enum class TagKind { None, V22, V23WithV1, V24, V1Only };
enum class Art { None, CoverJpg, FolderJpg, AlbumArtLarge, Embedded };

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
    unsigned year; // written to ID3v1 only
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

// The name of the album-art picture of the AlbumArt album; a _Small one is
// written beside it.
constexpr const char* albumArtLarge = "AlbumArt_{3F2504E0-4F89-11D3-9A0C-0305E82C3301}_Large.jpg";
constexpr const char* albumArtSmall = "AlbumArt_{3F2504E0-4F89-11D3-9A0C-0305E82C3301}_Small.jpg";

} // namespace kiv::demo
