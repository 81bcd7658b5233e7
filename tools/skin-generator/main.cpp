// Draws kiv's skin: every picture of gfx/ in the standard and the
// double-resolution set, the application icon, and a contact sheet.
//
//   skin-generator --gfx DIR [--icons DIR] [--contact-sheet FILE] [--stamp FILE]

#include "ContactSheet.h"
#include "PngFile.h"
#include "SkinPictures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace skin;

namespace {

bool WriteSkin(const std::string& folder)
{
    // fopen creates no folders, so the path must exist before the first picture is written.
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (const SkinPicture& picture : SkinPictures()) {
        // &= still evaluates its right side when ok is already false, so one failed picture does
        // not stop the others.
        ok &= WritePng(folder + "/" + picture.standardName, DrawPicture(picture, picture.drawScale), AlphaOf(picture));
        // The second file is drawn afresh at scale 2, whatever drawScale says: pvplay.png is 80 x
        // 64 for a 40 x 32 design.
        if (picture.doubleName)
            ok &= WritePng(folder + "/" + picture.doubleName, DrawPicture(picture, 2), AlphaOf(picture));
    }
    return ok;
}

bool WriteIcons(const std::string& folder)
{
    bool ok = true;
    // Each size is drawn from the shapes at its own scale, not shrunk from a larger one, and goes
    // to a path such as hicolor/32x32/apps/kiv.png.
    for (int size : { 32, 48, 64, 128, 256 }) {
        std::string dir = folder + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(dir);
        ok &= WritePng(dir + "/kiv.png", DrawAppIcon(size), PngAlpha::Keep);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string gfx, icons, sheet, stamp;
    // Arguments are taken in pairs of flag and value. A last flag without a value is not read, an
    // unknown flag is passed over with its value, and a repeated flag keeps the last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--gfx"))
            gfx = argv[i + 1];
        else if (!std::strcmp(argv[i], "--icons"))
            icons = argv[i + 1];
        else if (!std::strcmp(argv[i], "--contact-sheet"))
            sheet = argv[i + 1];
        else if (!std::strcmp(argv[i], "--stamp"))
            stamp = argv[i + 1];
    }
    if (gfx.empty()) {
        std::fprintf(stderr, "usage: skin-generator --gfx DIR [--icons DIR] [--contact-sheet FILE] [--stamp FILE]\n");
        return 2;
    }
    bool ok = WriteSkin(gfx);
    if (!icons.empty())
        ok &= WriteIcons(icons);
    if (!sheet.empty())
        ok &= WritePng(sheet, DrawContactSheet(), PngAlpha::Drop);
    // The stamp is an empty file written only when all requested output succeeded, so a failed run
    // does not create or touch it.
    if (ok && !stamp.empty()) {
        if (FILE* f = std::fopen(stamp.c_str(), "w"))
            std::fclose(f);
    }
    return ok ? 0 : 1;
}
