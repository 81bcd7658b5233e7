#include "platform/font/TextFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiv {

namespace {

// Debian's fonts-wine puts Tahoma here, a folder fontconfig does not index.
constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";
constexpr const char* kFamily = "Tahoma";
constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr int32_t kMaxCellHeight = 512;

struct FontFile {
    std::string path;
    std::vector<uint8_t> bytes; // FreeType reads faces from here; kept for the run
};

// One face at one size, made from a font file already in memory.
class SizedFace {
public:
    SizedFace(FT_Library library, const FontFile& file, int32_t cellHeight)
    {
        if (FT_New_Memory_Face(library, file.bytes.data(), FT_Long(file.bytes.size()), 0, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        // A GDI font height is the cell: the Windows ascent plus descent.
        double ascender = face_->ascender, descender = -face_->descender;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
            os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascender = os2->usWinAscent;
            descender = os2->usWinDescent;
        }
        if (ascender + descender <= 0) {
            ascender = face_->units_per_EM * 0.8;
            descender = face_->units_per_EM * 0.2;
        }
        const double em = cellHeight * double(face_->units_per_EM) / (ascender + descender);
        FT_Set_Char_Size(face_, 0, FT_F26Dot6(em * 64.0 + 0.5), 72, 72);
        ascent_ = int32_t(cellHeight * ascender / (ascender + descender) + 0.5);
    }
    ~SizedFace()
    {
        if (face_)
            FT_Done_Face(face_);
    }
    SizedFace(const SizedFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    FT_Face face() const { return face_; }
    // Font units to 26.6 pixels at this size.
    FT_Pos Scaled(FT_Long units) const { return FT_MulFix(units, face_->size->metrics.x_scale); }
    int32_t ascent() const { return ascent_; }

private:
    FT_Face face_ = nullptr;
    int32_t ascent_ = 0;
};

FT_Fixed UnscaledAdvance(FT_Face face, char32_t codePoint)
{
    FT_Fixed advance = 0;
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return advance;
}

// Some bold files (Wine's Tahoma Bold among them) carry the bold design only
// in their bitmap strikes: the outlines are the regular face's, set in the
// wider bold advances. Drawn as they are, the text is thin and every glyph
// is followed by the extra room (most visible after "/"). Such a file is
// recognised by its outlines matching the regular file's; the result is how
// much wider its stems must be made, in font units (0: a true bold).
FT_Long MissingBoldWeight(FT_Face bold, FT_Face regular)
{
    FT_Long weight = 0;
    for (char32_t c : { U'l', U'I', U'o' }) {
        FT_UInt b = FT_Get_Char_Index(bold, c), r = FT_Get_Char_Index(regular, c);
        if (b == 0 || r == 0 || FT_Load_Glyph(bold, b, FT_LOAD_NO_SCALE) != 0)
            return 0;
        const FT_Glyph_Metrics boldShape = bold->glyph->metrics;
        if (FT_Load_Glyph(regular, r, FT_LOAD_NO_SCALE) != 0)
            return 0;
        const FT_Glyph_Metrics& regularShape = regular->glyph->metrics;
        if (boldShape.width != regularShape.width || boldShape.height != regularShape.height
            || boldShape.horiBearingX != regularShape.horiBearingX)
            return 0;
        if (c == U'l')
            weight = boldShape.horiAdvance - regularShape.horiAdvance;
    }
    return weight > 0 ? weight : 0;
}

class FreeTypeFont : public TextFont {
public:
    // regular: the regular face, given when main is a bold file whose
    // outlines are the regular ones, so the bold is made from them.
    FreeTypeFont(int32_t cellHeight, std::unique_ptr<SizedFace> main, std::unique_ptr<SizedFace> fallback,
        std::unique_ptr<SizedFace> regular = nullptr)
        : cellHeight_(cellHeight)
        , main_(std::move(main))
        , fallback_(std::move(fallback))
        , regular_(std::move(regular))
    {
        if (regular_)
            missingWeight_ = MissingBoldWeight(main_->face(), regular_->face());
    }

    int32_t Ascent() const override { return main_->ascent(); }
    int32_t CellHeight() const override { return cellHeight_; }

    const GlyphImage& Glyph(char32_t codePoint) override
    {
        auto found = glyphs_.find(codePoint);
        if (found != glyphs_.end())
            return found->second.image;
        CachedGlyph& glyph = glyphs_[codePoint];
        Rasterise(codePoint, glyph);
        return glyph.image;
    }

private:
    struct CachedGlyph {
        GlyphImage image;
        std::vector<uint8_t> coverage;
    };

    void Rasterise(char32_t codePoint, CachedGlyph& glyph)
    {
        SizedFace* face = main_.get();
        FT_UInt index = FT_Get_Char_Index(face->face(), codePoint);
        if (index == 0 && fallback_) {
            if (FT_UInt other = FT_Get_Char_Index(fallback_->face(), codePoint)) {
                face = fallback_.get();
                index = other;
            }
        }
        FT_Face f = face->face();
        // Tahoma carries monochrome bitmap strikes for the small sizes; the
        // outlines give the anti-aliased edges the text pictures rely on.
        if (FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0)
            return; // an empty glyph
        if (face == main_.get() && missingWeight_ > 0 && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            Embolden(codePoint, f->glyph->outline);
        if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return;
        const FT_GlyphSlot slot = f->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.image.advance = int32_t((slot->advance.x + 32) >> 6);
        glyph.image.left = slot->bitmap_left;
        glyph.image.top = slot->bitmap_top;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if ((!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) || bitmap.width == 0 || bitmap.rows == 0)
            return;
        glyph.image.width = int32_t(bitmap.width);
        glyph.image.height = int32_t(bitmap.rows);
        glyph.coverage.resize(size_t(bitmap.width) * bitmap.rows);
        const int pitch = bitmap.pitch;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const uint8_t* row
                = pitch >= 0 ? bitmap.buffer + y * pitch : bitmap.buffer + (bitmap.rows - 1 - y) * -pitch;
            uint8_t* out = glyph.coverage.data() + y * bitmap.width;
            for (unsigned x = 0; x < bitmap.width; ++x)
                out[x] = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
        }
        glyph.image.coverage = glyph.coverage.data();
    }

    // Widens a regular outline to the bold weight and centres it in the
    // bold advance, which is the regular one plus room on both sides.
    void Embolden(char32_t codePoint, FT_Outline& outline)
    {
        const FT_Pos strength = main_->Scaled(missingWeight_);
        FT_BBox before;
        FT_Outline_Get_CBox(&outline, &before);
        FT_Outline_EmboldenXY(&outline, strength, strength / 2);
        FT_BBox after;
        FT_Outline_Get_CBox(&outline, &after);
        const FT_Fixed extra = UnscaledAdvance(main_->face(), codePoint) - UnscaledAdvance(regular_->face(), codePoint);
        // The ink grew by (after - before) in width; of the extra advance,
        // what it did not take is shared out on both sides.
        const FT_Pos grown = (after.xMax - after.xMin) - (before.xMax - before.xMin);
        const FT_Pos shift = (before.xMin - after.xMin) + (main_->Scaled(extra) - grown) / 2;
        FT_Outline_Translate(&outline, std::max<FT_Pos>(shift, 0), 0);
    }

    int32_t cellHeight_;
    std::unique_ptr<SizedFace> main_;
    std::unique_ptr<SizedFace> fallback_;
    std::unique_ptr<SizedFace> regular_;
    FT_Long missingWeight_ = 0;
    std::unordered_map<char32_t, CachedGlyph> glyphs_;
};

// The library, the font files (read once each) and every TextFont made.
class FontService {
public:
    FontService()
    {
        if (FT_Init_FreeType(&library_) != 0)
            library_ = nullptr;
    }
    ~FontService()
    {
        fonts_.clear();
        files_.clear();
        if (config_)
            FcConfigDestroy(config_);
        if (library_)
            FT_Done_FreeType(library_);
    }

    TextFont* Get(int32_t cellHeight, bool bold)
    {
        if (!library_ || cellHeight <= 0 || cellHeight > kMaxCellHeight)
            return nullptr;
        auto key = std::make_pair(cellHeight, bold);
        auto found = fonts_.find(key);
        if (found != fonts_.end())
            return found->second.get();
        const FontFile* main = File(kFamily, bold);
        const FontFile* fallback = File(kFallbackFamily, bold);
        if (!main)
            main = fallback;
        std::unique_ptr<FreeTypeFont> font;
        if (main) {
            auto mainFace = std::make_unique<SizedFace>(library_, *main, cellHeight);
            std::unique_ptr<SizedFace> fallbackFace;
            if (fallback && fallback != main)
                fallbackFace = std::make_unique<SizedFace>(library_, *fallback, cellHeight);
            if (fallbackFace && !fallbackFace->ok())
                fallbackFace.reset();
            std::unique_ptr<SizedFace> regularFace;
            const FontFile* regular = bold ? File(kFamily, false) : nullptr;
            if (regular && regular != main && regular->path != main->path)
                regularFace = std::make_unique<SizedFace>(library_, *regular, cellHeight);
            if (regularFace && !regularFace->ok())
                regularFace.reset();
            if (mainFace->ok())
                font = std::make_unique<FreeTypeFont>(
                    cellHeight, std::move(mainFace), std::move(fallbackFace), std::move(regularFace));
        }
        TextFont* result = font.get();
        fonts_[key] = std::move(font); // a failure is remembered too: no retry per row
        return result;
    }

    int32_t filesRead() const { return filesRead_; }

private:
    // The file fontconfig picks for a family and weight, read into memory.
    const FontFile* File(const char* family, bool bold)
    {
        const std::string key = std::string(family) + (bold ? ":bold" : ":regular");
        auto found = files_.find(key);
        if (found != files_.end())
            return found->second.get();
        std::unique_ptr<FontFile> file;
        const std::string path = Match(family, bold);
        if (!path.empty()) {
            if (FILE* f = std::fopen(path.c_str(), "rb")) {
                ++filesRead_;
                file = std::make_unique<FontFile>();
                file->path = path;
                char buffer[65536];
                size_t got;
                while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                    file->bytes.insert(file->bytes.end(), buffer, buffer + got);
                std::fclose(f);
                if (file->bytes.empty())
                    file.reset();
            }
        }
        const FontFile* result = file.get();
        files_[key] = std::move(file);
        return result;
    }

    std::string Match(const char* family, bool bold)
    {
        if (!config_) {
            config_ = FcInitLoadConfigAndFonts();
            if (config_)
                FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(kWineFontFolder));
        }
        if (!config_)
            return {};
        std::string path;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(config_, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return path;
    }

    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    int32_t filesRead_ = 0;
    std::map<std::string, std::unique_ptr<FontFile>> files_;
    std::map<std::pair<int32_t, bool>, std::unique_ptr<FreeTypeFont>> fonts_;
};

FontService& Service()
{
    static FontService service;
    return service;
}

} // namespace

TextFont* GetTextFont(int32_t cellHeight, int32_t weight)
{
    return Service().Get(cellHeight, weight >= 600);
}

int32_t FontFilesRead()
{
    return Service().filesRead();
}

} // namespace kiv
