#pragma once

#include "platform/core/Result.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct hb_font_t;

namespace gfx {
class GlyphFace;
}

namespace text {

// One face of a font file, read once and shared by every Font made from it.
// Metrics are in font units (unitsPerEm to the em), from the hhea table as
// the platform reports them; a face is immutable and safe to use from any
// thread once loaded.
class FontFace {
public:
    struct Metrics {
        int unitsPerEm = 1000;
        int ascender = 0; // > 0
        int descender = 0; // < 0
        int lineGap = 0;
        int capHeight = 0;
        int xHeight = 0;
        int underlinePosition = 0; // < 0: below the baseline
        int underlineThickness = 0;
        int superscriptYOffset = 0; // > 0: raise
        int subscriptYOffset = 0; // > 0: lower
    };

    // Every face in the file (one, or several for a collection), or an error
    // with the font manager's codes (see FontRegistry.h).
    static core::Result<std::vector<std::shared_ptr<FontFace>>> load(std::string const& path);

    ~FontFace();
    FontFace(FontFace const&) = delete;
    FontFace& operator=(FontFace const&) = delete;

    std::string const& postScriptName() const { return m_postScriptName; }
    std::string const& familyName() const { return m_familyName; }
    std::string const& styleName() const { return m_styleName; }
    std::string const& path() const { return m_path; }
    int faceIndex() const { return m_faceIndex; }
    Metrics const& metrics() const { return m_metrics; }
    bool isItalic() const { return m_italic; }
    bool isBold() const { return m_bold; }

    // The nominal glyph of a code point, 0 (.notdef) when the face has none.
    std::uint32_t glyph(char32_t codePoint) const;
    bool hasGlyph(char32_t codePoint) const;
    // Whether every unit of the text is a code point below U+0530 with a
    // glyph: a run of Latin, Greek or Cyrillic checked at once.
    bool hasGlyphsForAll(std::u16string_view text) const;
    // Horizontal advance in font units.
    std::int32_t advance(std::uint32_t glyph) const;

    // True when no substitution or positioning of the face involves the
    // space glyph (no kerning pair with a space, no contextual rule across
    // one), so words shaped alone give the glyphs of the whole run.
    bool shapesSpaceAlone() const;

    // HarfBuzz font at a scale of unitsPerEm; immutable.
    hb_font_t* harfBuzzFont() const { return m_hbFont; }
    // The same face for drawing with Cairo, made on first use.
    std::shared_ptr<gfx::GlyphFace const> glyphFace() const;

private:
    FontFace() = default;

    std::string m_postScriptName;
    std::string m_familyName;
    std::string m_styleName;
    std::string m_path;
    int m_faceIndex = 0;
    Metrics m_metrics;
    bool m_italic = false;
    bool m_bold = false;
    // HarfBuzz's font functions, which take code points below coveredBelow
    // from nominalGlyphs().
    struct HarfBuzzFuncs;
    // A font whose parent reads the cmap; its own functions read the table below.
    hb_font_t* m_hbFont = nullptr;
    mutable std::once_flag m_spaceOnce;
    mutable bool m_spaceAlone = false;
    // The nominal glyph of each code point below coveredBelow (noGlyph: none),
    // read from the cmap on first use: most text asks for nothing else. With
    // the cmap asked each time by this face's own calls, the GPL-3 text laid
    // out cold takes 5% more instructions (43.0 M against 40.8 M by callgrind
    // on BenchTextLayout); by HarfBuzz's too, 39.36 M against 37.5 M.
    static constexpr char32_t coveredBelow = 0x530; // Latin, Greek and Cyrillic
    static constexpr std::uint32_t noGlyph = ~std::uint32_t(0);
    mutable std::once_flag m_nominalOnce;
    mutable std::array<std::uint32_t, coveredBelow> m_nominal;
    std::array<std::uint32_t, coveredBelow> const& nominalGlyphs() const;
    mutable std::once_flag m_glyphFaceOnce;
    mutable std::shared_ptr<gfx::GlyphFace const> m_glyphFace;
};

}
