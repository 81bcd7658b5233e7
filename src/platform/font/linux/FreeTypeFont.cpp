#include "platform/font/TextFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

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
    int index = 0; // the face within a collection (.ttc)
    std::vector<uint8_t> bytes; // FreeType reads faces from here; kept for the run
};

// One face at one size, made from a font file already in memory.
class SizedFace {
public:
    SizedFace(FT_Library library, const FontFile& file, int32_t cellHeight)
    {
        if (FT_New_Memory_Face(library, file.bytes.data(), FT_Long(file.bytes.size()), file.index, &face_) != 0) {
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
        if (shaper_)
            hb_font_destroy(shaper_);
        if (face_)
            FT_Done_Face(face_);
    }
    SizedFace(const SizedFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    FT_Face face() const { return face_; }
    bool Has(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint) != 0; }
    // HarfBuzz's view of the face at this size, made when first shaped with.
    hb_font_t* Shaper()
    {
        if (!shaper_) {
            shaper_ = hb_ft_font_create_referenced(face_);
            hb_ft_font_set_load_flags(shaper_, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL);
        }
        return shaper_;
    }
    // Font units to 26.6 pixels at this size.
    FT_Pos Scaled(FT_Long units) const { return FT_MulFix(units, face_->size->metrics.x_scale); }
    int32_t ascent() const { return ascent_; }

private:
    FT_Face face_ = nullptr;
    hb_font_t* shaper_ = nullptr;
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

// Scripts whose letters change shape with their neighbours, combine or
// reorder: drawn glyph by glyph they are wrong even when every glyph is
// there. Marks (accents written as their own code point) are placed by
// the shaper too.
bool NeedsShaping(char32_t c)
{
    if (c < 0x0300)
        return false; // Latin, quickly
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        break;
    }
    switch (hb_unicode_script(unicode, c)) {
    case HB_SCRIPT_ARABIC:
    case HB_SCRIPT_HEBREW:
    case HB_SCRIPT_SYRIAC:
    case HB_SCRIPT_THAANA:
    case HB_SCRIPT_NKO:
    case HB_SCRIPT_DEVANAGARI:
    case HB_SCRIPT_BENGALI:
    case HB_SCRIPT_GURMUKHI:
    case HB_SCRIPT_GUJARATI:
    case HB_SCRIPT_ORIYA:
    case HB_SCRIPT_TAMIL:
    case HB_SCRIPT_TELUGU:
    case HB_SCRIPT_KANNADA:
    case HB_SCRIPT_MALAYALAM:
    case HB_SCRIPT_SINHALA:
    case HB_SCRIPT_THAI:
    case HB_SCRIPT_LAO:
    case HB_SCRIPT_TIBETAN:
    case HB_SCRIPT_MYANMAR:
    case HB_SCRIPT_KHMER:
    case HB_SCRIPT_MONGOLIAN:
        return true;
    default:
        return false;
    }
}

// Code points that belong to the letter before them: a face change there
// would tear a mark from its base or a joiner from its pair.
bool StaysWithPrevious(char32_t c)
{
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F))
        return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

int32_t Pixels(hb_position_t position)
{
    return int32_t((position + 32) >> 6);
}

class FontService;

class FreeTypeFont : public TextFont {
public:
    // regular: the regular face, given when main is a bold file whose
    // outlines are the regular ones, so the bold is made from them.
    FreeTypeFont(FontService& service, bool bold, int32_t cellHeight, std::unique_ptr<SizedFace> main,
        std::unique_ptr<SizedFace> fallback, std::unique_ptr<SizedFace> regular = nullptr)
        : service_(service)
        , bold_(bold)
        , cellHeight_(cellHeight)
        , main_(std::move(main))
        , fallback_(std::move(fallback))
        , regular_(std::move(regular))
    {
        if (regular_)
            missingWeight_ = MissingBoldWeight(main_->face(), regular_->face());
    }
    ~FreeTypeFont() override
    {
        if (buffer_)
            hb_buffer_destroy(buffer_);
    }

    int32_t Ascent() const override { return main_->ascent(); }
    int32_t CellHeight() const override { return cellHeight_; }

    const GlyphImage& Glyph(char32_t codePoint) override
    {
        auto found = glyphs_.find(codePoint);
        if (found != glyphs_.end())
            return found->second.image;
        CachedGlyph& glyph = glyphs_[codePoint];
        SizedFace* face = FaceFor(codePoint);
        Rasterise(*face, FT_Get_Char_Index(face->face(), codePoint), face == main_.get() ? codePoint : 0, glyph);
        return glyph.image;
    }

    int32_t LayOutRun(const char32_t* text, size_t count, bool rightToLeft, std::vector<PlacedGlyph>& glyphs) override
    {
        if (!rightToLeft && std::none_of(text, text + count, NeedsShaping)) {
            int32_t x = 0;
            for (size_t i = 0; i < count; ++i) {
                const GlyphImage& glyph = Glyph(text[i]);
                glyphs.push_back({ &glyph, x, 0 });
                x += glyph.advance;
            }
            return x;
        }
        // One face for the whole run where one has every letter, so that
        // the letters join; else each stretch in the face that has it.
        if (SizedFace* face = FaceCovering(text, count))
            return Shape(*face, text, count, rightToLeft, 0, glyphs);
        struct Stretch {
            size_t begin, end;
            SizedFace* face;
        };
        std::vector<Stretch> stretches;
        for (size_t i = 0; i < count; ++i) {
            SizedFace* face = FaceFor(text[i]);
            if (!stretches.empty()
                && (stretches.back().face == face || StaysWithPrevious(text[i])
                    || (!NeedsShaping(text[i]) && stretches.back().face->Has(text[i])))) {
                stretches.back().end = i + 1;
                continue;
            }
            stretches.push_back({ i, i + 1, face });
        }
        if (rightToLeft)
            std::reverse(stretches.begin(), stretches.end());
        int32_t x = 0;
        for (const Stretch& stretch : stretches)
            x += Shape(*stretch.face, text + stretch.begin, stretch.end - stretch.begin, rightToLeft, x, glyphs);
        return x;
    }

private:
    struct CachedGlyph {
        GlyphImage image;
        std::vector<uint8_t> coverage;
    };

    // The face that draws a code point: the main one, DejaVu Sans, else the
    // system font chosen for it; the main one's box when none has it.
    SizedFace* FaceFor(char32_t codePoint);

    SizedFace* FaceCovering(const char32_t* text, size_t count)
    {
        auto covers = [&](SizedFace* face) {
            return face && std::all_of(text, text + count, [face](char32_t c) { return face->Has(c); });
        };
        if (covers(main_.get()))
            return main_.get();
        if (covers(fallback_.get()))
            return fallback_.get();
        for (size_t i = 0; i < count; ++i) {
            SizedFace* face = FaceFor(text[i]);
            if (face != main_.get() && face != fallback_.get() && covers(face))
                return face;
        }
        return nullptr;
    }

    // Shapes text with one face; glyph origins start at x.
    int32_t Shape(SizedFace& face, const char32_t* text, size_t count, bool rightToLeft, int32_t x,
        std::vector<PlacedGlyph>& glyphs)
    {
        if (!buffer_)
            buffer_ = hb_buffer_create();
        hb_buffer_clear_contents(buffer_);
        hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(text), int(count), 0, int(count));
        hb_buffer_set_direction(buffer_, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(face.Shaper(), buffer_, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &n);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &n);
        hb_position_t pen = 0;
        for (unsigned i = 0; i < n; ++i) {
            const GlyphImage& glyph = ShapedGlyph(face, infos[i].codepoint);
            glyphs.push_back({ &glyph, x + Pixels(pen + positions[i].x_offset), Pixels(positions[i].y_offset) });
            pen += positions[i].x_advance;
        }
        return Pixels(pen);
    }

    const GlyphImage& ShapedGlyph(SizedFace& face, FT_UInt index)
    {
        const auto key = std::make_pair(&face, index);
        auto found = shapedGlyphs_.find(key);
        if (found != shapedGlyphs_.end())
            return found->second.image;
        CachedGlyph& glyph = shapedGlyphs_[key];
        Rasterise(face, index, 0, glyph);
        return glyph.image;
    }

    // codePoint: given for the main face's glyphs, which a bold made from
    // the regular outlines widens by its advance.
    void Rasterise(SizedFace& face, FT_UInt index, char32_t codePoint, CachedGlyph& glyph)
    {
        FT_Face f = face.face();
        // Tahoma carries monochrome bitmap strikes for the small sizes; the
        // outlines give the anti-aliased edges the text pictures rely on.
        if (FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0)
            return; // an empty glyph
        if (&face == main_.get() && codePoint && missingWeight_ > 0 && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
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

    FontService& service_;
    bool bold_;
    int32_t cellHeight_;
    std::unique_ptr<SizedFace> main_;
    std::unique_ptr<SizedFace> fallback_;
    std::unique_ptr<SizedFace> regular_;
    // The system fonts met so far, at this size, by their file.
    std::map<const FontFile*, std::unique_ptr<SizedFace>> systemFaces_;
    FT_Long missingWeight_ = 0;
    std::unordered_map<char32_t, CachedGlyph> glyphs_;
    std::map<std::pair<const SizedFace*, FT_UInt>, CachedGlyph> shapedGlyphs_;
    hb_buffer_t* buffer_ = nullptr;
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
        for (auto& list : systemFonts_) {
            for (SystemFont& font : list)
                FcCharSetDestroy(font.charset);
        }
        if (config_)
            FcConfigDestroy(config_);
        if (library_)
            FT_Done_FreeType(library_);
    }

    FT_Library library() const { return library_; }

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
                    *this, bold, cellHeight, std::move(mainFace), std::move(fallbackFace), std::move(regularFace));
        }
        TextFont* result = font.get();
        fonts_[key] = std::move(font); // a failure is remembered too: no retry per row
        return result;
    }

    // The system font file that draws a code point neither Tahoma nor
    // DejaVu Sans has: the first, in fontconfig's order for a sans-serif
    // face of this weight, whose character set holds it. Chosen once per
    // code point; null when no font has it.
    const FontFile* SystemFontFor(char32_t codePoint, bool bold)
    {
        auto& chosen = chosen_[bold];
        auto found = chosen.find(codePoint);
        if (found != chosen.end())
            return found->second;
        const FontFile* file = nullptr;
        for (const SystemFont& font : SystemFonts(bold)) {
            if (FcCharSetHasChar(font.charset, codePoint) && (file = File(font.path, font.index)))
                break;
        }
        chosen[codePoint] = file;
        return file;
    }

    int32_t filesRead() const { return filesRead_; }

private:
    struct SystemFont {
        std::string path;
        int index;
        FcCharSet* charset; // owned
    };

    FcConfig* Config()
    {
        if (!config_) {
            config_ = FcInitLoadConfigAndFonts();
            if (config_)
                FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(kWineFontFolder));
        }
        return config_;
    }

    // Every outline font, best first for a sans-serif face of the weight;
    // colour fonts (bitmap emoji) are left out, their glyphs have no
    // outlines to render.
    const std::vector<SystemFont>& SystemFonts(bool bold)
    {
        std::vector<SystemFont>& list = systemFonts_[bold];
        if (sorted_[bold] || !Config())
            return list;
        sorted_[bold] = true;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcFontSet* set = FcFontSort(config_, pattern, FcFalse, nullptr, &result)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                FcChar8* file = nullptr;
                FcCharSet* charset = nullptr;
                FcBool outline = FcFalse, colour = FcFalse;
                int index = 0;
                if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file
                    || FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
                    continue;
                FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
                FcPatternGetBool(font, FC_COLOR, 0, &colour);
                FcPatternGetInteger(font, FC_INDEX, 0, &index);
                if (!outline || colour)
                    continue;
                list.push_back({ reinterpret_cast<const char*>(file), index, FcCharSetCopy(charset) });
            }
            FcFontSetDestroy(set);
        }
        FcPatternDestroy(pattern);
        return list;
    }

    // The file fontconfig picks for a family and weight, read into memory.
    const FontFile* File(const char* family, bool bold)
    {
        const std::string key = std::string(family) + (bold ? ":bold" : ":regular");
        auto found = named_.find(key);
        if (found != named_.end())
            return found->second;
        const FontFile* file = nullptr;
        const std::string path = Match(family, bold);
        if (!path.empty())
            file = File(path, 0);
        named_[key] = file;
        return file;
    }

    // A font file by its path and face, read into memory once.
    const FontFile* File(const std::string& path, int index)
    {
        const std::string key = path + "#" + std::to_string(index);
        auto found = files_.find(key);
        if (found != files_.end())
            return found->second.get();
        std::unique_ptr<FontFile> file;
        if (FILE* f = std::fopen(path.c_str(), "rbe")) {
            ++filesRead_;
            file = std::make_unique<FontFile>();
            file->path = path;
            file->index = index;
            char buffer[65536];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                file->bytes.insert(file->bytes.end(), buffer, buffer + got);
            std::fclose(f);
            if (file->bytes.empty())
                file.reset();
        }
        const FontFile* result = file.get();
        files_[key] = std::move(file);
        return result;
    }

    std::string Match(const char* family, bool bold)
    {
        if (!Config())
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
    std::map<std::string, const FontFile*> named_;
    std::vector<SystemFont> systemFonts_[2];
    bool sorted_[2] = { false, false };
    std::unordered_map<char32_t, const FontFile*> chosen_[2];
    std::map<std::pair<int32_t, bool>, std::unique_ptr<FreeTypeFont>> fonts_;
};

SizedFace* FreeTypeFont::FaceFor(char32_t codePoint)
{
    if (main_->Has(codePoint))
        return main_.get();
    if (fallback_ && fallback_->Has(codePoint))
        return fallback_.get();
    // The C1 controls (undefined Windows-1252 bytes in a tag) keep the main
    // face's box, as they always had it.
    if (codePoint < 0xA0)
        return main_.get();
    const FontFile* file = service_.SystemFontFor(codePoint, bold_);
    if (!file)
        return main_.get();
    auto& face = systemFaces_[file];
    if (!face) {
        face = std::make_unique<SizedFace>(service_.library(), *file, cellHeight_);
        if (!face->ok())
            face.reset(); // made again, and failing again, only per file and size
    }
    return face ? face.get() : main_.get();
}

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
