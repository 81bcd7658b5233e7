#include "app/DebugLog.h"
#include "app/LogBytes.h"
#include "app/RunState.h"
#include "base/Log.h"
#include "media/AlbumRing.h"
#include "media/AlbumSlot.h"
#include "media/ArtFiles.h"
#include "media/ArtPicture.h"
#include "media/MediaFile.h"
#include "media/NowPlayingArt.h"
#include "media/SharedMediaFile.h"
#include "media/TrackDisplay.h"
#include "platform/clock/sim/SimClock.h"
#include "platform/picture/PictureCodec.h"
#include "platform/registry/Registry.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "render/DecodeWorker.h"
#include "render/Image.h"
#include "render/Layout.h"
#include "render/Skin.h"

#include "MediaFixtures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

using namespace kiv;
using namespace kiv::test;

namespace {

// A real picture file's bytes: a PNG of that size, its pixels a gradient.
Bytes PictureBytes(int width, int height, const std::filesystem::path& scratch)
{
    // Three bytes a pixel. The cast comes first so that the product is worked out in size_t rather
    // than int.
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    // Each call writes over the same scratch file, and the result is a copy of its bytes. Tests
    // store these bytes under names such as cover.jpg, so decoding has to go by the content and
    // not by the extension.
    const std::string path = (scratch / "picture.png").string();
    std::string error;
    EXPECT_TRUE(EncodePng(path, width, height, 3, pixels.data(), size_t(width) * 3, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An ID3 text frame starts with a byte for its encoding; 0 stands for Latin-1.
Bytes Text(std::string_view text)
{
    return Bytes { 0 } + B(text);
}

// An empty argument leaves its frame out altogether, which is how the tests get a track without a
// title, artist, album or picture.
Bytes Track(std::string_view title, std::string_view artist, std::string_view album, const Bytes& picture = {})
{
    Bytes frames;
    if (!title.empty())
        frames = frames + Frame23("TIT2", Text(title));
    if (!artist.empty())
        frames = frames + Frame23("TPE1", Text(artist));
    if (!album.empty())
        frames = frames + Frame23("TALB", Text(album));
    // The body of an APIC frame: encoding 0, the MIME type with its closing 0, picture type 3 for
    // the front cover, an empty description closed by 0, then the picture's bytes.
    if (!picture.empty())
        frames = frames + Frame23("APIC", Bytes { 0 } + B("image/png") + Bytes { 0, 3, 0 } + picture);
    // The tag stands before the audio frames, as an ID3v2 tag does, so the file can be opened like
    // a real track.
    return Id3v2(3, frames) + MpegFrames(mp3Header, 4, 417);
}

class AlbumArt : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // On the simulated loop a track's art is waited for until it is
        // decoded, as the program's first frame would have it on a fast
        // machine; the album browser's covers arrive when delivered.
        SetClock(&clock);
        SetMessageLoop(&loop);
        ResetRunState();
        // kiv.bmp and kivaf.bmp go to the program folder.
        std::filesystem::create_directories(folder / "program");
        std::filesystem::create_directories(folder / "scratch");
        // Set before the shared media file is created, so embedded pictures land in the scratch
        // folder and not in a real program folder.
        setenv("KIV_HOME", (folder / "program").c_str(), 1);
        // What the art code reads of the layout and the skin: the phone's
        // 240 x 320 class.
        layoutMetrics.screenWidth = 240;
        layoutMetrics.screenHeight = 320;
        layoutMetrics.artSize = 210;
        layoutMetrics.smallArtSize = 33;
        layoutMetrics.browserArtSize = 184;
        // 80 and, below, 220: the side width and band height that the expected places in the slot
        // tests are worked out from.
        layoutMetrics.browserSideWidth = 184 / 2 - 12;
        layoutMetrics.browserBandHeight = 210 + 10;
        // The default picture, at two bytes a pixel 88,200 bytes. Its size must be set, as art
        // that is not found is placed by it.
        imgNoArt.width = imgNoArt.height = 210;
        GrowPixelPlane(imgNoArt, 210 * 210 * 2);
        imgControlBand.height = 50;
        // "CurrentAlbum" as the settings store writes it, value by value.
        UseSimRegistry();
        // Writes of other values are ignored. The data is UTF-16 with the low byte first; zero
        // units are skipped, so the closing null does not end up in the text and a cleared value
        // is recorded as an empty string.
        SetRegistryWriteWatch([](WideView name, uint32_t, const uint8_t* data, uint32_t size) {
            if (name != u"CurrentAlbum")
                return;
            WideString text;
            for (uint32_t i = 0; i + 1 < size; i += 2)
                if (char16_t c = char16_t(data[i] | data[i + 1] << 8))
                    text.push_back(c);
            savedAlbums.push_back(text);
        });
        ASSERT_TRUE(CreateSharedMediaFile());
        savedAlbums.clear();
        albumFolders.clear();
        // The ring holds a pointer to the fixture's list, so albums that a test adds later are
        // seen without setting it again.
        albumRing.albums = &albumFolders;
    }
    void TearDown() override
    {
        // The watch goes first, so that nothing written during the clean-up is recorded.
        SetRegistryWriteWatch({});
        unsetenv("KIV_HOME");
        imgNoArt = Image();
        imgControlBand = Image();
        ResetRunState();
        // Loop and clock are members of the fixture; the global pointers to them must not outlive
        // it.
        SetMessageLoop(nullptr);
        SetClock(nullptr);
        TempFolder::TearDown();
    }

    // A picture file of that size, as a cover or a folder picture.
    void Picture(const std::string& name, int width, int height) { Write(name, Pixels(width, height)); }
    Bytes Pixels(int width, int height) { return PictureBytes(width, height, folder / "scratch"); }

    // "WxH" as a picture of that size; anything else as it stands.
    Bytes Content(const std::string& text)
    {
        int width = 0, height = 0;
        if (std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2)
            return Pixels(width, height);
        return B(text);
    }

    WideString KivBmp() const { return PathOf("program/kiv.bmp"); }
    MediaFile& Media() { return *SharedMediaFile(); }

    // Static, so the registry watch can reach it without a capture. It therefore lives on from
    // test to test and is cleared in SetUp().
    static inline std::vector<WideString> savedAlbums;
    SharedPathList albumFolders;
    ArtSlot slot;
    // Declared before the loop, which is built from it; members are constructed in the order of
    // their declaration.
    SimClock clock { 100000 };
    SimMessageLoop loop { clock };
    int arrivals = 0;
    // The callback holds a pointer to the fixture, so covers must have been delivered or dropped
    // before the test ends.
    CoverArrived CountArrival()
    {
        return [this](ArtSlot&) { ++arrivals; };
    }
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
        { "Folder.JPG alone, as copied from Windows", { "Folder.JPG" }, "Folder.JPG" },
        { "exact cover before Cover.jpg", { "Cover.jpg", "cover.jpg" }, "cover.jpg" },
        { "Cover.JPG before folder.jpg, as the phone took it", { "folder.jpg", "Cover.JPG" }, "Cover.JPG" },
        { "Small alone", { "AlbumArt_{123}_Small.jpg" }, "AlbumArt_{123}_Small.jpg" },
        { "Large before Small", { "AlbumArt_a_Small.jpg", "AlbumArt_b_Large.jpg" }, "AlbumArt_b_Large.jpg" },
        { "pattern in either case", { "albumart_Q_LARGE.JPG" }, "albumart_Q_LARGE.JPG" },
        { "pattern needs both underscores", { "AlbumArtLarge.jpg", "AlbumArt_Large.png" }, "" },
        { "nothing", { "notes.txt" }, "" },
    };
    // Each case gets an album folder of its own, so files of an earlier case cannot be chosen.
    int n = 0;
    for (const Case& c : cases) {
        const std::string album = "album" + std::to_string(n++);
        for (const std::string& file : c.files)
            Write(album + "/" + file, B("any"));
        // The files hold the word "any" and no picture: the search decides by name alone and opens
        // nothing that would have to decode.
        const ArtChoice choice = FindArtPicture(PathOf(album), u"/fallback.bmp");
        EXPECT_EQ(choice.fallback, c.chosen.empty()) << c.name;
        EXPECT_EQ(choice.path, c.chosen.empty() ? WideString(u"/fallback.bmp") : PathOf(album + "/" + c.chosen))
            << c.name;
    }
    // A root that already ends in the separator gets no second one, while an empty folder still
    // gets one.
    EXPECT_EQ(JoinPath(u"/", u"cover.jpg"), u"/cover.jpg");
    EXPECT_EQ(JoinPath(u"", u"cover.jpg"), u"/cover.jpg");
    EXPECT_EQ(JoinPath(u"/Music", u"cover.jpg"), u"/Music/cover.jpg");
}

TEST_F(AlbumArt, NowPlayingArtAndCurrentAlbum)
{
    // Every picture is fitted into the 210 x 210 art box.
    struct Case {
        const char* name;
        int32_t displayHeight;
        std::vector<std::pair<std::string, std::string>> files;
        bool loaded;
        std::vector<std::string> saved; // "" for empty, "kiv.bmp" for the program folder's file
        int32_t artX;
        int32_t artY;
        int32_t reflectionY;
        int32_t reflectionHeight;
    };
    // The art stands on the 50 high band and is centred. A 50x100 cover grows to 105x210, so x =
    // (240 - 105) / 2 = 67, y = 320 - 50 - 210 = 60, and the reflection starts at 270 with a third
    // of the height, 70. A 210x105 picture starts at 270 - 105 = 165. On a 240 high screen y would
    // be -20; it is held at 0, and the reflection moves down to 210.
    const Case cases[] = {
        { "cover.jpg", 320, { { "cover.jpg", "50x100" } }, true, { "cover.jpg" }, 67, 60, 270, 70 },
        { "embedded picture only", 320, { { "kiv.bmp", "210x105" } }, true, { "", "kiv.bmp" }, 15, 165, 270, 35 },
        { "art taller than the room above the band", 240, { { "cover.jpg", "210x210" } }, true, { "cover.jpg" }, 15, 0,
            210, 70 },
        { "no picture at all", 320, {}, false, { "" }, 15, 60, 270, 70 },
        { "an undecodable cover is not passed over", 320, { { "cover.jpg", "junk" }, { "folder.jpg", "20x20" } }, false,
            { "" }, 15, 60, 270, 70 },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Only the writes of this case count. An embedded picture gives two in this order: empty,
        // as the folder has no picture, then the path of kiv.bmp.
        savedAlbums.clear();
        layoutMetrics.screenHeight = c.displayHeight;
        const std::string album = "np" + std::to_string(n++);
        std::filesystem::create_directories(folder / album);
        // An embedded picture left from an earlier case would otherwise be taken as the fallback
        // of this one.
        std::filesystem::remove(folder / "program/kiv.bmp");
        for (const auto& [name, content] : c.files)
            Write(name == "kiv.bmp" ? "program/kiv.bmp" : album + "/" + name, Content(content));
        EXPECT_EQ(LoadNowPlayingArt(PathOf(album)), c.loaded) << c.name;
        EXPECT_EQ(nowPlayingArt.artLoaded, c.loaded) << c.name;
        std::vector<WideString> expected;
        for (const std::string& s : c.saved)
            expected.push_back(s.empty() ? WideString() : s == "kiv.bmp" ? KivBmp() : PathOf(album + "/" + s));
        EXPECT_EQ(savedAlbums, expected) << c.name;
        EXPECT_EQ(nowPlayingArt.artX, c.artX) << c.name;
        EXPECT_EQ(nowPlayingArt.artY, c.artY) << c.name;
        EXPECT_EQ(nowPlayingArt.reflectionY, c.reflectionY) << c.name;
        EXPECT_EQ(kiv::layoutMetrics.artX, c.artX) << c.name; // the layout's copies follow
        EXPECT_EQ(kiv::layoutMetrics.artY, c.artY) << c.name;
        EXPECT_EQ(kiv::layoutMetrics.reflectionY, c.reflectionY) << c.name;
        EXPECT_EQ(nowPlayingArt.imgArtReflection.height, c.reflectionHeight) << c.name;
    }
    layoutMetrics.screenHeight = 320;
    // One decode of a found picture, into the art box and the small box.
    Picture("np5/cover.jpg", 420, 420);
    LoadNowPlayingArt(PathOf("np5"));
    // A 420 pixel square is brought down to both boxes, 210 and 33.
    EXPECT_EQ(nowPlayingArt.imgArt.width, 210);
    EXPECT_EQ(nowPlayingArt.imgArtSmall.width, 33);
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
    // The expected picture is encoded a second time from the same pixels; the encoder gives the
    // same bytes for both, so they can be compared directly. The result is false only for the file
    // without a tag, yet its title is still filled in from the file name.
    const Case cases[] = {
        { "tagged", "a/01 Song.mp3", Track("Real Title", "Band", "Disc", Pixels(64, 64)), true, u"Real Title",
            Pixels(64, 64) },
        { "no title, album known", "a/01 Intro.mp3", Track("", "", "Disc"), true, u"01 Intro", {} },
        { "no title, artist known", "a/02 Outro.mp3", Track("", "Band", ""), true, u"02 Outro", {} },
        { "no tag", "a/03 Plain.mp3", MpegFrames(mp3Header, 4, 417), false, u"03 Plain", {} },
    };
    for (const Case& c : cases) {
        // Put there before each case, so a picture that is neither replaced nor deleted shows up
        // as a failure.
        Write("program/kiv.bmp", B("stale"));
        const WideString path = Write(c.file, c.bytes);
        Media().Open(path);
        TrackInfo info;
        EXPECT_EQ(ReadTrackDisplayInfo(path, info), c.result) << c.name;
        EXPECT_EQ(info.title, c.title) << c.name;
        // The picture of an earlier track never outlives it.
        EXPECT_EQ(std::filesystem::exists(folder / "program/kiv.bmp"), !c.picture.empty()) << c.name;
        if (!c.picture.empty()) {
            // The embedded picture is stored byte for byte, not decoded and encoded again,
            // although the file is called .bmp.
            EXPECT_EQ(ReadBack("program/kiv.bmp"), c.picture) << c.name;
        }

        // The list row reads its title from the media file that is open, and has to agree with the
        // display's title, file name fallback included.
        EXPECT_TRUE(ListRowTitle(&Media(), path)) << c.name;
        EXPECT_EQ(rowTitleText, c.title) << c.name;
        Media().Close();
    }
    // Without a media file the call fails and clears rowTitleText, so the title of the row before
    // is not shown again.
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
    // Sizes that fit the 184 box with 184 as the width keep their height, so the height alone
    // tells which picture is in the slot.
    const Bytes embedded = Pixels(184, 92);
    Write("Tagged/01 One.mp3", Track("One", "The Artist", "The Album", embedded));
    Write("Untitled Album/01 One.mp3", Track("One", "Someone", ""));
    Picture("Untitled Album/cover.jpg", 184, 150);
    std::filesystem::create_directories(folder / "Empty");

    LoadAlbumSlot(PathOf("Tagged"), slot, CountArrival());
    EXPECT_EQ(slot.cover.height, 184) << "the default picture's square until the cover arrives";
    FinishPictureDecodes();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(slot.folder, PathOf("Tagged"));
    EXPECT_EQ(slot.album, u"The Album");
    EXPECT_EQ(slot.artist, u"The Artist");
    EXPECT_EQ(slot.cover.height, 92); // the embedded picture, through "kivaf.bmp", in the 184 box
    EXPECT_EQ(ReadBack("program/kivaf.bmp"), embedded);

    LoadAlbumSlot(PathOf("Untitled Album"), slot, CountArrival());
    FinishPictureDecodes();
    // The track names no album, so the folder's name is used, while the artist still comes from
    // the tag.
    EXPECT_EQ(slot.album, u"Untitled Album");
    EXPECT_EQ(slot.artist, u"Someone");
    EXPECT_EQ(slot.cover.height, 150);
    // This track has no embedded picture, and the file extracted for the album before it is gone,
    // so it cannot pass for this album's art.
    EXPECT_FALSE(std::filesystem::exists(folder / "program/kivaf.bmp"));

    LoadAlbumSlot(PathOf("Empty"), slot, CountArrival());
    FinishPictureDecodes();
    // Still 2 from the loads before: the default picture is put in place directly and does not
    // call back.
    EXPECT_EQ(arrivals, 2) << "no cover to arrive";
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
    ASSERT_TRUE(GrowPixelPlane(slot.cover, 184 * 184 * 2));
    // One flat colour will do, since only sizes and places are checked.
    std::fill_n(slot.cover.pixels, 184 * 184, uint16_t(0x1234));
    // The corners are four x, y pairs. From step 1 the width is 184 - (step + 1) * 23: 138 at step
    // 1, 69 at step 4. The edge at x = 0 is shortened by step * 5 at top and bottom, so at step 4
    // it runs from 20 to 154 while the other runs from 0 to 174. SlotLeft lists the same points
    // with the two of each pair exchanged.
    struct Case {
        int step;
        SlotSide side;
        int corners[8];
        int32_t x;
    };
    // e = 184 / 32 = 5, f = 184 / 8 = 23, H' = 174.
    const Case cases[] = {
        { 0, SlotLeft, { 0, 0, 179, 0, 0, 179, 179, 179 }, (240 - 179) / 2 },
        { 1, SlotRight, { 0, 5, 138, 0, 0, 169, 138, 174 }, (80 - 138) / 2 + 240 - 80 },
        { 1, SlotLeft, { 138, 0, 0, 5, 138, 174, 0, 169 }, (80 - 138) / 2 },
        { 4, SlotRight, { 0, 20, 69, 0, 0, 154, 69, 174 }, (80 - 69) / 2 + 240 - 80 },
        { 4, SlotLeft, { 69, 0, 0, 20, 69, 174, 0, 154 }, (80 - 69) / 2 },
    };
    for (const Case& c : cases) {
        const SlotCorners k = ShapeCorners(slot.cover, c.step, c.side);
        const int corners[8] = { k.x0, k.y0, k.x1, k.y1, k.x2, k.y2, k.x3, k.y3 };
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(corners[i], c.corners[i]) << "step " << c.step << " side " << c.side << " corner " << i;
        ShapeSlot(slot, c.step, c.side);
        // The warp fills the box of its corners, with the reflection below.
        EXPECT_EQ(slot.shaped.width, std::max({ c.corners[0], c.corners[2], c.corners[4], c.corners[6] }));
        // x centres the shape in the 80 wide side strip: at step 1 (80 - 138) / 2 = -29 on the
        // left, partly off the screen, and -29 + 160 = 131 on the right. Step 0 is centred in the
        // whole 240 instead.
        EXPECT_EQ(slot.x, c.x) << "step " << c.step << " side " << c.side;
        EXPECT_EQ(slot.y, (220 - 184) / 2);
    }
    ShapeCentreSlot(slot);
    // Unlike step 0 above, which gives 179, the centre slot keeps the full width.
    EXPECT_EQ(slot.shaped.width, 184) << "the whole cover";
    slot.cover.height = 300; // taller than the band: y stays at 0
    // The plane has to grow along with the height, or shaping would read rows that are not there.
    ASSERT_TRUE(GrowPixelPlane(slot.cover, 184 * 300 * 2));
    ShapeSlot(slot, 2, SlotLeft);
    EXPECT_EQ(slot.y, 0);
    slot.cover = Image {};
}

TEST_F(AlbumArt, FindCurrentAlbum)
{
    albumFolders = { PathOf("One"), PathOf("Two"), PathOf("Three") };
    // The track's folder is compared without regard to case, and both the ring's centre and the
    // index shared with the player are set.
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
        Picture(name + "/cover.jpg", 184, 184);
        albumFolders.push_back(PathOf(name));
    }
    // A slot without an album has a shaped width of 0, which is how an empty place in the ring is
    // recognised.
    auto shown = [](SlotRole role) { return albumRing.Slot(role).shaped.width > 0; };
    auto albumOf = [](SlotRole role) { return albumRing.Slot(role).album; };

    // At the first album the left side stays empty.
    ASSERT_TRUE(OpenAlbumRing(PathOf("Album0/01.mp3"), albumFolders));
    EXPECT_EQ(albumOf(CentreSlot), u"Album0");
    EXPECT_TRUE(shown(CentreSlot));
    EXPECT_FALSE(MoveAlbumRing(1)); // neighbours not loaded yet
    // Opening loads the centre alone. The first preload brings the near neighbours and returns
    // true, as the far ones are still to come; the second brings those and returns false.
    EXPECT_TRUE(PreloadAlbumRing());
    EXPECT_FALSE(shown(LeftSlot));
    EXPECT_TRUE(shown(RightSlot));
    EXPECT_FALSE(PreloadAlbumRing());
    EXPECT_FALSE(shown(FarLeftSlot));
    EXPECT_TRUE(shown(FarRightSlot));
    EXPECT_EQ(albumOf(FarRightSlot), u"Album2");
    // 184 - 115 = 69, the width of step 4. The right neighbour stands at 5 + 160 = 165, and the
    // far right one half a side strip further out, at 205.
    const int32_t sideWidth = 80, shapedWidth = 184 - 5 * 23;
    EXPECT_EQ(albumRing.Slot(RightSlot).x, (sideWidth - shapedWidth) / 2 + 240 - sideWidth);
    EXPECT_EQ(albumRing.Slot(FarRightSlot).x, (sideWidth - shapedWidth) / 2 + 240 - sideWidth + sideWidth / 2);

    // One album on: the roles turn and only the new far right is loaded
    // (each album loaded logs its first track).
    const std::string logPath = (folder / "kiv.log").string();
    // The log is opened just before the move and closed right after it, so the loads of opening
    // and preloading are not counted.
    OpenDebugLogAt(Wide(logPath));
    SetDebugLogging(true);
    ASSERT_TRUE(MoveAlbumRing(1));
    SetDebugLogging(false);
    CloseDebugLog();
    const std::string logged = Utf8(DecodeUtf16Le(ReadBytes(logPath)));
    EXPECT_EQ(centreAlbumIndex, 1);
    EXPECT_EQ(albumOf(CentreSlot), u"Album1");
    EXPECT_EQ(albumOf(LeftSlot), u"Album0");
    EXPECT_EQ(albumOf(FarRightSlot), u"Album3");
    int loads = 0;
    for (size_t at = logged.find("GetAFInfo:"); at != std::string::npos; at = logged.find("GetAFInfo:", at + 1))
        ++loads;
    EXPECT_EQ(loads, 1) << logged;
    // The roles hold slot numbers, so a move changes numbers and copies no pictures. The centre is
    // now slot 3, which was loaded as the right neighbour.
    EXPECT_EQ(albumRing.roles[CentreSlot], 3);

    // At the second album from the end of two albums, the far right is empty.
    albumFolders.resize(2);
    ASSERT_TRUE(OpenAlbumRing(PathOf("Album0/01.mp3"), albumFolders));
    PreloadAlbumRing();
    PreloadAlbumRing();
    EXPECT_TRUE(shown(RightSlot));
    EXPECT_FALSE(shown(FarRightSlot));
    // Moving to the last album works although no new neighbour can be loaded; only a step past
    // either end is refused.
    ASSERT_TRUE(MoveAlbumRing(1));
    EXPECT_FALSE(MoveAlbumRing(1)); // no album after the last
    EXPECT_TRUE(MoveAlbumRing(-1));
    EXPECT_FALSE(MoveAlbumRing(-1));

    // Far left from the third album.
    albumFolders.resize(0);
    for (int i = 0; i < 5; ++i)
        albumFolders.push_back(PathOf("Album" + std::to_string(i)));
    ASSERT_TRUE(OpenAlbumRing(PathOf("album2/01.mp3"), albumFolders));
    PreloadAlbumRing();
    PreloadAlbumRing();
    EXPECT_EQ(albumOf(FarLeftSlot), u"Album0");
    // The mirror of the right side: 5 - 40 = -35, so the far left cover is partly off the screen.
    EXPECT_EQ(albumRing.Slot(FarLeftSlot).x, (sideWidth - shapedWidth) / 2 - sideWidth / 2);
    // A track outside the listed albums makes opening fail, and the index stays at the album found
    // before.
    EXPECT_FALSE(OpenAlbumRing(PathOf("Elsewhere/01.mp3"), albumFolders));
    EXPECT_EQ(centreAlbumIndex, 2);
}

TEST_F(AlbumArt, ACoverAskedForAgainBeforeItArrivesGivesWayToTheLaterOne)
{
    Write("Wide/01.mp3", Track("t", "a", "Wide"));
    Picture("Wide/cover.jpg", 184, 92);
    Write("Tall/01.mp3", Track("t", "a", "Tall"));
    Picture("Tall/cover.jpg", 92, 184);
    // The two covers have opposite shapes, so the size shows which one arrived. The first request
    // is still on its way when the second takes over the slot; its picture is dropped without a
    // callback, hence a single arrival.
    LoadAlbumSlot(PathOf("Wide"), slot, CountArrival());
    LoadAlbumSlot(PathOf("Tall"), slot, CountArrival());
    FinishPictureDecodes();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(slot.album, u"Tall");
    EXPECT_EQ(slot.cover.width, 92);
    EXPECT_EQ(slot.cover.height, 184);
}

TEST_F(AlbumArt, ACoverThatArrivesLateTakesThePlaceItsSlotHasByThen)
{
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Album" + std::to_string(i);
        Write(name + "/01.mp3", Track("t", "a", name));
        Picture(name + "/cover.jpg", 184, 92); // wide: shaped and placed unlike the square stand-in
        albumFolders.push_back(PathOf(name));
    }
    ASSERT_TRUE(OpenAlbumRing(PathOf("Album0/01.mp3"), albumFolders));
    PreloadAlbumRing();
    PreloadAlbumRing();
    // Preloading only asks for covers; none is delivered until decodes are finished below.
    EXPECT_EQ(albumRing.Slot(RightSlot).cover.height, 184) << "the stand-in until its cover arrives";
    // Moves while covers are still on their way, so each slot now has another role than the one it
    // was loaded for.
    ASSERT_TRUE(MoveAlbumRing(1));
    FinishPictureDecodes();
    // Album1 came in as the right neighbour and is the centre now.
    const ArtSlot& centre = albumRing.Slot(CentreSlot);
    EXPECT_EQ(centre.album, u"Album1");
    EXPECT_EQ(centre.cover.height, 92);
    EXPECT_EQ(centre.shaped.width, 184) << "the whole cover";
    EXPECT_EQ(centre.x, (240 - 184) / 2);
    // The centre cover stands on the info band, but its top does not go above 16.
    EXPECT_EQ(centre.y, std::max(320 - imgInfoBand.height - 92, 16));
    const ArtSlot& left = albumRing.Slot(LeftSlot);
    EXPECT_EQ(left.album, u"Album0");
    EXPECT_EQ(left.y, (220 - 92) / 2);
    EXPECT_EQ(albumRing.Slot(FarRightSlot).album, u"Album3");
    EXPECT_EQ(albumRing.Slot(FarRightSlot).cover.height, 92);

    // Once the browser has closed, covers on their way are dropped.
    ASSERT_TRUE(OpenAlbumRing(PathOf("Album2/01.mp3"), albumFolders));
    // The opening has just asked for a cover. Its delivery must not shape a slot of the closed
    // ring, so all widths have to stay at 0.
    CloseAlbumRing();
    FinishPictureDecodes();
    for (const ArtSlot& s : albumRing.slots)
        EXPECT_EQ(s.shaped.width, 0);
}
