/*
 * Breaks the text of a storage into lines, flows them through a chain of containers, and answers
 * geometry, hit-testing and drawing requests from the result. Layout is lazy: a query runs
 * layOutUntil, which repeats layOutNextLine; that shapes the paragraph at m_state.next, places and
 * fills the line, and appends a Fragment for each segment that took text. Both m_fragments and
 * m_paragraphs stay sorted by start. invalidateFrom cuts the fragments back and rebuilds m_state
 * from the last one kept, so layout resumes there. Slots are indexed relative to their paragraph,
 * while Fragment positions count from the start of the text.
 */
#include "platform/text/LayoutManager.h"

#include "platform/core/Log.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/text/Typesetter.h"

#include <hyphen.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace text {

using detail::ShapedParagraph;
using detail::Slot;

namespace detail {

    // The hyphen a word broken inside ends its line with.
    struct Hyphen {
        std::shared_ptr<Font const> font;
        std::uint32_t glyph = 0;
        double width = 0;
    };

    // What fill() took of the paragraph for one segment. An end equal to the position it started
    // from means nothing fitted, and fillSegments then tries the next segment.
    struct Fill {
        std::size_t end = 0; // relative to the paragraph
        // White space at the end is left out: it hangs past the edge and must not shift centred or
        // right-aligned text.
        double used = 0; // the hyphen's width included
        // Set by a line break character or the paragraph's end, not by wrapping. It stops the
        // filling of further segments and keeps a justified line from being stretched.
        bool endsLine = false;
        bool endsParagraph = false;
        // Justification divides the slack by this count, so the hanging spaces at the end are not
        // in it.
        std::size_t spaces = 0; // white space inside the used width
        std::optional<Hyphen> hyphen;
    };

    // What one segment of a line takes.
    struct PlacedSegment {
        TextContainer::Segment segment;
        Fill fill;
        // Each tab's position in the whole text with the advance it was given. That advance
        // depends on where the tab landed, so it can't be read back from the slot.
        std::vector<std::pair<std::uint32_t, float>> tabs;
    };

    // Descent is positive downwards here, so the height is a plain sum.
    struct LineMetrics {
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        double height(bool withLeading) const { return ascent + descent + (withLeading ? leading : 0); }
    };

    // A line while it is placed: its paragraph and container, where it
    // stands and what it takes.
    struct LineBox {
        ShapedParagraph const* paragraph = nullptr;
        TextContainer* container = nullptr;
        std::size_t rel = 0; // where the line starts in its paragraph
        std::size_t end = 0; // and where it ends
        bool coreText = false;
        bool leading = false; // the fonts' leading counts in the line's height
        // The paragraph's own mode clips or truncates, so it gets a single line however long it
        // is.
        bool oneLine = false;
        bool charWrap = false;
        double pad = 0;
        double y = 0; // its top, below any exclusion that left no room higher
        double before = 0; // the paragraph's spacing above it
        // The height after the paragraph style's bounds, without any spacing; metrics keeps the
        // fonts' own values, and appendFragments needs both to place the baseline.
        double lineHeight = 0;
        LineMetrics metrics;
    };

}

namespace {

    // Slack for comparing sums of advances, so that rounding does not push out a unit that fits
    // exactly.
    constexpr double epsilon = 1e-7;

    // The first of the paragraphs (sorted by start) that starts at start or after it.
    template<typename Paragraphs> auto firstParagraphFrom(Paragraphs& paragraphs, std::size_t start)
    {
        return std::lower_bound(paragraphs.begin(), paragraphs.end(), start,
            [](ShapedParagraph const& p, std::size_t value) { return p.start < value; });
    }

    // A fragment holds part of the range, or the caret of an empty range.
    bool touches(LayoutManager::Fragment const& f, core::Range range)
    {
        // The end is exclusive, so a caret between two lines belongs to the later one: with
        // fragments [0, 5) and [5, 9), the empty range at 5 touches the second alone.
        std::size_t end = f.start + f.length;
        return range.length == 0 ? (range.location >= f.start && range.location < end)
                                 : (range.location < end && range.end() > f.start);
    }

    bool isParagraphSeparator(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2029'; }

    // The start of the paragraph holding index (the LF of a CR LF belongs
    // with its CR).
    std::size_t paragraphStartAt(std::u16string const& text, std::size_t index)
    {
        // In "ab\r\ncd", index 3 is the LF: it steps back to 2, and the scan then runs to 0.
        // Without that step the CR before it would stop the scan at once and the LF would pass for
        // a paragraph of its own. Index 4 stays at 4.
        std::size_t i = std::min(index, text.size());
        if (i > 0 && i < text.size() && text[i] == u'\n' && text[i - 1] == u'\r')
            --i;
        while (i > 0 && !isParagraphSeparator(text[i - 1]))
            --i;
        return i;
    }

    // Clipping counts here but not in truncating(): it keeps one line too, yet cuts it without an
    // ellipsis.
    bool singleLineMode(LineBreakMode mode)
    {
        return mode == LineBreakMode::Clipping || mode == LineBreakMode::TruncatingHead
            || mode == LineBreakMode::TruncatingTail || mode == LineBreakMode::TruncatingMiddle;
    }
    bool truncating(LineBreakMode mode)
    {
        return mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingTail
            || mode == LineBreakMode::TruncatingMiddle;
    }

    using detail::Fill;
    using detail::Hyphen;

    // The start of the cluster before unit i.
    std::size_t clusterBefore(ShapedParagraph const& p, std::size_t i)
    {
        // Units flagged SlotNull continue the cluster of the unit before them, so the walk goes
        // back to the first unit without the flag. i must be at least 1, or the subtraction wraps
        // round.
        std::size_t k = i - 1;
        while (k > 0 && (p.shape->slots[k].flags & detail::SlotNull))
            --k;
        return k;
    }

    // Debian's US English hyphenation patterns, loaded once; null when not installed.
    HyphenDict* hyphenationPatterns()
    {
        // The static is initialised once even when several threads lay out text. A failed load is
        // remembered as null too, so the warning is logged a single time and words simply go
        // without pattern breaks.
        static HyphenDict* const patterns = [] {
            HyphenDict* dict = hnj_hyphen_load(HVQ_HYPHENATION_PATTERNS);
            if (!dict)
                core::log::warning("LayoutManager: no hyphenation patterns at {}", HVQ_HYPHENATION_PATTERNS);
            return dict;
        }();
        return patterns;
    }

    // Longer words are not looked up in the patterns.
    constexpr std::size_t maxHyphenatedWord = 64;

    // Where the patterns let the Latin word [from, to) of the paragraph
    // break: allowed[u - from] for a break before unit u. False when the
    // word is not one the patterns can take.
    bool hyphenationPoints(ShapedParagraph const& p, std::u16string_view text, std::size_t from, std::size_t to,
        std::vector<bool>& allowed)
    {
        HyphenDict* patterns = hyphenationPatterns();
        // Words outside these lengths are refused before any conversion; hyphenBreak then falls
        // back to a break between any two letters.
        if (!patterns || to - from < 4 || to - from > maxHyphenatedWord)
            return false;
        std::string word;
        std::vector<std::size_t> unitOfByte;
        // Every character, those a ligature's glyph covers too: the patterns
        // are of letters, not glyphs.
        for (std::size_t u = from; u < to; ++u) {
            char16_t c = text[u];
            // One character past the Latin blocks refuses the whole word, since the patterns are
            // for English.
            if (c >= 0x250)
                return false;
            // The patterns are lower case.
            auto lower = char32_t(u_tolower(UChar32(c)));
            if (lower < 0x80) {
                word += char(lower);
                unitOfByte.push_back(u);
            } else {
                // Two bytes of UTF-8: U+00E9 becomes C3 A9. Its unit is pushed twice, so that
                // unitOfByte has an entry for each byte of the word.
                word += char(0xC0 | (lower >> 6));
                word += char(0x80 | (lower & 0x3F));
                unitOfByte.push_back(u);
                unitOfByte.push_back(u);
            }
        }
        // The library requires a buffer five bytes longer than the word.
        std::vector<char> hyphens(word.size() + 5, 0);
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        // The closing numbers are the library's minimums: two characters before a break at the
        // word's start, three after one at its end, and two on either side inside compounds.
        int failed = hnj_hyphen_hyphenate3(
            patterns, word.data(), int(word.size()), hyphens.data(), nullptr, &rep, &pos, &cut, 2, 3, 2, 2);
        // The library allocates these arrays for breaks that change the spelling and leaves them
        // to the caller. They are freed before the result is tested, so a failure leaks nothing; a
        // null pointer is fine for free.
        if (rep) {
            for (std::size_t i = 0; i < word.size(); ++i)
                std::free(rep[i]);
            std::free(rep);
        }
        std::free(pos);
        std::free(cut);
        if (failed)
            return false;
        // One entry more than the word has units, so that an index equal to the word's length is
        // still in range.
        allowed.assign(to - from + 1, false);
        for (std::size_t b = 0; b + 1 < word.size(); ++b) {
            // A break after the character ending at byte b.
            // Not inside a cluster: a ligature's glyph stays whole.
            bool endsCharacter
                = unitOfByte[b] != unitOfByte[b + 1] && !(p.shape->slots[unitOfByte[b + 1]].flags & detail::SlotNull);
            // An odd value marks a permitted break, an even one forbids it. For a word starting at
            // unit 10, an odd value at byte 1 of plain ASCII text refers to the break before unit
            // 12 and sets allowed[2].
            if ((hyphens[b] & 1) && endsCharacter)
                allowed[unitOfByte[b + 1] - from] = true;
        }
        return true;
    }

    // A word wider than its line breaks between two letters with a hyphen
    // after the part that stays, as much of the word as fits beside it. The
    // line [s, e) holds width units of the word up to e, which did not fit;
    // nullopt where no hyphen fits between letters (the word then breaks at
    // e without one).
    std::optional<std::pair<std::size_t, double>> hyphenBreak(ShapedParagraph const& p, std::u16string_view text,
        std::size_t s, std::size_t e, double width, double available, Hyphen& hyphen)
    {
        // A line of one unit has nothing to split, and a line that reaches the end of the content
        // has no rest of a word to carry over.
        if (e <= s + 1 || e >= p.shape->contentLength)
            return std::nullopt;
        // The last cluster on the line supplies the style, so the hyphen takes the font of the
        // text it follows. The hyphen is filled in before a break is known to exist; the caller
        // may use it only when a pair comes back.
        std::size_t before = clusterBefore(p, e);
        auto const& style = p.shape->styles[p.shape->slots[before].style];
        auto font = style.font ? style.font : detail::defaultFont();
        hyphen.font = font->fontForCharacter(U'-');
        hyphen.glyph = hyphen.font->glyph(U'-');
        hyphen.width = hyphen.font->advance(hyphen.glyph);
        // The whole word, which may have begun on an earlier line. The patterns
        // take no word longer than maxHyphenatedWord, so the scan stops past
        // that: a word of a million letters must not be walked on every line.
        auto inWord = [&](std::size_t u) {
            // Continuation units carry no letter flag of their own, so they are accepted as well;
            // otherwise a ligature would split the word in two.
            return (p.shape->slots[u].flags & (detail::SlotLetter | detail::SlotNull)) != 0
                && !(p.shape->slots[u].flags & detail::SlotSpace);
        };
        // The word is the one before any punctuation the line ends in ("below).").
        std::size_t wordEnd = e;
        while (wordEnd > s && !inWord(wordEnd - 1))
            --wordEnd;
        std::size_t from = wordEnd, to = wordEnd;
        // When the word runs up to e, both scans may go one unit past the limit. A longer word
        // then measures 65 units and hyphenationPoints refuses it, instead of taking a piece of it
        // for the whole.
        while (from > 0 && e - from <= maxHyphenatedWord && inWord(from - 1))
            --from;
        while (to < p.shape->contentLength && to - from <= maxHyphenatedWord && inWord(to))
            ++to;
        std::vector<bool> allowed;
        if (hyphenationPoints(p, text, from, to, allowed)) {
            // The last point of the patterns that fits.
            double w = width;
            // Goes back from e cluster by cluster, with w the width of the text before cut, so the
            // first point accepted keeps the most text on the line. The test on before keeps at
            // least two clusters ahead of the hyphen, and the cut must lie strictly inside the
            // word.
            for (std::size_t cut = e; cut > s;) {
                std::size_t before = clusterBefore(p, cut);
                if (cut > from && cut < to && allowed[cut - from] && before > s
                    && w + hyphen.width <= available + epsilon)
                    return std::pair { cut, w + hyphen.width };
                w -= p.shape->slots[before].advance;
                cut = before;
            }
        }
        // None fits: between any two letters, as much as fits.
        for (std::size_t cut = e; cut > s;) {
            before = clusterBefore(p, cut);
            if (before <= s)
                break; // two letters at least stay before it
            // The unit where the cluster at cut ends, so that the test below sees the second
            // letter of the next line and not a continuation unit.
            std::size_t after = cut + 1;
            while (after < p.shape->contentLength && (p.shape->slots[after].flags & detail::SlotNull))
                ++after;
            // and two go after it
            bool letters = (p.shape->slots[before].flags & detail::SlotLetter)
                && (p.shape->slots[cut].flags & detail::SlotLetter) && after < p.shape->contentLength
                && (p.shape->slots[after].flags & detail::SlotLetter);
            if (letters && width + hyphen.width <= available + epsilon)
                return std::pair { cut, width + hyphen.width };
            width -= p.shape->slots[before].advance;
            cut = before;
        }
        // The caller keeps its break at e and the line gets no hyphen.
        return std::nullopt;
    }

    // How far a tab moves the text. The position is measured from the container's left edge,
    // padding included, as fill() adds tabOrigin to the width taken. The first stop beyond it
    // wins, so the stops must be in ascending order.
    double tabAdvance(ParagraphStyle const& style, double position, Font const* font)
    {
        for (auto const& tab : style.tabStops())
            if (tab.location > position + epsilon)
                return tab.location - position;
        if (style.defaultTabInterval() > 0) {
            double interval = style.defaultTabInterval();
            // With an interval of 28, position 30 gives 56 and an advance of 26. The epsilon makes
            // a position a hair under 28 count as 28, so the tab goes on to 56 rather than moving
            // by almost nothing.
            double next = (std::floor(position / interval + epsilon) + 1) * interval;
            return next - position;
        }
        // No stop and no interval: the tab is as wide as a space, or has no width when there is no
        // font.
        return font ? font->advance(font->glyph(U' ')) : 0;
    }

    // Where filling a segment stands.
    struct FillState {
        std::size_t i = 0; // the next unit
        double x = 0; // the width taken, white space included
        std::size_t spacesSeen = 0;
        double used = 0; // without the white space at the end
        std::size_t spacesUsed = 0;
        // NotFound until a break is met; a line that overflows before then has to be cut inside a
        // word or left empty.
        std::size_t lastBreak = core::NotFound; // where the line may end, taking usedAtBreak
        double usedAtBreak = 0;
        std::size_t spacesAtBreak = 0;
    };

    // Takes units from state.i on, for text wrapping by words, while they end
    // no line, hold no tab and fit within limit (any width when noWrap):
    // most of every line. Its own function, so its few values stay in
    // registers rather than sharing them with the rare cases of filling.
    [[gnu::noinline]] void takeUnits(
        Slot const* slots, std::size_t n, std::size_t s, double limit, bool noWrap, FillState& state)
    {
        // The state is copied into locals here and written back at the end, except for the break
        // fields, which go straight to state.
        std::size_t i = state.i;
        double x = state.x;
        double used = state.used;
        std::size_t spacesSeen = state.spacesSeen;
        std::size_t spacesUsed = state.spacesUsed;
        constexpr auto notInsideWord
            = detail::SlotLineBreak | detail::SlotBreakBefore | detail::SlotTab | detail::SlotSpace;
        while (true) {
            // Inside a word nothing but the advance counts.
            std::size_t from = i;
            // The limit already includes the epsilon. A unit that would overflow is left untaken
            // and the code below looks at it again.
            while (i < n && !(slots[i].flags & notInsideWord) && (noWrap || x + slots[i].advance <= limit))
                x += slots[i++].advance;
            // Only when a unit was taken: otherwise x may end in white space, and copying it would
            // count hanging spaces as used width.
            if (i > from) {
                used = x;
                spacesUsed = spacesSeen;
            }
            if (i == n)
                break;
            Slot const& slot = slots[i];
            // Line breaks end the line and a tab's advance depends on its position, so both are
            // left to fill(), which finds state.i still on them.
            if (slot.flags & (detail::SlotLineBreak | detail::SlotTab))
                break;
            double advance = slot.advance;
            bool space = slot.flags & detail::SlotSpace;
            // A space is taken whatever the width, so it hangs at the end instead of opening the
            // next line.
            if (!space && !noWrap && x + advance > limit)
                break;
            // The line may end before this unit. The width saved is the one without the spaces
            // just passed, so a line cut here is measured up to its last visible character. A
            // break at s itself would leave the line empty.
            if ((slot.flags & detail::SlotBreakBefore) && i > s) {
                state.lastBreak = i;
                state.usedAtBreak = used;
                state.spacesAtBreak = spacesUsed;
            }
            x += advance;
            if (space) {
                ++spacesSeen;
            } else {
                used = x;
                spacesUsed = spacesSeen;
            }
            ++i;
        }
        state.i = i;
        state.x = x;
        state.used = used;
        state.spacesSeen = spacesSeen;
        state.spacesUsed = spacesUsed;
    }

    // Fills one segment greedily from s. mustPlace: place at least one cluster.
    Fill fill(ShapedParagraph const& p, std::u16string_view text, std::size_t s, double available, bool mustPlace,
        bool charWrap, bool noWrap, double tabOrigin, std::vector<std::pair<std::uint32_t, float>>& tabs)
    {
        // The tabs' buffer is the caller's and may hold those of an earlier segment.
        tabs.clear();
        Fill result;
        FillState st;
        st.i = s;
        std::size_t n = p.shape->contentLength;
        Slot const* slots = p.shape->slots.data();
        double const limit = available + epsilon;
        // takeUnits runs over the ordinary units and stops at one it can't decide. The rest of the
        // body handles that single unit, and the loop then goes back to the fast path. Character
        // wrapping skips takeUnits, since there nearly any unit may be a break.
        for (; st.i < n; ++st.i) {
            if (!charWrap) {
                takeUnits(slots, n, s, limit, noWrap, st);
                if (st.i == n)
                    break;
            }
            std::size_t i = st.i;
            Slot const& slot = slots[i];
            // The break character belongs to the line it ends, hence i + 1, but adds nothing to
            // its width. endsParagraph stays false, so no paragraph spacing follows.
            if (slot.flags & detail::SlotLineBreak) {
                result.end = i + 1;
                result.used = st.used;
                result.endsLine = true;
                result.spaces = st.spacesUsed;
                return result;
            }
            // Character wrapping may break before any cluster, never inside one. This also records
            // the break in front of a unit that overflows, which takeUnits left without noting it,
            // so the line can end right there.
            if (i > s && (charWrap ? !(slot.flags & detail::SlotNull) : (slot.flags & detail::SlotBreakBefore) != 0)) {
                st.lastBreak = i;
                st.usedAtBreak = st.used;
                st.spacesAtBreak = st.spacesUsed;
            }
            double advance = slot.advance;
            if (slot.flags & detail::SlotTab) {
                auto const& font = p.shape->fonts[slot.font];
                advance = tabAdvance(p.shape->style, tabOrigin + st.x, font.get());
            }
            bool space = slot.flags & detail::SlotSpace;
            if (!space && !noWrap && st.x + advance > limit && i > s) {
                // The units after the last break go to the next line, and so must the tabs among
                // them: those recorded from that position on are removed.
                if (st.lastBreak != core::NotFound) {
                    result.end = st.lastBreak;
                    result.used = st.usedAtBreak;
                    result.spaces = st.spacesAtBreak;
                    std::erase_if(tabs, [&](auto const& t) { return t.first >= p.start + st.lastBreak; });
                    return result;
                }
                // Another segment of the line, or a line already begun, can take the text, so
                // nothing is forced into this one.
                if (!mustPlace) {
                    result.end = s;
                    return result;
                }
                // No break at all and something must be placed: the line is cut in front of the
                // cluster that overflowed, after stepping back from any continuation unit.
                std::size_t e = i;
                while (e > s && (slots[e].flags & detail::SlotNull))
                    --e;
                // The overflowing unit continued the very first cluster, which is wider than the
                // line. It is taken whole all the same, because a line that took nothing would
                // make layout repeat for ever.
                if (e == s) {
                    e = s + 1;
                    while (e < n && (slots[e].flags & detail::SlotNull))
                        ++e;
                    // A cluster alone on its line: the spaces after it hang there.
                    while (e < n && (slots[e].flags & detail::SlotSpace) && !(slots[e].flags & detail::SlotControl))
                        ++e;
                }
                result.end = e;
                result.used = st.used;
                result.spaces = st.spacesUsed;
                Hyphen hyphen;
                // hyphenBreak takes slot advances off st.x, which is right only if the line holds
                // units of one unbroken stretch: a placed tab is not as wide as its slot says. A
                // cut moved off i means a cluster straddled it, and then no hyphen is tried.
                if (!charWrap && tabs.empty() && st.spacesSeen == 0 && e == i) {
                    if (auto cut = hyphenBreak(p, text, s, e, st.x, available, hyphen)) {
                        result.end = e = cut->first;
                        result.used = cut->second;
                        result.hyphen = std::move(hyphen);
                    }
                }
                std::erase_if(tabs, [&](auto const& t) { return t.first >= p.start + e; });
                return result;
            }
            // The first unit alone is too wide and this segment need not take anything: it stays
            // empty and the caller goes on to the next.
            if (!space && !noWrap && st.x + advance > limit && i == s && !mustPlace) {
                result.end = s;
                return result;
            }
            if (slot.flags & detail::SlotTab)
                tabs.emplace_back(std::uint32_t(p.start + i), float(advance));
            st.x += advance;
            if (space) {
                ++st.spacesSeen;
            } else {
                st.used = st.x;
                st.spacesUsed = st.spacesSeen;
            }
        }
        // The end is the full length, not contentLength, so the separator characters go with the
        // last line and the next paragraph starts cleanly after them.
        result.end = p.shape->length;
        result.used = st.used;
        result.endsLine = true;
        result.endsParagraph = true;
        result.spaces = st.spacesUsed;
        return result;
    }

}

LayoutManager::LayoutManager(Mode mode)
    : m_mode(mode)
{
}

LayoutManager::~LayoutManager()
{
    // Containers are shared and may outlive the manager; a pointer left in them would lead to a
    // destroyed object.
    for (auto const& c : m_containers)
        c->m_layoutManager = nullptr;
}

void LayoutManager::clearWordCacheForTesting() { detail::clearWordCache(); }

void LayoutManager::clearParagraphCacheForTesting() { detail::clearParagraphCache(); }

void LayoutManager::setTextStorage(TextStorage* storage)
{
    // The storage is held by a plain pointer and not owned; null leaves an empty text. The
    // paragraphs are cleared at once since their slots describe the former text.
    m_storage = storage;
    m_paragraphs.clear();
    invalidateFrom(0, true);
}

void LayoutManager::addTextContainer(std::shared_ptr<TextContainer> container)
{
    if (!container)
        return;
    // A container belongs to one manager at a time, so it leaves the other's list before it joins
    // this one.
    if (container->m_layoutManager && container->m_layoutManager != this) {
        auto& others = container->m_layoutManager->m_containers;
        std::erase(others, container);
    }
    container->m_layoutManager = this;
    m_containers.push_back(std::move(container));
    // Even a container added at the end changes the outcome: text that had no room left can now
    // flow on, and an ellipsis on the last line may no longer be needed. The shapes don't depend
    // on containers and stay.
    invalidateFrom(0, false);
}

void LayoutManager::removeTextContainerAtIndex(std::size_t index)
{
    // An index out of range is ignored. The back pointer goes first, while the list's reference
    // still keeps the container alive.
    if (index >= m_containers.size())
        return;
    m_containers[index]->m_layoutManager = nullptr;
    m_containers.erase(m_containers.begin() + long(index));
    invalidateFrom(0, false);
}

void LayoutManager::setUsesFontLeading(bool value)
{
    m_usesFontLeading = value;
    invalidateFrom(0, false);
}

std::size_t LayoutManager::containerIndex(TextContainer const& container) const
{
    for (std::size_t i = 0; i < m_containers.size(); ++i)
        if (m_containers[i].get() == &container)
            return i;
    return core::NotFound;
}

void LayoutManager::textContainerChangedGeometry(TextContainer const& container)
{
    std::size_t index = containerIndex(container);
    if (index == core::NotFound)
        return;
    // Drop from the first line of that container onward.
    std::size_t from = m_state.next;
    for (auto const& f : m_fragments)
        if (f.container >= index) {
            from = f.start;
            break;
        }
    // Layout stopped before this container, so no line depends on its size. Once layout is done
    // the lines are dropped even so, because a container the text never reached may decide what
    // happens at its end.
    if (index > m_state.container && !m_state.done)
        return; // not laid out yet
    invalidateFrom(std::min(from, m_state.next), false);
}

// One glyph index per UTF-16 unit, whatever the fonts make of the text. This is why the
// conversions between glyph and character below are clamps and little else.
std::size_t LayoutManager::numberOfGlyphs() const { return m_storage ? m_storage->length() : 0; }

core::Range LayoutManager::glyphRangeForCharacterRange(core::Range range, core::Range* actual) const
{
    // Both ends are clamped to the text, then widened to whole surrogate pairs. With a pair at
    // units 1 and 2, the range at 2 of length 1 comes back as location 1, length 2, and so does
    // the range at 1 of length 1.
    std::size_t n = numberOfGlyphs();
    std::size_t location = std::min(range.location, n);
    std::size_t end = std::min(range.end(), n);
    // Whole clusters: a low surrogate belongs with its high one.
    if (m_storage) {
        auto const& text = m_storage->string();
        if (location > 0 && location < n && text[location] >= 0xDC00 && text[location] <= 0xDFFF
            && text[location - 1] >= 0xD800 && text[location - 1] <= 0xDBFF)
            --location;
        if (end > 0 && end < n && text[end] >= 0xDC00 && text[end] <= 0xDFFF && text[end - 1] >= 0xD800
            && text[end - 1] <= 0xDBFF)
            ++end;
    }
    core::Range result { location, end - location };
    if (actual)
        *actual = result;
    return result;
}

core::Range LayoutManager::characterRangeForGlyphRange(core::Range range, core::Range* actual) const
{
    return glyphRangeForCharacterRange(range, actual);
}

std::size_t LayoutManager::glyphIndexForCharacterAtIndex(std::size_t index) const
{
    return std::min(index, numberOfGlyphs());
}
std::size_t LayoutManager::characterIndexForGlyphAtIndex(std::size_t index) const
{
    return std::min(index, numberOfGlyphs());
}

void LayoutManager::processEditing(TextStorage&, unsigned mask, core::Range newRange, long delta)
{
    // newRange is in the text as it is now, while the stored paragraphs still have their old
    // positions; delta is new length less old.
    if (!(mask & TextStorage::EditedCharacters)) {
        attributesEdited(newRange);
        return;
    }
    // Shapes after the edit stay valid, moved by the change in length.
    std::size_t oldEnd = std::size_t(std::max(0L, long(newRange.end()) - delta));
    std::vector<ShapedParagraph> kept;
    for (auto& p : m_paragraphs) {
        // The margins are strict on purpose: a paragraph that merely touches the edit is dropped,
        // because an inserted or removed separator can join it to its neighbour or, as with an LF
        // after a CR, change where it ends.
        if (p.end() < newRange.location)
            kept.push_back(std::move(p));
        else if (p.start > oldEnd + 1)
            kept.push_back({ std::size_t(long(p.start) + delta), std::move(p.shape) });
    }
    m_paragraphs = std::move(kept);
    // The shapes the edit made stale are gone already, so only the lines are dropped here.
    invalidateFrom(newRange.location, false);
}

void LayoutManager::attributesEdited(core::Range range)
{
    // The characters are as they were, so only the edited paragraphs can
    // change. Those whose layout runs and paragraph style are unchanged keep
    // their glyphs and lines and only take the new colours: a display change.
    auto const& text = m_storage->string();
    std::size_t end = std::min(range.end(), text.size());
    auto keys = m_mode == Mode::TextKit ? detail::Keys::TextKit : detail::Keys::CoreText;
    // Goes paragraph by paragraph from the one holding the range's start. The start is moved back
    // first, since an edit of one word can change the line breaks of the whole paragraph.
    for (std::size_t start = paragraphStartAt(text, std::min(range.location, end)); start < end;) {
        auto it = firstParagraphFrom(m_paragraphs, start);
        // When it is not shaped, a paragraph at or after m_state.next has no lines either and
        // needs nothing; an earlier one has lines whose former attributes are lost, so they are
        // given up.
        bool shaped = it != m_paragraphs.end() && it->start == start;
        // A paragraph laid out but no longer shaped can't be compared.
        bool kept = shaped ? detail::restyleParagraph(*it, *m_storage, keys) : start >= m_state.next;
        if (!kept) {
            // Shapes from here through the range are dropped together and the loop ends, because
            // invalidateFrom removes the later lines as well.
            m_paragraphs.erase(it, firstParagraphFrom(m_paragraphs, end + 1));
            invalidateFrom(start, false);
            return;
        }
        start = detail::paragraphEnd(text, start);
    }
}

void LayoutManager::invalidateLayoutForCharacterRange(core::Range range, core::Range* actual)
{
    invalidateFrom(range.location, false);
    // Reports from where layout will resume, which can be well before the range asked for, to the
    // end of the text.
    if (actual)
        *actual = { m_state.next, numberOfGlyphs() - std::min(m_state.next, numberOfGlyphs()) };
}

void LayoutManager::invalidateGlyphsForCharacterRange(core::Range range, long, core::Range* actual)
{
    invalidateFrom(range.location, true);
    if (actual)
        *actual = range;
}

// The one place that takes lines away. It goes back to the start of the paragraph, since the
// breaks of its earlier lines can change too; then it removes the fragments from there on, resets
// m_state and the extra line, and tells the delegate. The shapes from there on go too when
// dropShapes is set.
void LayoutManager::invalidateFrom(std::size_t index, bool dropShapes)
{
    std::size_t length = numberOfGlyphs();
    std::size_t paragraphStart = 0;
    if (m_storage && index > 0) {
        auto const& text = m_storage->string();
        std::size_t i = std::min(index, length);
        while (i > 0 && text[i - 1] != u'\n' && text[i - 1] != u'\r' && text[i - 1] != u'\u2029')
            --i;
        paragraphStart = i;
    }
    if (dropShapes)
        m_paragraphs.erase(firstParagraphFrom(m_paragraphs, paragraphStart), m_paragraphs.end());
    // An index on the LF of a CR LF makes the scan above stop between the two. The paragraph
    // holding both starts earlier and passed the erase, though it reaches beyond that point.
    if (dropShapes && !m_paragraphs.empty() && m_paragraphs.back().end() > paragraphStart)
        m_paragraphs.pop_back();
    // A truncated line stands for the text after it: lay it out again too.
    while (true) {
        // Each turn that meets an ellipsis moves paragraphStart back to the start of that line's
        // paragraph, strictly earlier, and looks again; the loop ends when the line before the cut
        // has none.
        auto it = std::lower_bound(m_fragments.begin(), m_fragments.end(), paragraphStart,
            [](Fragment const& f, std::size_t v) { return f.start < v; });
        if (it != m_fragments.begin() && std::prev(it)->ellipsis) {
            std::size_t s = std::prev(it)->start;
            auto const& text = m_storage->string();
            while (s > 0 && text[s - 1] != u'\n' && text[s - 1] != u'\r' && text[s - 1] != u'\u2029')
                --s;
            paragraphStart = s;
            continue;
        }
        // Drop whole lines.
        if (it != m_fragments.end()) {
            // A line cut by exclusions has several fragments with one line number. They go
            // together, or the rebuilt state would resume below half a line.
            std::size_t line = it->line;
            while (it != m_fragments.begin() && std::prev(it)->line == line)
                --it;
        }
        m_fragments.erase(it, m_fragments.end());
        break;
    }
    // Without fragments the fresh state starts again at the beginning. Otherwise it continues
    // under the last line kept: lineBottom already contains the spacing after it, and the counts
    // go up by one.
    State state;
    if (!m_fragments.empty()) {
        auto const& last = m_fragments.back();
        state.next = last.start + last.length;
        state.container = last.container;
        state.y = last.lineBottom;
        state.linesInContainer = last.lineInContainer + 1;
        state.lineCount = last.line + 1;
    }
    m_state = state;
    m_hasExtra = false;
    m_extraRect = m_extraUsedRect = gfx::Rect::zero();
    // In the middle of a layout the delegate is not called; layOutUntil sends a single notice when
    // it has finished.
    if (m_inLayout)
        m_invalidatedDuringLayout = true;
    else
        notifyInvalidated();
}

void LayoutManager::notifyInvalidated()
{
    if (m_delegate)
        m_delegate->layoutManagerDidInvalidateLayout(*this);
}

// The shaped paragraph holding the index, shaped now if it isn't stored. The pointer leads into
// m_paragraphs, so a later call that shapes another paragraph, or an invalidation, can leave it
// dangling. Needs a storage.
ShapedParagraph const* LayoutManager::paragraphAt(std::size_t index)
{
    // Searching from index + 1 gives the first paragraph starting after the index, so the one
    // before it is the only one that can hold it.
    auto it = firstParagraphFrom(m_paragraphs, index + 1);
    if (it != m_paragraphs.begin()) {
        auto const& p = *std::prev(it);
        if (index < p.end() || (p.shape->length == 0 && index == p.start))
            return &p;
    }
    auto const& text = m_storage->string();
    std::size_t start = std::min(index, text.size());
    while (start > 0 && text[start - 1] != u'\n' && text[start - 1] != u'\r' && text[start - 1] != u'\u2029')
        --start;
    if (start > 0 && text[start - 1] == u'\r' && start < text.size() && text[start] == u'\n')
        ++start; // never inside CR LF
    // contentEnd leaves out the separator that end includes; fill() and hit testing rely on the
    // difference.
    std::size_t contentEnd = 0;
    std::size_t end = detail::paragraphEnd(text, start, &contentEnd);
    auto shaped = detail::shapeParagraph(
        *m_storage, start, end, contentEnd, m_mode == Mode::TextKit ? detail::Keys::TextKit : detail::Keys::CoreText);
    if (m_paragraphs.capacity() == 0)
        m_paragraphs.reserve(4); // a text laid out has a few paragraphs
    auto at = firstParagraphFrom(m_paragraphs, start);
    // A stored paragraph with the same start didn't cover the index and is replaced; otherwise the
    // new one is inserted in order, which the binary searches need.
    if (at != m_paragraphs.end() && at->start == start)
        *at = std::move(shaped);
    else
        at = m_paragraphs.insert(at, std::move(shaped));
    return &*at;
}

// Lays out line by line until the predicate holds or the text or the containers run out. The
// predicate is tested before each line, so a request already met costs next to nothing.
void LayoutManager::layOutUntil(std::function<bool()> const& pred)
{
    // A delegate called during layout may ask for geometry. That inner request does not start a
    // second layout over the same state; it gets the answer from the lines that stand so far.
    if (m_inLayout || !m_storage)
        return;
    m_inLayout = true;
    while (!m_state.done && !pred()) {
        if (!layOutNextLine())
            break;
    }
    // Whether the last line ends in an ellipsis depends on the line after it.
    if (!m_state.done && m_state.container + 1 == m_containers.size()
        && truncating(m_containers[m_state.container]->lineBreakMode()))
        layOutNextLine();
    m_inLayout = false;
    // The flag is cleared before the call, and m_inLayout is already false, so the delegate may
    // ask for layout or invalidate again.
    if (m_invalidatedDuringLayout) {
        m_invalidatedDuringLayout = false;
        notifyInvalidated();
    }
}

std::vector<LayoutManager::Fragment> const& LayoutManager::layOutAll()
{
    layOutUntil([] { return false; });
    return m_fragments;
}

void LayoutManager::finishLayout()
{
    // Runs when all text has lines. What remains is the empty line after a final separator, or
    // that of an empty text, where a caret can stand though no character is there.
    m_state.done = true;
    bool ct = m_mode == Mode::CoreText;
    std::size_t length = numberOfGlyphs();
    auto const& text = m_storage->string();
    bool wantsExtra = !ct
        && (length == 0 || text[length - 1] == u'\n' || text[length - 1] == u'\r' || text[length - 1] == u'\u2029');
    // Starts in the container where the text ended and moves on while the extra line doesn't fit.
    // If no container has room, m_hasExtra stays false.
    while (wantsExtra && m_state.container < m_containers.size()) {
        TextContainer& c = *m_containers[m_state.container];
        auto font = detail::fontAt(*m_storage, length > 0 ? length - 1 : 0);
        // The descender is negative below the baseline, so subtracting it adds to the height.
        double height = font->ascender() - font->descender() + (m_usesFontLeading ? font->leading() : 0);
        bool lineLimit = c.maximumNumberOfLines() > 0 && m_state.linesInContainer >= c.maximumNumberOfLines();
        if (!lineLimit && m_state.y + height <= c.size().height + epsilon && c.size().width > 0) {
            double pad = c.lineFragmentPadding();
            m_hasExtra = true;
            m_extraContainer = m_state.container;
            m_extraRect = { 0, m_state.y, c.size().width, height };
            // The line has no glyphs: the used part is only the padding on both sides.
            m_extraUsedRect = { 0, m_state.y, 2 * pad, height };
            break;
        }
        if (m_state.container + 1 >= m_containers.size())
            break;
        ++m_state.container;
        m_state.y = 0;
        m_state.linesInContainer = 0;
    }
    if (m_delegate && m_state.container < m_containers.size())
        m_delegate->didCompleteLayoutForTextContainer(*this, m_containers[m_state.container].get(), true);
}

namespace {

    // A line's height from its fonts' as the paragraph style bounds it.
    double styledLineHeight(ParagraphStyle const& ps, double natural)
    {
        // Zero or less means a bound isn't set. The maximum is applied last and wins over the
        // minimum: 14 times a multiple of 1.5 is 21, a minimum of 24 raises it to 24, and a
        // maximum of 22 brings it to 22.
        double n = natural;
        if (ps.lineHeightMultiple() > 0)
            n *= ps.lineHeightMultiple();
        if (ps.minimumLineHeight() > 0)
            n = std::max(n, ps.minimumLineHeight());
        if (ps.maximumLineHeight() > 0)
            n = std::min(n, ps.maximumLineHeight());
        return n;
    }

    // Metrics of [from, to) of the paragraph: the tallest face, raised or lowered runs included.
    detail::LineMetrics metricsOf(detail::Shape const& shape, std::size_t from, std::size_t to)
    {
        detail::LineMetrics out;
        // One set of metrics holds for the whole paragraph, so no slot is visited. The clamps at
        // zero give what the loop below gives, as it starts from zero; without a slot at from, the
        // raw values are returned, again as below.
        if (shape.uniformMetrics) {
            auto const& m = shape.metrics.front();
            bool any = from < shape.slots.size();
            out.ascent = any ? std::max(0.0, m.ascent) : m.ascent;
            out.descent = any ? std::max(0.0, m.descent) : m.descent;
            out.leading = any ? std::max(0.0, m.leading) : m.leading;
            return out;
        }
        bool any = false;
        // A line's slots come in runs of one font and style: each run is measured once.
        std::uint32_t measured = ~std::uint32_t(0);
        // At least the slot at from is measured, even for an empty range, so a line about to be
        // filled has a first height to try.
        for (std::size_t i = from; i < std::max(to, from + 1) && i < shape.slots.size(); ++i) {
            Slot const& s = shape.slots[i];
            if ((s.flags & detail::SlotNull) && i != from)
                continue;
            // Font and style are packed into one number to spot a change of run; the starting
            // value with all bits set stands for none measured yet.
            std::uint32_t fontAndStyle = std::uint32_t(s.font) << 16 | s.style;
            if (fontAndStyle == measured)
                continue;
            measured = fontAndStyle;
            auto const& m = shape.metrics[s.font];
            // A raised run needs more room above and less below: ascent 10 and descent 3 with an
            // offset of 4 count as 14 and -1. A lowered run is the reverse.
            double shift = shape.styles.empty() ? 0 : shape.styles[s.style].baselineOffset;
            out.ascent = std::max(out.ascent, m.ascent + shift);
            out.descent = std::max(out.descent, m.descent - shift);
            out.leading = std::max(out.leading, m.leading);
            any = true;
        }
        // An empty paragraph has no slots but its line still needs a height, that of its first
        // font.
        if (!any) {
            auto const& m = shape.metrics.front();
            out = { m.ascent, m.descent, m.leading };
        }
        return out;
    }

}

// One step of the layout. True means go on, even when the step only moved to the next container
// and placed no line; false means there is nothing more to do.
bool LayoutManager::layOutNextLine()
{
    if (m_state.next >= numberOfGlyphs()) {
        finishLayout();
        return false;
    }
    // Text is left but no container: layout ends without an extra line or a call to the delegate.
    if (m_state.container >= m_containers.size()) {
        m_state.done = true;
        return false;
    }
    detail::LineBox line;
    line.paragraph = paragraphAt(m_state.next);
    line.container = m_containers[m_state.container].get();
    line.coreText = m_mode == Mode::CoreText;
    line.leading = line.coreText || m_usesFontLeading;
    line.pad = line.coreText ? 0 : line.container->lineFragmentPadding();
    line.rel = m_state.next - line.paragraph->start;
    auto mode = line.paragraph->shape->style.lineBreakMode();
    line.oneLine = singleLineMode(mode);
    line.charWrap = mode == LineBreakMode::CharWrapping;
    // No room in this container. The LineBox is thrown away, and the next step places the same
    // text afresh in the next container, which may have another width.
    if (!placeLine(line))
        return containerFilled(*line.container);
    appendFragments(line);
    return true;
}

// Finds where the line stands and what it takes, leaving the pieces in m_segments and m_placed for
// appendFragments. False when the container has no room; m_state is untouched either way.
bool LayoutManager::placeLine(detail::LineBox& line)
{
    ShapedParagraph const& p = *line.paragraph;
    ParagraphStyle const& ps = p.shape->style;
    double width = line.container->size().width;
    bool first = line.rel == 0;
    // What the line will hold isn't known before its place is, so the first character's height
    // serves as a first guess.
    line.metrics = metricsOf(*p.shape, line.rel, line.rel + 1);
    double natural = line.metrics.height(line.leading);
    // A second try when what the line took is taller than its first character.
    for (int attempt = 0; attempt < 2; ++attempt) {
        line.lineHeight = styledLineHeight(ps, natural);
        line.before = 0;
        // Spacing above applies only to a paragraph's first line, and never at the very start of
        // the text. The delegate's answer replaces the style's value, and a negative result counts
        // as zero. A second try asks the delegate again with the new height.
        if (first && p.start > 0) {
            std::optional<double> answer;
            if (m_delegate)
                answer = m_delegate->paragraphSpacingBeforeGlyphAtIndex(
                    *this, p.start, gfx::Rect(0, m_state.y, width, line.lineHeight));
            line.before = std::max(0.0, answer.value_or(ps.paragraphSpacingBefore()));
        }
        line.y = m_state.y;
        double left = first ? ps.firstLineHeadIndent() : ps.headIndent();
        // A positive tail indent is measured from the left edge, zero or a negative one from the
        // right: in a width of 300, 200 ends lines at 200 and -20 ends them at 280.
        double right = ps.tailIndent() > 0 ? ps.tailIndent() : width + ps.tailIndent();
        if (!findSegments(line, left, right))
            return false;
        line.end = fillSegments(line);
        auto taken = metricsOf(*p.shape, line.rel, line.end);
        line.metrics.ascent = std::max(line.metrics.ascent, taken.ascent);
        line.metrics.descent = std::max(line.metrics.descent, taken.descent);
        line.metrics.leading = std::max(line.metrics.leading, taken.leading);
        double takenNatural = taken.height(line.leading);
        // If the first character is 14 high but the line took one of 30, the search repeats with
        // 30, since a taller line can meet an exclusion or the container's bottom. The narrower
        // result may leave the tall character out, so there is one retry only and no flipping
        // between the two.
        if (takenNatural > natural + epsilon && attempt == 0) {
            natural = takenNatural;
            continue;
        }
        break;
    }
    return true;
}

bool LayoutManager::findSegments(detail::LineBox& line, double left, double right)
{
    TextContainer& c = *line.container;
    double width = c.size().width;
    double height = c.size().height;
    auto& segments = m_segments;
    if (segments.capacity() == 0)
        segments.reserve(4); // an exclusion or two cut a line in a few
    // Each turn tries the line at line.y. If exclusions leave no room there it moves below the one
    // that blocks and tries again, so line.y may end up lower than m_state.y.
    while (true) {
        if (c.maximumNumberOfLines() > 0 && m_state.linesInContainer >= c.maximumNumberOfLines())
            return false;
        // Core Text needs a width above zero, while a text container of width zero still takes
        // lines. The spacing above the paragraph counts towards the height.
        if (line.y + line.before + line.lineHeight > height + epsilon || !(line.coreText ? width > 0 : width >= 0))
            return false;
        // Starting at the container's height means nothing to move below, unless freeSegments
        // reports a bottom.
        double blockingBottom = height;
        c.freeSegments(line.y, line.y + line.before + line.lineHeight, left, right, segments, &blockingBottom);
        if (!segments.empty())
            return true;
        // A container narrower than its padding and one point still takes
        // a cluster a line, as the platform places them.
        double lo = std::max(0.0, left), hi = std::min(width, right);
        if (!line.coreText && hi - lo < 2 * line.pad + 1) {
            segments.push_back({ lo, std::max(0.0, hi - lo) });
            return true;
        }
        // The step down has to be larger than epsilon, so each turn makes progress and the loop
        // ends.
        if (blockingBottom > line.y + epsilon && blockingBottom < height) {
            line.y = blockingBottom;
            continue;
        }
        return false;
    }
}

// Spreads the text from line.rel over the segments from left to right, and returns where the line
// ends in its paragraph. The pieces are left in m_placed, which afterwards holds at least one
// entry.
std::size_t LayoutManager::fillSegments(detail::LineBox const& line)
{
    ShapedParagraph const& p = *line.paragraph;
    // Kept between lines, as the segments are, so a line allocates nothing for them.
    auto& placed = m_placed;
    placed.clear();
    std::vector<std::pair<std::uint32_t, float>> tabs;
    std::size_t pos = line.rel;
    // Starts at the paragraph, so it shares its indices with the slots. It views the storage's own
    // string, which must not change while the line is filled.
    std::u16string_view paragraphText(m_storage->string().data() + p.start, p.shape->length);
    for (std::size_t si = 0; si < m_segments.size(); ++si) {
        auto const& seg = m_segments[si];
        double available = seg.width - 2 * line.pad;
        // Text is forced only into the last segment, and only if the others took nothing. A word
        // thus moves on to a wider segment when there is one, but the line never stays empty for
        // want of room.
        bool mustPlace = si + 1 == m_segments.size() && placed.empty();
        Fill f = fill(p, paragraphText, pos, available, mustPlace, line.charWrap, line.oneLine, seg.x + line.pad, tabs);
        if (f.end == pos && !(f.endsLine && pos >= p.shape->contentLength))
            continue;
        pos = f.end;
        bool endsLine = f.endsLine;
        // In place: the fill moved, the tabs' buffer handed over (fill clears tabs first).
        auto& added = placed.emplace_back();
        added.segment = seg;
        added.fill = std::move(f);
        added.tabs.swap(tabs);
        if (endsLine || line.oneLine)
            break;
    }
    if (placed.empty()) {
        // The paragraph's end alone (an empty paragraph).
        Fill f;
        f.end = p.shape->length;
        f.endsLine = f.endsParagraph = true;
        placed.push_back({ m_segments.front(), f, {} });
        pos = p.shape->length;
    }
    // A line that doesn't wrap stops short only at a line break inside the paragraph. The end is
    // moved to the paragraph's, so that m_state.next skips what follows, while the used width
    // remains that of the visible part.
    if (line.oneLine && pos < p.shape->contentLength) {
        // One line per paragraph: the rest of it stays on this line, hidden.
        placed.back().fill.end = p.shape->length;
        placed.back().fill.endsParagraph = true;
        pos = p.shape->length;
    }
    return pos;
}

// Moves layout to the next container and returns true, or ends it and returns false when this was
// the last. The delegate is told first, with false since text remains.
bool LayoutManager::containerFilled(TextContainer& c)
{
    bool last = m_state.container + 1 >= m_containers.size();
    if (m_delegate)
        m_delegate->didCompleteLayoutForTextContainer(*this, &c, false);
    if (!last) {
        ++m_state.container;
        m_state.y = 0;
        m_state.linesInContainer = 0;
        return true;
    }
    // Text remains that no container takes: the last line may end in an ellipsis.
    if (m_mode != Mode::CoreText && !m_fragments.empty()) {
        auto& lastFragment = m_fragments.back();
        if (lastFragment.container == m_state.container) {
            auto const* lp = paragraphAt(lastFragment.start);
            TextContainer& lc = *m_containers[lastFragment.container];
            // The container's mode decides if it truncates, otherwise the paragraph's. A line that
            // has an ellipsis already is left alone.
            LineBreakMode mode = truncating(lc.lineBreakMode()) ? lc.lineBreakMode() : lp->shape->style.lineBreakMode();
            if (truncating(mode) && !lastFragment.ellipsis)
                truncate(lastFragment, *lp, lastFragment.rect.width() - 2 * lc.lineFragmentPadding(), mode);
        }
    }
    m_state.done = true;
    return false;
}

// Turns the pieces in m_placed into fragments and moves m_state below the line. It moves the tabs
// and hyphens out of m_placed, so it can run only once after each placeLine.
void LayoutManager::appendFragments(detail::LineBox const& line)
{
    ShapedParagraph const& p = *line.paragraph;
    ParagraphStyle const& ps = p.shape->style;
    auto& placed = m_placed;
    double y = line.y;
    double before = line.before;
    double lineHeight = line.lineHeight;
    double pad = line.pad;
    double ascent = line.metrics.ascent;

    // The spacing below the line, then where it and its baseline stand.
    bool endsParagraph = line.end >= p.shape->length || placed.back().fill.endsParagraph;
    // The position in the text of the last unit taken, which is how the delegate learns which line
    // is meant.
    std::size_t lastGlyph = p.start + (line.end > 0 ? line.end - 1 : 0);
    double spacing = ps.lineSpacing();
    if (m_delegate)
        if (auto answer = m_delegate->lineSpacingAfterGlyphAtIndex(*this, lastGlyph,
                gfx::Rect(placed.front().segment.x, y, placed.front().segment.width, before + lineHeight)))
            spacing = *answer;
    // Negative spacing can cancel the line's height but no more, so the next line never starts
    // above this one.
    if (spacing < -lineHeight)
        spacing = -lineHeight;
    double after = 0;
    if (endsParagraph) {
        std::optional<double> answer;
        if (m_delegate)
            answer = m_delegate->paragraphSpacingAfterGlyphAtIndex(*this, lastGlyph,
                gfx::Rect(placed.front().segment.x, y, placed.front().segment.width, before + lineHeight + spacing));
        after = std::max(0.0, answer.value_or(ps.paragraphSpacing()));
    }
    double naturalHeight = line.metrics.height(line.leading);
    double lineBottom = y + before + lineHeight + spacing + after;
    // Extra height goes above the text. With y 100, ascent 11, descent 3 and a line height of 20,
    // the 6 over the natural 14 put the baseline at 117, and the descent ends at the bottom, 120.
    // Negative spacing pulls the baseline up with the line's lower edge.
    double baseline = y + before + std::max(0.0, lineHeight - naturalHeight) + ascent + std::min(0.0, spacing);
    // In a line lower than its fonts the ascent shrinks in proportion: at a height of 7 the same
    // fonts give 100 + 11 * 7 / 14 = 105.5. The epsilon guards the division against metrics of
    // zero.
    if (lineHeight < naturalHeight)
        baseline = y + before + ascent * (lineHeight / std::max(naturalHeight, epsilon)) + std::min(0.0, spacing);

    std::size_t pos = line.rel;
    if (m_fragments.capacity() == 0)
        m_fragments.reserve(8); // most texts laid out are a few lines
    for (auto& pl : placed) {
        Fragment& f = m_fragments.emplace_back();
        f.container = m_state.container;
        f.start = p.start + pos;
        f.length = pl.fill.end - pos;
        pos = pl.fill.end;
        double available = pl.segment.width - 2 * pad;
        double offset = 0;
        // Negative when text that doesn't wrap is wider than its segment; the offset is clamped at
        // zero below, so such text starts at the left edge.
        double slack = available - pl.fill.used;
        // Natural alignment is the paragraph's leading edge: the right one in right-to-left text.
        auto alignment = ps.alignment();
        if (alignment == TextAlignment::Natural && p.shape->baseLevel % 2 == 1)
            alignment = TextAlignment::Right;
        // A justified line that ends by itself isn't stretched, so in right-to-left text it is set
        // against the leading edge.
        if (alignment == TextAlignment::Justified && pl.fill.endsLine && p.shape->baseLevel % 2 == 1)
            alignment = TextAlignment::Right;
        switch (alignment) {
        case TextAlignment::Center:
            offset = slack / 2;
            break;
        case TextAlignment::Right:
            offset = slack;
            break;
        case TextAlignment::Justified:
            // A slack of 12 over 4 spaces widens each by 3. Without a space there is nothing to
            // widen and the line stays at the left.
            if (!pl.fill.endsLine && pl.fill.spaces > 0 && slack > 0)
                f.justify = slack / double(pl.fill.spaces);
            break;
        default:
            break;
        }
        offset = std::max(0.0, offset);
        f.glyphX = pl.segment.x + pad + offset;
        f.usedWidth = pl.fill.used + (f.justify > 0 ? slack : 0);
        // The full segment from the line's top to the next line's, spacing included. usedRect
        // below is only as wide as the text and its padding, and leaves out the spacing above and
        // below the paragraph.
        f.rect = { pl.segment.x, y, pl.segment.width, lineBottom - y };
        f.usedRect = { f.glyphX - pad, y + before, f.usedWidth + 2 * pad, std::max(0.0, lineHeight + spacing) };
        f.baseline = baseline;
        f.ascent = ascent;
        f.descent = line.metrics.descent;
        f.leading = line.metrics.leading;
        f.line = m_state.lineCount;
        f.lineInContainer = m_state.linesInContainer;
        f.lineBottom = lineBottom;
        // Equal values mean nothing is hidden; truncate() moves them apart.
        f.visibleEnd = f.resumeAt = f.start + f.length;
        f.tabs = std::move(pl.tabs);
        if (pl.fill.hyphen) {
            f.hyphenFont = std::move(pl.fill.hyphen->font);
            f.hyphenGlyph = pl.fill.hyphen->glyph;
        }
        // Done once the fragment is complete, because truncate() reads its rect and overwrites its
        // extent. Clipping keeps its glyphs, and a line that fits gets no ellipsis.
        if (line.oneLine && truncating(ps.lineBreakMode()) && pl.fill.used > available + epsilon)
            truncate(m_fragments.back(), p, available, ps.lineBreakMode());
    }
    // All fragments of the line share one line number, so the counts go up once, after the loop.
    m_state.next = p.start + line.end;
    m_state.y = lineBottom;
    ++m_state.linesInContainer;
    ++m_state.lineCount;
    ++m_linesLaidOut;
}

// Rewrites a fragment already appended, so that it shows part of its text and an ellipsis.
// Afterwards [visibleEnd, resumeAt) is the hidden part, and measuring and drawing go by those two.
void LayoutManager::truncate(Fragment& f, ShapedParagraph const& p, double available, LineBreakMode mode)
{
    // The line takes the rest of its paragraph (to a line break), shows what
    // fits beside an ellipsis and hides the rest: the end, the start or the middle.
    std::size_t rel = f.start - p.start;
    std::size_t contentEnd = rel;
    while (contentEnd < p.shape->contentLength && !(p.shape->slots[contentEnd].flags & detail::SlotLineBreak))
        ++contentEnd;
    // Takes over the rest of the paragraph only when no line break intervenes; otherwise the
    // fragment keeps its length and the lines after the break are not claimed.
    if (contentEnd == p.shape->contentLength)
        f.length = p.shape->length - rel;
    auto const& firstSlot = p.shape->slots[std::min(rel, p.shape->slots.size() - 1)];
    std::shared_ptr<Font const> font
        = p.shape->styles.empty() ? detail::defaultFont() : p.shape->styles[firstSlot.style].font;
    if (!font)
        font = detail::defaultFont();
    auto ellipsisFont = font->fontForCharacter(U'\u2026');
    std::uint32_t glyph = ellipsisFont->glyph(U'\u2026');
    double ellipsisWidth = ellipsisFont->advance(glyph);
    // Negative when the ellipsis alone is too wide; no glyph with a width passes the tests below
    // then, and the ellipsis stands by itself.
    double budget = available - ellipsisWidth;
    // With 100 available and an ellipsis of 10, the budget is 90. The start may take 90 when the
    // end is cut, nothing when the start is cut, and 45 when the middle is.
    double prefixBudget = mode == LineBreakMode::TruncatingHead ? 0
        : mode == LineBreakMode::TruncatingMiddle               ? budget / 2
                                                                : budget;
    auto clusterEnd = [&](std::size_t i) {
        std::size_t next = i + 1;
        while (next < contentEnd && (p.shape->slots[next].flags & detail::SlotNull))
            ++next;
        return next;
    };
    // The prefix: whole clusters from the start, without trailing white space.
    double x = 0, used = 0;
    std::size_t visible = rel;
    for (std::size_t i = rel; i < contentEnd; i = clusterEnd(i)) {
        Slot const& s = p.shape->slots[i];
        if (x + s.advance > prefixBudget + epsilon)
            break;
        x += s.advance;
        if (!(s.flags & detail::SlotSpace)) {
            used = x;
            visible = clusterEnd(i);
        }
    }
    // The suffix: whole clusters back from the end, without leading white space.
    double suffix = 0;
    std::size_t resume = contentEnd;
    if (mode != LineBreakMode::TruncatingTail) {
        double width = 0;
        std::size_t i = contentEnd;
        // The suffix is checked against the whole budget less the prefix really used: where the
        // middle is cut and the prefix took 40 of its 45, the suffix may take 50. The walk stops
        // at visible, so no cluster is shown on both sides.
        while (i > visible) {
            std::size_t startOfCluster = i - 1;
            while (startOfCluster > visible && (p.shape->slots[startOfCluster].flags & detail::SlotNull))
                --startOfCluster;
            Slot const& s = p.shape->slots[startOfCluster];
            if (used + width + s.advance > budget + epsilon)
                break;
            width += s.advance;
            i = startOfCluster;
            if (!(s.flags & detail::SlotSpace)) {
                suffix = width;
                resume = i;
            }
        }
    }
    f.visibleEnd = p.start + visible;
    f.resumeAt = p.start + resume;
    f.ellipsis = true;
    f.ellipsisFont = ellipsisFont;
    f.ellipsisGlyph = glyph;
    f.ellipsisWidth = ellipsisWidth;
    // The line no longer ends in a broken word, and its spaces keep their natural width, because
    // the slack is worked out anew for the shortened text.
    f.hyphenFont = nullptr;
    f.justify = 0;
    f.tabs.clear();
    double total = used + ellipsisWidth + suffix;
    double slack = std::max(0.0, available - total);
    auto alignment = p.shape->style.alignment();
    if (alignment == TextAlignment::Natural && p.shape->baseLevel % 2 == 1)
        alignment = TextAlignment::Right;
    double offset = alignment == TextAlignment::Center ? slack / 2 : alignment == TextAlignment::Right ? slack : 0;
    // Recovers the padding from the rect, since the container isn't passed in; available was the
    // rect's width less the padding on both sides.
    double pad = (f.rect.width() - available) / 2;
    f.glyphX = f.rect.minX() + pad + offset;
    f.ellipsisX = f.glyphX + used;
    f.usedWidth = total;
    f.usedRect = { f.glyphX - pad, f.usedRect.minY(), total + 2 * pad, f.usedRect.height() };
}

namespace {

    // The advance of the paragraph's character i in fragment f as drawn: a tab
    // as placed, justification added to a space. `tab` walks the fragment's
    // tabs and must start at 0 for characters taken in order.
    double drawnAdvance(LayoutManager::Fragment const& f, ShapedParagraph const& p, std::size_t i, std::size_t& tab)
    {
        Slot const& s = p.shape->slots[i];
        double advance = s.advance;
        if (s.flags & detail::SlotTab) {
            // Tabs are stored in text order, so the index only moves forward and a whole fragment
            // is walked in one pass. A tab without an entry has no width.
            while (tab < f.tabs.size() && f.tabs[tab].first < p.start + i)
                ++tab;
            advance = tab < f.tabs.size() && f.tabs[tab].first == p.start + i ? f.tabs[tab].second : 0;
        }
        if ((s.flags & detail::SlotSpace) && f.justify > 0 && !(s.flags & detail::SlotControl))
            advance += f.justify;
        return advance;
    }

    // The advance of each character of a fragment as drawn: tabs as placed,
    // justification added, characters behind an ellipsis none.
    void unitAdvances(LayoutManager::Fragment const& f, ShapedParagraph const& p, std::vector<double>& out)
    {
        out.assign(f.length, 0);
        std::size_t rel = f.start - p.start;
        std::size_t tab = 0;
        for (std::size_t k = 0; k < f.length; ++k) {
            std::size_t i = rel + k;
            // Hidden characters keep their zero from the assign above. Outside bidirectional lines
            // the ellipsis is placed by ellipsisX instead.
            if (p.start + i >= f.visibleEnd && p.start + i < f.resumeAt) {
                // In a bidirectional line the first hidden character stands for the ellipsis.
                if (p.shape->bidi && p.start + i == f.visibleEnd)
                    out[k] = f.ellipsisWidth;
                continue;
            }
            out[k] = drawnAdvance(f, p, i, tab);
        }
    }

    // A line of a bidirectional paragraph as drawn: per character its box
    // (left, width; a cluster's on its first unit), the extent of its part
    // of the cluster (lo, hi) and its caret (the leading edge: the right one
    // in a right-to-left run).
    struct BidiLine {
        // All are indexed by unit from the fragment's start; caret has one entry more, for the
        // position after the last character.
        std::vector<double> left, width, lo, hi, caret;
    };

    // Puts the characters in visual order and gives each its place. The advances are summed from
    // left to right in that order, and the results are stored under the logical index.
    void layOutBidiLine(LayoutManager::Fragment const& f, ShapedParagraph const& p, BidiLine& line)
    {
        std::size_t n = f.length;
        std::size_t rel = f.start - p.start;
        std::vector<double> advances;
        unitAdvances(f, p, advances);
        std::vector<UBiDiLevel> levels(n);
        for (std::size_t k = 0; k < n; ++k) {
            bool hidden = f.start + k >= f.visibleEnd && f.start + k < f.resumeAt;
            // The hidden part takes the paragraph's level, so the ellipsis that stands for it lies
            // in the paragraph's direction whatever the text behind it is.
            levels[k] = hidden ? p.shape->baseLevel : p.shape->slots[rel + k].level;
        }
        // White space at the line's end and the paragraph's end take the
        // paragraph's direction (rule L1), so they hang at its trailing side.
        double trailing = 0;
        for (std::size_t k = n; k-- > 0;) {
            if (!(p.shape->slots[rel + k].flags & detail::SlotSpace))
                break;
            levels[k] = p.shape->baseLevel;
            trailing += advances[k];
        }
        std::vector<std::int32_t> visual(n);
        if (n > 0)
            ubidi_reorderVisual(levels.data(), std::int32_t(n), visual.data());
        line.left.assign(n, 0);
        line.width.assign(n, 0);
        line.lo.assign(n, 0);
        line.hi.assign(n, 0);
        line.caret.assign(n + 1, 0);
        // glyphX is where the visible text starts, and the used width excludes the spaces at the
        // end. In right-to-left text those come first from the left, so the start moves left by
        // their width.
        double x = f.glyphX - (p.shape->baseLevel % 2 == 1 ? trailing : 0);
        for (std::size_t v = 0; v < n; ++v) {
            auto k = std::size_t(visual[v]);
            line.left[k] = x;
            line.width[k] = advances[k];
            x += advances[k];
        }
        for (std::size_t k = 0; k < n;) {
            std::size_t units = 1;
            while (k + units < n && (p.shape->slots[rel + k + units].flags & detail::SlotNull))
                ++units;
            double l = line.left[k], w = line.width[k];
            bool rtl = levels[k] % 2 == 1;
            for (std::size_t u = 0; u < units; ++u) {
                // A cluster's box is divided evenly among its units. One at 10, 12 wide, with
                // three units gives 10 to 14 for the first unit; in a right-to-left run the order
                // turns round, and the first unit gets 18 to 22 with its caret at 22.
                double a = l + w * double(u) / double(units), b = l + w * double(u + 1) / double(units);
                if (rtl) {
                    a = l + w - w * double(u + 1) / double(units);
                    b = l + w - w * double(u) / double(units);
                }
                line.lo[k + u] = a;
                line.hi[k + u] = b;
                line.caret[k + u] = rtl ? b : a;
                if (u > 0)
                    line.left[k + u] = rtl ? a : a;
            }
            k += units;
        }
        // The last caret is at the trailing edge of the last character in text order: its left
        // edge in a right-to-left run, its right edge otherwise. An empty line has its single
        // caret at glyphX.
        if (n == 0)
            line.caret[0] = f.glyphX;
        else
            line.caret[n] = levels[n - 1] % 2 == 1 ? line.lo[n - 1] : line.hi[n - 1];
    }

}

void LayoutManager::glyphBoxes(
    Fragment const& f, ShapedParagraph const& p, std::vector<double>& left, std::vector<double>& width) const
{
    if (p.shape->bidi) {
        BidiLine line;
        layOutBidiLine(f, p, line);
        left = std::move(line.left);
        width = std::move(line.width);
        return;
    }
    // Without bidirectional text the boxes follow from the carets: each reaches to the next caret,
    // so the spare entry at the end is needed for the last width and removed afterwards.
    caretPositions(f, p, left);
    width.assign(f.length, 0);
    for (std::size_t k = 0; k < f.length; ++k)
        width[k] = left[k + 1] - left[k];
    left.resize(f.length);
}

// The stretches of x that the characters [a, b) cover in one fragment, from left to right. Both
// bounds are positions in the text and must lie within the fragment, the end included. An empty
// range still gives one span without width, so callers can take the first.
void LayoutManager::rangeSpans(Fragment const& f, ShapedParagraph const& p, std::size_t a, std::size_t b,
    std::vector<std::pair<double, double>>& out) const
{
    out.clear();
    if (!p.shape->bidi) {
        std::vector<double> carets;
        caretPositions(f, p, carets);
        out.emplace_back(carets[a - f.start], carets[b - f.start]);
        return;
    }
    BidiLine line;
    layOutBidiLine(f, p, line);
    // A range of consecutive characters can be drawn in separate pieces, so each unit adds its own
    // extent; sorting brings neighbours together for the merge.
    for (std::size_t i = a; i < b; ++i)
        out.emplace_back(line.lo[i - f.start], line.hi[i - f.start]);
    std::sort(out.begin(), out.end());
    // Pieces that touch become one.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (kept > 0 && out[k].first <= out[kept - 1].second + epsilon)
            out[kept - 1].second = std::max(out[kept - 1].second, out[k].second);
        else
            out[kept++] = out[k];
    }
    out.resize(kept);
    if (out.empty() && a == b) {
        double x = line.caret[a - f.start];
        out.emplace_back(x, x);
    }
}

// Gives the x of the caret before each unit, and one more after the last, in the container's
// coordinates.
void LayoutManager::caretPositions(Fragment const& f, ShapedParagraph const& p, std::vector<double>& out) const
{
    if (p.shape->bidi) {
        BidiLine line;
        layOutBidiLine(f, p, line);
        out = std::move(line.caret);
        return;
    }
    out.assign(f.length + 1, 0);
    double x = f.glyphX;
    std::size_t rel = f.start - p.start;
    std::size_t tab = 0;
    std::size_t visibleRel = f.visibleEnd - p.start;
    std::size_t resumeRel = f.resumeAt - p.start;
    for (std::size_t k = 0; k < f.length;) {
        std::size_t i = rel + k;
        // With 3 units visible, the carets of the hidden ones all equal ellipsisX, and the first
        // unit after them stands at ellipsisX plus the ellipsis' width.
        if (i >= visibleRel && i < resumeRel) {
            // Hidden characters sit at the ellipsis; what follows it resumes after it.
            for (; k < f.length && rel + k < resumeRel; ++k)
                out[k] = f.ellipsisX;
            x = f.ellipsisX + f.ellipsisWidth;
            continue;
        }
        double advance = drawnAdvance(f, p, i, tab);
        // Carets inside a cluster (a ligature) split its advance evenly.
        std::size_t units = 1;
        // The cluster is counted only as far as it is on the same side of the hidden part, so the
        // loop above still catches the first hidden unit.
        while (k + units < f.length && (p.shape->slots[i + units].flags & detail::SlotNull)
            && (i + units < visibleRel || i + units >= resumeRel))
            ++units;
        // A ligature of three units with an advance of 12 at x 0 gets carets at 0, 4 and 8.
        for (std::size_t u = 0; u < units; ++u)
            out[k + u] = x + advance * double(u) / double(units);
        x += advance;
        k += units;
    }
    out[f.length] = x;
}

// The last fragment starting at or before the glyph is the one that can hold it. NotFound when it
// ends earlier: past the text, not laid out yet, or left over by the last container. It never lays
// out anything itself.
std::size_t LayoutManager::fragmentIndexForGlyph(std::size_t glyph) const
{
    auto it = std::upper_bound(
        m_fragments.begin(), m_fragments.end(), glyph, [](std::size_t v, Fragment const& f) { return v < f.start; });
    if (it == m_fragments.begin())
        return core::NotFound;
    --it;
    if (glyph >= it->start + it->length)
        return core::NotFound;
    return std::size_t(it - m_fragments.begin());
}

void LayoutManager::ensureLayoutForCharacterRange(core::Range range)
{
    std::size_t target = std::min(range.end(), numberOfGlyphs());
    // Stops as soon as the range has its lines. A range reaching the end of the text never meets
    // the condition, so layout runs to its finish and the extra line gets its place.
    layOutUntil([&] { return m_state.next >= target && target < numberOfGlyphs(); });
    if (target >= numberOfGlyphs())
        layOutUntil([] { return false; });
}

void LayoutManager::layOutContainer(std::size_t index)
{
    // A container is complete only when layout has moved past it; for the last one that means all
    // the layout there is.
    layOutUntil([&] { return m_state.container > index; });
}

void LayoutManager::ensureLayoutForTextContainer(TextContainer const& container)
{
    std::size_t index = containerIndex(container);
    if (index != core::NotFound)
        layOutContainer(index);
}

gfx::Rect LayoutManager::usedRectForTextContainer(TextContainer const& container)
{
    std::size_t index = containerIndex(container);
    if (index == core::NotFound)
        return gfx::Rect::zero();
    layOutContainer(index);
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The first rect sets the bounds. Starting from the zeros would always draw the origin into
    // the result.
    auto add = [&](gfx::Rect const& r) {
        if (!any) {
            minX = r.minX();
            minY = r.minY();
            maxX = r.maxX();
            maxY = r.maxY();
            any = true;
            return;
        }
        minX = std::min(minX, r.minX());
        minY = std::min(minY, r.minY());
        maxX = std::max(maxX, r.maxX());
        maxY = std::max(maxY, r.maxY());
    };
    for (auto const& f : m_fragments)
        if (f.container == index)
            add(f.usedRect);
    // The empty line after a final separator counts, so a text ending in one measures a line
    // taller.
    if (m_hasExtra && m_extraContainer == index)
        add(m_extraUsedRect);
    if (!any)
        return gfx::Rect::zero();
    return { minX, minY, maxX - minX, maxY - minY };
}

core::Range LayoutManager::glyphRangeForTextContainer(TextContainer const& container)
{
    std::size_t index = containerIndex(container);
    if (index == core::NotFound)
        return { 0, 0 };
    layOutContainer(index);
    // Stays NotFound when the container got no line, and the empty range at 0 is returned, as for
    // a container that isn't this manager's.
    std::size_t start = core::NotFound, end = 0;
    for (auto const& f : m_fragments)
        if (f.container == index) {
            start = std::min(start, f.start);
            end = std::max(end, f.start + f.length);
        }
    if (start == core::NotFound)
        return { 0, 0 };
    return { start, end - start };
}

TextContainer* LayoutManager::textContainerForGlyphAtIndex(std::size_t glyph, core::Range* effective)
{
    ensureLayoutForCharacterRange({ glyph, 1 });
    std::size_t k = fragmentIndexForGlyph(glyph);
    if (k == core::NotFound) {
        if (effective)
            *effective = { 0, 0 };
        return nullptr;
    }
    auto* c = m_containers[m_fragments[k].container].get();
    // Asking for the effective range lays out the whole container, not just the glyph's line. The
    // container is looked up first, because that call may add fragments and move the ones indexed
    // by k.
    if (effective)
        *effective = glyphRangeForTextContainer(*c);
    return c;
}

gfx::Rect LayoutManager::lineFragmentRectForGlyphAtIndex(std::size_t glyph, core::Range* effective)
{
    ensureLayoutForCharacterRange({ glyph, 1 });
    return lineFragmentRectForGlyphAtIndexWithoutAdditionalLayout(glyph, effective);
}

gfx::Rect LayoutManager::lineFragmentUsedRectForGlyphAtIndex(std::size_t glyph, core::Range* effective)
{
    ensureLayoutForCharacterRange({ glyph, 1 });
    return lineFragmentUsedRectForGlyphAtIndexWithoutAdditionalLayout(glyph, effective);
}

// The pointer is into m_fragments and holds only until lines are added or dropped. A glyph without
// a line gives null and an effective range of {0, 0}.
LayoutManager::Fragment const* LayoutManager::fragmentForGlyph(std::size_t glyph, core::Range* effective) const
{
    std::size_t k = fragmentIndexForGlyph(glyph);
    if (effective)
        *effective
            = k == core::NotFound ? core::Range { 0, 0 } : core::Range { m_fragments[k].start, m_fragments[k].length };
    return k == core::NotFound ? nullptr : &m_fragments[k];
}

gfx::Rect LayoutManager::lineFragmentRectForGlyphAtIndexWithoutAdditionalLayout(
    std::size_t glyph, core::Range* effective) const
{
    auto const* f = fragmentForGlyph(glyph, effective);
    return f ? f->rect : gfx::Rect::zero();
}

gfx::Rect LayoutManager::lineFragmentUsedRectForGlyphAtIndexWithoutAdditionalLayout(
    std::size_t glyph, core::Range* effective) const
{
    auto const* f = fragmentForGlyph(glyph, effective);
    return f ? f->usedRect : gfx::Rect::zero();
}

gfx::Point LayoutManager::locationForGlyphAtIndex(std::size_t glyph)
{
    ensureLayoutForCharacterRange({ glyph, 1 });
    std::size_t k = fragmentIndexForGlyph(glyph);
    if (k == core::NotFound)
        return {};
    auto const& f = m_fragments[k];
    std::vector<double> carets;
    caretPositions(f, *paragraphAt(f.start), carets);
    // Relative to the corner of the line's rect, not to the container; y is on the baseline.
    return { carets[glyph - f.start] - f.rect.minX(), f.baseline - f.rect.minY() };
}

core::Range LayoutManager::truncatedGlyphRangeInLineFragmentForGlyphAtIndex(std::size_t glyph)
{
    ensureLayoutForCharacterRange({ glyph, 1 });
    std::size_t k = fragmentIndexForGlyph(glyph);
    if (k == core::NotFound || !m_fragments[k].ellipsis)
        return core::Range::notFound();
    auto const& f = m_fragments[k];
    // An ellipsis can stand where nothing was hidden, and that is reported as no truncation.
    if (f.resumeAt <= f.visibleEnd)
        return core::Range::notFound();
    return { f.visibleEnd, f.resumeAt - f.visibleEnd };
}

void LayoutManager::enumerateLineFragmentsForGlyphRange(core::Range range, LineFragmentVisitor const& visit)
{
    ensureLayoutForCharacterRange(range);
    bool stop = false;
    for (auto const& f : m_fragments) {
        // Lines before the range are passed over. The exception lets an empty range find a
        // fragment without length that starts right there.
        if (f.start + f.length <= range.location && !(range.length == 0 && f.start == range.location))
            continue;
        if (f.start >= range.end() && range.length > 0)
            break;
        visit(f.rect, f.usedRect, m_containers[f.container].get(), { f.start, f.length }, stop);
        // An empty range is a caret and has a single line. The visitor ends the walk by setting
        // stop.
        if (stop || range.length == 0)
            break;
    }
}

gfx::Rect LayoutManager::extraLineFragmentRect()
{
    // Whether there is an extra line is settled by finishLayout, so these three queries have to
    // lay out everything first.
    layOutUntil([] { return false; });
    return m_hasExtra ? m_extraRect : gfx::Rect::zero();
}

gfx::Rect LayoutManager::extraLineFragmentUsedRect()
{
    layOutUntil([] { return false; });
    return m_hasExtra ? m_extraUsedRect : gfx::Rect::zero();
}

TextContainer* LayoutManager::extraLineFragmentTextContainer()
{
    layOutUntil([] { return false; });
    return m_hasExtra ? m_containers[m_extraContainer].get() : nullptr;
}

gfx::Rect LayoutManager::boundingRectForGlyphRange(core::Range range, TextContainer const& container)
{
    std::size_t index = containerIndex(container);
    if (index == core::NotFound)
        return gfx::Rect::zero();
    ensureLayoutForCharacterRange(range);
    std::optional<gfx::Rect> result;
    for (auto const& f : m_fragments) {
        if (f.container != index)
            continue;
        std::size_t fEnd = f.start + f.length;
        if (!touches(f, range))
            continue;
        std::size_t a = std::max(range.location, f.start);
        // touches() has made sure that the range meets the fragment, so a and b stay within it, as
        // rangeSpans requires.
        std::size_t b = std::min(std::max(range.end(), range.location), fEnd);
        std::vector<std::pair<double, double>> spans;
        rangeSpans(f, *paragraphAt(f.start), a, b, spans);
        double x0 = spans.front().first, x1 = spans.back().second;
        for (auto const& span : spans)
            x1 = std::max(x1, span.second);
        // Height and top come from the used rect, so the spacing around paragraphs is not part of
        // the result; a range over several lines gives the union of their rects.
        gfx::Rect r { x0, f.usedRect.minY(), std::max(0.0, x1 - x0), f.usedRect.height() };
        result = result ? gfx::Rect(std::min(result->minX(), r.minX()), std::min(result->minY(), r.minY()),
                     std::max(result->maxX(), r.maxX()) - std::min(result->minX(), r.minX()),
                     std::max(result->maxY(), r.maxY()) - std::min(result->minY(), r.minY()))
                        : r;
    }
    return result.value_or(gfx::Rect::zero());
}

std::size_t LayoutManager::glyphIndexForPoint(gfx::Point point, TextContainer const& container, double* fraction)
{
    // Set before the early returns, so the caller gets a defined value in each case.
    if (fraction)
        *fraction = 0;
    std::size_t index = containerIndex(container);
    if (index == core::NotFound)
        return numberOfGlyphs();
    layOutContainer(index);
    // The line by y: above the first the first, below the last the last.
    std::size_t firstK = core::NotFound, lastK = core::NotFound;
    for (std::size_t k = 0; k < m_fragments.size(); ++k)
        if (m_fragments[k].container == index) {
            if (firstK == core::NotFound)
                firstK = k;
            lastK = k;
        }
    if (firstK == core::NotFound)
        return numberOfGlyphs();
    // Starts from the last line, which remains the answer when the point is below all of them. The
    // loop takes the first line whose bottom is under the point, so the spacing below a line
    // belongs to it.
    std::size_t line = m_fragments[lastK].line;
    if (point.y < m_fragments[firstK].rect.minY())
        line = m_fragments[firstK].line;
    else
        for (std::size_t k = firstK; k <= lastK; ++k)
            if (point.y < m_fragments[k].rect.maxY()) {
                line = m_fragments[k].line;
                break;
            }
    // The fragment of that line holding x, or the nearest.
    std::size_t best = core::NotFound;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t k = firstK; k <= lastK; ++k) {
        auto const& f = m_fragments[k];
        if (f.line != line)
            continue;
        double distance = point.x < f.rect.minX() ? f.rect.minX() - point.x
            : point.x > f.rect.maxX()             ? point.x - f.rect.maxX()
                                                  : 0;
        // Strictly nearer, so of two fragments at the same distance the left one, met first, is
        // kept.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k;
        }
    }
    auto const& f = m_fragments[best];
    auto const& p = *paragraphAt(f.start);
    std::vector<double> carets;
    caretPositions(f, p, carets);
    // Characters that can be hit: the visible ones, without the paragraph's end.
    std::size_t count = std::min(f.start + f.length, p.start + p.shape->contentLength);
    count = count > f.start ? count - f.start : 0;
    // A line holding just a paragraph separator, or nothing, is hit at its start.
    if (count == 0)
        return f.start;
    if (p.shape->bidi) {
        // The character whose box holds x, or the nearest; the fraction runs
        // from its leading edge, the right one in right-to-left text.
        std::vector<double> left, width;
        glyphBoxes(f, p, left, width);
        std::size_t hit = 0;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < count; ++k) {
            if (p.shape->slots[f.start - p.start + k].flags & detail::SlotNull)
                continue;
            // On the right edge of a box the distance would be 0 for it and for its neighbour. The
            // epsilon tips the choice to the box that begins there, whichever of them is visited
            // first.
            double d = point.x < left[k]        ? left[k] - point.x
                : point.x >= left[k] + width[k] ? point.x - (left[k] + width[k]) + (width[k] > 0 ? epsilon : 0)
                                                : 0;
            if (d < nearest) {
                nearest = d;
                hit = k;
            }
        }
        if (fraction && width[hit] > 0) {
            double along = std::clamp((point.x - left[hit]) / width[hit], 0.0, 1.0);
            *fraction = p.shape->slots[f.start - p.start + hit].level % 2 == 1 ? 1 - along : along;
        }
        return f.start + hit;
    }
    // Left of the text the first character is hit at its leading edge, with the fraction still 0.
    if (point.x <= carets[0])
        return f.start;
    for (std::size_t k = 0; k < count; ++k) {
        if (point.x < carets[k + 1]) {
            // A cluster's continuation units are hit as the cluster.
            std::size_t hit = k;
            // Steps back only over units that share their caret with the one before. The parts of
            // a ligature have carets of their own: in one 12 wide with three units, x 5 lies
            // between 4 and 8, and gives the second unit with a fraction of 0.25.
            while (hit > 0 && (p.shape->slots[f.start - p.start + hit].flags & detail::SlotNull)
                && carets[hit] == carets[hit - 1])
                --hit;
            double w = carets[k + 1] - carets[k];
            if (fraction)
                *fraction = w > 0 ? (point.x - carets[k]) / w : 0;
            return f.start + hit;
        }
    }
    // Right of the text: the last character that can be hit, at its far edge.
    if (fraction)
        *fraction = 1;
    return f.start + count - 1;
}

std::size_t LayoutManager::characterIndexForPoint(gfx::Point point, TextContainer const& container, double* fraction)
{
    return glyphIndexForPoint(point, container, fraction);
}

// Visits the rects a selection of the range would fill, line by line, until the visitor sets stop.
// Unlike boundingRectForGlyphRange, a line the range runs through is covered to the edges of its
// used rect, padding included.
void LayoutManager::enumerateEnclosingRectsForGlyphRange(
    core::Range range, TextContainer const& container, RectVisitor const& visit)
{
    std::size_t index = containerIndex(container);
    if (index == core::NotFound)
        return;
    ensureLayoutForCharacterRange(range);
    std::vector<double> carets;
    bool stop = false;
    for (auto const& f : m_fragments) {
        if (f.container != index)
            continue;
        std::size_t fEnd = f.start + f.length;
        if (!touches(f, range))
            continue;
        auto const& p = *paragraphAt(f.start);
        bool startsHere = range.location >= f.start;
        bool endsHere = range.end() <= fEnd;
        if (p.shape->bidi) {
            // One rect per visual piece of the range on this line.
            std::vector<std::pair<double, double>> spans;
            rangeSpans(f, p, startsHere ? range.location : f.start,
                endsHere ? std::max(range.end(), range.location) : fEnd, spans);
            for (auto const& span : spans) {
                visit({ span.first, f.usedRect.minY(), std::max(0.0, span.second - span.first), f.usedRect.height() },
                    stop);
                if (stop)
                    return;
            }
            continue;
        }
        caretPositions(f, p, carets);
        // On the line where the range begins the rect starts at its caret, and where it ends it
        // stops there. An edge that lies on another line is replaced by that of the used rect.
        double x0 = startsHere ? carets[range.location - f.start] : f.usedRect.minX();
        double x1 = endsHere ? carets[std::max(range.end(), range.location) - f.start] : f.usedRect.maxX();
        if (!endsHere && startsHere)
            x1 = std::max(x1, f.usedRect.maxX());
        visit({ x0, f.usedRect.minY(), std::max(0.0, x1 - x0), f.usedRect.height() }, stop);
        if (stop)
            break;
    }
}

void LayoutManager::drawBackgroundForGlyphRange(core::Range range, gfx::Point origin, gfx::Canvas& canvas)
{
    ensureLayoutForCharacterRange(range);
    for (auto const& f : m_fragments) {
        std::size_t fEnd = f.start + f.length;
        // Fragments are in text order: those before the range are skipped, and the first one after
        // it ends the loop.
        if (fEnd <= range.location)
            continue;
        if (f.start >= range.end())
            break;
        auto const& p = *paragraphAt(f.start);
        bool any = false;
        // A quick look for a background in the line first, because rangeSpans has to work out the
        // carets each time.
        for (auto const& s : p.shape->styles)
            if (s.background && p.start + s.end > f.start && p.start + s.start < fEnd)
                any = true;
        if (!any)
            continue;
        std::vector<std::pair<double, double>> spans;
        for (auto const& s : p.shape->styles) {
            if (!s.background)
                continue;
            // The part common to the style's run, the line and the range asked for. Style
            // positions are relative to the paragraph, hence p.start.
            std::size_t a = std::max({ p.start + s.start, f.start, range.location });
            std::size_t b = std::min({ p.start + s.end, fEnd, range.end() });
            if (a >= b)
                continue;
            rangeSpans(f, p, a, b, spans);
            for (auto [x0, x1] : spans)
                if (x1 > x0)
                    canvas.fill(gfx::Rect(origin.x + x0, origin.y + f.usedRect.minY(), x1 - x0, f.usedRect.height()),
                        *s.background);
        }
    }
}

// Draws line by line: the glyphs in batches of one font and colour, then the hyphen or ellipsis,
// then underlines and strike-throughs. The font or colour changing, an attachment or the end of a
// line flushes the batch.
void LayoutManager::drawGlyphsForGlyphRange(core::Range range, gfx::Point origin, gfx::Canvas& canvas)
{
    ensureLayoutForCharacterRange(range);
    std::vector<double> carets, widths; // each character's box
    std::vector<std::pair<double, double>> spans;
    std::vector<gfx::Glyph> batch;
    Font const* batchFont = nullptr;
    // Holds a reference to the batch's font until it is drawn; the plain pointer beside it serves
    // for comparing.
    std::shared_ptr<Font const> batchFontHandle;
    gfx::Color batchColor;
    auto colorOf = [&](detail::Style const& style) { return style.link && m_linkColor ? *m_linkColor : style.color; };
    auto flush = [&] {
        if (!batch.empty() && batchFontHandle)
            canvas.drawGlyphs(batchFontHandle->face().glyphFace(), batchFontHandle->pointSize(), batch, batchColor);
        batch.clear();
    };
    for (auto const& f : m_fragments) {
        std::size_t fEnd = f.start + f.length;
        if (fEnd <= range.location)
            continue;
        if (f.start >= range.end())
            break;
        auto const& p = *paragraphAt(f.start);
        glyphBoxes(f, p, carets, widths);
        std::size_t a = std::max(f.start, range.location);
        std::size_t b = std::min(fEnd, range.end());
        double baseline = origin.y + f.baseline;
        for (std::size_t i = a; i < b; ++i) {
            if (i >= f.visibleEnd && i < f.resumeAt) {
                // The loop's own increment then lands on resumeAt, the first character shown after
                // the ellipsis.
                i = f.resumeAt - 1; // hidden behind the ellipsis
                continue;
            }
            Slot const& s = p.shape->slots[i - p.start];
            auto const& style = p.shape->styles[s.style];
            double x = origin.x + carets[i - f.start];
            double y = baseline - style.baselineOffset;
            if (s.flags & detail::SlotAttachment) {
                // What was collected so far is drawn before the image, so the painting order
                // follows the text.
                flush();
                if (style.attachment && style.attachment->image()) {
                    auto const& at = *style.attachment;
                    TextAttachment::Bounds bounds = at.bounds();
                    // Empty bounds mean the image's own size, standing on the baseline. Bounds are
                    // measured upwards from it: with y -3 and height 16 the image goes from 13
                    // above the baseline to 3 below.
                    if (bounds.isEmpty())
                        bounds = { 0, 0, at.image()->size().width, at.image()->size().height };
                    canvas.drawImage(
                        at.image(), gfx::Rect(x + bounds.x, y - bounds.y - bounds.height, bounds.width, bounds.height));
                }
                continue;
            }
            if (s.glyphCount == 0 || (s.flags & detail::SlotControl))
                continue;
            double gx = x;
            // A slot can own several glyphs, which follow one another from the slot's x. Each
            // glyph names its own font, so one character may need more than one batch.
            for (std::uint32_t g = s.glyph; g < s.glyph + s.glyphCount; ++g) {
                auto const& glyph = p.shape->glyphs[g];
                auto const& font = p.shape->fonts[glyph.font];
                gfx::Color color = colorOf(style);
                if (font.get() != batchFont || !(color == batchColor)) {
                    flush();
                    batchFont = font.get();
                    batchFontHandle = font;
                    batchColor = color;
                }
                // Spaces are not sent to the canvas, but their advance still counts for the glyphs
                // after them.
                if (!(s.flags & detail::SlotSpace))
                    batch.push_back({ glyph.id, { gx + glyph.xOffset, y + glyph.yOffset } });
                gx += glyph.advance;
            }
        }
        // The hyphen belongs to the line's end, so it is drawn only when the range gets that far.
        if (f.hyphenFont && b == fEnd && fEnd > f.start) {
            flush();
            auto const& last = p.shape->slots[fEnd - 1 - p.start];
            auto const& style = p.shape->styles[last.style];
            // After the broken word's last glyph, on its trailing side.
            std::size_t k = f.length - 1;
            while (k > 0 && (p.shape->slots[f.start + k - p.start].flags & detail::SlotNull))
                --k;
            // The right end of the last cluster: its first unit's box plus those of the units
            // continuing it.
            double hx = carets[k] + widths[k];
            for (std::size_t u = k + 1; u < f.length; ++u)
                hx += widths[u];
            // In a right-to-left run the line goes on to the left, so the hyphen's own width is
            // subtracted from the cluster's left edge.
            if (last.level % 2 == 1)
                hx = carets[k] - f.hyphenFont->advance(f.hyphenGlyph);
            canvas.drawGlyphs(f.hyphenFont->face().glyphFace(), f.hyphenFont->pointSize(),
                { gfx::Glyph { f.hyphenGlyph, { origin.x + hx, baseline - style.baselineOffset } } }, colorOf(style));
        }
        // The ellipsis is drawn when the point where the text is cut lies in the part asked for,
        // ends included.
        if (f.ellipsis && f.ellipsisFont && f.visibleEnd >= a && f.visibleEnd <= b) {
            flush();
            double ellipsisX = f.ellipsisX;
            if (p.shape->bidi && f.visibleEnd < fEnd)
                ellipsisX = carets[f.visibleEnd - f.start];
            // The ellipsis takes the colour of the last character before it, or of the line's
            // first one when nothing before it is visible.
            std::size_t at = std::max(std::min(f.visibleEnd, fEnd), f.start + 1) - 1 - p.start;
            auto const& style = p.shape->styles[p.shape->slots[std::min(at, p.shape->slots.size() - 1)].style];
            canvas.drawGlyphs(f.ellipsisFont->face().glyphFace(), f.ellipsisFont->pointSize(),
                { gfx::Glyph { f.ellipsisGlyph, { origin.x + ellipsisX, baseline } } }, colorOf(style));
        }
        flush();
        // Underlines and strike-throughs, per run, under the visible glyphs.
        for (auto const& style : p.shape->styles) {
            if (style.underline == 0 && style.strikethrough == 0)
                continue;
            std::size_t s0 = std::max({ p.start + style.start, a });
            std::size_t s1 = std::min(p.start + style.end, b);
            // Trailing white space is not underlined.
            while (s1 > s0 && (p.shape->slots[s1 - 1 - p.start].flags & detail::SlotSpace))
                --s1;
            if (s0 >= s1)
                continue;
            rangeSpans(f, p, s0, s1, spans);
            for (auto span : spans) {
                double x0 = origin.x + span.first, x1 = origin.x + span.second;
                auto const& font = style.font;
                // At least an eighteenth of the size: a font of 18 points never gets a line
                // thinner than 1.
                double thickness = std::max(font->underlineThickness(), font->pointSize() / 18);
                if (style.underline != 0) {
                    // The font's underline position counts upwards from the baseline while y grows
                    // downwards, so a negative position puts the line below the text.
                    double y = baseline - style.baselineOffset - font->underlinePosition();
                    canvas.fill(gfx::Rect(x0, y - thickness / 2, x1 - x0, thickness), colorOf(style));
                    // The first bar reaches from y - 0.5 to y + 0.5 thicknesses. The second starts
                    // at 1.5, which leaves a gap of one thickness between them.
                    if (style.underline == std::int64_t(UnderlineStyle::Double))
                        canvas.fill(gfx::Rect(x0, y + thickness * 1.5, x1 - x0, thickness), colorOf(style));
                }
                if (style.strikethrough != 0) {
                    // Half the x-height up from the baseline, through the middle of the small
                    // letters. It is painted in the style's own colour even where a link colour
                    // applies to the glyphs.
                    double y = baseline - style.baselineOffset - font->xHeight() / 2;
                    canvas.fill(gfx::Rect(x0, y - thickness / 2, x1 - x0, thickness), style.color);
                }
            }
        }
    }
    flush();
}

}
