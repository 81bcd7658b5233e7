/*
 * Checks the file lookups that ignore case against real folders on disk. SetUp gives every test an
 * empty scratch folder, Touch fills it, and At builds both the folder asked about and the path
 * expected, so the spelling of the answer is compared and not only its presence. Some cases put
 * two names that differ only in case side by side, so the temporary folder must be on a file
 * system that tells them apart.
 */
#include "platform/files/FindName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace kiv;

namespace {

class FindName : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("kiv-findname-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Touch(const std::string& relative)
    {
        // An ofstream makes no folders, so the parents come first; "Cover.jpg/inside" thereby
        // makes Cover.jpg a folder.
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }
    WideString At(const std::string& relative) const { return Wide((root / relative).string()); }

    std::filesystem::path root;
};

} // namespace

TEST_F(FindName, ExactFirstThenEitherCaseInTheSameFolder)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string found; // empty: none
    };
    // The lookup below asks for cover.jpg, then folder.jpg. With Folder.jpg and COVER.JPG present,
    // COVER.JPG must win: the order of the names counts before the case.
    const Case cases[] = {
        { "exact", { "folder.jpg" }, "folder.jpg" },
        { "only another case", { "Folder.JPG" }, "Folder.JPG" },
        { "exact wins over an earlier entry in another case", { "FOLDER.JPG", "folder.jpg" }, "folder.jpg" },
        { "the first name given wins in either case", { "Folder.jpg", "COVER.JPG" }, "COVER.JPG" },
        { "a folder of the name is no file", { "Cover.jpg/inside", "notes.txt" }, "" },
        { "nothing alike", { "folder.jpeg", "xfolder.jpg" }, "" },
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder for each case, so that no file left by an earlier one can be found.
        const std::string album = "album" + std::to_string(n++);
        for (const std::string& file : c.files)
            Touch(album + "/" + file);
        WideString path;
        const bool found = FindNameIgnoringCase(At(album), { u"cover.jpg", u"folder.jpg" }, path);
        EXPECT_EQ(found, !c.found.empty()) << c.name;
        if (found) {
            EXPECT_EQ(path, At(album + "/" + c.found)) << c.name;
        }
    }
    WideString path;
    EXPECT_FALSE(FindNameIgnoringCase(At("missing"), { u"cover.jpg" }, path));
}

TEST_F(FindName, PathsThroughFoldersInEitherCase)
{
    // gfx must match the folder GFX here and not be led astray by the file gfx.png beside it.
    // Exact holds both spellings of the folder, and the one asked for wins.
    Touch("Skin/GFX/PPlay.png");
    Touch("Skin/gfx.png");
    Touch("Exact/gfx/pplay.png");
    Touch("Exact/GFX/pplay.png");
    Touch("Lang/LANG.INI");
    EXPECT_EQ(FindPathIgnoringCase(At("Skin"), u"gfx/pplay.png"), At("Skin/GFX/PPlay.png"));
    EXPECT_EQ(FindPathIgnoringCase(At("Exact"), u"gfx/pplay.png"), At("Exact/gfx/pplay.png"));
    EXPECT_EQ(FindPathIgnoringCase(At("Lang"), u"lang.ini"), At("Lang/LANG.INI"));
    // Nothing of the name: the exact path, so that opening it fails.
    EXPECT_EQ(FindPathIgnoringCase(At("Skin"), u"gfx/pause.png"), At("Skin/gfx/pause.png"));
    EXPECT_EQ(FindPathIgnoringCase(At("Nowhere"), u"lang.ini"), At("Nowhere/lang.ini"));
}
