#pragma once

#include "base/Text.h"

#include <cstdint>

namespace kiv {

// The program's registry values, loaded once at start-up; every Part reads
// this record. The initial contents are the defaults.
struct Settings {
    uint8_t debugOn = 0;
    WideString lastFolder; // default: the storage card folder
    WideString lastMusic;
    int32_t musicVolume = 80;
    uint8_t offLcd = 25;
    uint8_t acOffLcd = 0;
    uint8_t repeatAlbum = 0;
    uint8_t playShuffle = 0;
    uint8_t alwaysLoadAlbumPic = 1;
    uint8_t saveLastMusic = 1;
    uint8_t lastPaused = 0;
    int32_t lastDuration = 0;
    uint8_t safeMode = 0;
    uint8_t resumeAfterCall = 1;
    uint8_t fullScreenAlbum = 1;
    uint8_t rotationLock = 0; // set: the orientation sensor is not followed
    // The Windows code page of tag text without an encoding mark; only
    // read, never written: a user sets it for a library tagged elsewhere.
    int32_t ansiCodePage = 1252;
    WideString timeFormat = u"H':'mm"; // from the sibling key
};

extern Settings settings;

} // namespace kiv
