#include "media/AlbumRing.h"
#include "media/AlbumSlot.h"
#include "media/ArtHooks.h"
#include "media/ArtPicture.h"
#include "media/MediaFile.h"
#include "media/NowPlayingArt.h"
#include "media/TrackDisplay.h"
#include "render/Image.h"
#include "render/Layout.h"

#include "MediaFixtures.h"

#include <cstdio>

using namespace kiv;
using namespace kiv::test;

namespace {

// Picture files in these tests hold their size as text, "WxH"; the fake
// decoder reads it and fills a picture of that size. Anything else fails.
struct Decoded {
    WideString path;
    int32_t box;
};
std::vector<Decoded> decodes;

bool FakeLoadImage(Image& image, WideView path, int32_t fitMode, int32_t boxWidth, int32_t)
{
    decodes.push_back({ WideString(path), boxWidth });
    image.width = image.height = 0;
    FILE* file = std::fopen(Utf8(path).c_str(), "rb");
    if (!file)
        return false;
    int w = 0, h = 0;
    const bool parsed = std::fscanf(file, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && fitMode == 4;
    std::fclose(file);
    if (!parsed || !GrowPixelPlane(image, size_t(w) * h * 2))
        return false;
    image.width = w;
    image.height = h;
    return true;
}

std::vector<WideString> savedAlbums;
void RecordCurrentAlbum(WideView text)
{
    savedAlbums.emplace_back(text);
}

struct Corners {
    int c[8];
};
std::vector<Corners> warps;

bool FakeWarp(Image& dst, const Image&, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, uint32_t fill,
    bool withReflection)
{
    warps.push_back({ { x0, y0, x1, y1, x2, y2, x3, y3 } });
    EXPECT_EQ(fill, 0u);
    EXPECT_TRUE(withReflection);
    const int l = std::max({ y0, y1, y2, y3 });
    dst.width = std::max({ x0, x1, x2, x3 });
    dst.height = l + ((l + 1) >> 1);
    return true;
}

bool FakeIsTrackFileName(WideView name)
{
    return name.size() > 4 && name.substr(name.size() - 4) == u".mp3";
}

WideString FakeParentFolder(WideView path)
{
    size_t slash = path.rfind(u'/');
    return slash == WideView::npos || slash < 2 ? WideString() : WideString(path.substr(0, slash));
}

std::vector<WideString> albumFolders;
const std::vector<WideString>* AlbumList()
{
    return &albumFolders;
}

ArtLayout Layout()
{
    ArtLayout layout;
    layout.screenWidth = 240;
    layout.screenHeight = 320;
    layout.artSize = 210;
    layout.smallArtSize = 33;
    layout.browserArtSize = 184;
    layout.browserSideWidth = 184 / 2 - 12;
    layout.browserBandHeight = 210 + 10;
    return layout;
}

Bytes Text(std::string_view text)
{
    return Bytes { 0 } + B(text);
}

Bytes Track(std::string_view title, std::string_view artist, std::string_view album, std::string_view picture = "")
{
    Bytes frames;
    if (!title.empty())
        frames = frames + Frame23("TIT2", Text(title));
    if (!artist.empty())
        frames = frames + Frame23("TPE1", Text(artist));
    if (!album.empty())
        frames = frames + Frame23("TALB", Text(album));
    if (!picture.empty())
        frames = frames + Frame23("APIC", Bytes { 0 } + B("image/jpeg") + Bytes { 0, 3, 0 } + B(picture));
    return Id3v2(3, frames) + MpegFrames(mp3Header, 4, 417);
}

class AlbumArt : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        saved = artHooks;
        artHooks.loadImage = FakeLoadImage;
        artHooks.saveCurrentAlbum = RecordCurrentAlbum;
        artHooks.warpImage = FakeWarp;
        artHooks.isTrackFileName = FakeIsTrackFileName;
        artHooks.parentFolder = FakeParentFolder;
        artHooks.albumList = AlbumList;
        artHooks.layout = Layout;
        artHooks.mediaFile = &media;
        artHooks.programFolder = Wide((folder / "program").string());
        std::filesystem::create_directories(folder / "program");
        noArt.width = noArt.height = 210;
        GrowPixelPlane(noArt, 210 * 210 * 2);
        controlBand.height = 50;
        artHooks.imgNoArt = &noArt;
        artHooks.imgControlBand = &controlBand;
        decodes.clear();
        savedAlbums.clear();
        warps.clear();
        albumFolders.clear();
        centreAlbum = -1;
        centreAlbumIndex = 0;
    }
    void TearDown() override
    {
        artHooks = saved;
        DestroyImage(noArt);
        DestroyImage(nowPlayingArt.imgArt);
        DestroyImage(nowPlayingArt.imgArtSmall);
        DestroyImage(nowPlayingArt.imgArtReflection);
        for (ArtSlot& slot : albumRing.slots) {
            DestroyImage(slot.cover);
            DestroyImage(slot.shaped);
        }
        DestroyImage(slot.cover);
        DestroyImage(slot.shaped);
        TempFolder::TearDown();
    }

    WideString KivBmp() const { return PathOf("program/kiv.bmp"); }

    ArtHooks saved;
    MediaFile media;
    Image noArt, controlBand;
    ArtSlot slot;
};

} // namespace

TEST_F(AlbumArt, SearchOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string chosen; // empty: the fallback
    };
    const Case cases[] = {
        { "cover before folder", { "folder.jpg", "cover.jpg" }, "cover.jpg" },
        { "folder.jpg", { "folder.jpg", "AlbumArt_x_Large.jpg" }, "folder.jpg" },
        { "Small alone", { "AlbumArt_{123}_Small.jpg" }, "AlbumArt_{123}_Small.jpg" },
        { "Large before Small", { "AlbumArt_a_Small.jpg", "AlbumArt_b_Large.jpg" }, "AlbumArt_b_Large.jpg" },
        { "pattern in either case", { "albumart_Q_LARGE.JPG" }, "albumart_Q_LARGE.JPG" },
        { "pattern needs both underscores", { "AlbumArtLarge.jpg", "AlbumArt_Large.png" }, "" },
        { "nothing", { "notes.txt" }, "" },
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string album = "album" + std::to_string(n++);
        for (const std::string& file : c.files)
            Write(album + "/" + file, B("1x1"));
        const ArtChoice choice = FindArtPicture(PathOf(album), u"/fallback.bmp");
        EXPECT_EQ(choice.fallback, c.chosen.empty()) << c.name;
        EXPECT_EQ(choice.path, c.chosen.empty() ? WideString(u"/fallback.bmp") : PathOf(album + "/" + c.chosen))
            << c.name;
    }
    EXPECT_EQ(JoinPath(u"/", u"cover.jpg"), u"/cover.jpg");
    EXPECT_EQ(JoinPath(u"", u"cover.jpg"), u"/cover.jpg");
    EXPECT_EQ(JoinPath(u"/Music", u"cover.jpg"), u"/Music/cover.jpg");
}

TEST_F(AlbumArt, NowPlayingArtAndCurrentAlbum)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        bool loaded;
        std::vector<std::string> saved; // "" for empty, "kiv.bmp" for the program folder's file
        int32_t artX;
        int32_t artY;
        int32_t reflectionY;
        int32_t reflectionHeight;
    };
    const Case cases[] = {
        { "cover.jpg", { { "cover.jpg", "200x200" } }, true, { "cover.jpg" }, 20, 70, 270, 66 },
        { "embedded picture only", { { "kiv.bmp", "150x150" } }, true, { "", "kiv.bmp" }, 45, 120, 270, 50 },
        { "art taller than the room above the band", { { "cover.jpg", "210x300" } }, true, { "cover.jpg" }, 15, 0, 300,
            100 },
        { "no picture at all", {}, false, { "" }, 15, 60, 270, 70 },
        { "an undecodable cover is not passed over", { { "cover.jpg", "junk" }, { "folder.jpg", "20x20" } }, false,
            { "" }, 15, 60, 270, 70 },
    };
    int n = 0;
    for (const Case& c : cases) {
        savedAlbums.clear();
        const std::string album = "np" + std::to_string(n++);
        std::filesystem::create_directories(folder / album);
        std::filesystem::remove(folder / "program/kiv.bmp");
        for (const auto& [name, content] : c.files)
            Write(name == "kiv.bmp" ? "program/kiv.bmp" : album + "/" + name, B(content));
        EXPECT_EQ(LoadNowPlayingArt(PathOf(album)), c.loaded) << c.name;
        EXPECT_EQ(nowPlayingArt.artLoaded, c.loaded) << c.name;
        std::vector<WideString> expected;
        for (const std::string& s : c.saved)
            expected.push_back(s.empty() ? WideString() : s == "kiv.bmp" ? KivBmp() : PathOf(album + "/" + s));
        EXPECT_EQ(savedAlbums, expected) << c.name;
        EXPECT_EQ(nowPlayingArt.artX, c.artX) << c.name;
        EXPECT_EQ(nowPlayingArt.artY, c.artY) << c.name;
        EXPECT_EQ(nowPlayingArt.reflectionY, c.reflectionY) << c.name;
        EXPECT_EQ(kiv::artX, c.artX) << c.name; // the layout's copies follow
        EXPECT_EQ(kiv::artY, c.artY) << c.name;
        EXPECT_EQ(kiv::reflectionY, c.reflectionY) << c.name;
        EXPECT_EQ(nowPlayingArt.imgArtReflection.height, c.reflectionHeight) << c.name;
    }
    // The two decodes of a found picture: the art box, then the small box.
    decodes.clear();
    LoadNowPlayingArt(PathOf("np0"));
    ASSERT_EQ(decodes.size(), 2u);
    EXPECT_EQ(decodes[0].box, 210);
    EXPECT_EQ(decodes[1].box, 33);
}

TEST_F(AlbumArt, TrackDisplayTexts)
{
    struct Case {
        const char* name;
        std::string file;
        Bytes bytes;
        bool result;
        WideString title;
        Bytes picture; // what kiv.bmp holds afterwards; empty: no file
    };
    const Case cases[] = {
        { "tagged", "a/01 Song.mp3", Track("Real Title", "Band", "Disc", "64x64"), true, u"Real Title", B("64x64") },
        { "no title, album known", "a/01 Intro.mp3", Track("", "", "Disc"), true, u"01 Intro", {} },
        { "no title, artist known", "a/02 Outro.mp3", Track("", "Band", ""), true, u"02 Outro", {} },
        { "no tag", "a/03 Plain.mp3", MpegFrames(mp3Header, 4, 417), false, u"03 Plain", {} },
    };
    for (const Case& c : cases) {
        Write("program/kiv.bmp", B("stale"));
        const WideString path = Write(c.file, c.bytes);
        media.Open(path);
        TrackInfo info;
        EXPECT_EQ(ReadTrackDisplayInfo(path, info), c.result) << c.name;
        EXPECT_EQ(info.title, c.title) << c.name;
        // The picture of an earlier track never outlives it.
        EXPECT_EQ(std::filesystem::exists(folder / "program/kiv.bmp"), !c.picture.empty()) << c.name;
        if (!c.picture.empty()) {
            EXPECT_EQ(ReadBack("program/kiv.bmp"), c.picture) << c.name;
        }

        EXPECT_TRUE(ListRowTitle(&media, path)) << c.name;
        EXPECT_EQ(rowTitleText, c.title) << c.name;
        media.Close();
    }
    EXPECT_FALSE(ListRowTitle(nullptr, u"/x/y.mp3"));
    EXPECT_EQ(rowTitleText, u"");
    EXPECT_EQ(FileTitle(u"/a.mp3"), u""); // the "/" must stand at position 2 or later
    EXPECT_EQ(FileTitle(u"/Music/x.mp3"), u"x");
    EXPECT_EQ(FileTitle(u"/Music/.mp3"), u"");
    EXPECT_EQ(FileTitle(u"no slash.mp3"), u"");
}

TEST_F(AlbumArt, AlbumSlots)
{
    Write("Tagged/notes.txt", B("x"));
    Write("Tagged/01 One.mp3", Track("One", "The Artist", "The Album", "100x100"));
    Write("Untitled Album/01 One.mp3", Track("One", "Someone", ""));
    Write("Untitled Album/cover.jpg", B("184x150"));
    std::filesystem::create_directories(folder / "Empty");

    LoadAlbumSlot(PathOf("Tagged"), slot);
    EXPECT_EQ(slot.folder, PathOf("Tagged"));
    EXPECT_EQ(slot.album, u"The Album");
    EXPECT_EQ(slot.artist, u"The Artist");
    EXPECT_EQ(slot.cover.width, 100); // the embedded picture, through "kivaf.bmp"
    EXPECT_EQ(ReadBack("program/kivaf.bmp"), B("100x100"));
    EXPECT_EQ(decodes.back().box, 184);

    LoadAlbumSlot(PathOf("Untitled Album"), slot);
    EXPECT_EQ(slot.album, u"Untitled Album");
    EXPECT_EQ(slot.artist, u"Someone");
    EXPECT_EQ(slot.cover.height, 150);
    EXPECT_FALSE(std::filesystem::exists(folder / "program/kivaf.bmp"));

    LoadAlbumSlot(PathOf("Empty"), slot);
    EXPECT_EQ(slot.album, u"Empty");
    EXPECT_EQ(slot.artist, u"");
    // The default picture's centred square, copied, not scaled.
    EXPECT_EQ(slot.cover.width, 184);
    EXPECT_EQ(slot.cover.height, 184);
}

TEST_F(AlbumArt, SlotShapes)
{
    slot.cover.width = 184;
    slot.cover.height = 184;
    struct Case {
        int step;
        SlotSide side;
        Corners corners;
        int32_t x;
    };
    // e = 184 / 32 = 5, f = 184 / 8 = 23, H' = 174.
    const Case cases[] = {
        { 0, SlotLeft, { { 0, 0, 179, 0, 0, 179, 179, 179 } }, (240 - 179) / 2 },
        { 1, SlotRight, { { 0, 5, 138, 0, 0, 169, 138, 174 } }, (80 - 138) / 2 + 240 - 80 },
        { 1, SlotLeft, { { 138, 0, 0, 5, 138, 174, 0, 169 } }, (80 - 138) / 2 },
        { 4, SlotRight, { { 0, 20, 69, 0, 0, 154, 69, 174 } }, (80 - 69) / 2 + 240 - 80 },
        { 4, SlotLeft, { { 69, 0, 0, 20, 69, 174, 0, 154 } }, (80 - 69) / 2 },
    };
    for (const Case& c : cases) {
        warps.clear();
        ShapeSlot(slot, c.step, c.side);
        ASSERT_EQ(warps.size(), 1u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(warps[0].c[i], c.corners.c[i]) << "step " << c.step << " side " << c.side << " corner " << i;
        EXPECT_EQ(slot.x, c.x) << "step " << c.step << " side " << c.side;
        EXPECT_EQ(slot.y, (220 - 184) / 2);
    }
    warps.clear();
    ShapeCentreSlot(slot);
    ASSERT_EQ(warps.size(), 1u);
    const int whole[8] = { 0, 0, 184, 0, 0, 184, 184, 184 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(warps[0].c[i], whole[i]);
    slot.cover.height = 300; // taller than the band: y stays at 0
    ShapeSlot(slot, 2, SlotLeft);
    EXPECT_EQ(slot.y, 0);
    slot.cover = Image {};
}

TEST_F(AlbumArt, FindCurrentAlbum)
{
    albumFolders = { PathOf("One"), PathOf("Two"), PathOf("Three") };
    EXPECT_TRUE(FindCurrentAlbum(PathOf("TWO/song.mp3")));
    EXPECT_EQ(centreAlbum, 1);
    EXPECT_EQ(centreAlbumIndex, 1);
    // No match (a track directly in the root has an empty parent): nothing changes.
    EXPECT_FALSE(FindCurrentAlbum(u"/song.mp3"));
    EXPECT_FALSE(FindCurrentAlbum(PathOf("Four/song.mp3")));
    EXPECT_EQ(centreAlbum, 1);
    EXPECT_EQ(centreAlbumIndex, 1);
}

TEST_F(AlbumArt, NeighboursAndTheRing)
{
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Album" + std::to_string(i);
        Write(name + "/01.mp3", Track("t", "a", name));
        Write(name + "/cover.jpg", B("184x184"));
        albumFolders.push_back(PathOf(name));
    }
    auto shown = [](SlotRole role) { return albumRing.Slot(role).shaped.width > 0; };
    auto albumOf = [](SlotRole role) { return albumRing.Slot(role).album; };

    // At the first album the left side stays empty.
    ASSERT_TRUE(OpenAlbumRing(PathOf("Album0/01.mp3")));
    EXPECT_EQ(albumOf(CentreSlot), u"Album0");
    EXPECT_TRUE(shown(CentreSlot));
    EXPECT_FALSE(MoveAlbumRing(1)); // neighbours not loaded yet
    EXPECT_TRUE(PreloadAlbumRing());
    EXPECT_FALSE(shown(LeftSlot));
    EXPECT_TRUE(shown(RightSlot));
    EXPECT_FALSE(PreloadAlbumRing());
    EXPECT_FALSE(shown(FarLeftSlot));
    EXPECT_TRUE(shown(FarRightSlot));
    EXPECT_EQ(albumOf(FarRightSlot), u"Album2");
    const int32_t sideWidth = 80, shapedWidth = 184 - 5 * 23;
    EXPECT_EQ(albumRing.Slot(RightSlot).x, (sideWidth - shapedWidth) / 2 + 240 - sideWidth);
    EXPECT_EQ(albumRing.Slot(FarRightSlot).x, (sideWidth - shapedWidth) / 2 + 240 - sideWidth + sideWidth / 2);

    // One album on: the roles turn and only the new far right is loaded.
    decodes.clear();
    ASSERT_TRUE(MoveAlbumRing(1));
    EXPECT_EQ(centreAlbumIndex, 1);
    EXPECT_EQ(albumOf(CentreSlot), u"Album1");
    EXPECT_EQ(albumOf(LeftSlot), u"Album0");
    EXPECT_EQ(albumOf(FarRightSlot), u"Album3");
    EXPECT_EQ(decodes.size(), 1u);
    EXPECT_EQ(albumRing.roles[CentreSlot], 3);

    // At the second album from the end of two albums, the far right is empty.
    albumFolders.resize(2);
    ASSERT_TRUE(OpenAlbumRing(PathOf("Album0/01.mp3")));
    PreloadAlbumRing();
    PreloadAlbumRing();
    EXPECT_TRUE(shown(RightSlot));
    EXPECT_FALSE(shown(FarRightSlot));
    ASSERT_TRUE(MoveAlbumRing(1));
    EXPECT_FALSE(MoveAlbumRing(1)); // no album after the last
    EXPECT_TRUE(MoveAlbumRing(-1));
    EXPECT_FALSE(MoveAlbumRing(-1));

    // Far left from the third album.
    albumFolders.resize(0);
    for (int i = 0; i < 5; ++i)
        albumFolders.push_back(PathOf("Album" + std::to_string(i)));
    ASSERT_TRUE(OpenAlbumRing(PathOf("album2/01.mp3")));
    PreloadAlbumRing();
    PreloadAlbumRing();
    EXPECT_EQ(albumOf(FarLeftSlot), u"Album0");
    EXPECT_EQ(albumRing.Slot(FarLeftSlot).x, (sideWidth - shapedWidth) / 2 - sideWidth / 2);
    EXPECT_FALSE(OpenAlbumRing(PathOf("Elsewhere/01.mp3")));
    EXPECT_EQ(centreAlbumIndex, 2);
}
