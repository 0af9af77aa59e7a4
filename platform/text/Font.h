#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class FontFace;
class Font;

// One glyph of a shaped run. Cluster is the index, in UTF-16 units of the
// whole text given, of the first unit of the characters the glyph stands for.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;
    double xAdvance = 0; // points
    double yAdvance = 0;
    double xOffset = 0;
    double yOffset = 0;
};

// Glyphs of one font for the text units [location, location + length).
struct ShapedRun {
    std::shared_ptr<Font const> font;
    std::size_t location = 0;
    std::size_t length = 0;
    std::vector<ShapedGlyph> glyphs;
    double width() const;
};

// The reader's system text size, which sizes the dynamic text styles.
enum class ContentSizeCategory { ExtraSmall, Small, Medium, Large, ExtraLarge, ExtraExtraLarge, ExtraExtraExtraLarge };
// The dynamic text styles the app asks for.
enum class TextStyle { Body };

// The category in effect (Large until the application says otherwise).
ContentSizeCategory preferredContentSizeCategory();
void setPreferredContentSizeCategory(ContentSizeCategory);
// The system font's point size for a style in a category: Body is 14, 15,
// 16, 17, 19, 21, 23 from ExtraSmall to ExtraExtraExtraLarge.
double preferredPointSize(TextStyle, ContentSizeCategory);

// The language Han characters are shown in, which picks the face of their
// runs: Japanese beside kana, Korean beside hangul, else Chinese.
enum class HanLanguage : std::uint8_t { FromText, Japanese, Korean, Chinese };
HanLanguage hanLanguageOf(std::u16string_view text);

struct ShapingOptions {
    // The ligature attribute: 0 only required ligatures, 1 standard (default), 2 all.
    int ligatures = 1;
    bool kerning = true;
    bool rightToLeft = false; // the run's direction; glyphs still come left to right
    std::uint32_t script = 0; // a HarfBuzz script tag, 0 to guess it from the text
    HanLanguage han = HanLanguage::FromText; // FromText: from the text shaped
    // Each space ends the context its neighbours' scripts and faces are
    // chosen in: words shaped together, a space between each, come out as
    // each does alone.
    bool spaceSeparatesWords = false;
    // A word of a paragraph that mixes Latin, Greek or Cyrillic: itemised by
    // script like any other text, and the shared characters (quotes,
    // brackets, punctuation) before its first letter, and from trailingFrom
    // (a unit of the text shaped) after its last, take the scripts of the
    // paragraph's runs there (ICU script codes; 0, Common: as the word
    // alone resolves them).
    bool itemisesByScript = false;
    int leadingScript = 0;
    int trailingScript = 0;
    std::size_t trailingFrom = 0;
};

// A face at a point size. Immutable; equal when name and size are. Metrics are
// the face's font-unit values scaled linearly by size / units per em, with no
// hinting, so fractional sizes (10.625, 25.5) give exact, rasteriser-free numbers.
class Font : public std::enable_shared_from_this<Font> {
public:
    static constexpr unsigned TraitItalic = 1u << 0;
    static constexpr unsigned TraitBold = 1u << 1;

    // The font of a PostScript name at a size, or null for a name no face
    // answers (see FontRegistry for the order in which faces are found).
    static std::shared_ptr<Font> named(std::string_view postScriptName, double pointSize);
    static std::shared_ptr<Font> systemFont(double pointSize);
    static std::shared_ptr<Font> boldSystemFont(double pointSize);
    static std::shared_ptr<Font> italicSystemFont(double pointSize);
    // The system font at the style's size for the current category.
    static std::shared_ptr<Font> preferredFontForTextStyle(TextStyle);

    Font(std::shared_ptr<FontFace const> face, std::string fontName, std::string familyName, double pointSize);

    std::shared_ptr<Font> fontWithSize(double pointSize) const;

    std::string const& fontName() const { return m_fontName; }
    std::string const& familyName() const { return m_familyName; }
    double pointSize() const { return m_pointSize; }
    unsigned symbolicTraits() const { return m_traits; }
    bool isItalic() const { return m_traits & TraitItalic; }
    bool isBold() const { return m_traits & TraitBold; }

    double ascender() const; // > 0
    double descender() const; // < 0, as the platform reports it
    double leading() const; // the line gap
    double lineHeight() const; // ascender - descender + leading
    double capHeight() const;
    double xHeight() const;
    double underlinePosition() const; // < 0: below the baseline
    double underlineThickness() const;
    double superscriptOffset() const; // baseline raise for superscript 1
    double subscriptOffset() const; // baseline drop for superscript -1
    double unitsToPoints(double fontUnits) const;

    std::uint32_t glyph(char32_t codePoint) const;
    bool hasGlyph(char32_t codePoint) const;
    double advance(std::uint32_t glyph) const; // points

    // Shapes text[location, location + length) with this font alone (the rest
    // of text is context); characters it lacks become glyph 0, and control
    // characters (newlines, tabs, U+2028, U+2029) glyph 0 with no advance.
    // Out-of-range positions are clamped to the text.
    ShapedRun shape(std::u16string_view text, std::size_t location, std::size_t length, ShapingOptions = {}) const;
    ShapedRun shape(std::u16string_view text, ShapingOptions options = {}) const
    {
        return shape(text, 0, text.size(), options);
    }
    // As shape(), split into runs by script and font: a run of a script this
    // font lacks takes the one face fontconfig prefers for that script's
    // language (emoji the colour emoji face), characters that face lacks too
    // a fallback face of their own, all at this size. Runs come in logical
    // order, each shaped in the given direction.
    std::vector<ShapedRun> shapeWithFallback(
        std::u16string_view text, std::size_t location, std::size_t length, ShapingOptions = {}) const;
    std::vector<ShapedRun> shapeWithFallback(std::u16string_view text, ShapingOptions options = {}) const
    {
        return shapeWithFallback(text, 0, text.size(), options);
    }
    // The glyphs shapeWithFallback gives the whole text when it needs neither
    // another face nor runs by script (its one run), into glyphs, which keeps
    // its room from call to call; answers false, shaping nothing, otherwise.
    bool shapeInOwnFace(std::u16string_view text, ShapingOptions options, std::vector<ShapedGlyph>& glyphs) const;
    // This font when it has the character, else the fallback at this size.
    std::shared_ptr<Font const> fontForCharacter(char32_t codePoint) const;

    FontFace const& face() const { return *m_face; }
    std::shared_ptr<FontFace const> const& faceHandle() const { return m_face; }

    bool operator==(Font const& other) const
    {
        return m_fontName == other.m_fontName && m_pointSize == other.m_pointSize;
    }

private:
    void shapeInto(std::u16string_view text, std::size_t location, std::size_t length, ShapingOptions options,
        std::vector<ShapedGlyph>& glyphs) const;
    // This font as a shared pointer, or a copy when it was not made in one.
    std::shared_ptr<Font const> self() const;

    std::shared_ptr<FontFace const> m_face;
    std::string m_fontName;
    std::string m_familyName;
    double m_pointSize;
    double m_scale;
    unsigned m_traits;
};

// Equality of possibly-null fonts, as attribute comparison needs it.
bool fontsEqual(std::shared_ptr<Font const> const&, std::shared_ptr<Font const> const&);

}
