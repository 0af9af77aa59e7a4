#include "platform/text/Font.h"

#include "platform/text/FontFace.h"
#include "platform/text/FontRegistry.h"

#include <harfbuzz/hb.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

namespace text {

namespace {

    // Traits of a mapped name come from its style words, as a real face of that
    // name would carry them in its own tables.
    unsigned traitsFromName(std::string_view name)
    {
        auto dash = name.rfind('-');
        std::string_view style = dash == std::string_view::npos ? std::string_view {} : name.substr(dash + 1);
        unsigned traits = 0;
        if (style.find("Ital") != std::string_view::npos || style.find("Oblique") != std::string_view::npos)
            traits |= Font::TraitItalic;
        if (style.find("Bold") != std::string_view::npos || style.find("Black") != std::string_view::npos
            || style.find("Heavy") != std::string_view::npos)
            traits |= Font::TraitBold;
        return traits;
    }

    bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
    bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

    // Characters that take the font of the character before them rather than a
    // face of their own: marks, joiners, variation selectors, and controls.
    bool followsPrevious(char32_t c)
    {
        return (c >= 0x0300 && c <= 0x036F) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)
            || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
    }

    bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

    // Latin, Greek and Cyrillic alone (most text) have no script runs to
    // find: a face per character, compared by address.
    bool isPlainEuropean(std::u16string_view text, ShapingOptions const& options)
    {
        return !options.itemisesByScript && std::all_of(text.begin(), text.end(), [](char16_t c) {
            return c < 0x0300 || (c >= 0x0370 && c < 0x0530);
        });
    }

}

namespace {
    std::atomic<ContentSizeCategory> currentCategory { ContentSizeCategory::Large };
}

ContentSizeCategory preferredContentSizeCategory() { return currentCategory.load(); }
void setPreferredContentSizeCategory(ContentSizeCategory category) { currentCategory.store(category); }

double preferredPointSize(TextStyle, ContentSizeCategory category)
{
    switch (category) {
    case ContentSizeCategory::ExtraSmall:
        return 14;
    case ContentSizeCategory::Small:
        return 15;
    case ContentSizeCategory::Medium:
        return 16;
    case ContentSizeCategory::Large:
        return 17;
    case ContentSizeCategory::ExtraLarge:
        return 19;
    case ContentSizeCategory::ExtraExtraLarge:
        return 21;
    case ContentSizeCategory::ExtraExtraExtraLarge:
        return 23;
    }
    return 17;
}

std::shared_ptr<Font> Font::preferredFontForTextStyle(TextStyle style)
{
    return systemFont(preferredPointSize(style, preferredContentSizeCategory()));
}

std::shared_ptr<Font const> Font::self() const
{
    if (auto same = weak_from_this().lock())
        return same;
    return std::make_shared<Font>(*this);
}

double ShapedRun::width() const
{
    double total = 0;
    for (auto const& g : glyphs)
        total += g.xAdvance;
    return total;
}

Font::Font(std::shared_ptr<FontFace const> face, std::string fontName, std::string familyName, double pointSize)
    : m_face(std::move(face))
    , m_fontName(std::move(fontName))
    , m_familyName(std::move(familyName))
    , m_pointSize(pointSize > 0 ? pointSize : 0)
    , m_scale(m_pointSize / m_face->metrics().unitsPerEm)
{
    if (m_fontName == m_face->postScriptName())
        m_traits = (m_face->isItalic() ? TraitItalic : 0u) | (m_face->isBold() ? TraitBold : 0u);
    else
        m_traits = traitsFromName(m_fontName);
}

std::shared_ptr<Font> Font::named(std::string_view postScriptName, double pointSize)
{
    return FontRegistry::shared().font(postScriptName, pointSize);
}

std::shared_ptr<Font> Font::systemFont(double pointSize)
{
    return FontRegistry::shared().systemFont(SystemFontStyle::Regular, pointSize);
}
std::shared_ptr<Font> Font::boldSystemFont(double pointSize)
{
    return FontRegistry::shared().systemFont(SystemFontStyle::Bold, pointSize);
}
std::shared_ptr<Font> Font::italicSystemFont(double pointSize)
{
    return FontRegistry::shared().systemFont(SystemFontStyle::Italic, pointSize);
}

std::shared_ptr<Font> Font::fontWithSize(double pointSize) const
{
    if (pointSize == m_pointSize)
        if (auto same = weak_from_this().lock())
            return std::const_pointer_cast<Font>(same);
    // The registry's cached font when the name still answers this face.
    if (auto cached = FontRegistry::shared().font(m_fontName, pointSize); cached && cached->m_face == m_face)
        return cached;
    return std::make_shared<Font>(m_face, m_fontName, m_familyName, pointSize);
}

double Font::unitsToPoints(double fontUnits) const { return fontUnits * m_scale; }
double Font::ascender() const { return unitsToPoints(m_face->metrics().ascender); }
double Font::descender() const { return unitsToPoints(m_face->metrics().descender); }
double Font::leading() const { return unitsToPoints(m_face->metrics().lineGap); }
double Font::lineHeight() const
{
    auto const& m = m_face->metrics();
    return unitsToPoints(m.ascender - m.descender + m.lineGap);
}
double Font::capHeight() const { return unitsToPoints(m_face->metrics().capHeight); }
double Font::xHeight() const { return unitsToPoints(m_face->metrics().xHeight); }
double Font::underlinePosition() const { return unitsToPoints(m_face->metrics().underlinePosition); }
double Font::underlineThickness() const { return unitsToPoints(m_face->metrics().underlineThickness); }
double Font::superscriptOffset() const { return unitsToPoints(m_face->metrics().superscriptYOffset); }
double Font::subscriptOffset() const { return unitsToPoints(m_face->metrics().subscriptYOffset); }

std::uint32_t Font::glyph(char32_t codePoint) const { return m_face->glyph(codePoint); }
bool Font::hasGlyph(char32_t codePoint) const { return m_face->hasGlyph(codePoint); }
double Font::advance(std::uint32_t glyph) const { return unitsToPoints(m_face->advance(glyph)); }

ShapedRun Font::shape(std::u16string_view text, std::size_t location, std::size_t length, ShapingOptions options) const
{
    location = std::min(location, text.size());
    length = std::min(length, text.size() - location);
    ShapedRun run;
    run.font = self();
    run.location = location;
    run.length = length;
    if (length > 0)
        shapeInto(text, location, length, options, run.glyphs);
    return run;
}

void Font::shapeInto(std::u16string_view text, std::size_t location, std::size_t length, ShapingOptions options,
    std::vector<ShapedGlyph>& glyphs) const
{
    // One buffer per thread, emptied for each run: text is shaped word by word.
    struct Buffer {
        hb_buffer_t* buffer = hb_buffer_create();
        ~Buffer() { hb_buffer_destroy(buffer); }
    };
    thread_local Buffer reused;
    hb_buffer_t* buffer = reused.buffer;
    hb_buffer_clear_contents(buffer);
    // Joiners and other invisible controls leave no glyph, as Pango shows them.
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    hb_buffer_add_utf16(buffer, reinterpret_cast<std::uint16_t const*>(text.data()), static_cast<int>(text.size()),
        static_cast<unsigned>(location), static_cast<int>(length));
    if (options.script)
        hb_buffer_set_script(buffer, hb_script_t(options.script));
    hb_buffer_set_direction(buffer, options.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);

    std::vector<hb_feature_t> features;
    auto feature = [&](char const* tag, unsigned value) {
        features.push_back({ hb_tag_from_string(tag, -1), value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END });
    };
    if (!options.kerning)
        feature("kern", 0);
    if (options.ligatures == 0) {
        feature("liga", 0);
        feature("clig", 0);
    } else if (options.ligatures >= 2) {
        feature("dlig", 1);
    }
    hb_shape(m_face->harfBuzzFont(), buffer, features.data(), static_cast<unsigned>(features.size()));

    unsigned count = 0;
    hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(buffer, &count);
    glyphs.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph& g = glyphs[i];
        g.glyph = infos[i].codepoint;
        g.cluster = infos[i].cluster;
        // Line and paragraph ends, tabs and other controls take no width here;
        // the typesetter gives tabs theirs.
        if (g.cluster < text.size() && isControl(text[g.cluster])) {
            g = { 0, g.cluster };
            continue;
        }
        g.xAdvance = unitsToPoints(positions[i].x_advance);
        g.yAdvance = unitsToPoints(positions[i].y_advance);
        g.xOffset = unitsToPoints(positions[i].x_offset);
        g.yOffset = unitsToPoints(positions[i].y_offset);
    }
    hb_buffer_clear_contents(buffer);
}

bool Font::shapeInOwnFace(std::u16string_view text, ShapingOptions options, std::vector<ShapedGlyph>& glyphs) const
{
    // As shapeWithFallback decides its one run in this face.
    if (text.empty() || !isPlainEuropean(text, options) || !m_face->hasGlyphsForAll(text))
        return false;
    shapeInto(text, 0, text.size(), options, glyphs);
    return true;
}

std::shared_ptr<Font const> Font::fontForCharacter(char32_t codePoint) const
{
    auto face = FontRegistry::shared().fallbackFace(codePoint, m_face);
    if (face == m_face)
        return self();
    return FontRegistry::shared().fontForFace(face, m_pointSize);
}

namespace {

    char32_t codePointAt(std::u16string_view text, std::size_t i, std::size_t end, std::size_t& units)
    {
        units = 1;
        if (isHighSurrogate(text[i]) && i + 1 < end && isLowSurrogate(text[i + 1])) {
            units = 2;
            return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        }
        return text[i];
    }

    // Characters that keep an emoji sequence together: variation selector 16,
    // the joiner, skin tones, tags and the keycap.
    bool continuesEmoji(char32_t c)
    {
        return c == 0xFE0F || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F)
            || c == 0x20E3;
    }

    // The language fontconfig is asked in for a script's runs; none for the
    // scripts the face of the text itself or the fallback list serve.
    char const* languageOfScript(UScriptCode script, HanLanguage han)
    {
        switch (script) {
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_KATAKANA_OR_HIRAGANA:
        case USCRIPT_BOPOMOFO:
            return han == HanLanguage::Japanese ? "ja" : han == HanLanguage::Korean ? "ko" : "zh-cn";
        case USCRIPT_HANGUL:
            return "ko";
        case USCRIPT_HEBREW:
            return "he";
        case USCRIPT_ARABIC:
            return "ar";
        case USCRIPT_THAI:
            return "th";
        case USCRIPT_DEVANAGARI:
            return "hi";
        case USCRIPT_BENGALI:
            return "bn";
        case USCRIPT_TAMIL:
            return "ta";
        case USCRIPT_SINHALA:
            return "si";
        case USCRIPT_GUJARATI:
            return "gu";
        case USCRIPT_GURMUKHI:
            return "pa";
        case USCRIPT_KANNADA:
            return "kn";
        case USCRIPT_MALAYALAM:
            return "ml";
        case USCRIPT_TELUGU:
            return "te";
        case USCRIPT_ORIYA:
            return "or";
        case USCRIPT_KHMER:
            return "km";
        case USCRIPT_LAO:
            return "lo";
        case USCRIPT_MYANMAR:
            return "my";
        case USCRIPT_ARMENIAN:
            return "hy";
        case USCRIPT_GEORGIAN:
            return "ka";
        case USCRIPT_ETHIOPIC:
            return "am";
        default:
            return nullptr;
        }
    }

    bool isCJK(UScriptCode s)
    {
        return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || s == USCRIPT_KATAKANA_OR_HIRAGANA
            || s == USCRIPT_BOPOMOFO;
    }

    // The script a run is itemised by: Chinese and Japanese text is one.
    UScriptCode runScript(UScriptCode s) { return isCJK(s) ? USCRIPT_HAN : s; }

    bool hasScript(UChar32 c, UScriptCode script) { return uscript_hasScript(c, script); }

    constexpr UScriptCode emojiScript = USCRIPT_SYMBOLS_EMOJI;

    struct CodePoint {
        std::size_t at;
        std::size_t units;
        char32_t c;
        UScriptCode script;
    };

    // Each code point's script, with shared characters (spaces, digits,
    // punctuation, marks) resolved to the text around them: the script of
    // the character before when it is one they are used with, else the
    // one after, so 「 before Japanese goes with the Japanese. Emoji
    // sequences are a script of their own.
    void resolveScripts(std::u16string_view text, std::size_t location, std::size_t end, ShapingOptions const& options,
        std::vector<CodePoint>& out)
    {
        bool apart = options.spaceSeparatesWords;
        out.clear();
        bool inEmoji = false;
        for (std::size_t i = location; i < end;) {
            std::size_t units = 1;
            char32_t c = codePointAt(text, i, end, units);
            std::size_t nextUnits = 0;
            char32_t next = i + units < end ? codePointAt(text, i + units, end, nextUnits) : 0;
            if (c < 0x80) {
                // Most text: no look-ups. Only a keycap makes an ASCII character an emoji.
                bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
                bool keycap
                    = (next == 0xFE0F || next == 0x20E3) && ((c >= U'0' && c <= U'9') || c == U'#' || c == U'*');
                out.push_back({ i, units, c, keycap ? emojiScript : letter ? USCRIPT_LATIN : USCRIPT_COMMON });
                inEmoji = keycap;
                i += units;
                continue;
            }
            UErrorCode status = U_ZERO_ERROR;
            UScriptCode script = uscript_getScript(UChar32(c), &status);
            if (U_FAILURE(status))
                script = USCRIPT_COMMON;
            // A base that is text by default (✌ ☝ 🏌) is emoji with a skin tone after it.
            bool emoji = u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION)
                || u_hasBinaryProperty(UChar32(c), UCHAR_REGIONAL_INDICATOR)
                || (u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI) && (next == 0xFE0F || next == 0x20E3))
                || (u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER_BASE) && next >= 0x1F3FB && next <= 0x1F3FF);
            if (inEmoji
                && (continuesEmoji(c)
                    || (out.back().c == 0x200D && u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC))))
                emoji = true;
            inEmoji = emoji;
            out.push_back({ i, units, c, emoji ? emojiScript : runScript(script) });
            i += units;
        }
        // The strong script after each code point, from the end.
        thread_local std::vector<UScriptCode> after;
        after.assign(out.size() + 1, USCRIPT_COMMON);
        for (std::size_t k = out.size(); k-- > 0;) {
            UScriptCode s = out[k].script;
            if (apart && out[k].c == U' ')
                after[k] = USCRIPT_COMMON;
            else
                after[k] = (s == USCRIPT_COMMON || s == USCRIPT_INHERITED) ? after[k + 1] : s;
        }
        // Shared characters at the start go with the script of the text before
        // it, as when the paragraph is itemised whole.
        UScriptCode before = USCRIPT_COMMON;
        for (std::size_t k = location; k-- > 0 && location - k <= 32 && !apart;) {
            if (isControl(text[k]) || (text[k] >= 0xD800 && text[k] <= 0xDFFF))
                break;
            UErrorCode status = U_ZERO_ERROR;
            UScriptCode script = uscript_getScript(UChar32(text[k]), &status);
            if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
                before = runScript(script);
                break;
            }
        }
        for (std::size_t k = 0; k < out.size(); ++k) {
            auto& cp = out[k];
            if (cp.script == USCRIPT_INHERITED) {
                cp.script = before != USCRIPT_COMMON ? before : after[k + 1];
            } else if (cp.script == USCRIPT_COMMON) {
                UScriptCode next = after[k + 1];
                UErrorCode status = U_ZERO_ERROR;
                UScriptCode extensions[8];
                int count = cp.c < 0x80 ? 0 : uscript_getScriptExtensions(UChar32(cp.c), extensions, 8, &status);
                bool shared = U_SUCCESS(status) && count > 0 && !(count == 1 && extensions[0] == USCRIPT_COMMON);
                auto usedWith = [&](UScriptCode s) {
                    if (s == USCRIPT_COMMON)
                        return false;
                    if (s == USCRIPT_HAN)
                        return hasScript(UChar32(cp.c), USCRIPT_HAN) || hasScript(UChar32(cp.c), USCRIPT_HIRAGANA)
                            || hasScript(UChar32(cp.c), USCRIPT_KATAKANA);
                    return hasScript(UChar32(cp.c), s);
                };
                bool cjk = shared && std::any_of(extensions, extensions + std::min(count, 8), [](UScriptCode s) {
                    return s == USCRIPT_HAN;
                });
                if (!shared)
                    cp.script = before != USCRIPT_COMMON ? before : next;
                else if (usedWith(before))
                    cp.script = before;
                else if (usedWith(next))
                    cp.script = next;
                else if (cjk)
                    cp.script = USCRIPT_HAN; // 、。「」 beside Latin: the CJK face, never another script's
                else
                    cp.script = before != USCRIPT_COMMON ? before : next;
                // Digits, "#" and "*" beside an emoji are text: only a keycap is emoji.
                if (cp.script == emojiScript && !continuesEmoji(cp.c))
                    cp.script = USCRIPT_COMMON;
                if (apart && cp.c == U' ')
                    before = USCRIPT_COMMON;
            } else if (cp.script != emojiScript) {
                before = cp.script;
            }
        }
        if (options.leadingScript == USCRIPT_COMMON && options.trailingScript == USCRIPT_COMMON)
            return;
        // The paragraph's runs decide the shared characters at the word's ends.
        auto shared = [&](CodePoint const& cp) {
            if (cp.c < 0x80)
                return !((cp.c >= U'a' && cp.c <= U'z') || (cp.c >= U'A' && cp.c <= U'Z'));
            UErrorCode status = U_ZERO_ERROR;
            UScriptCode script = uscript_getScript(UChar32(cp.c), &status);
            return U_FAILURE(status) || script == USCRIPT_COMMON;
        };
        std::size_t k = 0;
        if (options.leadingScript != USCRIPT_COMMON)
            for (; k < out.size() && shared(out[k]); ++k)
                out[k].script = UScriptCode(options.leadingScript);
        if (options.trailingScript != USCRIPT_COMMON)
            for (std::size_t t = out.size(); t-- > k && shared(out[t]);)
                if (out[t].at >= location + options.trailingFrom)
                    out[t].script = UScriptCode(options.trailingScript);
    }

}

std::vector<ShapedRun> Font::shapeWithFallback(
    std::u16string_view text, std::size_t location, std::size_t length, ShapingOptions options) const
{
    location = std::min(location, text.size());
    length = std::min(length, text.size() - location);
    std::size_t end = location + length;

    // Itemise by script and face: a character takes this face when it has
    // the glyph, else its script's face, else a fallback of its own; runs of
    // one face and script are shaped together, with the whole text as context.
    struct Item {
        std::size_t start;
        std::shared_ptr<FontFace const> face;
        UScriptCode script;
    };
    std::vector<Item> items;
    auto& registry = FontRegistry::shared();
    bool plain = isPlainEuropean(text.substr(location, length), options);
    if (plain && length > 0 && m_face->hasGlyphsForAll(text.substr(location, length))) {
        // This face for all of it (every word of most text).
        items.push_back({ location, m_face, USCRIPT_COMMON });
    } else if (plain) {
        FontFace const* last = nullptr;
        for (std::size_t i = location; i < end; ++i) {
            char32_t c = text[i];
            FontFace const* face = m_face.get();
            if (last && isControl(c))
                face = last;
            else if (!isControl(c) && !m_face->hasGlyph(c))
                face = registry.fallbackFace(c, m_face).get();
            if (face != last)
                items.push_back(
                    { i, face == m_face.get() ? m_face : registry.fallbackFace(c, m_face), USCRIPT_COMMON });
            last = face;
        }
    }
    thread_local std::vector<CodePoint> points;
    points.clear();
    if (!plain)
        resolveScripts(text, location, end, options, points);
    HanLanguage han = options.han;
    if (han == HanLanguage::FromText && !plain)
        han = hanLanguageOf(text.substr(location, length));
    std::shared_ptr<FontFace const> previous;
    UScriptCode previousScript = USCRIPT_COMMON;
    std::shared_ptr<FontFace const> scriptFace;
    UScriptCode scriptFaceOf = USCRIPT_INVALID_CODE;
    // Whether the spaces at points[k] stay in the face before them, as Pango's
    // items keep them: unless what follows in the same script's run takes
    // this font's own face (a number after a word of a fallback script).
    auto keepsFaceBefore = [&](std::size_t k, std::shared_ptr<FontFace const> const& before) {
        std::size_t n = k;
        auto isSpaceAt = [&](std::size_t i) {
            char32_t d = points[i].c;
            return d == U' ' || (d > 0x7F && d != 0x1680 && u_charType(UChar32(d)) == U_SPACE_SEPARATOR);
        };
        while (n < points.size() && isSpaceAt(n))
            ++n;
        if (n == points.size() || isControl(points[n].c) || points[n].script != points[k].script)
            return true;
        if (options.spaceSeparatesWords && points[k].c == U' ')
            return true;
        return before == m_face || !m_face->hasGlyph(points[n].c);
    };
    // The first point of spaces waiting for the face after them; a plain index
    // (not an optional, which GCC 12 at -O1 and up takes for uninitialised here).
    constexpr std::size_t noSpaces = std::numeric_limits<std::size_t>::max();
    std::size_t leadingSpaces = noSpaces;
    for (std::size_t k = 0; k < points.size(); ++k) {
        auto const& cp = points[k];
        char32_t c = cp.c;
        if (cp.script != scriptFaceOf) {
            scriptFaceOf = cp.script;
            scriptFace = nullptr;
            if (cp.script == emojiScript)
                scriptFace = registry.runFace("und-zsye", true);
            else if (char const* language = languageOfScript(cp.script, han))
                scriptFace = registry.runFace(language, false);
        }
        std::shared_ptr<FontFace const> face;
        // A space keeps the face of the character before it in its script's
        // run (as Pango itemises): choosing a face for a space alone is never
        // right. Spaces that begin the text take the face after them.
        bool space = c == U' ' || (c > 0x7F && c != 0x1680 && u_charType(UChar32(c)) == U_SPACE_SEPARATOR);
        if (!previous && space && !options.spaceSeparatesWords) {
            if (leadingSpaces == noSpaces)
                leadingSpaces = k;
            continue;
        }
        if (previous && (followsPrevious(c) || isControl(c)))
            face = previous;
        else if (previous && space && cp.script == previousScript && keepsFaceBefore(k, previous))
            face = previous;
        else if (isControl(c) || (c >= 0xD800 && c <= 0xDFFF))
            face = m_face;
        else if (cp.script == emojiScript && scriptFace && scriptFace->hasGlyph(c))
            face = scriptFace; // in colour, even where this face has a plain glyph
        else if (m_face->hasGlyph(c))
            face = m_face;
        else if (scriptFace && scriptFace->hasGlyph(c))
            face = scriptFace;
        else
            face = registry.fallbackFace(c, m_face);
        if (leadingSpaces != noSpaces && points[leadingSpaces].script != cp.script) {
            // Spaces of the script before the text: a run of their own, in this face.
            items.push_back({ points[leadingSpaces].at, m_face, points[leadingSpaces].script });
            leadingSpaces = noSpaces;
        }
        bool newScript = cp.script != previousScript && !items.empty();
        if (items.empty() || items.back().face != face || newScript)
            items.push_back({ leadingSpaces != noSpaces ? points[leadingSpaces].at : cp.at, face, cp.script });
        leadingSpaces = noSpaces;
        previous = face;
        previousScript = cp.script;
        if (options.spaceSeparatesWords && c == U' ')
            previous = nullptr;
    }
    if (leadingSpaces != noSpaces)
        items.push_back({ points[leadingSpaces].at, m_face, points[leadingSpaces].script });

    std::vector<ShapedRun> runs;
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::size_t start = items[k].start;
        std::size_t stop = k + 1 < items.size() ? items[k + 1].start : end;
        std::shared_ptr<Font const> font = items[k].face == m_face
            ? self()
            : std::shared_ptr<Font const>(registry.fontForFace(items[k].face, m_pointSize));
        ShapingOptions itemOptions = options;
        if (!options.script && items[k].script != USCRIPT_COMMON && items[k].script != emojiScript)
            if (char const* name = uscript_getShortName(items[k].script))
                itemOptions.script = hb_script_from_string(name, -1);
        runs.push_back(font->shape(text, start, stop - start, itemOptions));
    }
    return runs;
}

HanLanguage hanLanguageOf(std::u16string_view text)
{
    bool hangul = false;
    for (char16_t c : text) {
        if (c < 0x1100)
            continue;
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
            return HanLanguage::Japanese;
        hangul = hangul || c <= 0x11FF || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F)
            || (c >= 0xAC00 && c <= 0xD7AF);
    }
    return hangul ? HanLanguage::Korean : HanLanguage::Chinese;
}

bool fontsEqual(std::shared_ptr<Font const> const& a, std::shared_ptr<Font const> const& b)
{
    if (a == b)
        return true;
    return a && b && *a == *b;
}

}
