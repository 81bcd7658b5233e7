#pragma once

#include "base/Text.h"
#include "render/Image.h"
#include "render/Screen.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv {

// Fit modes of LoadImage.
enum FitMode : int32_t {
    FitNone = 0, // the picture's own size
    FitBox = 4, // into boxWidth x boxHeight keeping the aspect ratio (0 x 0: the display)
};

// With a path: empties the Image and decodes the picture file into it.
// Without one (null): SnapshotScreen.
bool LoadImage(
    Image& image, Screen* screen, const char16_t* path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight);

// Decodes a PNG, JPEG or BMP file, whichever its first bytes say it is
// (never its name), at the size the fit mode asks for. On failure the
// Image is left 0 x 0 and false is returned.
bool DecodePicture(Image& image, Screen* screen, WideView path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight);

// The same from a file image already in memory.
bool DecodePictureData(Image& image, Screen* screen, const uint8_t* data, size_t size, int32_t fitMode,
    int32_t boxWidth, int32_t boxHeight);

// One decode into several boxes at once (fit mode 4 in each): the picture's
// rows are read once and resampled into every Image, so the now-playing art
// and its small copy cost one decode. Safe on any thread (it touches only
// the Images given and never logs): the error says why it failed, and
// refused is set for art far too large to be worth decoding, which callers
// log. On failure every Image is left 0 x 0. A stop flag set while it runs
// (from any thread) ends the decode early, as a failure.
constexpr size_t kMaxPictureBoxes = 2;
struct PictureBox {
    Image* image;
    int32_t width;
    int32_t height;
};
bool DecodePictureBoxes(const uint8_t* data, size_t size, const PictureBox* boxes, size_t count, std::string& error,
    bool& refused, const std::atomic<bool>* stop = nullptr);

// A picture file's bytes, read as every named file is (never waiting on a
// FIFO or a device). False with the reason otherwise.
bool ReadPictureFile(WideView path, std::vector<uint8_t>& bytes, std::string& error);

// Writes an Image as a PNG file (RGBA when it has an opacity plane), for
// screenshots and tests.
bool SaveImagePng(const Image& image, WideView path);
bool SaveImagePng(const Image& image, const std::string& utf8Path);

} // namespace kiv
