#include "platform/text/Typesetter.h"

#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace text::detail {

namespace {

    bool isParagraphSeparator(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2029'; }

    bool isSpace(char16_t c)
    {
        return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000' || (c >= u'\u2000' && c <= u'\u200B')
            || c == u'\u205F';
    }

    bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

    // Equal texts, by memcmp: char16_t's traits compare a unit at a time.
    bool sameUnits(std::u16string_view a, std::u16string_view b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
    }

    // A word as shaping gives it: glyph indexes relative to glyphs, fonts into fonts.
    struct Word {
        std::vector<std::shared_ptr<Font const>> fonts;
        std::vector<Slot> slots;
        std::vector<GlyphRec> glyphs;
    };
    // What appending reads of a word, cached or not.
    struct WordView {
        std::span<std::shared_ptr<Font const> const> fonts;
        std::span<Slot const> slots;
        std::span<GlyphRec const> glyphs;
    };
    WordView viewOf(Word const& word) { return { word.fonts, word.slots, word.glyphs }; }

    // What shapes a word besides its font and text.
    struct WordShaping {
        int ligatures = 1;
        HanLanguage han = HanLanguage::FromText;
        // In a paragraph that mixes Latin, Greek or Cyrillic: see ShapingOptions.
        bool itemisesByScript = false;
        std::int16_t leadingScript = USCRIPT_COMMON;
        std::int16_t trailingScript = USCRIPT_COMMON;
        std::uint8_t trailingFrom = 0;
        bool operator==(WordShaping const&) const = default;
        // Scripts set at the ends: the word comes out as in its paragraph, not as alone.
        bool fromParagraph() const { return leadingScript != USCRIPT_COMMON || trailingScript != USCRIPT_COMMON; }
        ShapingOptions options() const
        {
            ShapingOptions options;
            options.ligatures = ligatures;
            options.han = han;
            options.itemisesByScript = itemisesByScript;
            options.leadingScript = leadingScript;
            options.trailingScript = trailingScript;
            options.trailingFrom = trailingFrom;
            return options;
        }
    };

    // Pango's paired punctuation, each opening character before its closing one.
    constexpr char32_t pairedCharacters[] = { 0x0028, 0x0029, 0x003c, 0x003e, 0x005b, 0x005d, 0x007b, 0x007d, 0x00ab,
        0x00bb, 0x0f3a, 0x0f3b, 0x0f3c, 0x0f3d, 0x169b, 0x169c, 0x2018, 0x2019, 0x201c, 0x201d, 0x2039, 0x203a, 0x2045,
        0x2046, 0x207d, 0x207e, 0x208d, 0x208e, 0x27e6, 0x27e7, 0x27e8, 0x27e9, 0x27ea, 0x27eb, 0x2983, 0x2984, 0x2985,
        0x2986, 0x2987, 0x2988, 0x2989, 0x298a, 0x298b, 0x298c, 0x298d, 0x298e, 0x298f, 0x2990, 0x2991, 0x2992, 0x2993,
        0x2994, 0x2995, 0x2996, 0x2997, 0x2998, 0x29fc, 0x29fd, 0x2e02, 0x2e03, 0x2e04, 0x2e05, 0x2e09, 0x2e0a, 0x2e0c,
        0x2e0d, 0x2e1c, 0x2e1d, 0x2e20, 0x2e21, 0x2e22, 0x2e23, 0x2e24, 0x2e25, 0x2e26, 0x2e27, 0x2e28, 0x2e29, 0x3008,
        0x3009, 0x300a, 0x300b, 0x300c, 0x300d, 0x300e, 0x300f, 0x3010, 0x3011, 0x3014, 0x3015, 0x3016, 0x3017, 0x3018,
        0x3019, 0x301a, 0x301b, 0xfe59, 0xfe5a, 0xfe5b, 0xfe5c, 0xfe5d, 0xfe5e, 0xff08, 0xff09, 0xff3b, 0xff3d, 0xff5b,
        0xff5d, 0xff5f, 0xff60, 0xff62, 0xff63 };

    // Where c stands among the paired characters (even: opening), or -1.
    int pairIndex(char32_t c)
    {
        auto found = std::lower_bound(std::begin(pairedCharacters), std::end(pairedCharacters), c);
        return found != std::end(pairedCharacters) && *found == c ? int(found - std::begin(pairedCharacters)) : -1;
    }

    // Whether letters of two of Latin, Greek and Cyrillic stand in the text.
    bool mixesEuropeanScripts(std::u16string_view text)
    {
        bool latin = false, greek = false, cyrillic = false;
        for (char16_t c : text) {
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                || (c >= 0xC0 && c < 0x250 && c != 0xD7 && c != 0xF7))
                latin = true;
            else if ((c >= 0x370 && c < 0x400) || (c >= 0x1F00 && c < 0x2000))
                greek = greek || u_isalpha(c);
            else if (c >= 0x400 && c < 0x530)
                cyrillic = true;
        }
        return int(latin) + int(greek) + int(cyrillic) >= 2;
    }

    // The script of the run each unit falls in as Pango itemises the text: a
    // shared character takes the script of the run around it, a closing one
    // of a pair its opening partner's.
    void pangoRunScripts(std::u16string_view text, std::vector<std::int16_t>& out)
    {
        out.assign(text.size(), std::int16_t(USCRIPT_COMMON));
        struct Paren {
            int pair;
            UScriptCode script;
        };
        thread_local std::vector<Paren> parens;
        parens.clear();
        constexpr std::size_t maxParens = 128; // as deep as Pango's stack; emptied past it
        auto real = [](UScriptCode s) { return s != USCRIPT_COMMON && s != USCRIPT_INHERITED; };
        UScriptCode current = USCRIPT_COMMON;
        std::ptrdiff_t startParen = -1; // the last entry whose script is known
        std::size_t runStart = 0;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t units = 1;
            char32_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                units = 2;
            }
            UErrorCode status = U_ZERO_ERROR;
            UScriptCode script = uscript_getScript(UChar32(c), &status);
            if (U_FAILURE(status))
                script = USCRIPT_COMMON;
            int pair = script == USCRIPT_COMMON ? pairIndex(c) : -1;
            if (pair >= 0 && pair % 2 == 0) {
                if (parens.size() >= maxParens) {
                    parens.clear();
                    startParen = -1;
                }
                parens.push_back({ pair, current });
            } else if (pair >= 0 && !parens.empty()) {
                while (!parens.empty() && parens.back().pair != pair - 1)
                    parens.pop_back();
                startParen = std::min(startParen, std::ptrdiff_t(parens.size()) - 1);
                if (!parens.empty())
                    script = parens.back().script;
            }
            if (!real(current) || !real(script) || current == script) {
                if (!real(current) && real(script)) {
                    current = script;
                    while (startParen + 1 < std::ptrdiff_t(parens.size()))
                        parens[std::size_t(++startParen)].script = current;
                }
                if (pair >= 0 && pair % 2 == 1 && !parens.empty()) {
                    parens.pop_back();
                    startParen = std::min(startParen, std::ptrdiff_t(parens.size()) - 1);
                }
                i += units;
                continue;
            }
            // A new run from here: this character is read again as its first.
            std::fill(out.begin() + std::ptrdiff_t(runStart), out.begin() + std::ptrdiff_t(i), std::int16_t(current));
            runStart = i;
            current = USCRIPT_COMMON;
            startParen = std::ptrdiff_t(parens.size()) - 1;
        }
        std::fill(out.begin() + std::ptrdiff_t(runStart), out.end(), std::int16_t(current));
    }

    // The scripts a word's shared characters at its ends take from the runs
    // of its paragraph where they differ from what the word alone resolves.
    void setScriptsOfEnds(WordShaping& shaping, std::u16string_view word, std::span<std::int16_t const> scripts)
    {
        auto letter = [&](std::size_t u) {
            char32_t c = word[u];
            if (c < 0x80)
                return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
            if (c >= 0xD800 && c <= 0xDFFF)
                return false;
            UErrorCode status = U_ZERO_ERROR;
            UScriptCode script = uscript_getScript(UChar32(c), &status);
            return U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED;
        };
        std::size_t first = 0;
        while (first < word.size() && !letter(first))
            ++first;
        if (first == word.size()) {
            // Shared characters alone take their run's script.
            if (scripts[0] != USCRIPT_COMMON)
                shaping.leadingScript = scripts[0];
            return;
        }
        if (first > 0 && scripts[0] != scripts[first])
            shaping.leadingScript = scripts[0];
        std::size_t last = word.size() - 1;
        while (!letter(last))
            --last;
        for (std::size_t u = last + 1; u < word.size() && u <= 0xFF; ++u)
            if (scripts[u] != scripts[last]) {
                shaping.trailingScript = scripts[u];
                shaping.trailingFrom = std::uint8_t(u);
                break;
            }
    }

    // A letter of a script that spaces its words, where a word too wide for
    // its line may break with a hyphen.
    bool isLetter(char32_t c)
    {
        if (c < 0x80)
            return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        return u_isalpha(UChar32(c)) && u_getIntPropertyValue(UChar32(c), UCHAR_LINE_BREAK) == U_LB_ALPHABETIC;
    }

    // Marks the slots of the word's letters: a hyphen may break between them.
    void markLetters(std::span<Slot> slots, std::u16string_view text)
    {
        for (std::size_t u = 0; u < text.size(); ++u) {
            char32_t c = text[u];
            if (c >= 0xD800 && c <= 0xDBFF && u + 1 < text.size() && text[u + 1] >= 0xDC00 && text[u + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[u + 1] - 0xDC00);
            if (isLetter(c))
                slots[u].flags |= SlotLetter;
        }
    }

    constexpr std::size_t maxCachedWordLength = 48;
    constexpr std::size_t maxCachedWords = 40000;

    // Shapes of words, per thread, so text that repeats its words (every
    // article) is shaped once per word and font: with it emptied at each
    // paragraph instead, the GPL-3 text laid out cold (BenchTextLayout) takes
    // 2.27 times the instructions (92.7 M against 40.8 M by callgrind). Flat:
    // the words' texts, slots, glyphs and fonts each in one buffer, found
    // through an open table of indexes, so a look-up touches a few cache
    // lines and a word costs no allocation of its own.
    class WordCache {
    public:
        static constexpr std::uint32_t none = ~std::uint32_t(0);

        // The hash of a word's units (FNV-1a, a unit at a time, so a word is
        // hashed as it is scanned), then with its font and shaping.
        static constexpr std::uint64_t unitsHashStart = 0xcbf29ce484222325;
        static std::uint64_t unitsHashStep(std::uint64_t hash, char16_t unit) { return (hash ^ unit) * 0x100000001b3; }
        static std::uint64_t unitsHashOf(std::u16string_view units)
        {
            std::uint64_t hash = unitsHashStart;
            for (char16_t unit : units)
                hash = unitsHashStep(hash, unit);
            return hash;
        }
        static std::uint64_t hashOf(Font const* font, WordShaping shaping, std::uint64_t units)
        {
            return units ^ (std::uint64_t(reinterpret_cast<std::uintptr_t>(font)) * 31)
                ^ std::uint64_t(shaping.ligatures) ^ (std::uint64_t(shaping.han) << 8)
                ^ (std::uint64_t(shaping.itemisesByScript) << 12) ^ (std::uint64_t(shaping.leadingScript) << 16)
                ^ (std::uint64_t(shaping.trailingScript) << 32) ^ (std::uint64_t(shaping.trailingFrom) << 48);
        }

        std::uint32_t find(std::uint64_t hash, Font const* font, WordShaping shaping, std::u16string_view text) const
        {
            if (m_table.empty())
                return none;
            std::size_t mask = m_table.size() - 1;
            for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
                std::uint32_t index = m_table[i];
                if (index == none)
                    return none;
                Entry const& e = m_entries[index];
                if (e.hash == hash && e.font == font && e.shaping == shaping && e.length == text.size()
                    && sameWord(m_texts.data() + e.text, text))
                    return index;
            }
        }

        // Adds a word not in the cache; the cache empties first when full.
        std::uint32_t add(std::uint64_t hash, std::shared_ptr<Font const> const& font, WordShaping shaping,
            std::u16string_view text, Word const& word)
        {
            if (m_entries.size() >= maxCachedWords)
                clear();
            if ((m_entries.size() + 1) * 2 > m_table.size())
                grow();
            Entry e;
            e.hash = hash;
            e.font = font.get();
            e.shaping = shaping;
            e.text = std::uint32_t(m_texts.size());
            e.length = std::uint32_t(text.size());
            e.glyph = std::uint32_t(m_glyphs.size());
            e.glyphCount = std::uint32_t(word.glyphs.size());
            // The key's font first, to keep it alive; the word's own after it,
            // unless they are the key's alone (most words).
            m_fonts.push_back(font);
            e.fontCount = std::uint16_t(word.fonts.size());
            if (word.fonts.size() == 1 && word.fonts.front() == font) {
                e.font0 = std::uint32_t(m_fonts.size() - 1);
            } else {
                e.font0 = std::uint32_t(m_fonts.size());
                m_fonts.insert(m_fonts.end(), word.fonts.begin(), word.fonts.end());
            }
            m_texts.insert(m_texts.end(), text.begin(), text.end());
            m_slots.insert(m_slots.end(), word.slots.begin(), word.slots.end());
            m_glyphs.insert(m_glyphs.end(), word.glyphs.begin(), word.glyphs.end());
            auto index = std::uint32_t(m_entries.size());
            m_entries.push_back(e);
            place(index);
            return index;
        }

        // Adds a word not in the cache whose glyphs, all of the key's font,
        // follow through appendGlyph; finishWord closes it. The cache empties
        // first when full.
        std::uint32_t beginWord(
            std::uint64_t hash, std::shared_ptr<Font const> const& font, WordShaping shaping, std::u16string_view text)
        {
            if (m_entries.size() >= maxCachedWords)
                clear();
            if ((m_entries.size() + 1) * 2 > m_table.size())
                grow();
            Entry e;
            e.hash = hash;
            e.font = font.get();
            e.shaping = shaping;
            e.text = std::uint32_t(m_texts.size());
            e.length = std::uint32_t(text.size());
            e.glyph = std::uint32_t(m_glyphs.size());
            e.font0 = std::uint32_t(m_fonts.size());
            e.fontCount = 1;
            m_fonts.push_back(font);
            m_texts.insert(m_texts.end(), text.begin(), text.end());
            // A slot at a time: resize with a value costs several times as much
            // for a few. ASCII letters are marked here, the rest when the word
            // is finished.
            m_wordMarked = true;
            for (char16_t c : text) {
                bool asciiLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
                m_wordMarked = m_wordMarked && c < 0x80;
                m_slots.push_back(Slot { .flags = std::uint8_t(asciiLetter ? SlotNull | SlotLetter : SlotNull) });
            }
            auto index = std::uint32_t(m_entries.size());
            m_entries.push_back(e);
            place(index);
            return index;
        }
        // A glyph of the word begun last, on the slot of its cluster's first unit.
        void appendGlyph(std::size_t unit, ShapedGlyph const& g)
        {
            Entry const& e = m_entries.back();
            Slot& slot = m_slots[e.text + unit];
            if (slot.glyphCount == 0)
                slot.glyph = std::uint32_t(m_glyphs.size()) - e.glyph;
            slot.flags &= std::uint8_t(~SlotNull);
            slot.glyphCount++;
            slot.advance += float(g.xAdvance);
            m_glyphs.push_back({ g.glyph, 0, float(g.xAdvance), float(g.xOffset), float(-g.yOffset) });
        }
        void finishWord()
        {
            Entry& e = m_entries.back();
            e.glyphCount = std::uint32_t(m_glyphs.size()) - e.glyph;
            if (!m_wordMarked)
                markLetters(std::span(m_slots).subspan(e.text, e.length), { m_texts.data() + e.text, e.length });
        }

        // Valid until the next add.
        WordView word(std::uint32_t index) const
        {
            Entry const& e = m_entries[index];
            return { std::span(m_fonts).subspan(e.font0, e.fontCount), std::span(m_slots).subspan(e.text, e.length),
                std::span(m_glyphs).subspan(e.glyph, e.glyphCount) };
        }

        // Changes whenever the cache empties, which invalidates every index it gave.
        std::uint64_t generation() const { return m_generation; }

        void clear()
        {
            ++m_generation;
            m_table.assign(m_table.size(), none);
            m_entries.clear();
            m_texts.clear();
            m_slots.clear();
            m_glyphs.clear();
            m_fonts.clear();
        }

    private:
        // A unit at a time: words are a few units long, shorter than a call to memcmp.
        static bool sameWord(char16_t const* stored, std::u16string_view text)
        {
            std::size_t u = 0;
            while (u < text.size() && stored[u] == text[u])
                ++u;
            return u == text.size();
        }

        struct Entry {
            std::uint64_t hash = 0;
            Font const* font = nullptr;
            WordShaping shaping;
            // Into texts, and the word's slots at the same place in slots.
            std::uint32_t text = 0, length = 0;
            std::uint32_t glyph = 0, glyphCount = 0;
            std::uint32_t font0 = 0;
            std::uint16_t fontCount = 0;
        };

        void place(std::uint32_t index)
        {
            std::size_t mask = m_table.size() - 1;
            std::size_t i = std::size_t(m_entries[index].hash) & mask;
            while (m_table[i] != none)
                i = (i + 1) & mask;
            m_table[i] = index;
        }
        void grow()
        {
            m_table.assign(std::max<std::size_t>(1024, m_table.size() * 2), none);
            for (std::uint32_t k = 0; k < m_entries.size(); ++k)
                place(k);
        }

        std::vector<std::uint32_t> m_table; // a power of two long, at most half full
        std::vector<Entry> m_entries;
        std::vector<char16_t> m_texts;
        std::vector<Slot> m_slots;
        std::vector<GlyphRec> m_glyphs;
        std::vector<std::shared_ptr<Font const>> m_fonts;
        std::uint64_t m_generation = 0;
        bool m_wordMarked = false; // the word begun last: all ASCII, its letters marked
    };
    WordCache& wordCache()
    {
        thread_local WordCache cache;
        return cache;
    }

    // Adds a shaped glyph to the word, on the slot of the character its cluster begins at.
    template<typename Glyph> void appendGlyph(Word& word, Slot& slot, Glyph const& g, std::uint16_t fontIndex)
    {
        if (slot.glyphCount == 0)
            slot.glyph = std::uint32_t(word.glyphs.size());
        slot.flags &= std::uint8_t(~SlotNull);
        slot.glyphCount++;
        slot.advance += float(g.xAdvance);
        slot.font = fontIndex;
        word.glyphs.push_back({ g.glyph, fontIndex, float(g.xAdvance), float(g.xOffset), float(-g.yOffset) });
    }

    // Empties the word for new text, keeping what its vectors hold: words are
    // shaped into the same few Word objects, paragraph after paragraph.
    void resetWord(Word& word, std::size_t length)
    {
        word.fonts.clear();
        word.glyphs.clear();
        word.slots.assign(length, Slot { .flags = SlotNull });
    }

    void shapeWord(std::shared_ptr<Font const> const& font, std::u16string_view text, WordShaping shaping, Word& word)
    {
        resetWord(word, text.size());
        ShapingOptions options = shaping.options();
        auto runs = font->shapeWithFallback(text, 0, text.size(), options);
        for (auto const& run : runs) {
            std::uint16_t fontIndex = 0;
            auto found = std::find_if(
                word.fonts.begin(), word.fonts.end(), [&](auto const& f) { return f.get() == run.font.get(); });
            if (found == word.fonts.end()) {
                fontIndex = std::uint16_t(word.fonts.size());
                word.fonts.push_back(run.font);
            } else {
                fontIndex = std::uint16_t(found - word.fonts.begin());
            }
            for (std::size_t u = run.location; u < run.location + run.length; ++u)
                word.slots[u].font = fontIndex;
            for (auto const& g : run.glyphs) {
                std::size_t cluster = std::min<std::size_t>(g.cluster, text.size() - 1);
                appendGlyph(word, word.slots[cluster], g, fontIndex);
            }
        }
        // A cluster's glyphs must be contiguous for the slot to point at them;
        // HarfBuzz gives them in visual order, which is logical order here.
        markLetters(word.slots, text);
    }

    Word shapeWord(std::shared_ptr<Font const> const& font, std::u16string_view text, WordShaping shaping)
    {
        Word word;
        shapeWord(font, text, shaping, word);
        return word;
    }

    // Shapes several words in one call, a space between each, and adds them
    // to the cache (added[k] the index of words[k], hashes[k] its hash): in a
    // face whose rules never take in a space (the only faces shaped by words)
    // each word comes out as it does alone, and one call costs less than one
    // per word: shaped one by one, the GPL-3 text laid out cold takes 8% more
    // instructions (44.1 M against 40.8 M by callgrind).
    void shapeWordsIntoCache(WordCache& cache, std::shared_ptr<Font const> const& font,
        std::span<std::u16string_view const> words, std::span<std::uint64_t const> hashes, WordShaping shaping,
        std::span<std::uint32_t> added)
    {
        thread_local std::u16string batch;
        thread_local std::vector<std::size_t> starts;
        batch.clear();
        starts.clear();
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (k > 0)
                batch += u' ';
            starts.push_back(batch.size());
            batch.append(words[k]);
        }
        ShapingOptions options = shaping.options();
        options.spaceSeparatesWords = true;
        // All of it in the font itself (most text): each word's glyphs
        // straight into the cache, in order, those of the spaces left out.
        auto intoCache = [&](std::span<ShapedGlyph const> glyphs) {
            std::size_t g = 0;
            for (std::size_t k = 0; k < words.size(); ++k) {
                added[k] = cache.beginWord(hashes[k], font, shaping, words[k]);
                std::size_t end = starts[k] + words[k].size();
                for (; g < glyphs.size(); ++g) {
                    std::size_t cluster = std::min<std::size_t>(glyphs[g].cluster, batch.size() - 1);
                    if (cluster >= end)
                        break;
                    if (cluster >= starts[k])
                        cache.appendGlyph(cluster - starts[k], glyphs[g]);
                }
                cache.finishWord();
            }
        };
        auto byCluster = [](ShapedGlyph const& a, ShapedGlyph const& b) { return a.cluster < b.cluster; };
        // Shaped without the runs of fallback shaping where it needs none:
        // they cost more than the few words of a paragraph.
        thread_local std::vector<ShapedGlyph> glyphs;
        if (font->shapeInOwnFace(batch, options, glyphs) && std::is_sorted(glyphs.begin(), glyphs.end(), byCluster)) {
            intoCache(glyphs);
            return;
        }
        auto runs = font->shapeWithFallback(batch, 0, batch.size(), options);
        if (runs.size() == 1 && runs.front().font.get() == font.get()
            && std::is_sorted(runs.front().glyphs.begin(), runs.front().glyphs.end(), byCluster)) {
            intoCache(runs.front().glyphs);
            return;
        }

        // Fallback faces: each word gathers its runs' glyphs and fonts first.
        thread_local std::vector<Word> out;
        thread_local std::vector<std::uint32_t> wordOf; // per unit of the batch; none for a separator
        constexpr std::uint32_t separator = ~std::uint32_t(0);
        // Words kept from earlier calls keep their vectors' room: never fewer.
        if (out.size() < words.size())
            out.resize(words.size());
        wordOf.assign(batch.size(), separator);
        for (std::size_t k = 0; k < words.size(); ++k) {
            std::fill_n(wordOf.begin() + long(starts[k]), words[k].size(), std::uint32_t(k));
            resetWord(out[k], words[k].size());
        }
        for (auto const& run : runs) {
            std::uint32_t lastWord = separator;
            std::uint16_t fontIndex = 0;
            auto fontIn = [&](Word& word) {
                auto found = std::find_if(
                    word.fonts.begin(), word.fonts.end(), [&](auto const& f) { return f.get() == run.font.get(); });
                if (found != word.fonts.end())
                    return std::uint16_t(found - word.fonts.begin());
                word.fonts.push_back(run.font);
                return std::uint16_t(word.fonts.size() - 1);
            };
            // The run's units: a word's font is looked up once, at its first unit in the run.
            for (std::size_t u = run.location; u < run.location + run.length; ++u) {
                std::uint32_t k = wordOf[u];
                if (k == separator)
                    continue;
                if (k != lastWord) {
                    fontIndex = fontIn(out[k]);
                    lastWord = k;
                }
                out[k].slots[u - starts[k]].font = fontIndex;
            }
            lastWord = separator;
            for (auto const& g : run.glyphs) {
                std::size_t cluster = std::min<std::size_t>(g.cluster, batch.size() - 1);
                std::uint32_t k = wordOf[cluster];
                if (k == separator)
                    continue;
                Word& word = out[k];
                if (k != lastWord) {
                    fontIndex = fontIn(word);
                    lastWord = k;
                }
                appendGlyph(word, word.slots[cluster - starts[k]], g, fontIndex);
            }
        }
        for (std::size_t k = 0; k < words.size(); ++k) {
            markLetters(out[k].slots, words[k]);
            added[k] = cache.add(hashes[k], font, shaping, words[k], out[k]);
            out[k].fonts.clear(); // the cache holds them now
        }
    }

    // The paragraph's index of a font, added when new.
    std::uint16_t addedFontIndex(Shape& p, std::shared_ptr<Font const> const& f)
    {
        std::size_t k = 0;
        for (; k < p.fonts.size(); ++k)
            if (p.fonts[k].get() == f.get())
                break;
        if (k == p.fonts.size()) {
            p.fonts.push_back(f);
            p.metrics.push_back({ f->ascender(), -f->descender(), f->leading() });
        }
        return std::uint16_t(k);
    }
    // Inline for the paragraph's first font, nearly every word's.
    std::uint16_t fontIndex(Shape& p, std::shared_ptr<Font const> const& f)
    {
        if (!p.fonts.empty() && p.fonts.front().get() == f.get())
            return 0;
        return addedFontIndex(p, f);
    }

    // Appends a shaped word to the paragraph, mapping its fonts.
    void appendWord(Shape& p, WordView const& word, std::size_t at, double kern)
    {
        if (word.slots.size() == 1 && word.glyphs.size() == 1 && word.fonts.size() == 1) {
            // A space or a lone letter: one slot, one glyph, one font.
            std::uint16_t font = fontIndex(p, word.fonts.front());
            GlyphRec glyph = word.glyphs.front();
            glyph.font = font;
            Slot s = word.slots.front();
            s.glyph += std::uint32_t(p.glyphs.size());
            s.font = font;
            if (kern != 0 && !(s.flags & SlotNull))
                s.advance += float(kern);
            p.glyphs.push_back(glyph);
            p.slots[at] = s;
            return;
        }
        std::uint16_t map[16];
        std::size_t mapped = std::min<std::size_t>(word.fonts.size(), 16);
        for (std::size_t i = 0; i < mapped; ++i)
            map[i] = fontIndex(p, word.fonts[i]);
        bool sameFonts = word.fonts.size() <= 16;
        for (std::size_t i = 0; i < mapped; ++i)
            sameFonts = sameFonts && map[i] == i;
        std::uint32_t glyphBase = std::uint32_t(p.glyphs.size());
        if (sameFonts) {
            p.glyphs.insert(p.glyphs.end(), word.glyphs.begin(), word.glyphs.end());
        } else {
            for (auto g : word.glyphs) {
                g.font = g.font < mapped ? map[g.font] : map[0];
                p.glyphs.push_back(g);
            }
        }
        Slot* target = p.slots.data() + at;
        if (sameFonts && kern == 0) {
            // Most words: the slots as they are, pointing at the glyphs just appended.
            // A slot at a time as one block: copied field by field it costs three times as much.
            static_assert(std::is_trivially_copyable_v<Slot>);
            for (std::size_t u = 0; u < word.slots.size(); ++u) {
                std::memcpy(target + u, word.slots.data() + u, sizeof(Slot));
                target[u].glyph += glyphBase;
            }
            return;
        }
        for (std::size_t u = 0; u < word.slots.size(); ++u) {
            Slot s = word.slots[u];
            s.glyph += glyphBase;
            if (!sameFonts)
                s.font = s.font < mapped ? map[s.font] : map[0];
            if (kern != 0 && !(s.flags & SlotNull))
                s.advance += float(kern);
            target[u] = s;
        }
    }

    // Shapes text[from, to) of the paragraph as one run in its direction
    // (kerning and contextual forms across its spaces), the paragraph as
    // context, and fills the slots of those units.
    void appendRun(Shape& p, std::u16string_view para, std::size_t from, std::size_t to,
        std::shared_ptr<Font const> const& font, WordShaping shaping, double kern, bool rightToLeft)
    {
        ShapingOptions options = shaping.options();
        options.rightToLeft = rightToLeft;
        for (std::size_t u = from; u < to; ++u)
            p.slots[u] = Slot { .flags = SlotNull };
        for (auto const& run : font->shapeWithFallback(para, from, to - from, options)) {
            std::uint16_t runFont = fontIndex(p, run.font);
            for (std::size_t u = run.location; u < run.location + run.length; ++u)
                p.slots[u].font = runFont;
            // A cluster's glyphs come together (left to right, in either
            // direction), so its slot points at the first of them.
            for (auto const& g : run.glyphs) {
                std::size_t cluster = std::clamp<std::size_t>(g.cluster, from, to - 1);
                Slot& slot = p.slots[cluster];
                if (slot.glyphCount == 0)
                    slot.glyph = std::uint32_t(p.glyphs.size());
                slot.flags &= std::uint8_t(~SlotNull);
                slot.glyphCount++;
                slot.advance += float(g.xAdvance);
                slot.font = runFont;
                p.glyphs.push_back({ g.glyph, runFont, float(g.xAdvance), float(g.xOffset), float(-g.yOffset) });
            }
        }
        for (std::size_t u = from; u < to; ++u) {
            Slot& slot = p.slots[u];
            if (kern != 0 && !(slot.flags & SlotNull))
                slot.advance += float(kern);
            char32_t c = para[u];
            if (c >= 0xD800 && c <= 0xDBFF && u + 1 < to && para[u + 1] >= 0xDC00 && para[u + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (para[u + 1] - 0xDC00);
            if (isSpace(para[u]))
                slot.flags |= SlotSpace;
            else if (isLetter(c))
                slot.flags |= SlotLetter;
        }
    }

    // Whether spaces at k, after the character last drawn in a fallback
    // face, stay in that face, as Pango's items keep them: unless what follows
    // in the same script's run is drawn in the run's own face (a number after
    // a word of the fallback script), which then takes the spaces too.
    bool keepsFontBefore(
        std::u16string_view text, std::size_t k, std::size_t end, char32_t last, FontFace const& own, bool attachments)
    {
        std::size_t n = k;
        while (n < end && isSpace(text[n]))
            ++n;
        if (n == end || isControl(text[n]) || (attachments && text[n] == TextAttachment::Character))
            return true;
        char32_t next = text[n];
        if (next >= 0xD800 && next <= 0xDBFF && n + 1 < end && text[n + 1] >= 0xDC00 && text[n + 1] <= 0xDFFF)
            next = 0x10000 + ((next - 0xD800) << 10) + (char32_t(text[n + 1]) - 0xDC00);
        auto scriptOf = [](char32_t c) {
            UErrorCode status = U_ZERO_ERROR;
            UScriptCode script = uscript_getScript(UChar32(c), &status);
            if (U_FAILURE(status))
                return USCRIPT_COMMON;
            // Chinese and Japanese text is one run.
            if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_KATAKANA_OR_HIRAGANA)
                return USCRIPT_HAN;
            return script;
        };
        UScriptCode after = scriptOf(next);
        if (after != USCRIPT_COMMON && after != USCRIPT_INHERITED && after != scriptOf(last))
            return true; // another script's run begins: the spaces end this one
        return !own.hasGlyph(next);
    }

    // Whether every unit of the text is below limit: most paragraphs are all
    // below the first right-to-left script. A block at a time, without an
    // exit inside it, so the compiler tests several units at once.
    bool allUnitsBelow(std::u16string_view text, char16_t limit)
    {
        constexpr std::size_t block = 32;
        std::size_t i = 0;
        for (; i + block <= text.size(); i += block) {
            char16_t highest = 0;
            for (std::size_t j = 0; j < block; ++j)
                highest = std::max(highest, text[i + j]);
            if (highest >= limit)
                return false;
        }
        for (; i < text.size(); ++i)
            if (text[i] >= limit)
                return false;
        return true;
    }

    // Text with characters of a right-to-left script or a bidirectional
    // control: only such paragraphs run ICU's bidirectional algorithm.
    bool mayHaveRightToLeft(std::u16string_view text)
    {
        for (char16_t c : text) {
            if (c < 0x0590)
                continue;
            if (c <= 0x08FF || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200F
                || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
                || (c >= 0xD802 && c <= 0xD803) || (c >= 0xD83A && c <= 0xD83B))
                return true;
        }
        return false;
    }

    // Shaped paragraphs by their text and attribute runs, per thread: the
    // same paragraph is laid out at many widths (a headline in a template and
    // its alternates, in both orientations, measured and then drawn), and
    // its shape does not depend on the width. Fonts must be the same objects
    // (equal fonts of a registry reset in between may be other files), and
    // paragraphs with attachments are shaped each time: an attachment
    // changes without the attributes changing. By callgrind on
    // BenchTextLayout: a headline measured again takes 7.9 K instructions
    // against 18.5 K without it, the 10,000-word article paginated again
    // 6.6 M against 18.0 M; where no paragraph repeats (the GPL-3 text cold)
    // it costs 1.2%.
    struct CachedParagraph {
        Keys keys = Keys::TextKit;
        std::u16string text;
        struct Run {
            std::size_t end = 0; // relative to the paragraph
            // The storage's own dictionary where it shares it (a run of the
            // same dictionary then matches by address), else a copy; it
            // keeps the font below alive.
            std::shared_ptr<Attributes const> attributes;
            Font const* font = nullptr;
        };
        std::vector<Run> runs;
        std::shared_ptr<Shape const> shaped;
    };
    struct RunView {
        std::size_t end = 0; // relative
        std::size_t start = 0; // in the storage
        Attributes const* attributes = nullptr;
        Font const* font = nullptr;
    };
    // Two generations of up to this many text units each.
    constexpr std::size_t paragraphCacheUnits = 128 * 1024;

    struct ParagraphCache {
        using Table = std::unordered_map<std::size_t, CachedParagraph>;
        Table current;
        Table previous;
        std::size_t currentUnits = 0;

        static std::size_t hashOf(Keys keys, std::u16string_view text, std::vector<RunView> const& runs)
        {
            std::size_t hash = std::hash<std::u16string_view>()(text) ^ (std::size_t(keys) << 1);
            for (auto const& run : runs)
                hash = hash * 31 + run.end;
            return hash;
        }
        static bool matches(
            CachedParagraph const& entry, Keys keys, std::u16string_view text, std::vector<RunView> const& runs)
        {
            if (entry.keys != keys || !sameUnits(entry.text, text) || entry.runs.size() != runs.size())
                return false;
            for (std::size_t i = 0; i < runs.size(); ++i) {
                auto const& run = entry.runs[i];
                if (run.end != runs[i].end || run.font != runs[i].font)
                    return false;
                if (run.attributes.get() != runs[i].attributes && !(*run.attributes == *runs[i].attributes))
                    return false;
            }
            return true;
        }
        std::shared_ptr<Shape const> find(
            std::size_t hash, Keys keys, std::u16string_view text, std::vector<RunView> const& runs)
        {
            if (auto it = current.find(hash); it != current.end())
                return matches(it->second, keys, text, runs) ? it->second.shaped : nullptr;
            auto it = previous.find(hash);
            if (it == previous.end() || !matches(it->second, keys, text, runs))
                return nullptr;
            auto node = previous.extract(it);
            auto shaped = node.mapped().shaped;
            makeRoom(node.mapped().text.size());
            currentUnits += node.mapped().text.size();
            current.insert(std::move(node));
            return shaped;
        }
        void store(TextStorage const& storage, std::size_t hash, Keys keys, std::u16string_view text,
            std::vector<RunView> const& runs, std::shared_ptr<Shape const> shaped)
        {
            if (text.size() > paragraphCacheUnits / 4)
                return;
            CachedParagraph entry;
            entry.keys = keys;
            entry.text = std::u16string(text);
            entry.runs.reserve(runs.size());
            for (auto const& run : runs) {
                auto shared = storage.sharedAttributesAtIndex(*run.attributes, run.start);
                if (!shared)
                    shared = std::make_shared<Attributes const>(*run.attributes);
                entry.runs.push_back({ run.end, std::move(shared), run.font });
            }
            entry.shaped = std::move(shaped);
            previous.erase(hash);
            if (auto it = current.find(hash); it != current.end()) {
                currentUnits -= it->second.text.size();
                current.erase(it);
            }
            makeRoom(text.size());
            currentUnits += text.size();
            current.insert_or_assign(hash, std::move(entry));
        }
        void makeRoom(std::size_t units)
        {
            if (currentUnits + units <= paragraphCacheUnits)
                return;
            previous = std::move(current);
            current.clear();
            currentUnits = 0;
        }
        void clear()
        {
            current.clear();
            previous.clear();
            currentUnits = 0;
        }
    };
    ParagraphCache& paragraphCache()
    {
        thread_local ParagraphCache cache;
        return cache;
    }

    // The runs of the paragraph, or false when it must not be cached.
    bool runsOfParagraph(TextStorage const& storage, std::size_t start, std::size_t end, std::vector<RunView>& runs)
    {
        if (end <= start)
            return false;
        for (std::size_t i = start; i < end;) {
            core::Range run;
            Attributes const& attributes = storage.attributesAtIndex(i, &run);
            std::size_t runEnd = std::min(end, std::max(run.end(), i + 1));
            Font const* font = nullptr;
            for (auto const& [name, value] : attributes) {
                if (name == attr::Attachment)
                    return false;
                if (name == attr::Font)
                    font = value.font().get();
            }
            runs.push_back({ runEnd - start, i, &attributes, font });
            i = runEnd;
        }
        return true;
    }

    void markBreaks(Shape& p, std::u16string_view text)
    {
        thread_local std::vector<std::size_t> breaks;
        breaks.clear();
        if (!plainLineBreaks(text, breaks))
            lineBreaks(text, breaks);
        for (auto b : breaks)
            p.slots[b].flags |= SlotBreakBefore;
    }

    // The line breaking classes of the text the quick path takes.
    enum class Breaking : std::uint8_t {
        Letter,
        Digit,
        Space,
        Infix,
        Quote,
        Exclamation,
        Hyphen,
        Dash,
        Open,
        Close,
        Other
    };

    constexpr Breaking asciiBreakingClass(char16_t c)
    {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return Breaking::Letter;
        if (c >= u'0' && c <= u'9')
            return Breaking::Digit;
        switch (c) {
        case u' ':
            return Breaking::Space;
        case u',':
        case u'.':
        case u':':
        case u';':
            return Breaking::Infix;
        case u'\'':
        case u'"':
            return Breaking::Quote;
        case u'!':
        case u'?':
            return Breaking::Exclamation;
        case u'-':
            return Breaking::Hyphen;
        case u'(':
            return Breaking::Open;
        case u')':
            return Breaking::Close;
        default:
            return Breaking::Other;
        }
    }

    constexpr auto asciiBreakingClasses = [] {
        std::array<Breaking, 0x80> classes {};
        for (char16_t c = 0; c < 0x80; ++c)
            classes[c] = asciiBreakingClass(c);
        return classes;
    }();

    Breaking breakingClass(char16_t c)
    {
        if (c < 0x80)
            return asciiBreakingClasses[c];
        if (c == u'\u2018' || c == u'\u2019' || c == u'\u201C' || c == u'\u201D')
            return Breaking::Quote;
        if (c == u'\u2014')
            return Breaking::Dash; // the em dash, a break either side
        // Latin letters, as ICU classes them (not every code point there is one).
        if ((c >= 0xC0 && c <= 0x24F) || (c >= 0x1E00 && c <= 0x1EFF))
            return u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_ALPHABETIC ? Breaking::Letter : Breaking::Other;
        return Breaking::Other;
    }

    // Text of Latin letters, digits, spaces and plain punctuation breaks by
    // a few pair rules: before anything but spaces, infix punctuation and
    // '!' '?' after spaces, after '!' '?' before a letter or digit, after a
    // hyphen before a letter. An em dash takes a break before it but after
    // a quote or another dash (spaces between or not), and after it before
    // a letter or digit. No break comes before ')' nor after '(' (spaces
    // between or not); one comes before '(' after infix punctuation, '!'
    // '?', a hyphen, a dash, ')' or spaces (but those after a quote). ICU's
    // rules for those classes come down to these (a test compares them over
    // every short string); punctuation that opens a line or follows a space
    // brings number and hyphen rules in, so such text, and any other
    // character, is left to ICU.
    enum : std::uint8_t { PairBreaks = 1, PairLeftToICU = 2 };
    constexpr std::size_t breakingClasses = std::size_t(Breaking::Other) + 1;

    constexpr std::uint8_t pairRule(Breaking before, Breaking c)
    {
        bool afterSpace = before == Breaking::Space;
        if (c == Breaking::Other
            || (afterSpace && (c == Breaking::Infix || c == Breaking::Exclamation || c == Breaking::Hyphen)))
            return PairLeftToICU;
        if (before == Breaking::Open || c == Breaking::Close)
            return 0;
        if (c == Breaking::Open)
            return afterSpace || before == Breaking::Infix || before == Breaking::Exclamation
                    || before == Breaking::Hyphen || before == Breaking::Dash || before == Breaking::Close
                ? PairBreaks
                : 0;
        bool letterOrDigit = c == Breaking::Letter || c == Breaking::Digit;
        bool breaks = false;
        if (c == Breaking::Dash)
            breaks = before != Breaking::Dash && before != Breaking::Quote;
        else if (c != Breaking::Space && c != Breaking::Infix && c != Breaking::Exclamation)
            breaks = afterSpace || (before == Breaking::Exclamation && letterOrDigit)
                || (before == Breaking::Hyphen && c == Breaking::Letter) || (before == Breaking::Dash && letterOrDigit);
        return breaks ? PairBreaks : 0;
    }

    constexpr auto pairRules = [] {
        std::array<std::array<std::uint8_t, breakingClasses>, breakingClasses> rules {};
        for (std::size_t b = 0; b < breakingClasses; ++b)
            for (std::size_t c = 0; c < breakingClasses; ++c)
                rules[b][c] = pairRule(Breaking(b), Breaking(c));
        return rules;
    }();

}

void lineBreaks(std::u16string_view text, std::vector<std::size_t>& out)
{
    struct Iterator {
        UBreakIterator* iterator = nullptr;
        Iterator()
        {
            UErrorCode status = U_ZERO_ERROR;
            iterator = ubrk_open(UBRK_LINE, "en_US", nullptr, 0, &status);
            if (U_FAILURE(status))
                iterator = nullptr;
        }
        ~Iterator()
        {
            if (iterator)
                ubrk_close(iterator);
        }
    };
    thread_local Iterator breaks;
    if (!breaks.iterator || text.empty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(breaks.iterator, reinterpret_cast<UChar const*>(text.data()), std::int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return;
    for (std::int32_t b = ubrk_next(breaks.iterator); b != UBRK_DONE; b = ubrk_next(breaks.iterator)) {
        if (std::size_t(b) < text.size())
            out.push_back(std::size_t(b));
    }
    ubrk_setText(breaks.iterator, nullptr, 0, &status);
}

bool plainLineBreaks(std::u16string_view text, std::vector<std::size_t>& out)
{
    std::size_t first = out.size();
    Breaking before = Breaking::Space;
    Breaking beforeSpaces = Breaking::Space; // the class before the spaces at i, if any
    for (std::size_t i = 0; i < text.size(); ++i) {
        Breaking c = breakingClass(text[i]);
        auto pair = pairRules[std::size_t(before)][std::size_t(c)];
        if (pair & PairLeftToICU) {
            out.resize(first);
            return false;
        }
        // Across spaces a dash still holds off a break before a dash, '(' one
        // before anything, a quote one before '('.
        bool heldOff = beforeSpaces == Breaking::Open || (c == Breaking::Dash && beforeSpaces == Breaking::Dash)
            || (c == Breaking::Open && beforeSpaces == Breaking::Quote && before == Breaking::Space);
        if ((pair & PairBreaks) && i > 0 && !heldOff)
            out.push_back(i);
        if (c != Breaking::Space)
            beforeSpaces = c;
        before = c;
        // An ASCII letter after a letter neither breaks nor changes what follows it: most units.
        if (c == Breaking::Letter)
            while (i + 1 < text.size() && text[i + 1] < 0x80 && asciiBreakingClasses[text[i + 1]] == Breaking::Letter)
                ++i;
    }
    return true;
}

std::shared_ptr<Font const> defaultFont()
{
    static std::shared_ptr<Font const> font = [] {
        std::shared_ptr<Font const> f = Font::named("Helvetica", 12);
        if (!f)
            f = Font::systemFont(12);
        return f;
    }();
    return font;
}

std::shared_ptr<Font const> fontAt(TextStorage const& storage, std::size_t index)
{
    if (index < storage.length())
        if (auto const* value = findAttribute(storage.attributesAtIndex(index), attr::Font))
            if (auto font = value->font())
                return font;
    return defaultFont();
}

void clearWordCache() { wordCache().clear(); }

void clearParagraphCache() { paragraphCache().clear(); }

std::size_t paragraphEnd(std::u16string const& text, std::size_t start, std::size_t* contentEnd)
{
    std::size_t i = start;
    std::size_t n = text.size();
    // Most units are above CR and below U+2029: one test each.
    while (i < n && ((text[i] > u'\r' && text[i] < u'\u2029') || !isParagraphSeparator(text[i])))
        ++i;
    if (contentEnd)
        *contentEnd = i;
    if (i >= n)
        return n;
    if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
        return i + 2;
    return i + 1;
}

namespace {

    ParagraphStyle paragraphStyleAt(TextStorage const& storage, std::size_t start, std::size_t length)
    {
        if (length > 0)
            if (auto const* value = findAttribute(storage.attributesAtIndex(start), attr::ParagraphStyle))
                if (auto style = value->paragraphStyle())
                    return *style;
        return {};
    }

    // The attribute runs of [start, end): what drawing reads of each, and
    // the longer runs of what shaping and line breaking read.
    void readRuns(TextStorage const& storage, std::size_t start, std::size_t end, Keys keys, std::vector<Style>& styles,
        std::vector<LayoutRun>& layoutRuns)
    {
        for (std::size_t i = start; i < end;) {
            core::Range run;
            Attributes const& attributes = storage.attributesAtIndex(i, &run);
            std::size_t runEnd = std::min(end, std::max(run.end(), i + 1));
            Style style;
            style.start = i - start;
            style.end = runEnd - start;
            style.font = defaultFont();
            // One walk over the run's few attributes rather than a look-up per name.
            std::string_view colorKey = keys == Keys::TextKit ? attr::ForegroundColor : ct::ForegroundColor;
            AttributeValue const* superscript = nullptr;
            AttributeValue const* ligature = nullptr;
            AttributeValue const* kern = nullptr;
            for (auto const& [name, value] : attributes) {
                if (name == attr::Font) {
                    if (auto f = value.font())
                        style.font = f;
                } else if (name == colorKey) {
                    if (auto c = value.color())
                        style.color = *c;
                } else if (name == attr::BackgroundColor) {
                    style.background = value.color();
                } else if (name == attr::UnderlineStyle) {
                    style.underline = value.integer().value_or(0);
                } else if (name == attr::StrikethroughStyle) {
                    style.strikethrough = value.integer().value_or(0);
                } else if (name == attr::BaselineOffset) {
                    style.baselineOffset = value.number().value_or(0);
                } else if (name == ct::Superscript) {
                    superscript = &value;
                } else if (name == attr::Attachment) {
                    style.attachment = value.attachment();
                } else if (name == attr::Link) {
                    style.link = !value.isNull();
                } else if (name == attr::Ligature) {
                    ligature = &value;
                } else if (name == attr::Kern) {
                    kern = &value;
                }
            }
            // The offset of a superscript is the run's font's, so it comes after the font.
            if (superscript) {
                auto s = superscript->integer().value_or(0);
                if (s > 0)
                    style.baselineOffset += style.font->superscriptOffset();
                else if (s < 0)
                    style.baselineOffset -= style.font->subscriptOffset();
            }

            LayoutRun layout { style.start, style.end, style.font, 1, 0, style.baselineOffset, style.attachment };
            if (ligature)
                layout.ligatures = int(std::clamp<std::int64_t>(ligature->integer().value_or(1), 0, 2));
            if (kern)
                layout.kern = kern->number().value_or(0);
            if (!layoutRuns.empty() && layoutRuns.back().shapesLike(layout))
                layoutRuns.back().end = layout.end;
            else
                layoutRuns.push_back(layout);
            styles.push_back(std::move(style));
            i = runEnd;
        }
    }

    // Points each slot at its run's style; new slots already point at the first.
    void assignStyles(Shape& p, bool newSlots)
    {
        for (std::size_t k = newSlots ? 1 : 0; k < p.styles.size(); ++k) {
            auto index = std::uint16_t(std::min<std::size_t>(k, 0xFFFF));
            for (std::size_t u = p.styles[k].start; u < p.styles[k].end; ++u)
                p.slots[u].style = index;
        }
    }

}

bool restyleParagraph(ShapedParagraph& p, TextStorage const& storage, Keys keys)
{
    if (!(paragraphStyleAt(storage, p.start, p.shape->length) == p.shape->style))
        return false;
    std::vector<Style> styles;
    std::vector<LayoutRun> layoutRuns;
    readRuns(storage, p.start, p.end(), keys, styles, layoutRuns);
    if (layoutRuns != p.shape->layoutRuns)
        return false;
    // Others may share the shape: the new styles go in a copy.
    auto restyled = std::make_shared<Shape>(*p.shape);
    restyled->styles = std::move(styles);
    assignStyles(*restyled, false);
    p.shape = std::move(restyled);
    return true;
}

static std::shared_ptr<Shape const> shapeParagraphUncached(
    TextStorage const& storage, std::size_t start, std::size_t end, std::size_t contentEnd, Keys keys);

ShapedParagraph shapeParagraph(
    TextStorage const& storage, std::size_t start, std::size_t end, std::size_t contentEnd, Keys keys)
{
    thread_local std::vector<RunView> runs;
    runs.clear();
    if (!runsOfParagraph(storage, start, end, runs))
        return { start, shapeParagraphUncached(storage, start, end, contentEnd, keys) };
    std::u16string_view text(storage.string().data() + start, end - start);
    auto& cache = paragraphCache();
    std::size_t hash = ParagraphCache::hashOf(keys, text, runs);
    if (auto found = cache.find(hash, keys, text, runs))
        return { start, std::move(found) };
    auto shaped = shapeParagraphUncached(storage, start, end, contentEnd, keys);
    cache.store(storage, hash, keys, text, runs, shaped);
    return { start, std::move(shaped) };
}

namespace {

    // What shaping a paragraph keeps from one paragraph to the next, per
    // thread, so a paragraph allocates none of it.
    struct ParagraphScratch {
        std::vector<UBiDiLevel> levels;
        std::vector<std::int16_t> runScripts;
        std::vector<char> runByWords;
        // Per word of the runs shaped by words, in order, the cache's index
        // of its shape (none for a word too long to cache) and where it ends.
        struct Planned {
            std::uint32_t index;
            std::size_t end;
        };
        std::vector<Planned> planned;
        struct Missing {
            std::u16string_view text;
            std::uint64_t hash;
            LayoutRun const* run; // its font
            WordShaping shaping;
            std::uint32_t added; // its index in the cache once shaped
            std::size_t bucket; // in missingTable
        };
        std::vector<Missing> missing;
        // The missing words by hash, an open table of indexes into missing, so a
        // word missing twice in the paragraph is found without a walk of them all.
        // Left empty after each paragraph, so a paragraph clears only the buckets
        // it used; it uses the first as many as it needs of a table once longer.
        std::vector<std::uint32_t> missingTable;
        std::vector<std::u16string_view> batch;
        std::vector<std::uint64_t> hashes;
        std::vector<std::uint32_t> added;
        std::vector<std::uint32_t> ofBatch;
    };
    ParagraphScratch& paragraphScratch()
    {
        thread_local ParagraphScratch scratch;
        return scratch;
    }

    // Shapes one paragraph: its bidirectional levels and scripts, then the
    // words its runs lack from the cache, then its slots run by run.
    class ParagraphShaper {
    public:
        ParagraphShaper(
            TextStorage const& storage, std::size_t start, std::size_t end, std::size_t contentEnd, Keys keys)
            : m_storage(storage)
            , m_text(storage.string())
            , m_start(start)
            , m_p(std::make_shared<Shape>())
            , m_cache(wordCache())
            , m_scratch(paragraphScratch())
        {
            m_p->length = end - start;
            m_p->contentLength = contentEnd - start;
            // Value-initialised, the slots are cleared as one block; copied
            // from one, a slot at a time (0.25 M instructions more cold).
            m_p->slots.resize(m_p->length);
            m_para = std::u16string_view(m_text.data() + start, m_p->length);
            m_p->style = paragraphStyleAt(storage, start, m_p->length);
            readRuns(storage, start, end, keys, m_p->styles, m_p->layoutRuns);
            m_p->glyphs.reserve(m_p->length);
        }

        std::shared_ptr<Shape> shape()
        {
            readLevels();
            readScripts();
            chooseRunsByWords();
            planWords();
            shapeMissingWords();
            for (auto const& run : m_p->layoutRuns)
                appendRunSlots(run, m_scratch.runByWords[std::size_t(&run - m_p->layoutRuns.data())]);
            finish();
            return m_p;
        }

    private:
        using Planned = ParagraphScratch::Planned;
        using Missing = ParagraphScratch::Missing;
        static constexpr std::uint32_t pendingWord = 1u << 31; // a word shaped below, by its place among the missing

        // Levels of the bidirectional algorithm, when the paragraph may need them.
        void readLevels()
        {
            auto& levels = m_scratch.levels;
            levels.clear();
            auto direction = m_p->style.baseWritingDirection();
            std::u16string_view content = m_para.substr(0, m_p->contentLength);
            // Below U+0590: no right-to-left script, no bidirectional control, no kana or hangul.
            m_belowHebrew = allUnitsBelow(content, u'\u0590');
            if (direction != WritingDirection::RightToLeft && (m_belowHebrew || !mayHaveRightToLeft(content)))
                return;
            UErrorCode status = U_ZERO_ERROR;
            UBiDi* bidi = ubidi_open();
            UBiDiLevel base = direction == WritingDirection::RightToLeft ? 1
                : direction == WritingDirection::LeftToRight             ? 0
                                                                         : UBIDI_DEFAULT_LTR;
            ubidi_setPara(bidi, reinterpret_cast<UChar const*>(content.data()), std::int32_t(content.size()), base,
                nullptr, &status);
            if (U_SUCCESS(status)) {
                m_p->baseLevel = ubidi_getParaLevel(bidi);
                if (ubidi_getDirection(bidi) != UBIDI_LTR || m_p->baseLevel != 0) {
                    UBiDiLevel const* got = content.empty() ? nullptr : ubidi_getLevels(bidi, &status);
                    if (U_SUCCESS(status) && got)
                        levels.assign(got, got + content.size());
                    m_p->bidi = true;
                }
            }
            ubidi_close(bidi);
        }
        UBiDiLevel levelAt(std::size_t rel) const
        {
            return rel < m_scratch.levels.size() ? m_scratch.levels[rel] : m_p->baseLevel;
        }

        void readScripts()
        {
            std::u16string_view content = m_para.substr(0, m_p->contentLength);
            // One language for the paragraph's Han characters, from its text, so a
            // word shaped alone comes out as it does in its paragraph.
            m_han = m_belowHebrew ? HanLanguage::Chinese : hanLanguageOf(content);
            // Latin, Greek or Cyrillic side by side: each word is itemised by script,
            // and the quotes and brackets at its ends take their scripts from the
            // paragraph's runs, as Pango's itemising gives them.
            m_european = !allUnitsBelow(content, u'\u0370') && mixesEuropeanScripts(content);
            if (m_european)
                pangoRunScripts(content, m_scratch.runScripts);
        }
        // How the word text[k, w) is shaped in its run.
        WordShaping shapingOfWord(WordShaping shaping, std::size_t k, std::size_t w) const
        {
            auto const& runScripts = m_scratch.runScripts;
            if (!m_european || k - m_start >= runScripts.size())
                return shaping;
            shaping.itemisesByScript = true;
            w = std::min(w, m_start + runScripts.size());
            setScriptsOfEnds(shaping, { m_text.data() + k, w - k }, std::span(runScripts).subspan(k - m_start, w - k));
            return shaping;
        }

        // Words come from the cache where shaping them alone gives the run's
        // glyphs: left to right, in a face whose rules never take in a space.
        void chooseRunsByWords()
        {
            auto& runByWords = m_scratch.runByWords;
            auto const& levels = m_scratch.levels;
            runByWords.assign(m_p->layoutRuns.size(), 0);
            for (std::size_t r = 0; r < m_p->layoutRuns.size(); ++r) {
                auto const& run = m_p->layoutRuns[r];
                bool rightToLeftInRun = false;
                for (std::size_t u = run.start; u < std::min(run.end, levels.size()) && !rightToLeftInRun; ++u)
                    rightToLeftInRun = levels[u] != 0;
                runByWords[r] = !rightToLeftInRun && run.font->face().shapesSpaceAlone();
            }
        }

        // A run's words: where the one starting at k ends, and its hash.
        std::size_t wordEnd(LayoutRun const& run, std::size_t k, std::uint64_t& units) const
        {
            auto plain = [](char16_t d) { return d > u' ' && d < 0x7F; };
            std::size_t runEnd = m_start + run.end;
            std::size_t w = k;
            std::uint64_t hash = WordCache::unitsHashStart;
            for (; w < runEnd; ++w) {
                char16_t c = m_text[w];
                if (!plain(c) && (isSpace(c) || isControl(c) || (c == TextAttachment::Character && run.attachment)))
                    break;
                hash = WordCache::unitsHashStep(hash, c);
            }
            units = hash;
            return w;
        }

        // Finds each word of the runs shaped by words in the cache, or notes
        // it among the missing, once however often the paragraph has it.
        void planWords()
        {
            auto& planned = m_scratch.planned;
            auto& missing = m_scratch.missing;
            auto& missingTable = m_scratch.missingTable;
            std::size_t missingMask = std::bit_ceil(std::max<std::size_t>(16, 2 * m_p->length)) - 1;
            if (missingTable.size() <= missingMask)
                missingTable.assign(missingMask + 1, WordCache::none);
            planned.clear();
            missing.clear();
            m_plannedGeneration = m_cache.generation();
            for (std::size_t r = 0; r < m_p->layoutRuns.size(); ++r) {
                if (!m_scratch.runByWords[r])
                    continue;
                auto const& run = m_p->layoutRuns[r];
                WordShaping runShaping { run.ligatures, m_han };
                for (std::size_t k = m_start + run.start; k < m_start + run.end;) {
                    char16_t c = m_text[k];
                    if (isSpace(c) || isControl(c) || (c == TextAttachment::Character && run.attachment)) {
                        ++k;
                        continue;
                    }
                    std::uint64_t units = 0;
                    std::size_t w = wordEnd(run, k, units);
                    std::u16string_view piece(m_text.data() + k, w - k);
                    k = w;
                    if (piece.size() > maxCachedWordLength) {
                        planned.push_back({ WordCache::none, w });
                        continue;
                    }
                    // Only mixed European scripts make a word's shaping its own (few paragraphs).
                    WordShaping shaping
                        = m_european ? shapingOfWord(runShaping, piece.data() - m_text.data(), w) : runShaping;
                    auto hash = WordCache::hashOf(run.font.get(), shaping, units);
                    std::uint32_t found = m_cache.find(hash, run.font.get(), shaping, piece);
                    if (found == WordCache::none)
                        found = pendingWord | missingIndex(piece, hash, run, shaping, missingMask);
                    planned.push_back({ found, w });
                }
            }
            for (auto const& word : missing)
                missingTable[word.bucket] = WordCache::none;
        }
        // The word's place among the missing, added when new.
        std::uint32_t missingIndex(
            std::u16string_view piece, std::uint64_t hash, LayoutRun const& run, WordShaping shaping, std::size_t mask)
        {
            auto& missing = m_scratch.missing;
            auto& missingTable = m_scratch.missingTable;
            // A word is a unit at least: the table stays at most half full.
            std::size_t i = std::size_t(hash) & mask;
            for (; missingTable[i] != WordCache::none; i = (i + 1) & mask) {
                Missing const& m = missing[missingTable[i]];
                if (m.hash == hash && m.run->font == run.font && m.shaping == shaping && sameUnits(m.text, piece))
                    return missingTable[i];
            }
            missingTable[i] = std::uint32_t(missing.size());
            missing.push_back({ piece, hash, &run, shaping, WordCache::none, i });
            return missingTable[i];
        }

        // Shapes the words the cache lacks before any run is put together, all
        // those of one font in one call: a call to the shaper costs as much as
        // a few words.
        void shapeMissingWords()
        {
            auto& missing = m_scratch.missing;
            auto& batch = m_scratch.batch;
            auto& hashes = m_scratch.hashes;
            auto& added = m_scratch.added;
            auto& ofBatch = m_scratch.ofBatch;
            for (std::size_t first = 0; first < missing.size(); ++first) {
                if (missing[first].added != WordCache::none)
                    continue;
                LayoutRun const& run = *missing[first].run;
                WordShaping shaping = missing[first].shaping;
                if (shaping.fromParagraph()) {
                    // Its ends' scripts hold for its own text alone: shaped by itself.
                    auto& word = missing[first];
                    word.added
                        = m_cache.add(word.hash, run.font, shaping, word.text, shapeWord(run.font, word.text, shaping));
                    continue;
                }
                batch.clear();
                hashes.clear();
                ofBatch.clear();
                for (std::size_t m = first; m < missing.size(); ++m)
                    if (missing[m].run->font == run.font && missing[m].shaping == shaping) {
                        batch.push_back(missing[m].text);
                        hashes.push_back(missing[m].hash);
                        ofBatch.push_back(std::uint32_t(m));
                    }
                added.resize(batch.size());
                shapeWordsIntoCache(m_cache, run.font, batch, hashes, shaping, added);
                for (std::size_t b = 0; b < batch.size(); ++b)
                    missing[ofBatch[b]].added = added[b];
            }
            for (auto& word : m_scratch.planned)
                if (word.index != WordCache::none && (word.index & pendingWord))
                    word.index = missing[word.index & ~pendingWord].added;
        }
        // The planned words stand while the cache has not emptied since.
        bool planStands() const
        {
            return m_cache.generation() == m_plannedGeneration && m_nextPlanned < m_scratch.planned.size();
        }

        // What a run keeps while its slots are filled.
        struct RunState {
            std::uint32_t space = WordCache::none;
            // The run's space as its first one came out, when one slot of one
            // glyph: the others copy it. Taken from the cache each instead, the
            // GPL-3 text laid out cold takes 2% more instructions (41.7 M
            // against 40.8 M by callgrind).
            std::optional<std::pair<Slot, GlyphRec>> spaceShape;
        };

        // Fills the run's slots, split into words at spaces and controls.
        void appendRunSlots(LayoutRun const& run, bool byWords)
        {
            Shape& p = *m_p;
            std::size_t runEnd = m_start + run.end;
            WordShaping shaping { run.ligatures, m_han };
            RunState state;
            for (std::size_t k = m_start + run.start; k < runEnd;) {
                char16_t c = m_text[k];
                std::size_t rel = k - m_start;
                if (byWords && isSpace(c) && !isControl(c) && rel > run.start
                    && appendSpaceInFontBefore(run, k, shaping, state)) {
                    ++k;
                    continue;
                }
                if (c == u' ' && state.spaceShape) {
                    Slot slot = state.spaceShape->first;
                    slot.glyph = std::uint32_t(p.glyphs.size());
                    slot.flags |= SlotSpace;
                    p.glyphs.push_back(state.spaceShape->second);
                    p.slots[rel] = slot;
                    ++k;
                    continue;
                }
                if (isControl(c)) {
                    appendControl(run, rel, c);
                    ++k;
                    continue;
                }
                if (c == TextAttachment::Character && run.attachment) {
                    appendAttachment(*run.attachment, rel);
                    ++k;
                    continue;
                }
                if (!byWords) {
                    // Up to the next control or attachment, at one level.
                    std::size_t w = k + 1;
                    while (w < runEnd && !isControl(m_text[w])
                        && !(m_text[w] == TextAttachment::Character && run.attachment)
                        && levelAt(w - m_start) == levelAt(rel))
                        ++w;
                    appendRun(p, m_para, rel, w - m_start, run.font, shaping, run.kern, levelAt(rel) % 2 == 1);
                    k = w;
                    continue;
                }
                if (!isSpace(c) && planStands()) {
                    auto [index, end] = m_scratch.planned[m_nextPlanned++];
                    if (index != WordCache::none)
                        appendWord(p, m_cache.word(index), rel, run.kern);
                    else
                        appendWord(p,
                            viewOf(shapeWord(run.font, { m_text.data() + k, end - k }, shapingOfWord(shaping, k, end))),
                            rel, run.kern);
                    k = end;
                    continue;
                }
                k = appendUnplanned(run, k, shaping, state);
            }
        }

        // A space takes the font of the character before it, as HarfBuzz and
        // Pango itemise it: after a word of a fallback script, that script's
        // face. Answers whether it did.
        bool appendSpaceInFontBefore(LayoutRun const& run, std::size_t k, WordShaping shaping, RunState& state)
        {
            Shape& p = *m_p;
            std::size_t rel = k - m_start;
            std::size_t runEnd = m_start + run.end;
            Slot const& before = p.slots[rel - 1];
            char32_t last = m_text[k - 1];
            if (last >= 0xDC00 && last <= 0xDFFF && rel > run.start + 1)
                last = 0x10000 + ((char32_t(m_text[k - 2]) - 0xD800) << 10) + (last - 0xDC00);
            // After an emoji a new run starts: the space is the text's own.
            // Asked only after a word of another font (few spaces).
            auto emoji = [last] {
                return last == 0xFE0F || last == 0x20E3 || last == 0x200D || (last >= 0xE0020 && last <= 0xE007F)
                    || u_hasBinaryProperty(UChar32(last), UCHAR_EXTENDED_PICTOGRAPHIC)
                    || u_hasBinaryProperty(UChar32(last), UCHAR_EMOJI_MODIFIER)
                    || u_hasBinaryProperty(UChar32(last), UCHAR_REGIONAL_INDICATOR);
            };
            auto const* other = (before.flags & (SlotControl | SlotAttachment)) ? nullptr : &p.fonts[before.font];
            if (!other || !*other || other->get() == run.font.get() || emoji()
                || !keepsFontBefore(m_text, k, runEnd, last, run.font->face(), run.attachment != nullptr))
                return false;
            std::u16string_view piece(m_text.data() + k, 1);
            auto hash = WordCache::hashOf(other->get(), shaping, WordCache::unitsHashOf(piece));
            auto found = m_cache.find(hash, other->get(), shaping, piece);
            if (found == WordCache::none) {
                state.space = WordCache::none;
                found = m_cache.add(hash, *other, shaping, piece, shapeWord(*other, piece, shaping));
            }
            appendWord(p, m_cache.word(found), rel, run.kern);
            p.slots[rel].flags |= SlotSpace;
            return true;
        }

        void appendControl(LayoutRun const& run, std::size_t rel, char16_t c)
        {
            Slot& s = m_p->slots[rel];
            s.flags = SlotControl | SlotSpace;
            if (c == u'\t')
                s.flags |= SlotTab;
            if (c == u'\u2028' || isParagraphSeparator(c))
                s.flags |= SlotLineBreak;
            // Metrics of the run's font, so an empty line is that font's height.
            s.font = fontIndex(*m_p, run.font);
        }

        void appendAttachment(TextAttachment const& attachment, std::size_t rel)
        {
            TextAttachment::Bounds b = attachment.bounds();
            if (b.isEmpty() && attachment.image())
                b = { 0, 0, attachment.image()->size().width, attachment.image()->size().height };
            Slot& s = m_p->slots[rel];
            s.flags = SlotAttachment;
            s.advance = float(std::max(0.0, b.width));
            s.font = std::uint16_t(m_p->fonts.size());
            m_p->fonts.push_back(nullptr);
            m_p->metrics.push_back({ std::max(0.0, b.y + b.height), std::max(0.0, -b.y), 0 });
        }

        // A space, or a word the plan does not hold (the cache emptied since),
        // from the cache or shaped here; answers where it ends.
        std::size_t appendUnplanned(LayoutRun const& run, std::size_t k, WordShaping shaping, RunState& state)
        {
            Shape& p = *m_p;
            auto const& font = run.font;
            char16_t c = m_text[k];
            std::size_t rel = k - m_start;
            bool spaceLike = isSpace(c);
            std::size_t w = k;
            std::uint64_t units = 0;
            if (spaceLike) {
                units = WordCache::unitsHashOf({ m_text.data() + k, 1 });
                w = k + 1;
            } else {
                w = wordEnd(run, k, units);
            }
            std::u16string_view piece(m_text.data() + k, w - k);
            WordShaping wordShaping = spaceLike ? shaping : shapingOfWord(shaping, k, w);
            auto cachedWord = [&] {
                auto hash = WordCache::hashOf(font.get(), wordShaping, units);
                auto found = m_cache.find(hash, font.get(), wordShaping, piece);
                if (found == WordCache::none) {
                    // Adding may empty the cache: the run's space is looked up again.
                    state.space = WordCache::none;
                    found = m_cache.add(hash, font, wordShaping, piece, shapeWord(font, piece, wordShaping));
                }
                return found;
            };
            if (c == u' ') {
                // The run's spaces are all one word.
                if (state.space == WordCache::none)
                    state.space = cachedWord();
                auto word = m_cache.word(state.space);
                appendWord(p, word, rel, run.kern);
                if (word.slots.size() == 1 && word.glyphs.size() == 1 && p.slots[rel].glyphCount == 1)
                    state.spaceShape.emplace(p.slots[rel], p.glyphs.back());
            } else if (piece.size() <= maxCachedWordLength) {
                appendWord(p, m_cache.word(cachedWord()), rel, run.kern);
            } else {
                appendWord(p, viewOf(shapeWord(font, piece, wordShaping)), rel, run.kern);
            }
            if (spaceLike)
                p.slots[rel].flags |= SlotSpace;
            return w;
        }

        // Styles, levels, a font for an empty paragraph, line breaks.
        void finish()
        {
            Shape& p = *m_p;
            assignStyles(p, true);
            if (p.bidi)
                for (std::size_t u = 0; u < p.length; ++u)
                    p.slots[u].level = levelAt(u);
            if (p.fonts.empty()) {
                auto f = fontAt(m_storage, m_start > 0 ? m_start - 1 : m_start);
                p.fonts.push_back(f);
                p.metrics.push_back({ f->ascender(), -f->descender(), f->leading() });
            }
            markBreaks(p, m_para.substr(0, p.contentLength));
            p.uniformMetrics = p.metrics.size() == 1
                && std::all_of(p.styles.begin(), p.styles.end(), [](Style const& s) { return s.baselineOffset == 0; });
        }

        TextStorage const& m_storage;
        std::u16string const& m_text;
        std::size_t m_start; // of the paragraph in the text
        std::shared_ptr<Shape> m_p;
        std::u16string_view m_para;
        WordCache& m_cache;
        ParagraphScratch& m_scratch;
        bool m_belowHebrew = false;
        HanLanguage m_han = HanLanguage::FromText;
        bool m_european = false;
        std::uint64_t m_plannedGeneration = 0;
        std::size_t m_nextPlanned = 0;
    };

}

static std::shared_ptr<Shape const> shapeParagraphUncached(
    TextStorage const& storage, std::size_t start, std::size_t end, std::size_t contentEnd, Keys keys)
{
    return ParagraphShaper(storage, start, end, contentEnd, keys).shape();
}

}
