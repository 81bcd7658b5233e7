/*
 * Loads the skin pictures from the build's output folder and checks their sizes, their background
 * keys and the layout computed from them, at normal and double size. Pictures, settings, strings
 * and metrics are globals, so the fixture resets them around each of its tests. KIV_HOME decides
 * where files are looked up, and the language tests move it to a temporary folder. A test there
 * first writes its files, then sets the variable, then loads.
 */
#include "base/Text.h"
#include "render/Image.h"
#include "render/LanguagePictures.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kiv;

namespace {

// Falls back to the current folder when the variable is unset, so a run by hand has to start in
// the build folder.
std::string BuildDir()
{
    const char* dir = std::getenv("KIV_BUILD_DIR");
    return dir ? dir : ".";
}

class GeneratedSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = Settings();
        setenv("KIV_HOME", (BuildDir() + "/bin").c_str(), 1);
    }
    // Settings are renewed in SetUp instead. What is undone here would otherwise leak into the
    // next test: the home folder, the loaded pictures, the translated strings and the button size
    // that ComputeLayout reads.
    void TearDown() override
    {
        unsetenv("KIV_HOME");
        for (Image* image : SkinPictures())
            DestroyImage(*image);
        for (Image* label : { &imgQuestionMark, &imgOkLabel, &imgCancelLabel, &imgQuitLabelLight, &imgQuitLabel,
                 &imgEllipsisLabel, &imgNowPlayingLabel })
            DestroyImage(*label);
        languageStrings = LanguageStrings();
        layoutMetrics.buttonWidth = layoutMetrics.buttonHeight = 0;
    }
    // The order matters: the size class sets the scale by which the picture files are chosen, and
    // the layout is computed from the sizes of the pictures loaded.
    void Load(int width, int height)
    {
        SetUpSizeClass(width, height, 0);
        LoadSkin();
        ComputeLayout();
    }
};

// Rows follow each other with no padding, so the width is the stride. There is no bounds check;
// callers must stay inside the picture.
uint16_t PixelAt(const Image& image, int x, int y)
{
    return image.pixels[y * image.width + x];
}

} // namespace

TEST_F(GeneratedSkinTest, EveryPictureLoadsInBothClasses)
{
    for (auto [w, h] : { std::pair { 240, 320 }, std::pair { 480, 640 } }) {
        Load(w, h);
        SCOPED_TRACE(w);
        for (Image* image : SkinPictures())
            EXPECT_GT(image->width * image->height, 0);
    }
}

TEST_F(GeneratedSkinTest, StandardClassSizesAndLayout)
{
    Load(240, 320);
    EXPECT_EQ(layoutMetrics.buttonWidth, 64);
    EXPECT_EQ(layoutMetrics.buttonHeight, 36);
    // The button picture holds three cells side by side, 192 pixels for a button 64 wide.
    EXPECT_EQ(imgButton.width, 3 * layoutMetrics.buttonWidth);
    EXPECT_EQ(imgTopButtons.width, 70); // cells of 37 and 33
    EXPECT_EQ(imgStatusIcons.width, 188);
    EXPECT_EQ(imgStatusIcons.height, 16);
    EXPECT_EQ(imgInfoBand.width, 320);
    EXPECT_EQ(imgInfoBand.height, 43);
    EXPECT_EQ(imgControlBand.height, 50);
    EXPECT_EQ(imgDialogBand.height, 75);
    EXPECT_EQ(layoutMetrics.repeatCellWidth, 32);
    EXPECT_EQ(layoutMetrics.shuffleCellWidth, 32);
    EXPECT_EQ(layoutMetrics.shuffleX, 240 - 32);
    EXPECT_EQ(imgNoArt.width, 240); // full-screen art by default
    EXPECT_EQ(imgNoArtSmall.width, 33);
    EXPECT_EQ(embeddedArtPath, Wide(BuildDir() + "/bin/kiv.bmp"));
    EXPECT_EQ(embeddedBrowserArtPath, Wide(BuildDir() + "/bin/kivaf.bmp"));
    // The banner: one line at the text size, on black.
    EXPECT_GT(imgBannerText.width, 40);
    EXPECT_LE(imgBannerText.height, 20);
    EXPECT_EQ(imgBannerText.pixels[0], 0);
    EXPECT_EQ(brushBlue.colour, 0x1CDF);
    EXPECT_EQ(brushLightGrey.colour, 0xE73C);
    EXPECT_EQ(brushBlack.style, 1);
    EXPECT_EQ(brushBlack.extra, 1);
    // The art stands on the control band: 320 - 50 - 240 leaves 30 rows above it.
    EXPECT_EQ(layoutMetrics.artY, 320 - 50 - 240);

    // The transport buttons sit apart inside the control band.
    EXPECT_LT(layoutMetrics.backwardButtonX + imgBackward.width, layoutMetrics.playButtonX);
    EXPECT_LT(layoutMetrics.playButtonX + imgPlay.width, layoutMetrics.forwardButtonX);
    EXPECT_LE(layoutMetrics.controlsY + imgPlay.height, layoutMetrics.volumeKnobY);
    EXPECT_LE(layoutMetrics.volumeKnobY + imgVolumeKnob.height, 320);
    // The position bar and the time texts beside it fit between the cells.
    // ("59:59" and "-59:59" are about 31 and 35 pixels at the text size).
    EXPECT_GT(layoutMetrics.elapsedTextX - 36, layoutMetrics.repeatCellWidth);
    EXPECT_LT(layoutMetrics.remainingTextX + 36, layoutMetrics.shuffleX);
    // Buttons stay on the screen with a margin.
    EXPECT_LE(layoutMetrics.outerRightButtonX + layoutMetrics.buttonWidth, 240 - 10);
    EXPECT_LE(layoutMetrics.buttonRowY + layoutMetrics.buttonHeight, 320);
}

TEST_F(GeneratedSkinTest, DoubleClassUsesTheDoubleFiles)
{
    Load(480, 640);
    EXPECT_EQ(layoutMetrics.scale, 2);
    EXPECT_EQ(imgPlay.width, 80);
    EXPECT_EQ(imgRepeat.width, 128);
    EXPECT_EQ(layoutMetrics.repeatCellWidth, 64);
    EXPECT_EQ(imgInfoBand.height, 86);
    EXPECT_EQ(imgDialogBand.height, 150);
    EXPECT_EQ(layoutMetrics.buttonWidth, 64); // the single file, drawn doubled
    EXPECT_EQ(layoutMetrics.playButtonX, (480 - 80) / 2);
    EXPECT_EQ(layoutMetrics.backwardButtonX, 108);
    EXPECT_EQ(layoutMetrics.forwardButtonX, 480 - 180);
    // Integer division drops the half: (43 - 6) / 2 is 18, which makes 77.
    EXPECT_EQ(layoutMetrics.positionBarY, 43 + 16 + (43 - 6) / 2);
    EXPECT_EQ(imgNoArt.width, 480);
    EXPECT_LE(layoutMetrics.volumeKnobY + imgVolumeKnob.height, 640);
}

TEST_F(GeneratedSkinTest, KeyedPicturesCarryTheirKeyTopLeft)
{
    Load(240, 320);
    // Keyed drawing takes the key from the top-left of the rectangle drawn;
    // every cell must start on the background, never on the drawing.
    struct Cell {
        // One cell of a strip: the picture, the column where the cell starts and the colour
        // expected in its top row at that column.
        const Image* image;
        int x;
        uint16_t key;
    } cells[] = {
        { &imgTopButtons, 0, 0 },
        { &imgTopButtons, 37, 0 },
        { &imgButton, 0, 0 },
        { &imgButton, 64, 0 },
        { &imgButton, 128, 0 },
        { &imgRepeat, 0, 0 },
        { &imgRepeat, 32, 0 },
        { &imgShuffle, 32, 0 },
        { &imgVolumeBarOn, 0, 0 },
        { &imgPositionBarOff, 0, 0 },
        { &imgVolumeKnob, 0, 0 },
        { &imgPositionKnob, 0, 0 },
        { &imgSubfolderMark, 0, 0xFFFF },
    };
    for (const Cell& c : cells) {
        EXPECT_FALSE(c.image->hasAlpha);
        EXPECT_EQ(PixelAt(*c.image, c.x, 0), c.key) << c.x;
    }
    // Each status glyph starts on the background and draws something.
    const int glyphX[8] = { 0, 23, 45, 67, 88, 110, 152, 170 };
    // Glyphs are of unequal width, so start and width are listed apart. The last one ends at 170 +
    // 18 = 188, the full width of the strip.
    const int glyphWidth[8] = { 22, 22, 22, 22, 15, 22, 17, 18 };
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(PixelAt(imgStatusIcons, glyphX[k], 0), 0) << k;
        // Counts pixels that differ from the background. More than 10 are required, so an empty
        // cell or a few stray dots fail.
        int lit = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = glyphX[k]; x < glyphX[k] + glyphWidth[k]; ++x)
                lit += PixelAt(imgStatusIcons, x, y) != 0;
        }
        EXPECT_GT(lit, 10) << k;
    }
    // The battery outline leaves its inside free for the fill.
    for (int x = 3; x <= 16; ++x) {
        for (int y = 5; y <= 10; ++y)
            EXPECT_EQ(PixelAt(imgStatusIcons, x, y), 0) << x << "," << y;
    }
    // Copied pictures are soft-edged.
    EXPECT_TRUE(imgPlay.hasAlpha);
    EXPECT_TRUE(imgPressed.hasAlpha);
}

// Needs no fixture, since it reads a finished file and loads no skin.
TEST(GeneratedSkin, TheContactSheetIsWritten)
{
    FILE* f = std::fopen((BuildDir() + "/bin/gfx-contact-sheet.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
    std::fclose(f);
    // The length is given because the buffer has no terminating zero for a string constructor to
    // stop at.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(signature), 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(GeneratedSkinTest, LanguagePicturesFitTheButtons)
{
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string and
    // not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv-lang-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    {
        // The inner block closes the stream, which flushes the file before LoadLanguage reads it.
        std::ofstream lang(folder + "/lang.ini", std::ios::binary);
        // Written as UTF-16 with the low byte first, so the leading mark 0xFEFF becomes the bytes
        // FF FE.
        for (char16_t c : std::u16string(u"\uFEFFs_Quit=Beenden\r\n"))
            lang.put(char(c & 0xFF)).put(char(c >> 8));
    }
    // The skin is loaded while KIV_HOME still points at the build output; the temporary folder set
    // below holds only the language file.
    Load(240, 320);
    screen.width = 240;
    screen.height = 320;
    setenv("KIV_HOME", folder.c_str(), 1);
    LoadLanguage();
    RenderLanguagePictures();
    // A second pass is needed because the label positions depend on the sizes of the label
    // pictures just rendered.
    ComputeLayout();
    EXPECT_EQ(languageStrings.quit, u"Beenden");
    // The file sets only the quit text, so this one has to keep its default.
    EXPECT_EQ(languageStrings.ok, u"OK");
    for (const Image* label : { &imgQuestionMark, &imgOkLabel, &imgCancelLabel, &imgQuitLabelLight, &imgQuitLabel,
             &imgEllipsisLabel, &imgNowPlayingLabel }) {
        EXPECT_GT(label->width, 0);
        EXPECT_LE(label->height, 2 * layoutMetrics.buttonHeight);
    }
    // Dark labels are keyed on their light background, light ones on black.
    EXPECT_EQ(imgOkLabel.pixels[0], 0xCE59);
    EXPECT_EQ(imgQuitLabelLight.pixels[0], 0);
    EXPECT_EQ(imgNowPlayingLabel.width, layoutMetrics.buttonWidth - 4);
    EXPECT_LE(imgNowPlayingLabel.height, layoutMetrics.buttonHeight);
    EXPECT_LE(imgQuitLabel.width, layoutMetrics.buttonWidth);
    // Centres the label on its button. The check before it keeps the difference from going
    // negative.
    EXPECT_EQ(layoutMetrics.quitLabelX,
        layoutMetrics.outerRightButtonX + (layoutMetrics.buttonWidth - imgQuitLabel.width) / 2);
    // The global screen was given a size above; the fixture does not reset it, so the test does.
    screen = Screen();
    std::filesystem::remove_all(folder);
}

// A skin and language file copied from a phone's card keep the case they
// were written in: "GFX/PPLAY.PNG", "Lang.INI". Every picture still loads.
TEST_F(GeneratedSkinTest, NamesInAnyCaseAreFound)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kiv-case-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    fs::create_directories(folder / "GFX");
    for (const auto& entry : fs::directory_iterator(BuildDir() + "/bin/gfx")) {
        std::string name = entry.path().filename().string();
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), folder / "GFX" / name);
    }
    {
        std::ofstream lang(folder / "Lang.INI", std::ios::binary);
        for (char16_t c : std::u16string(u"\uFEFFs_Quit=Beenden\r\n"))
            lang.put(char(c & 0xFF)).put(char(c >> 8));
    }
    setenv("KIV_HOME", folder.c_str(), 1);
    // Asked for in lower case, the file is found and returned with the spelling it has on disk,
    // which a case-sensitive file system needs to open it.
    EXPECT_EQ(SkinFilePath("pplay.png"), Wide((folder / "GFX" / "PPLAY.PNG").string()));
    Load(240, 320);
    for (Image* image : SkinPictures())
        EXPECT_GT(image->width * image->height, 0);
    screen.width = 240;
    screen.height = 320;
    LoadLanguage();
    EXPECT_EQ(languageStrings.quit, u"Beenden");
    screen = Screen();
    fs::remove_all(folder);
}
