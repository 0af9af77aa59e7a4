/*
 * Reads each face of a font file twice, with FreeType for names and metrics and with HarfBuzz for
 * shaping, and keeps the result as an immutable face. The FreeType face is closed before load
 * returns. What stays is a pair of HarfBuzz fonts: a parent that reads the cmap, and a child whose
 * callbacks answer low code points from a table. That table, the answer about the space glyph and
 * the Cairo face are made on first use, each under its own once_flag, so const methods can run on
 * several threads. FreeType faces are opened and closed under one process-wide lock.
 */
#include "platform/text/FontFace.h"

#include "platform/text/FontRegistry.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb.h>

#include "platform/gfx/Canvas.h"

#include <cairo-ft.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace text {

namespace {

    core::Error fontError(FontManagerError code, std::string const& path, std::string_view reason)
    {
        return core::Error(std::string(FontManagerErrorDomain), static_cast<std::int64_t>(code),
            fmt::format("The font file \"{}\" could not be registered: {}.", path, reason));
    }

    // FreeType's library object is not safe for concurrent use; faces are read
    // under this lock and closed before it is released.
    struct FreeType {
        std::mutex mutex;
        FT_Library library = nullptr;
        // A failed start leaves library null, which load and CairoGlyphFace both test before they
        // open a face.
        FreeType() { FT_Init_FreeType(&library); }
        ~FreeType() { FT_Done_FreeType(library); }
    };

    // As the instance is never deleted, a Cairo face released while the process exits can still
    // take the lock and close its FreeType face.
    FreeType& freeType()
    {
        static FreeType* instance = new FreeType; // lives to the end of the process
        return *instance;
    }

    // The top of a glyph's outline, for faces whose OS/2 table lacks cap and x heights.
    int glyphTop(FT_Face face, char32_t codePoint)
    {
        // With FT_LOAD_NO_SCALE the bearing is in font units, like the OS/2 heights it stands in
        // for. A face that lacks the character, or whose glyph cannot be loaded, gives 0, and that
        // becomes the metric.
        FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            return 0;
        return static_cast<int>(face->glyph->metrics.horiBearingY);
    }

    // A file that starts like a font but that FreeType cannot open is damaged
    // rather than of an unknown format.
    bool hasFontSignature(std::string const& path)
    {
        unsigned char head[4] = {};
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return false;
        std::size_t read = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        if (read != sizeof head)
            return false;
        std::string_view tag(reinterpret_cast<char const*>(head), sizeof head);
        // The first tag contains NUL bytes, so its length is given: made from the bare literal,
        // the string_view would end at the first NUL and be empty.
        return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf"
            || tag == "typ1";
    }

}

// Callbacks of the child font that load makes. Their data pointer is the FontFace that owns the
// font. What the table cannot answer they ask of the parent; asking the child would lead straight
// back here.
struct FontFace::HarfBuzzFuncs {
    static hb_bool_t nominalGlyph(hb_font_t* font, void* data, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*)
    {
        if (unicode >= coveredBelow)
            return hb_font_get_nominal_glyph(hb_font_get_parent(font), unicode, glyph);
        std::uint32_t found = static_cast<FontFace const*>(data)->nominalGlyphs()[unicode];
        // noGlyph is a marker of all ones, not a glyph index, so it must be turned into false
        // before HarfBuzz sees it.
        if (found == noGlyph)
            return false;
        *glyph = found;
        return true;
    }
    // As many glyphs as come before the first code point the face lacks.
    static unsigned nominalGlyphs(hb_font_t* font, void* data, unsigned count, hb_codepoint_t const* unicode,
        unsigned unicodeStride, hb_codepoint_t* glyph, unsigned glyphStride, void*)
    {
        auto const& table = static_cast<FontFace const*>(data)->nominalGlyphs();
        for (unsigned i = 0; i < count; ++i) {
            // The first code point past the table hands the whole remainder to the parent, even if
            // later ones are low again. With count 10 and such a code point at i = 4, the parent
            // is asked for 6; if it answers 5, the result is 9.
            if (*unicode >= coveredBelow)
                return i
                    + hb_font_get_nominal_glyphs(
                        hb_font_get_parent(font), count - i, unicode, unicodeStride, glyph, glyphStride);
            if (table[*unicode] == noGlyph)
                return i;
            *glyph = table[*unicode];
            // The strides are in bytes, because the caller's code points and glyphs may sit inside
            // larger records, hence the steps through char pointers.
            unicode = reinterpret_cast<hb_codepoint_t const*>(reinterpret_cast<char const*>(unicode) + unicodeStride);
            glyph = reinterpret_cast<hb_codepoint_t*>(reinterpret_cast<char*>(glyph) + glyphStride);
        }
        return count;
    }
    // Straight from the parent, of the same scale: forwarded by HarfBuzz, each
    // advance would be scaled (0.17 M instructions on the GPL-3 text cold).
    static void advances(hb_font_t* font, void*, unsigned count, hb_codepoint_t const* glyph, unsigned glyphStride,
        hb_position_t* advance, unsigned advanceStride, void*)
    {
        hb_font_get_glyph_h_advances(hb_font_get_parent(font), count, glyph, glyphStride, advance, advanceStride);
    }
    // The rest as the parent answers them.
    static hb_font_funcs_t* get()
    {
        // One function table serves all faces, since each callback finds its face through the data
        // pointer. It is built once and made immutable, so fonts on different threads can share
        // it.
        static hb_font_funcs_t* funcs = [] {
            hb_font_funcs_t* made = hb_font_funcs_create();
            hb_font_funcs_set_nominal_glyph_func(made, nominalGlyph, nullptr, nullptr);
            hb_font_funcs_set_nominal_glyphs_func(made, nominalGlyphs, nullptr, nullptr);
            hb_font_funcs_set_glyph_h_advances_func(made, advances, nullptr, nullptr);
            hb_font_funcs_make_immutable(made);
            return made;
        }();
        return funcs;
    }
};

FontFace::~FontFace()
{
    // Null when load gave up on this face before its HarfBuzz font was made. Destroying the child
    // also drops its reference to the parent.
    if (m_hbFont)
        hb_font_destroy(m_hbFont);
}

// All or nothing: one unusable face fails the whole file, and the faces already read go with the
// vector. The FreeType lock is held from the first open to the return.
core::Result<std::vector<std::shared_ptr<FontFace>>> FontFace::load(std::string const& path)
{
    struct stat info { };
    // Directories and devices are turned away here, since fopen can succeed on them.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return fontError(FontManagerError::FileNotFound, path, "no such file");
    // The file is opened just to learn from errno why it cannot be read, so that a permission
    // error gets its own code.
    if (std::FILE* probe = std::fopen(path.c_str(), "rb"))
        std::fclose(probe);
    else if (errno == EACCES || errno == EPERM)
        return fontError(FontManagerError::InsufficientPermissions, path, "permission denied");
    else
        return fontError(FontManagerError::FileNotFound, path, "the file cannot be opened");

    std::vector<std::shared_ptr<FontFace>> faces;
    auto& ft = freeType();
    std::lock_guard lock(ft.mutex);
    if (!ft.library)
        return fontError(FontManagerError::InvalidFontData, path, "the font engine is unavailable");

    // One face is assumed until the first is open. Then num_faces gives the real count, so a
    // collection of four goes through indexes 0 to 3.
    FT_Long faceCount = 1;
    for (FT_Long index = 0; index < faceCount; ++index) {
        FT_Face face = nullptr;
        FT_Error status = FT_New_Face(ft.library, path.c_str(), index, &face);
        if (status == FT_Err_Unknown_File_Format && !hasFontSignature(path))
            return fontError(FontManagerError::UnrecognizedFormat, path, "not a font file");
        if (status != 0)
            return fontError(
                FontManagerError::InvalidFontData, path, fmt::format("damaged font data (FreeType error {})", status));
        // Declared after the lock, so on every way out of the loop the face is closed while the
        // lock is still held.
        std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owner(face, &FT_Done_Face);
        faceCount = face->num_faces;

        char const* postScriptName = FT_Get_Postscript_Name(face);
        // Colour bitmap faces (emoji) have strikes rather than outlines; HarfBuzz
        // shapes them at units per em like the rest, and Cairo scales the strike.
        bool drawable = FT_IS_SCALABLE(face) || (FT_HAS_COLOR(face) && FT_HAS_FIXED_SIZES(face));
        // FreeType gives a bitmap face no units per em; its head table has them.
        int unitsPerEm = face->units_per_EM;
        if (auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD)); !unitsPerEm && head)
            unitsPerEm = head->Units_Per_EM;
        // Later code relies on these: Font divides by the units per em, and the registry files a
        // face under its PostScript name.
        if (!drawable || unitsPerEm <= 0 || face->num_glyphs <= 0 || !postScriptName || !*postScriptName)
            return fontError(FontManagerError::InvalidFontData, path, "the face has no outlines or no PostScript name");

        // The constructor is private, so make_shared could not call it.
        auto result = std::shared_ptr<FontFace>(new FontFace);
        result->m_postScriptName = postScriptName;
        // FreeType may give null for either name, and a std::string must not be assigned a null
        // pointer.
        result->m_familyName = face->family_name ? face->family_name : "";
        result->m_styleName = face->style_name ? face->style_name : "";
        result->m_path = path;
        result->m_faceIndex = static_cast<int>(index);
        result->m_italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
        result->m_bold = face->style_flags & FT_STYLE_FLAG_BOLD;

        Metrics& m = result->m_metrics;
        m.unitsPerEm = unitsPerEm;
        // An hhea table with both ascender and descender at zero counts as empty, and FreeType's
        // own figures are used instead.
        if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
            hhea && (hhea->Ascender || hhea->Descender)) {
            m.ascender = hhea->Ascender;
            m.descender = hhea->Descender;
            m.lineGap = hhea->Line_Gap;
        } else {
            m.ascender = face->ascender;
            m.descender = face->descender;
            // Height is the distance between baselines, so the gap is what the glyph extent leaves
            // of it: 1200 with ascender 800 and descender -200 gives 1200 - 1000 = 200.
            m.lineGap = face->height - (face->ascender - face->descender);
        }
        if (m.descender > 0)
            m.descender = -m.descender; // a few old faces store it positive
        if (m.lineGap < 0)
            m.lineGap = 0;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // FreeType marks a missing OS/2 table with version 0xFFFF, and the two heights exist from
        // version 2 on. A cap height of 0 sends both heights to the outlines, even when sxHeight
        // is set.
        if (os2 && os2->version != 0xFFFF && os2->version >= 2 && os2->sCapHeight > 0) {
            m.capHeight = os2->sCapHeight;
            m.xHeight = os2->sxHeight;
        } else {
            m.capHeight = glyphTop(face, U'H');
            m.xHeight = glyphTop(face, U'x');
        }
        if (os2 && os2->version != 0xFFFF) {
            m.superscriptYOffset = os2->ySuperscriptYOffset;
            m.subscriptYOffset = os2->ySubscriptYOffset;
        }
        m.underlinePosition = face->underline_position;
        m.underlineThickness = face->underline_thickness;

        hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
        if (!blob)
            return fontError(FontManagerError::InvalidFontData, path, "the file cannot be read");
        hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
        // The HarfBuzz face keeps its own reference to the blob, as a font does to its face and a
        // sub-font to its parent, so each local reference is dropped once the next object is made.
        hb_blob_destroy(blob);
        hb_font_t* cmap = hb_font_create(hbFace);
        hb_face_destroy(hbFace);
        // At this scale HarfBuzz positions are font units: an advance of 600 in a face of 1000
        // units per em is reported as 600.
        hb_font_set_scale(cmap, m.unitsPerEm, m.unitsPerEm);
        hb_font_make_immutable(cmap);
        // Its scale, and all but nominal glyphs, from the parent.
        result->m_hbFont = hb_font_create_sub_font(cmap);
        hb_font_destroy(cmap);
        // The functions must be set before the font becomes immutable, as HarfBuzz ignores changes
        // after that. The raw pointer holds because the FontFace stays at one heap address and
        // releases this font in its destructor.
        hb_font_set_funcs(result->m_hbFont, HarfBuzzFuncs::get(), result.get(), nullptr);
        hb_font_make_immutable(result->m_hbFont);
        faces.push_back(std::move(result));
    }
    return faces;
}

namespace {

    // Cairo draws from a FreeType face of the same file, so what HarfBuzz
    // measured is what is drawn; the face is closed with the Cairo face.
    class CairoGlyphFace final : public gfx::GlyphFace {
    public:
        // When the file cannot be opened, m_face stays null and cairoFontFace() answers null, so a
        // caller has to allow for that.
        CairoGlyphFace(std::string const& path, int index)
        {
            auto& ft = freeType();
            std::lock_guard lock(ft.mutex);
            FT_Face face = nullptr;
            if (!ft.library || FT_New_Face(ft.library, path.c_str(), index, &face) != 0)
                return;
            m_face = cairo_ft_font_face_create_for_ft_face(face, 0);
            // Cairo tells user data apart by the address of the key, so the key is static; its
            // contents do not matter.
            static cairo_user_data_key_t key;
            if (cairo_font_face_set_user_data(m_face, &key, face,
                    [](void* data) {
                        auto& library = freeType();
                        std::lock_guard inner(library.mutex);
                        FT_Done_Face(static_cast<FT_Face>(data));
                    })
                != CAIRO_STATUS_SUCCESS) {
                // The callback was not attached, so it does not run here and the FreeType face is
                // closed by hand. Had it run, it would have waited for the lock this constructor
                // already holds.
                cairo_font_face_destroy(m_face);
                m_face = nullptr;
                FT_Done_Face(face);
            }
        }
        ~CairoGlyphFace() override
        {
            if (m_face)
                cairo_font_face_destroy(m_face);
        }
        cairo_font_face_t* cairoFontFace() const override { return m_face; }

    private:
        cairo_font_face_t* m_face = nullptr;
    };

}

std::shared_ptr<gfx::GlyphFace const> FontFace::glyphFace() const
{
    // A failed open is kept too: later calls get the same object, with its null Cairo face, and
    // the file is not tried again.
    std::call_once(m_glyphFaceOnce, [&] { m_glyphFace = std::make_shared<CairoGlyphFace>(m_path, m_faceIndex); });
    return m_glyphFace;
}

// Looks the space up in the glyph sets of the layout tables instead of shaping samples, once per
// face.
bool FontFace::shapesSpaceAlone() const
{
    std::call_once(m_spaceOnce, [&] {
        hb_face_t* face = hb_font_get_face(m_hbFont);
        hb_codepoint_t space = 0;
        if (!hb_font_get_nominal_glyph(m_hbFont, U' ', &space)) {
            m_spaceAlone = true;
            return;
        }
        // A legacy kern table without GPOS is applied by HarfBuzz and may pair the space.
        hb_blob_t* kern = hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n'));
        // Such a table settles the answer without a search of its pairs, so a face can get false
        // although none of its pairs has a space.
        bool legacyKern = hb_blob_get_length(kern) > 0 && !hb_ot_layout_has_positioning(face);
        hb_blob_destroy(kern);
        bool alone = !legacyKern;
        hb_set_t* sets[4] = { hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create() };
        for (hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
            unsigned count = hb_ot_layout_table_get_lookup_count(face, table);
            for (unsigned i = 0; i < count && alone; ++i) {
                for (auto* set : sets)
                    hb_set_clear(set);
                // The four sets receive the glyphs a lookup matches before, at and after its
                // position, and those it produces. A space in one of them is enough for false,
                // whichever feature the lookup belongs to.
                hb_ot_layout_lookup_collect_glyphs(face, table, i, sets[0], sets[1], sets[2], sets[3]);
                for (auto* set : sets)
                    alone = alone && !hb_set_has(set, space);
            }
        }
        for (auto* set : sets)
            hb_set_destroy(set);
        m_spaceAlone = alone;
    });
    return m_spaceAlone;
}

std::uint32_t FontFace::glyph(char32_t codePoint) const
{
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(m_hbFont, codePoint, &glyph))
        return 0;
    return glyph;
}

std::array<std::uint32_t, FontFace::coveredBelow> const& FontFace::nominalGlyphs() const
{
    std::call_once(m_nominalOnce, [&] {
        // The table has to be filled from the parent. The child's callback calls nominalGlyphs()
        // itself, and entering call_once again on the same flag from inside it would deadlock.
        hb_font_t* cmap = hb_font_get_parent(m_hbFont);
        for (char32_t c = 0; c < coveredBelow; ++c) {
            hb_codepoint_t glyph = 0;
            // Each entry is written, missing ones as noGlyph, because the array has no initialiser
            // and would otherwise hold arbitrary values.
            m_nominal[c] = hb_font_get_nominal_glyph(cmap, c, &glyph) ? glyph : noGlyph;
        }
    });
    return m_nominal;
}

bool FontFace::hasGlyph(char32_t codePoint) const
{
    if (codePoint >= coveredBelow)
        return glyph(codePoint) != 0;
    std::uint32_t found = nominalGlyphs()[codePoint];
    // A character the cmap maps to glyph 0 counts as missing, just like one it does not map.
    return found != noGlyph && found != 0;
}

bool FontFace::hasGlyphsForAll(std::u16string_view text) const
{
    // UTF-16 units are tested without decoding. Surrogates start at 0xD800, well above 0x530, so
    // text with a surrogate pair gives false even if the face has the character. Empty text gives
    // true.
    auto const& table = nominalGlyphs();
    return std::all_of(
        text.begin(), text.end(), [&](char16_t c) { return c < coveredBelow && table[c] != noGlyph && table[c] != 0; });
}

std::int32_t FontFace::advance(std::uint32_t glyph) const { return hb_font_get_glyph_h_advance(m_hbFont, glyph); }

}
