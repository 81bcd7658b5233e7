/*
 * Runs the player's screens on a display in memory and fills them with fixed demo content, so that
 * tests can draw them and read the pixels back. SetUpScreens comes first: it opens the screen,
 * wires the subsystems, loads the pictures and computes the layout. LoadDemoTrack and LoadDemoArt
 * then fill the global playback, text and art state, and Redraw draws it. At and CountOf read the
 * back buffer, while SaveShot saves what the display holds. TearDown frees the global pictures and
 * resets the shared state for the next test.
 */
#include "ScreensFixture.h"
#include "app/RunState.h"
#include "app/Wiring.h"
#include "library/LibraryListener.h"
#include "media/ArtListener.h"
#include "player/PlayerListener.h"
#include "render/LanguagePictures.h"
#include "ui/ShownPictures.h"

#include "base/ViewMode.h"
#include "device/StatusValues.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "media/NowPlayingArt.h"
#include "media/SharedMediaFile.h"
#include "platform/display/Display.h"
#include "platform/window/Messages.h"
#include "player/PlaybackState.h"
#include "render/FillRect.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "settings/Settings.h"
#include "ui/FolderPage.h"
#include "ui/ListTitle.h"
#include "ui/RedrawScreen.h"
#include "ui/RowRing.h"
#include "ui/TimeTexts.h"
#include "ui/TrackListPicture.h"
#include "ui/TrackTexts.h"
#include "ui/UiState.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kiv::test {

namespace {

std::string BuildDir()
{
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* dir = std::getenv("KIV_BUILD_DIR");
    return dir ? dir : ".";
}

// The text pictures the screens show beside the skin's own.
Image* const kTextPictures[] = {
    &imgQuestionMark,
    &imgOkLabel,
    &imgCancelLabel,
    &imgQuitLabelLight,
    &imgQuitLabel,
    &imgNowPlayingLabel,
    &imgEllipsisLabel,
    &statusValues.imgOperatorText,
    &statusValues.imgClockText,
    &imgArtistText,
    &imgTitleText,
    &imgTitleTextFull,
    &imgAlbumText,
    &imgTrackCountText,
    &imgElapsedText,
    &imgRemainingText,
    &imgTrackList,
    &imgFolderPage,
    &imgListTitle,
    &nowPlayingArt.imgArt,
    &nowPlayingArt.imgArtSmall,
    &nowPlayingArt.imgArtReflection,
};

void RenderStatusText(Image& picture, const char16_t* text)
{
    RenderText(picture, &screen, layoutMetrics.textSize, 400, 0xFFFFFF, text, DtSingleLine, 0, 0, 0);
}

// A cover that looks like one: a diagonal two-colour gradient with rings.
void MakeCover(Image& cover, int size)
{
    // Each pixel takes two bytes. The size must be at least 2, or the ring formula below divides
    // by zero.
    GrowPixelPlane(cover, size_t(size) * size * 2);
    cover.width = size;
    cover.height = size;
    cover.hasAlpha = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Runs from 0 at the top left to just under 255 at the bottom right: for size 100 the
            // last pixel gives 198 * 255 / 200 = 252.
            int t = (x + y) * 255 / (2 * size);
            int dx = x - size * 2 / 3, dy = y - size / 3;
            // Grows with the squared distance from a centre two thirds across and one third down,
            // reaching 16 at half the cover's size. Bands 0, 3, 6 and 9 are light; for size 100
            // that is a disc of radius 12 and three rings that get thinner outwards.
            int ring = (dx * dx + dy * dy) * 16 / (size * size / 4);
            bool light = ring % 3 == 0 && ring < 12;
            // With t below 255 the channels stay within a byte, red falling from 230 to about 103
            // while green and blue rise.
            int r = 230 - t / 2, g = 80 + t / 3, b = 60 + t * 2 / 3;
            if (light) {
                r = (r + 255) / 2;
                g = (g + 220) / 2;
                b = (b + 160) / 2;
            }
            cover.pixels[size_t(y) * size + x] = Rgb565(r, g, b);
        }
    }
}

// A silent 8-bit mono PCM file of the given length.
void WriteWave(const std::filesystem::path& path, int seconds)
{
    const uint32_t rate = 2000;
    // One channel of one byte per sample makes the byte rate equal to the sample rate, so 225
    // seconds take 450000 bytes.
    const uint32_t dataBytes = rate * uint32_t(seconds);
    std::ofstream out(path, std::ios::binary);
    // Values go out in the host's byte order, which has to be little-endian to match the WAV
    // header.
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the header's 44 less 8 gives 36.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(dataBytes);
    // Samples of 8 bits are unsigned, so silence is the midpoint 0x80 and not zero.
    std::string silence(dataBytes, char(0x80));
    out.write(silence.data(), std::streamsize(silence.size()));
}

} // namespace

SolidPicture::SolidPicture(int w, int h, uint16_t colour)
{
    GrowPixelPlane(*this, size_t(w) * h * 2);
    width = w;
    height = h;
    for (int i = 0; i < w * h; ++i)
        pixels[i] = colour;
}

// Frees the plane grown in the constructor, so the picture must outlive whatever still reads its
// pixels.
SolidPicture::~SolidPicture()
{
    DestroyImage(*this);
}

void ScreensTest::SetUpScreens(int width, int height)
{
    ResetRunState();
    settings.musicVolume = 70;
    setenv("KIV_HOME", (BuildDir() + "/bin").c_str(), 1);

    GetDisplayOptions().width = width;
    GetDisplayOptions().height = height;
    // Has to be installed before InitScreen, which opens the display. The display pointer only
    // borrows: ownership leaves with the return value, so the pointer must not be used once the
    // screen is closed.
    SetDisplayOpener([this, width, height](DisplayBackEnd, uint32_t window) -> std::unique_ptr<Display> {
        auto memory = std::make_unique<MemoryDisplay>(width, height, window);
        display = memory.get();
        return memory;
    });
    ASSERT_TRUE(InitScreen(screen, MainWindowId, WindowBackEnd));
    ASSERT_NE(display, nullptr);

    CreateSharedMediaFile();
    WireSubsystems(); // the screens follow the library and the player as in the program
    SetUpSizeClass(width, height, 0);
    LoadSkin();
    RenderLanguagePictures();
    // The layout is computed from the pictures shown, so the skin and the language pictures are
    // loaded before it.
    ComputeLayout(ShownLayoutPictures());

    // Fixed values stand in for device readings, so that the status bar does not depend on the
    // machine running the test.
    statusValues.batteryPercent = 80;
    statusValues.chargerState = 0;
    statusValues.batteryPulse = 28;
    statusValues.batteryFillColour = Rgb565(230, 230, 230);
    statusValues.signalBars = 4;
    statusValues.networkTextX = 21;
    statusValues.statusIcons[0] = 2;
    statusValues.statusIcons[1] = 4;
    statusValues.statusIcons[2] = 5;
    statusValues.statusIcons[3] = 0;
    statusValues.statusIcons[4] = 7;
    RenderStatusText(statusValues.imgOperatorText, u"kiv mobile");
    RenderStatusText(statusValues.imgClockText, u"12:34");
}

void ScreensTest::TearDown()
{
    for (Image* image : SkinPictures())
        DestroyImage(*image);
    // These pictures are globals that no destructor frees here, so a new text picture belongs in
    // kTextPictures too.
    for (Image* image : kTextPictures)
        DestroyImage(*image);
    for (Image& row : rowRing.imgRowText)
        DestroyImage(row);
    CloseScreen(screen);
    // The opener captured this fixture and must not be called after it is gone.
    SetDisplayOpener({});
    ResetRunState();
    unsetenv("KIV_HOME");
}

uint16_t ScreensTest::At(int x, int y) const
{
    // Coordinates are physical pixels, not layout units, and are not checked against the screen's
    // size.
    return screen.backBuffer[size_t(y) * screen.width + x];
}

// The right and bottom edges are excluded, so (0, 0, 60, 16) covers 960 pixels and an empty range
// gives 0.
int ScreensTest::CountOf(int x1, int y1, int x2, int y2, uint16_t colour) const
{
    int count = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            count += At(x, y) == colour;
    return count;
}

void ScreensTest::FillBackBuffer(uint16_t colour)
{
    for (int i = 0; i < screen.width * screen.height; ++i)
        screen.backBuffer[i] = colour;
}

void ScreensTest::SaveShot(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::path(BuildDir()) / "screenshots";
    std::filesystem::create_directories(folder);
    // The size in the name keeps runs at different sizes from overwriting each other's shots.
    std::string file
        = (folder / (name + "-" + std::to_string(screen.width) + "x" + std::to_string(screen.height) + ".png"))
              .string();
    ASSERT_TRUE(display->SavePng(file)) << file;
}

void ScreensTest::LoadDemoTrack(int count, int row)
{
    static const char* const kTitles[] = {
        "Harbour Lights",
        "Paper Satellites",
        "The Long Way Round (Live at the Old Mill, Second Night)",
        "Glasshouse",
        "Northbound",
        "Copper Sky",
        "Slow Tide",
        "Lanterns",
        "Evening Radio",
        "Static Bloom",
        "Open Water",
        "Last Ferry Home",
    };
    const int seconds[] = { 225, 192, 431, 258, 201, 317, 244, 189, 276, 233, 302, 355 };
    // The process id keeps test processes running side by side out of each other's files.
    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("kiv-screens-" + std::to_string(::getpid()) + "-" + std::to_string(screen.width) + "-"
            + std::to_string(count));
    std::filesystem::create_directories(folder);
    playPosition.albumTracks.clear();
    for (int i = 0; i < count; ++i) {
        // Titles repeat after twelve, so track 13 shares the file of track 1. Its length follows
        // from the title, so an existing file can be reused.
        std::filesystem::path path = folder / (std::string(kTitles[i % 12]) + ".wav");
        if (!std::filesystem::exists(path))
            WriteWave(path, seconds[i % 12]);
        playPosition.albumTracks.push_back(Wide(path.string()));
    }
    playPosition.currentRow = row;

    RenderTrackText(imgArtistText, u"The Quiet Harbour", DtCenter | DtWordBreak, true, -70 * layoutMetrics.scale);
    RenderTrackText(imgTitleText, Wide(kTitles[row % 12]), DtCenter | DtWordBreak, true, -70 * layoutMetrics.scale);
    RenderTrackText(imgTitleTextFull, Wide(kTitles[row % 12]), DtSingleLine, false, 0);
    RenderTrackText(imgAlbumText, u"Lanterns on the Water", DtCenter | DtWordBreak, true, -70 * layoutMetrics.scale);
    RenderTrackText(
        imgTrackCountText, Wide(std::to_string(row + 1) + " of " + std::to_string(count)), DtSingleLine, false, 0);
    CentreTrackTexts();
    const int duration = seconds[row % 12];
    playback.trackLoaded = true;
    playback.paused = false;
    playback.durationSeconds = duration;
    // Every demo track is longer than 83 seconds; row 2, at 431, has 348 left.
    playback.positionSeconds = 83;
    ComputeLayout(ShownLayoutPictures());
    UpdateTimeTexts(83);
}

void ScreensTest::LoadDemoArt(bool withCover)
{
    NowPlayingArt& art = nowPlayingArt;
    art.artLoaded = withCover;
    if (withCover) {
        MakeCover(art.imgArt, layoutMetrics.artSize);
        ScaleImage(art.imgArtSmall, art.imgArt, layoutMetrics.smallArtSize, layoutMetrics.smallArtSize, false);
        ReflectImage(art.imgArtReflection, art.imgArt, 0);
    } else {
        ReflectImage(art.imgArtReflection, imgNoArt, 0);
    }
    ComputeLayout(ShownLayoutPictures());
    // Copied only after ComputeLayout, which works out these positions.
    art.artX = layoutMetrics.artX;
    art.artY = layoutMetrics.artY;
    art.reflectionY = layoutMetrics.reflectionY;
    UpdateTimeTexts(83);
}

void ScreensTest::Redraw(int frames)
{
    for (int i = 0; i < frames; ++i)
        RedrawScreen();
}

} // namespace kiv::test
