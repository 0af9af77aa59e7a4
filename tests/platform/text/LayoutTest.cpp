/*
 * Checks text layout from line breaking to drawing, against positions worked out by hand. Most
 * tests build a stack in which a TextStorage holds the text, a LayoutManager lays it out into a
 * TextContainer, and queries or a recording canvas show the result. Editing the text or changing
 * the container invalidates the layout, and the next query sees the new one. Other tests cover the
 * Core Text style framesetter, StringDrawing and the break finder, and some compare cached results
 * with those of a layout made from nothing. Shaped words and paragraphs are cached across stacks,
 * so tests that depend on those caches clear them explicitly.
 */
#include "platform/core/Bundle.h"
#include "platform/gfx/DisplayList.h"
#include "platform/gfx/Image.h"
#include "platform/text/CoreText.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/text/Typesetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace text;

namespace {

std::string const boxFontPath = HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf";

// Every character of the box font at 10 points is 10 wide; a line is 10
// high with the baseline 8 below its top.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        FontRegistry::resetForTesting();
        auto registered = FontRegistry::shared().registerFontFile(boxFontPath);
        // Error 105 means the file is already registered, which serves just as well. ASSERT can be
        // used here because SetUp returns void, and a failure keeps the test body from running
        // with a null font.
        ASSERT_TRUE(registered.ok() || registered.error().code() == 105);
        box = Font::named("HVQTestBox-Regular", 10);
        ASSERT_TRUE(box);
    }
    void TearDown() override
    {
        // Drops the cached words before the registry their faces came from is reset, so the next
        // test does not start with them.
        LayoutManager::clearWordCacheForTesting();
        FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }

    // Without a style the paragraph style key is left out altogether, so such text is laid out
    // with the defaults.
    Attributes boxAttributes(ParagraphStyle const* style = nullptr)
    {
        Attributes a { { std::string(attr::Font), AttributeValue(box) } };
        if (style)
            a[std::string(attr::ParagraphStyle)] = AttributeValue(*style);
        return a;
    }

    // Holds all three parts strongly, so a test need not know which of them keeps which alive.
    struct Stack {
        std::shared_ptr<TextStorage> storage;
        std::shared_ptr<LayoutManager> manager;
        std::shared_ptr<TextContainer> container;
    };
    // Padding is 0 unless a test asks for it, so the container's width is the width that text can
    // use and the expected numbers stay round. The string is attached last, when the manager
    // already has its container.
    Stack stack(AttributedString const& string, gfx::Size size, double padding = 0)
    {
        Stack s;
        s.storage = std::make_shared<TextStorage>(string);
        s.manager = std::make_shared<LayoutManager>();
        s.container = std::make_shared<TextContainer>(size);
        s.container->setLineFragmentPadding(padding);
        s.manager->addTextContainer(s.container);
        s.storage->addLayoutManager(s.manager);
        return s;
    }
    Stack stack(std::string_view text, gfx::Size size, double padding = 0, ParagraphStyle const* style = nullptr)
    {
        return stack(AttributedString(text, boxAttributes(style)), size, padding);
    }

    // Returns the whole fragment rects, not the used ones that the callback receives second. The
    // glyph range is the storage's length, because the layout keeps one glyph slot for each UTF-16
    // unit.
    std::vector<gfx::Rect> fragmentRects(Stack& s)
    {
        std::vector<gfx::Rect> rects;
        s.manager->enumerateLineFragmentsForGlyphRange({ 0, s.storage->length() },
            [&](gfx::Rect rect, gfx::Rect, TextContainer*, core::Range, bool&) { rects.push_back(rect); });
        return rects;
    }

    std::shared_ptr<Font> box;
};

}

TEST_F(LayoutTest, BreaksLinesAtWordsForTheWidth)
{
    // "aaa bbb" takes 70 points. At width 70 it fits and its trailing space hangs, so the first
    // line has 8 characters; at 69 it does not fit and "aaa " stands alone. Width 80 with padding
    // 5 at both ends leaves the same 70. At 20 a word of 30 must be broken after two letters.
    struct Case {
        double width;
        double padding;
        std::vector<core::Range> lines;
        gfx::Rect used;
    };
    // "aaa bbb ccc": words of 30 points, spaces of 10 that hang at line ends.
    std::vector<Case> cases {
        { 110, 0, { { 0, 11 } }, { 0, 0, 110, 10 } }, { 70, 0, { { 0, 8 }, { 8, 3 } }, { 0, 0, 70, 20 } },
        { 69, 0, { { 0, 4 }, { 4, 4 }, { 8, 3 } }, { 0, 0, 30, 30 } },
        { 80, 5, { { 0, 8 }, { 8, 3 } }, { 0, 0, 80, 20 } }, // padding 5 at both ends
        { 30, 0, { { 0, 4 }, { 4, 4 }, { 8, 3 } }, { 0, 0, 30, 30 } },
        { 20, 0, { { 0, 2 }, { 2, 2 }, { 4, 2 }, { 6, 2 }, { 8, 2 }, { 10, 1 } }, { 0, 0, 20, 60 } }, // words broken
    };
    for (auto const& c : cases) {
        auto s = stack("aaa bbb ccc", { c.width, TextContainer::Unlimited }, c.padding);
        std::vector<core::Range> lines;
        s.manager->enumerateLineFragmentsForGlyphRange(
            { 0, 11 }, [&](gfx::Rect, gfx::Rect, TextContainer*, core::Range range, bool&) { lines.push_back(range); });
        EXPECT_EQ(lines, c.lines) << "width " << c.width;
        // Hanging spaces are not counted in the used width: at 69 the widest line is a bare word
        // of 30.
        EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container), c.used) << "width " << c.width;
    }
}

TEST_F(LayoutTest, AWordWiderThanItsLineBreaksBetweenLettersWithAHyphen)
{
    // At 60, five letters and the hyphen fill the line, so the hyphen is at x 50. At 35, three
    // letters and a hyphen would need 40, so two letters stay and the hyphen is at 20. "aaa" at 20
    // would leave one letter beside a hyphen, which is too few, so it breaks without one, as does
    // the mix of letters and digits.
    struct Case {
        std::string text;
        double width;
        std::vector<core::Range> lines;
        std::vector<double> hyphens; // x of each hyphen drawn
    };
    // Box glyphs are 10 wide, the hyphen too; two letters at least stay on
    // each side of it, and text that is not letters breaks without one.
    std::vector<Case> cases {
        { "Candidates", 100, { { 0, 10 } }, {} },
        { "Candidates", 60, { { 0, 5 }, { 5, 5 } }, { 50 } },
        { "Candidates", 35, { { 0, 2 }, { 2, 2 }, { 4, 2 }, { 6, 2 }, { 8, 2 } }, { 20, 20, 20, 20 } },
        { "Candidates Court", 60, { { 0, 5 }, { 5, 6 }, { 11, 5 } }, { 50 } },
        { "aaa", 20, { { 0, 2 }, { 2, 1 } }, {} },
        { "a1b2c3d4", 35, { { 0, 3 }, { 3, 3 }, { 6, 2 } }, {} },
    };
    for (auto const& c : cases) {
        auto s = stack(c.text, { c.width, TextContainer::Unlimited });
        std::vector<core::Range> lines;
        s.manager->enumerateLineFragmentsForGlyphRange({ 0, s.storage->length() },
            [&](gfx::Rect, gfx::Rect, TextContainer*, core::Range range, bool&) { lines.push_back(range); });
        EXPECT_EQ(lines, c.lines) << c.text << " in " << c.width;
        // The hyphen counts towards the used width, so it must fit in the container as well.
        EXPECT_LE(s.manager->usedRectForTextContainer(*s.container).width(), c.width) << c.text << " in " << c.width;
        gfx::RecordingCanvas canvas;
        s.manager->drawGlyphsForGlyphRange({ 0, s.storage->length() }, {}, canvas);
        std::vector<double> hyphens;
        // Hyphens added by the layout are not in the text, so they are found by glyph index among
        // what is drawn.
        auto hyphen = box->glyph(U'-');
        for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
            for (auto const& g : op.glyphs)
                if (g.index == hyphen)
                    hyphens.push_back(g.position.x);
        EXPECT_EQ(hyphens, c.hyphens) << c.text << " in " << c.width;
    }
}

// Needs no fixture, because breaks depend on the characters alone and not on fonts.
TEST(LineBreaks, PlainTextBreaksWhereICUBreaksIt)
{
    // Every string of up to four characters of the classes the quick path
    // takes, and longer random ones: its breaks are ICU's, or it declines.
    std::u16string const alphabet = u"a\u00E9\u0142Z1 ,.;'\u2019\u201C\"!?-\u2014()";
    std::size_t taken = 0;
    // The quick path may decline by returning false, and must then leave its output empty so that
    // the caller can fall back on ICU. When it accepts, its breaks must equal ICU's exactly.
    auto compare = [&](std::u16string const& text) {
        std::vector<std::size_t> quick, icu;
        detail::lineBreaks(text, icu);
        if (!detail::plainLineBreaks(text, quick)) {
            EXPECT_TRUE(quick.empty());
            return;
        }
        ++taken;
        // Cuts each unit to a single byte, which is good enough for a failure message but does not
        // keep the non-ASCII letters.
        std::string shown(text.begin(), text.end());
        ASSERT_EQ(quick, icu) << shown;
    };
    for (std::size_t length = 1; length <= 4; ++length) {
        // Counts through all strings of this length as if on an odometer, with one digit per
        // position that indexes the alphabet. The 19 characters give 19 + 361 + 6859 + 130321 =
        // 137560 strings for lengths 1 to 4.
        std::vector<std::size_t> digits(length, 0);
        while (true) {
            std::u16string text;
            for (auto d : digits)
                text += alphabet[d];
            compare(text);
            std::size_t k = length;
            // Raises the last digit and carries to the left while a digit wraps: with two digits,
            // {0, 18} becomes {1, 0}. After {18, 18} the carry runs off the front, k reaches 0 and
            // the loop ends.
            while (k > 0 && ++digits[k - 1] == alphabet.size())
                digits[--k] = 0;
            if (k == 0)
                break;
        }
    }
    // The fixed seed makes the generator produce the same sequence each time, so a failure can be
    // repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::u16string text;
        // The length is drawn once, from 5 to 24, and then counted down.
        for (std::size_t n = 5 + random() % 20; n > 0; --n)
            text += alphabet[random() % alphabet.size()];
        compare(text);
    }
    // Without this floor, a quick path that declined everything would pass the comparison above.
    EXPECT_GT(taken, 10000u);
    // A headline is taken, an em dash too; other characters (a tab, an en dash, an ideograph) are left to ICU.
    std::vector<std::size_t> breaks;
    EXPECT_TRUE(detail::plainLineBreaks(u"Candidates Court Voters in Phoenix, \u201CAhead\u201D!", breaks));
    // A break is the index of the first character after the space: "Candidates " is 11 long,
    // "Court " brings it to 17. The end of the text is not listed.
    EXPECT_EQ(breaks, (std::vector<std::size_t> { 11, 17, 24, 27, 36 }));
    breaks.clear();
    EXPECT_TRUE(detail::plainLineBreaks(u"swift \u2014 and\u2014so", breaks));
    // An em dash allows a break on both sides: without spaces at 11 and 12, and with them at 6 and
    // 8, after each space.
    EXPECT_EQ(breaks, (std::vector<std::size_t> { 6, 8, 11, 12 }));
    breaks.clear();
    EXPECT_TRUE(detail::plainLineBreaks(u"a work (as defined), \u201C( b)\u201D.", breaks));
    // There is no break at 24, although a space comes before the "b": an opening bracket holds on
    // to what follows it, even across spaces. The closing marks stay with the text before them
    // too.
    EXPECT_EQ(breaks, (std::vector<std::size_t> { 2, 7, 11, 21 }));
    // The last two hold just characters the quick path knows, but in places it does not handle: a
    // hyphen at the start, and a full stop after a space.
    for (auto const* text : { u"a\tb", u"a\u2013b", u"\u6F22\u5B57", u"-a", u"a .b" }) {
        breaks.clear();
        EXPECT_FALSE(detail::plainLineBreaks(text, breaks));
        EXPECT_TRUE(breaks.empty());
    }
}

TEST_F(LayoutTest, PutsParagraphSpacingInTheFragmentRectAndLineSpacingInBoth)
{
    ParagraphStyle style;
    style.setLineSpacing(4);
    style.setParagraphSpacing(6);
    style.setParagraphSpacingBefore(3);
    auto s = stack("aa\nbb", { 100, TextContainer::Unlimited }, 0, &style);
    core::Range range;
    // The first paragraph of the text has no spacing before.
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(0, &range), gfx::Rect(0, 0, 100, 20));
    // The newline belongs to the line it ends, so the first line has three characters.
    EXPECT_EQ(range, (core::Range { 0, 3 }));
    EXPECT_EQ(s.manager->lineFragmentUsedRectForGlyphAtIndex(0), gfx::Rect(0, 0, 20, 14));
    // The second paragraph starts at 20 and takes 3 before + 10 of text + 4 line spacing + 6 after
    // = 23. Its used rect leaves out both paragraph spacings, so it starts at 23 and is 14 high.
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(3), gfx::Rect(0, 20, 100, 23));
    EXPECT_EQ(s.manager->lineFragmentUsedRectForGlyphAtIndex(3), gfx::Rect(0, 23, 20, 14));
    // Ends where the last used rect ends, 23 + 14 = 37, so the spacing after the last paragraph is
    // not counted.
    EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container), gfx::Rect(0, 0, 20, 37));
    EXPECT_EQ(s.manager->locationForGlyphAtIndex(4), gfx::Point(10, 11)); // 3 before + baseline 8
}

TEST_F(LayoutTest, LineHeightsFollowMultipleMinimumMaximumAndNegativeSpacing)
{
    // Zero leaves a setting off: a maximum of 0 does not stop the line from growing to 15. The
    // descent of 2 stays at the bottom, so the baseline is the height less 2, which gives 13 for a
    // height of 15, 12 for 14, 6 for 8 and -2 for a line squeezed to 0.
    struct Case {
        double multiple, minimum, maximum, spacing;
        gfx::Rect used;
        double baseline; // of the first glyph, from the fragment's top
    };
    std::vector<Case> cases {
        { 1.5, 0, 0, 0, { 0, 0, 20, 15 }, 13 }, // the extra above the glyphs
        { 0, 14, 0, 0, { 0, 0, 20, 14 }, 12 }, { 0, 0, 0, -2, { 0, 0, 20, 8 }, 6 }, // taken above the ascender
        { 0, 0, 0, -30, { 0, 0, 20, 0 }, -2 }, // never below zero height
    };
    for (auto const& c : cases) {
        ParagraphStyle style;
        style.setLineHeightMultiple(c.multiple);
        style.setMinimumLineHeight(c.minimum);
        style.setMaximumLineHeight(c.maximum);
        style.setLineSpacing(c.spacing);
        auto s = stack("aa", { 100, TextContainer::Unlimited }, 0, &style);
        EXPECT_EQ(s.manager->lineFragmentUsedRectForGlyphAtIndex(0), c.used) << c.multiple << " " << c.spacing;
        EXPECT_EQ(s.manager->locationForGlyphAtIndex(0).y, c.baseline) << c.multiple << " " << c.spacing;
    }
}

TEST_F(LayoutTest, AnExclusionSplitsALineInTwoFragments)
{
    auto s = stack("aaa bbb ccc", { 100, TextContainer::Unlimited });
    // The hole covers x 40 to 60 in the first line. "aaa " goes to its left, "bbb " to its right,
    // and "ccc" to a full line below, past the hole's bottom edge.
    s.container->setExclusionPaths({ gfx::Path::rect({ 40, 0, 20, 10 }) });
    EXPECT_EQ(fragmentRects(s), (std::vector<gfx::Rect> { { 0, 0, 40, 10 }, { 60, 0, 40, 10 }, { 0, 10, 100, 10 } }));
    core::Range range;
    s.manager->lineFragmentRectForGlyphAtIndex(5, &range);
    EXPECT_EQ(range, (core::Range { 4, 4 }));
    // Locations are relative to the fragment, so the first glyph of the right-hand piece is at x 0
    // and not 60.
    EXPECT_EQ(s.manager->locationForGlyphAtIndex(4), gfx::Point(0, 8));

    // A rectangle across the whole width pushes the line below it.
    s.container->setExclusionPaths({ gfx::Path::rect({ -50, 0, 300, 25 }) });
    // The line moves to the lower edge of the hole, 25, not to the next multiple of the line
    // height.
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(0), gfx::Rect(0, 25, 100, 10));
    // The container answers just for the height it is asked about and gives a zero rect when there
    // is no room there. Moving down is the layout manager's part.
    EXPECT_EQ(s.container->lineFragmentRectForProposedRect({ 0, 0, 100, 10 }), gfx::Rect::zero());
    gfx::Rect remaining;
    s.container->setExclusionPaths({ gfx::Path::rect({ 40, 0, 20, 10 }) });
    EXPECT_EQ(s.container->lineFragmentRectForProposedRect({ 0, 0, 100, 10 }, &remaining), gfx::Rect(0, 0, 40, 10));
    // The first call returns the leftmost free piece and hands back the rest of the line, so the
    // caller can fill that next.
    EXPECT_EQ(remaining, gfx::Rect(60, 0, 40, 10));
}

TEST_F(LayoutTest, TruncatesTheLastLineThatFits)
{
    auto s = stack("aaaa bbbb", { 50, 10 });
    s.container->setLineBreakMode(LineBreakMode::TruncatingTail);
    // The ellipsis needs 10 of the 50 points, so four letters stay. The hidden range starts at the
    // space, 4, and runs over the remaining five characters.
    EXPECT_EQ(s.manager->truncatedGlyphRangeInLineFragmentForGlyphAtIndex(0), (core::Range { 4, 5 }));
    EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container), gfx::Rect(0, 0, 50, 10));
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(8), gfx::Rect(0, 0, 50, 10)); // hidden, on that line
    gfx::RecordingCanvas canvas;
    s.manager->drawGlyphsForGlyphRange({ 0, 9 }, { 0, 0 }, canvas);
    std::vector<gfx::Glyph> drawn;
    // The ellipsis may be drawn in an operation of its own, so the glyphs of all operations are
    // gathered before they are counted.
    for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
        drawn.insert(drawn.end(), op.glyphs.begin(), op.glyphs.end());
    ASSERT_EQ(drawn.size(), 5u); // "aaaa" and the ellipsis
    EXPECT_EQ(drawn.back().position, gfx::Point(40, 8));
    EXPECT_EQ(drawn.back().index, box->glyph(U'\u2026'));

    // The line limit truncates too.
    auto limited = stack("aaaa bbbb cccc", { 50, TextContainer::Unlimited });
    limited.container->setMaximumNumberOfLines(2);
    limited.container->setLineBreakMode(LineBreakMode::TruncatingTail);
    EXPECT_EQ(limited.manager->usedRectForTextContainer(*limited.container), gfx::Rect(0, 0, 50, 20));
    // The second line starts at 5 and keeps "bbbb". Hidden are the space at 9 and "cccc", five
    // characters, even though a third line would have had room in the container.
    EXPECT_EQ(limited.manager->truncatedGlyphRangeInLineFragmentForGlyphAtIndex(5), (core::Range { 9, 5 }));
    // Without truncation the rest is simply not laid out.
    auto cut = stack("aaaa bbbb", { 50, 10 });
    EXPECT_EQ(cut.manager->lineFragmentRectForGlyphAtIndex(6), gfx::Rect::zero());
    // No truncation is reported as notFound, which cannot be mistaken for an empty range at
    // position 0.
    EXPECT_EQ(cut.manager->truncatedGlyphRangeInLineFragmentForGlyphAtIndex(0), core::Range::notFound());
}

TEST_F(LayoutTest, TruncatesAtTheHeadOrInTheMiddleOfASingleLineParagraph)
{
    struct Case {
        LineBreakMode mode;
        core::Range hidden;
        std::vector<double> xs; // of the drawn glyphs, the ellipsis among them
    };
    // Of 14 characters four stay, beside an ellipsis of 10, so ten are hidden in each mode: 4 to
    // 13 at the tail, 0 to 9 at the head, 2 to 11 in the middle. The drawn positions are the same
    // for all three, and the hidden range tells them apart.
    std::vector<Case> cases {
        { LineBreakMode::TruncatingTail, { 4, 10 }, { 0, 10, 20, 30, 40 } },
        { LineBreakMode::TruncatingHead, { 0, 10 }, { 0, 10, 20, 30, 40 } },
        { LineBreakMode::TruncatingMiddle, { 2, 10 }, { 0, 10, 20, 30, 40 } },
    };
    for (auto const& c : cases) {
        ParagraphStyle style;
        style.setLineBreakMode(c.mode);
        auto s = stack("aaaa bbbb cccc", { 50, TextContainer::Unlimited }, 0, &style);
        EXPECT_EQ(s.manager->truncatedGlyphRangeInLineFragmentForGlyphAtIndex(0), c.hidden) << int(c.mode);
        EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container), gfx::Rect(0, 0, 50, 10)) << int(c.mode);
        gfx::RecordingCanvas canvas;
        s.manager->drawGlyphsForGlyphRange({ 0, 14 }, {}, canvas);
        std::vector<double> xs;
        std::size_t ellipses = 0;
        for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
            for (auto const& g : op.glyphs) {
                xs.push_back(g.position.x);
                ellipses += g.index == box->glyph(U'\u2026');
            }
        // Sorted, so the check does not depend on the order in which the pieces are drawn.
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, c.xs) << int(c.mode);
        EXPECT_EQ(ellipses, 1u) << int(c.mode);
    }
    // Clipping keeps one line and hides nothing.
    ParagraphStyle clipping;
    clipping.setLineBreakMode(LineBreakMode::Clipping);
    auto s = stack("aaaa bbbb cccc", { 50, TextContainer::Unlimited }, 0, &clipping);
    // One line of 10, although the container has unlimited height.
    EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container).height(), 10);
    EXPECT_EQ(s.manager->truncatedGlyphRangeInLineFragmentForGlyphAtIndex(0), core::Range::notFound());
}

TEST_F(LayoutTest, AFallbackFaceMakesItsLineTaller)
{
    // The box font has no arrow; the face that draws it is taller than 10 at 10 points.
    auto s = stack("ab\u2192c\nab", { 200, TextContainer::Unlimited });
    auto fallback = box->fontForCharacter(U'\u2192');
    ASSERT_NE(fallback->fontName(), box->fontName());
    // The line takes the larger ascent and the larger descent of the two faces, 8 and 2 being
    // those of the box font, and adds the fallback's leading because the box font has none.
    double tall = std::max(8.0, fallback->ascender()) + std::max(2.0, -fallback->descender()) + fallback->leading();
    EXPECT_DOUBLE_EQ(s.manager->lineFragmentUsedRectForGlyphAtIndex(0).height(), tall);
    // Character 5 is the first after the newline. The taller face raises its own line and not the
    // next one.
    EXPECT_DOUBLE_EQ(s.manager->lineFragmentUsedRectForGlyphAtIndex(5).height(), 10);
    EXPECT_DOUBLE_EQ(s.manager->locationForGlyphAtIndex(0).y, std::max(8.0, fallback->ascender()));
}

TEST_F(LayoutTest, FindsTheCharacterAtAPoint)
{
    auto s = stack("abcd efgh", { 50, TextContainer::Unlimited });
    struct Case {
        gfx::Point point;
        std::size_t index;
        double fraction;
    };
    // x 25 is halfway through the third character: (25 - 20) / 10 = 0.5. The second line starts at
    // character 5, so the same x there gives 5 + 2 = 7. Points outside are moved to the nearest
    // line and then to its nearest end, as fraction 0 on the left and 1 on the right.
    std::vector<Case> cases {
        { { 25, 5 }, 2, 0.5 },
        { { 25, 15 }, 7, 0.5 },
        { { 25, -40 }, 2, 0.5 }, // above the first line: the first
        { { 1, 400 }, 5, 0.1 }, // below the last: the last
        { { 200, 15 }, 8, 1 }, // past the end of the line
        { { -5, 5 }, 0, 0 },
    };
    for (auto const& c : cases) {
        // Starts at a value that no answer has, so a call that failed to set the fraction would be
        // noticed.
        double fraction = -1;
        EXPECT_EQ(s.manager->characterIndexForPoint(c.point, *s.container, &fraction), c.index)
            << c.point.x << "," << c.point.y;
        EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.point.x << "," << c.point.y;
    }
}

TEST_F(LayoutTest, SelectionRectsRunFromCaretToCaretAcrossLines)
{
    auto s = stack("abcd efgh ijkl", { 50, TextContainer::Unlimited });
    auto rects = [&](core::Range range) {
        std::vector<gfx::Rect> found;
        s.manager->enumerateEnclosingRectsForGlyphRange(
            range, *s.container, [&](gfx::Rect r, bool&) { found.push_back(r); });
        return found;
    };
    EXPECT_EQ(rects({ 1, 2 }), (std::vector<gfx::Rect> { { 10, 0, 20, 10 } }));
    // Characters 2 to 6 cover "cd", the hanging space and "ef". The first rect ends at 40, after
    // the "d", and does not take in the space.
    EXPECT_EQ(rects({ 2, 5 }), (std::vector<gfx::Rect> { { 20, 0, 20, 10 }, { 0, 10, 20, 10 } }));
    EXPECT_EQ(rects({ 2, 10 }), (std::vector<gfx::Rect> { { 20, 0, 20, 10 }, { 0, 10, 40, 10 }, { 0, 20, 20, 10 } }));
    // Unlike the selection rects, the bounding rect of a range over two lines is the full width of
    // both fragments. Within a single line it is tight, as the next check shows.
    EXPECT_EQ(s.manager->boundingRectForGlyphRange({ 2, 5 }, *s.container), gfx::Rect(0, 0, 50, 20));
    EXPECT_EQ(s.manager->boundingRectForGlyphRange({ 5, 2 }, *s.container), gfx::Rect(0, 10, 20, 10));
}

TEST_F(LayoutTest, AlignsAndJustifiesWithinTheFragment)
{
    // The first line uses 50 of its 70 points, which leaves 20 of slack. "b" is at 30 from the
    // left; centring adds 10, right alignment adds 20, and justifying puts all 20 into the single
    // space before it.
    struct Case {
        TextAlignment alignment;
        double x; // of "b"
    };
    // "aa bb cc" at width 70: "aa bb " on the first line (used 50).
    std::vector<Case> cases {
        { TextAlignment::Left, 30 }, { TextAlignment::Natural, 30 }, { TextAlignment::Center, 40 },
        { TextAlignment::Right, 50 }, { TextAlignment::Justified, 50 }, // the 20 of slack go to the one inner space
    };
    for (auto const& c : cases) {
        ParagraphStyle style;
        style.setAlignment(c.alignment);
        auto s = stack("aa bb cc", { 70, TextContainer::Unlimited }, 0, &style);
        EXPECT_EQ(s.manager->locationForGlyphAtIndex(3).x, c.x) << int(c.alignment);
        // The last line of a paragraph is not justified.
        if (c.alignment == TextAlignment::Justified) {
            // The second "c" directly follows the first at 10, so no slack was spread over this
            // line.
            EXPECT_EQ(s.manager->locationForGlyphAtIndex(7).x, 10);
        }
    }
}

TEST_F(LayoutTest, ATrailingNewlineAddsTheExtraLineFragment)
{
    auto s = stack("ab\n", { 100, TextContainer::Unlimited }, 5);
    // The extra fragment is the empty line after the newline, where a caret would go. It is as
    // wide as the container.
    EXPECT_EQ(s.manager->extraLineFragmentRect(), gfx::Rect(0, 10, 100, 10));
    EXPECT_EQ(s.manager->extraLineFragmentTextContainer(), s.container.get());
    // The width is 20 of text with padding 5 at both ends, and the height takes in the extra line.
    EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container), gfx::Rect(0, 0, 30, 20));
    auto empty = stack(AttributedString(), { 100, TextContainer::Unlimited }, 5);
    EXPECT_EQ(empty.manager->numberOfGlyphs(), 0u);
    // An empty string has no font attribute to say how tall the line is, so just a height above 0
    // is asked for.
    EXPECT_GT(empty.manager->usedRectForTextContainer(*empty.container).height(), 0);
    auto plain = stack("ab", { 100, TextContainer::Unlimited });
    EXPECT_EQ(plain.manager->extraLineFragmentRect(), gfx::Rect::zero());
}

TEST_F(LayoutTest, AttachmentsTakeTheirBoundsOnTheLine)
{
    AttributedString text("a", boxAttributes());
    auto attachment = std::make_shared<TextAttachment>();
    // The origin is below the baseline: the picture reaches 4 below it and 25 - 4 = 21 above.
    attachment->setBounds({ 0, -4, 30, 25 });
    text.append(AttributedString::withAttachment(attachment));
    text.append(AttributedString("b", boxAttributes()));
    auto s = stack(text, { 100, TextContainer::Unlimited });
    // Ascent 21 (25 - 4), descent max(2, 4): a line of 25.
    EXPECT_EQ(s.manager->lineFragmentUsedRectForGlyphAtIndex(0), gfx::Rect(0, 0, 50, 25));
    // x is 10 for the "a" plus 30 for the attachment, and the letter shares the line's baseline at
    // 21.
    EXPECT_EQ(s.manager->locationForGlyphAtIndex(2), gfx::Point(40, 21));
}

namespace {
// Asks for a large gap after a single glyph and counts the invalidations. No value means that the
// line keeps the spacing it has anyway.
struct PageDelegate final : LayoutManagerDelegate {
    int invalidations = 0;
    std::optional<double> lineSpacingAfterGlyphAtIndex(LayoutManager&, std::size_t glyph, gfx::Rect) override
    {
        if (glyph == 9)
            return 140;
        return std::nullopt;
    }
    void layoutManagerDidInvalidateLayout(LayoutManager&) override { ++invalidations; }
};
}

TEST_F(LayoutTest, TheDelegateSetsLineSpacingAndHearsOfInvalidation)
{
    PageDelegate delegate; // outlives the stack that holds it weakly
    auto s = stack("aaaa bbbb cccc", { 50, TextContainer::Unlimited });
    s.manager->setDelegate(&delegate);
    // The second line ends at glyph 9, after which the delegate asks for 140.
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(0), gfx::Rect(0, 0, 50, 10));
    // The spacing is added to the 10 of text, inside the fragment and the used rect alike, so the
    // next line starts at 10 + 150 = 160.
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(5), gfx::Rect(0, 10, 50, 150));
    EXPECT_EQ(s.manager->lineFragmentUsedRectForGlyphAtIndex(5), gfx::Rect(0, 10, 40, 150));
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(10), gfx::Rect(0, 160, 50, 10));
    s.storage->replaceCharacters({ 0, 5 }, std::u16string_view {});
    // Deleting the first line's characters is one edit and gives one notice. Each of the two calls
    // on the container below adds another, which makes 3.
    EXPECT_EQ(delegate.invalidations, 1);
    // The text is now "bbbb cccc" and its second line ends at glyph 8, so the delegate is no
    // longer asked about glyph 9 and the gap is gone.
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(5), gfx::Rect(0, 10, 50, 10));
    // Setting the same exclusions again still invalidates, as the platform does.
    s.container->setExclusionPaths({});
    s.container->setExclusionPaths({});
    EXPECT_EQ(delegate.invalidations, 3);
}

TEST_F(LayoutTest, EditsRelayOutFromTheEditedParagraph)
{
    auto s = stack("aa\nbb\ncc", { 100, TextContainer::Unlimited });
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(7), gfx::Rect(0, 20, 100, 10));
    s.storage->replaceCharacters({ 3, 2 }, std::u16string(u"bbbbbbbbbbbbbbb"));
    // Eight characters, less 2, plus 15. The 15 letters are 150 wide and take two lines in a width
    // of 100, which moves "cc" from y 20 to y 30.
    EXPECT_EQ(s.manager->numberOfGlyphs(), 21u);
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(20), gfx::Rect(0, 30, 100, 10));
    EXPECT_EQ(s.storage->string(), u"aa\nbbbbbbbbbbbbbbb\ncc");
    s.storage->addAttribute(attr::Font, AttributeValue(box->fontWithSize(20)), { 0, 2 });
    // The first line is now 20 high, not 10, so the paragraphs below it, which were not edited,
    // move down by 10 as well.
    EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(20), gfx::Rect(0, 40, 100, 10));
}

namespace {
// Counts how often the manager reports that its layout is no longer valid; it leaves the other
// callbacks at their defaults.
struct InvalidationCounter final : LayoutManagerDelegate {
    int invalidations = 0;
    void layoutManagerDidInvalidateLayout(LayoutManager&) override { ++invalidations; }
};

// Records the background first and then the glyphs, in one list. The order matters, as the tests
// compare the lists operation by operation.
gfx::DisplayList drawAll(LayoutManager& manager)
{
    gfx::RecordingCanvas canvas;
    core::Range all { 0, manager.numberOfGlyphs() };
    manager.drawBackgroundForGlyphRange(all, { 0, 0 }, canvas);
    manager.drawGlyphsForGlyphRange(all, { 0, 0 }, canvas);
    return canvas.takeDisplayList();
}
}

// Attribute edits that can move a glyph or a line break lay the text out
// again; those drawn without measuring only change what is drawn, which is
// then what a fresh layout of the edited text draws.
TEST_F(LayoutTest, OnlyEditsThatCanMoveGlyphsLayTheTextOutAgain)
{
    auto red = gfx::Color::rgba(1, 0, 0, 1);
    ParagraphStyle centred;
    centred.setAlignment(TextAlignment::Center);
    auto attachment = std::make_shared<TextAttachment>();
    attachment->setBounds({ 0, 0, 20, 10 });
    struct Case {
        char const* name;
        std::function<void(TextStorage&)> edit;
        bool laysOut;
    };
    // Builds an edit to be run later. Everything is captured by value because the parameters are
    // gone by then; the key stays a view, so it must refer to a constant or a literal.
    auto add = [](std::string_view key, AttributeValue value, core::Range range) {
        return [key, value, range](TextStorage& s) { s.addAttribute(key, value, range); };
    };
    auto boxFont = AttributeValue(box);
    // The text has 26 units: "aaaa " from 0, "bbbb " from 5, "cccc" and the newline from 10, "dddd
    // " from 15, the placeholder at 20 and "eeee" from 22. Colours, lines, links and unknown keys
    // leave the layout alone. A paragraph style counts at the paragraph's first character, so
    // setting it on { 2, 3 } changes nothing, while { 0, 1 } does.
    std::vector<Case> const cases {
        { "foreground colour inside a word", add(attr::ForegroundColor, red, { 6, 2 }), false },
        { "background colour", add(attr::BackgroundColor, red, { 5, 9 }), false },
        { "Core Text colour", add(ct::ForegroundColor, red, { 0, 4 }), false },
        { "underline", add(attr::UnderlineStyle, 1, { 0, 9 }), false },
        { "strike-through", add(attr::StrikethroughStyle, 1, { 10, 4 }), false },
        { "link", add(attr::Link, "https://example.com", { 15, 4 }), false },
        { "custom key", add("HVQTestTag", 7, { 0, 20 }), false },
        { "the same font again", add(attr::Font, boxFont, { 0, 26 }), false },
        { "a paragraph style after the paragraph's first character",
            add(attr::ParagraphStyle, AttributeValue(centred), { 2, 3 }), false },
        { "a colour added and removed",
            [&](TextStorage& s) {
                s.addAttribute(attr::ForegroundColor, red, { 0, 20 });
                s.removeAttribute(attr::ForegroundColor, { 3, 5 });
            },
            false },
        { "the same characters with other colours",
            [&](TextStorage& s) {
                // Takes a copy and sets it back whole: the storage has to notice that the
                // characters are unchanged and that just a colour differs.
                auto recoloured = s.attributedString();
                recoloured.addAttribute(attr::BackgroundColor, red, { 16, 3 });
                s.setAttributedString(recoloured);
            },
            false },
        { "font size", add(attr::Font, AttributeValue(box->fontWithSize(20)), { 6, 2 }), true },
        { "kern", add(attr::Kern, 2.0, { 0, 4 }), true },
        { "ligatures off", add(attr::Ligature, 0, { 0, 4 }), true },
        { "baseline offset", add(attr::BaselineOffset, 3.0, { 15, 4 }), true },
        { "superscript", add(ct::Superscript, 1, { 15, 4 }), true },
        { "a paragraph style at the paragraph's start", add(attr::ParagraphStyle, AttributeValue(centred), { 0, 1 }),
            true },
        { "an attachment", add(attr::Attachment, AttributeValue(attachment), { 20, 1 }), true },
        { "other characters",
            [&](TextStorage& s) {
                s.setAttributedString(AttributedString("aaaa bbbb cccc\ndddd xeeee", boxAttributes()));
            },
            true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        InvalidationCounter delegate;
        // Lines "aaaa ", "bbbb ", "cccc", "dddd ", U+FFFC and "eeee".
        auto s = stack("aaaa bbbb cccc\ndddd \xEF\xBF\xBC eeee", { 50, TextContainer::Unlimited });
        s.manager->setDelegate(&delegate);
        // Layout is done on demand, so it is forced here and again after the edit. Otherwise the
        // count of laid-out lines would say nothing about the edit itself.
        s.manager->layOutAll();
        auto before = s.manager->linesLaidOutForTesting();
        c.edit(*s.storage);
        s.manager->layOutAll();
        EXPECT_EQ(s.manager->linesLaidOutForTesting() > before, c.laysOut);
        // The delegate must agree with the line counter: no notice for an edit that keeps the
        // layout, at least one for an edit that does not.
        EXPECT_EQ(delegate.invalidations > 0, c.laysOut);

        // A layout made from nothing out of the edited text is the reference. It catches an edit
        // that wrongly kept old positions as well as one that kept old colours.
        auto fresh = stack(s.storage->attributedString(), { 50, TextContainer::Unlimited });
        EXPECT_EQ(fragmentRects(s), fragmentRects(fresh));
        EXPECT_EQ(drawAll(*s.manager).ops(), drawAll(*fresh.manager).ops());
    }
}

namespace {
// What reaches the layout managers, through the primitives of the base.
struct RecordingStorage final : TextStorage {
    using TextStorage::TextStorage;
    std::vector<std::pair<unsigned, core::Range>> edits;
    // Notes the mask and the range before the base class runs, so the record holds what the base
    // starts from.
    void processEditing() override
    {
        edits.emplace_back(editedMask(), editedRange());
        TextStorage::processEditing();
    }
};
}

TEST_F(LayoutTest, AStringOfTheSameCharactersEditsOnlyTheAttributesThatDiffer)
{
    auto red = gfx::Color::rgba(1, 0, 0, 1);
    AttributedString text("aaaa bbbb cccc", boxAttributes());
    auto recoloured = text;
    recoloured.addAttribute(attr::BackgroundColor, red, { 5, 4 });
    recoloured.addAttribute(attr::ForegroundColor, red, { 6, 1 });
    RecordingStorage storage(text);
    storage.setAttributedString(recoloured);
    EXPECT_TRUE(storage.attributedString() == recoloured);
    using Edit = std::pair<unsigned, core::Range>;
    // The two differences, 5 to 8 and the single character 6, are reported as one edit over the
    // range that encloses both. The characters bit is not set, so a layout manager can keep its
    // glyphs.
    EXPECT_EQ(storage.edits, (std::vector<Edit> { { TextStorage::EditedAttributes, { 5, 4 } } }));
    storage.setAttributedString(recoloured); // nothing differs: nothing to edit
    EXPECT_EQ(storage.edits.size(), 1u);
    AttributedString shorter("aaaa", boxAttributes());
    storage.setAttributedString(shorter);
    EXPECT_TRUE(storage.attributedString() == shorter);
    // Different characters replace the whole text, and the range is given in the new text, which
    // has four.
    EXPECT_EQ(storage.edits.back(), Edit(TextStorage::EditedCharacters | TextStorage::EditedAttributes, { 0, 4 }));
}

TEST_F(LayoutTest, MeasuredIsDrawn)
{
    AttributedString text("Measured text is drawn where it was measured", boxAttributes());
    // At 75 "Measured" and "measured" break with a hyphen.
    for (auto [width, hyphens] : { std::pair { 500.0, 0u }, { 120.0, 0u }, { 75.0, 2u } }) {
        // Measures first, then draws into a rect of exactly the measured height. A line that the
        // measuring missed would be left out and show up in the glyph count.
        gfx::Rect bounds = StringDrawing::boundingRect(
            text, { width, TextContainer::Unlimited }, StringDrawing::UsesLineFragmentOrigin);
        gfx::RecordingCanvas canvas;
        StringDrawing::draw(text, { 0, 0, width, bounds.height() }, StringDrawing::UsesLineFragmentOrigin, canvas);
        std::size_t glyphs = 0;
        for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
            for (auto const& g : op.glyphs) {
                // Counts over all operations, because a line may be drawn in several.
                ++glyphs;
                // Each box glyph spans [x, x + 10] × [baseline - 8, baseline + 2].
                EXPECT_GE(g.position.x, bounds.minX());
                EXPECT_LE(g.position.x + 10, bounds.maxX() + 1e-9);
                EXPECT_GE(g.position.y - 8, bounds.minY());
                EXPECT_LE(g.position.y + 2, bounds.maxY() + 1e-9);
            }
        // The text has 44 characters, 7 of them spaces. At 75 the two words of eight letters, 80
        // wide, are broken, and each adds a hyphen to the 37.
        EXPECT_EQ(glyphs, 37u + hyphens) << width; // the non-space characters
    }
    // One line without the origin option: the rect starts at -ascender.
    EXPECT_EQ(StringDrawing::boundingRect(AttributedString("abc", boxAttributes()), { 1000, 1000 }, 0),
        gfx::Rect(0, -8, 30, 10));
    EXPECT_EQ(StringDrawing::size(AttributedString("abc", boxAttributes())), gfx::Size(30, 10));
    // A height cap keeps only the lines that fit whole.
    EXPECT_EQ(StringDrawing::boundingRect(AttributedString("aaaa bbbb cccc", boxAttributes()), { 50, 25 },
                  StringDrawing::UsesLineFragmentOrigin),
        gfx::Rect(0, 0, 40, 20));
    // Allows one line, cut at the tail. The result is 50 wide, four letters and the ellipsis,
    // where the capped text above is 40 wide with its trailing space left out.
    StringDrawing::Limits oneLine { 1, LineBreakMode::TruncatingTail };
    EXPECT_EQ(StringDrawing::boundingRect(AttributedString("aaaa bbbb cccc", boxAttributes()),
                  { 50, TextContainer::Unlimited }, StringDrawing::UsesLineFragmentOrigin, oneLine),
        gfx::Rect(0, 0, 50, 10));
}

TEST_F(LayoutTest, BadInputGivesAClearResult)
{
    // Containers without room lay nothing out (one of width 0 still places a
    // cluster a line: ScriptsTest).
    for (gfx::Size size : { gfx::Size { 100, 0 }, gfx::Size { -10, -10 }, gfx::Size { 0.5, 5 } }) {
        auto s = stack("aaa bbb", size);
        EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container), gfx::Rect::zero()) << size.width;
        EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(0), gfx::Rect::zero());
        // An empty range at 0, not notFound, when the container takes no glyph.
        EXPECT_EQ(s.manager->glyphRangeForTextContainer(*s.container), (core::Range { 0, 0 }));
    }
    // An exclusion wider than the container, in a container of unlimited height: no hang.
    {
        auto s = stack("aaa bbb", { 100, TextContainer::Unlimited });
        // Covers the full width down to y 50, where the first line then starts.
        s.container->setExclusionPaths({ gfx::Path::rect({ -100, 0, 400, 50 }) });
        EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(0), gfx::Rect(0, 50, 100, 10));
        // The hole reaches further down than any line could, so the search for free room has to
        // give up and leave the text without a line.
        s.container->setExclusionPaths({ gfx::Path::rect({ -100, -10, 400, 1e39 }) });
        EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container), gfx::Rect::zero());
    }
    // Unpaired surrogates keep one slot per unit.
    {
        // The literal is split because a \x escape takes as many hex digits as follow it: "b" and
        // "c" are hex digits and would otherwise become part of the number.
        std::u16string text = u"a\xD800"
                              u"b\xDC00"
                              u"c";
        auto s = stack(AttributedString(text, boxAttributes()), { 100, TextContainer::Unlimited });
        EXPECT_EQ(s.manager->numberOfGlyphs(), 5u);
        EXPECT_EQ(s.manager->usedRectForTextContainer(*s.container).height(), 10);
        gfx::RecordingCanvas canvas;
        s.manager->drawGlyphsForGlyphRange({ 0, 5 }, {}, canvas);
    }
    // A million characters in one paragraph, with and without spaces.
    for (char16_t filler : { u'a', u' ' }) {
        // With the letter as filler the text is one unbroken word. With the space it is words of
        // seven letters, each followed by a space, as positions 7, 15, 23 and so on are replaced.
        std::u16string text(1000000, u'a');
        for (std::size_t i = 7; i < text.size(); i += 8)
            text[i] = filler;
        auto s = stack(AttributedString(text, boxAttributes()), { 800, TextContainer::Unlimited });
        // 800 points hold 80 units, which is ten words with their spaces: 1000000 / 80 = 12500
        // lines. Without spaces a line has 79 letters, and 1000000 / 79 rounds up to 12659.
        gfx::Rect used = s.manager->usedRectForTextContainer(*s.container);
        // Without spaces every line holds 79 letters and a hyphen.
        EXPECT_EQ(used.height(), filler == u' ' ? 12500 * 10 : 12659 * 10);
        // The very last character must be on the last line, so the layout did not stop early.
        EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(999999).maxY(), used.maxY());
    }
    // Ranges past the end answer empty.
    {
        auto s = stack("ab", { 100, TextContainer::Unlimited });
        EXPECT_EQ(s.manager->lineFragmentRectForGlyphAtIndex(50), gfx::Rect::zero());
        EXPECT_EQ(s.manager->boundingRectForGlyphRange({ 10, 5 }, *s.container), gfx::Rect::zero());
        gfx::RecordingCanvas canvas;
        s.manager->drawGlyphsForGlyphRange({ 1, 100 }, {}, canvas);
        // The range is cut to what exists, the "b", which takes a single operation.
        EXPECT_EQ(canvas.displayList().opsOfType<gfx::op::DrawGlyphs>().size(), 1u);
    }
}

TEST_F(LayoutTest, CoreTextFramesPlaceWholeLinesInYUpCoordinates)
{
    ct::Framesetter framesetter(AttributedString("aaaa bbbb cccc", boxAttributes()));
    ct::Range fit;
    // Three lines, the widest "aaaa" at 40, since a trailing space is not measured. A range of
    // length 0 means up to the end of the text, as fit shows with all 14 characters.
    EXPECT_EQ(framesetter.suggestFrameSize({ 0, 0 }, {}, { 50, 1000 }, &fit), gfx::Size(40, 30));
    EXPECT_EQ(fit, (ct::Range { 0, 14 }));
    // A height of 25 takes two whole lines, characters 0 to 9. The half line left over is not
    // used.
    EXPECT_EQ(framesetter.suggestFrameSize({ 0, 0 }, {}, { 50, 25 }, &fit), gfx::Size(40, 20));
    EXPECT_EQ(fit, (ct::Range { 0, 10 }));
    EXPECT_EQ(framesetter.suggestFrameSize({ 0, 0 }, {}, { 50, 5 }, &fit), gfx::Size(0, 0));
    // When no line fits there is no range, which is told by location -1 and not by an empty range
    // at 0.
    EXPECT_EQ(fit.location, -1);

    auto frame = framesetter.createFrame({ 5, 0 }, gfx::Path::rect({ 10, 20, 50, 100 }), {});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->visibleStringRange(), (ct::Range { 5, 9 }));
    ASSERT_EQ(frame->lines().size(), 2u);
    // Origins are baselines, relative to the path's box, with y pointing up: 100 - 8 = 92 for the
    // first line and 10 less for the second.
    EXPECT_EQ(frame->lineOrigins(), (std::vector<gfx::Point> { { 0, 92 }, { 0, 82 } }));
    double ascent = 0, descent = 0, leading = -1;
    // The width of a line does count its trailing space, "bbbb " being 50, unlike the suggested
    // frame size above.
    EXPECT_EQ(frame->lines()[0].typographicBounds(&ascent, &descent, &leading), 50);
    EXPECT_EQ(ascent, 8);
    EXPECT_EQ(descent, 2);
    EXPECT_EQ(leading, 0);
    EXPECT_EQ(frame->lines()[1].stringRange(), (ct::Range { 10, 4 }));

    // A clipping rectangle at the top left, in the path's y-up space.
    ct::FrameAttributes attributes;
    attributes.clippingPaths.push_back(gfx::Path::rect({ 10, 100, 20, 20 }));
    auto clipped = framesetter.createFrame({ 0, 0 }, gfx::Path::rect({ 10, 20, 50, 100 }), attributes);
    ASSERT_TRUE(clipped);
    // The clipped corner spans x 10 to 30 and y 100 to 120 in the path's space, the first 20
    // points of the top lines. The line therefore starts at 20, with its baseline still at 92.
    EXPECT_EQ(clipped->lineOrigins().front(), gfx::Point(20, 92));
    // The text has 14 characters, so a start at 15 is past its end and gives no frame.
    EXPECT_EQ(framesetter.createFrame({ 15, 0 }, gfx::Path::rect({ 0, 0, 50, 50 }), {}), nullptr);

    gfx::RecordingCanvas canvas;
    frame->draw(canvas);
    auto glyphs = canvas.displayList().opsOfType<gfx::op::DrawGlyphs>();
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.front().glyphs.front().position, gfx::Point(0, 0)); // upright at the line origin
    auto translations = canvas.displayList().opsOfType<gfx::op::Translate>();
    ASSERT_EQ(translations.size(), 2u);
    // One translation for each line. The first is the path's corner plus the line's origin: 10 + 0
    // and 20 + 92 = 112.
    EXPECT_EQ(translations[0], (gfx::op::Translate { 10, 112 }));
}

TEST_F(LayoutTest, ReusesAShapedParagraphOnlyForTheSameTextAndAttributes)
{
    // The same text in other storages, at other widths and places: each layout
    // must be what a layout from nothing gives.
    auto big = Font::named("HVQTestBox-Regular", 20);
    ASSERT_TRUE(big);
    Attributes bigAttributes { { std::string(attr::Font), AttributeValue(big) } };
    struct Case {
        AttributedString string;
        double width;
    };
    // The same sentence as in the other cases, but starting at character 2 and on the second line,
    // so a reused paragraph has to be moved to its new place.
    AttributedString prefixed("x\n", boxAttributes());
    prefixed.append(AttributedString("aaa bbb ccc", boxAttributes()));
    std::vector<Case> cases {
        { AttributedString("aaa bbb ccc", boxAttributes()), 110 },
        { AttributedString("aaa bbb ccc", boxAttributes()), 70 },
        { AttributedString("aaa bbb ccc", bigAttributes), 220 },
        { prefixed, 70 },
        { AttributedString("aaa bbb ccc", boxAttributes()), 30 },
    };
    // Returns each line's character range and used rect, which is enough to notice a wrong break,
    // width or position.
    auto layOut = [&](Case const& c) {
        auto s = stack(c.string, { c.width, TextContainer::Unlimited });
        std::vector<std::pair<core::Range, gfx::Rect>> lines;
        s.manager->enumerateLineFragmentsForGlyphRange(
            { 0, s.storage->length() }, [&](gfx::Rect, gfx::Rect used, TextContainer*, core::Range range, bool&) {
                lines.emplace_back(range, used);
            });
        return lines;
    };
    std::vector<std::vector<std::pair<core::Range, gfx::Rect>>> fresh;
    for (auto const& c : cases) {
        // Cleared before each case, so the reference results cannot come from a reused paragraph.
        // The second pass does not clear, and its later cases can meet paragraphs that earlier
        // ones left behind.
        LayoutManager::clearParagraphCacheForTesting();
        fresh.push_back(layOut(c));
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(layOut(cases[i]), fresh[i]) << "case " << i;
    // The big font's lines are twice as wide as the small one's.
    EXPECT_EQ(fresh[2].front().second.width(), 2 * fresh[0].front().second.width());
    // Leaves no paragraphs of this test behind for the next.
    LayoutManager::clearParagraphCacheForTesting();
}

TEST_F(LayoutTest, ReusesAShapedParagraphByItsAttributesNotByTheStorageBehindThem)
{
    // A storage that answers kerned attributes over a backing store it shares
    // with a plain one: the shaped paragraphs of the two must never be taken
    // for each other, though the dictionary behind both is the same object.
    struct Kerned : TextStorage {
        Kerned(AttributedString string, Attributes answered)
            : TextStorage(std::move(string))
            , answered(std::move(answered))
        {
        }
        // Answers the same kerned dictionary at every index and reports the whole text as its
        // range, whatever the backing store holds. The reference stays valid because the
        // dictionary is a member.
        Attributes const& attributesAtIndex(std::size_t, core::Range* effective) const override
        {
            if (effective)
                *effective = { 0, length() };
            return answered;
        }
        Attributes answered;
    };
    // One dictionary object goes to both storages below, so a cache that went by its address alone
    // would take their paragraphs for the same.
    auto shared = std::make_shared<Attributes const>(boxAttributes());
    auto kernedAttributes = boxAttributes();
    kernedAttributes[std::string(attr::Kern)] = AttributeValue(5.0);
    // Lays the storage out in a new manager without padding, so the width is that of the text
    // alone, and detaches the manager afterwards so that the storage can be measured again.
    auto usedWidth = [&](std::shared_ptr<TextStorage> storage) {
        auto manager = std::make_shared<LayoutManager>();
        auto container = std::make_shared<TextContainer>(gfx::Size { 1000, TextContainer::Unlimited });
        container->setLineFragmentPadding(0);
        manager->addTextContainer(container);
        storage->addLayoutManager(manager);
        double width = manager->usedRectForTextContainer(*container).width();
        storage->removeLayoutManager(*manager);
        return width;
    };
    LayoutManager::clearParagraphCacheForTesting();
    auto kerned = std::make_shared<Kerned>(AttributedString::sharing("abc", shared), kernedAttributes);
    auto plain = std::make_shared<TextStorage>(AttributedString::sharing("abc", shared));
    EXPECT_EQ(usedWidth(kerned), 30 + 3 * 5);
    EXPECT_EQ(usedWidth(plain), 30);
    // Kerned, plain, then kerned again: each result has to hold after the other storage has left
    // its paragraph in the cache. Three letters of 10, each with 5 of kerning, make 45.
    EXPECT_EQ(usedWidth(kerned), 30 + 3 * 5);
    // The plain storage answers the shared dictionary itself; the kerned one does not.
    EXPECT_EQ(plain->sharedAttributesAtIndex(plain->attributesAtIndex(0), 0), shared);
    // Null says that the attributes answered are not the shared object, so its identity must not
    // be used to recognise the paragraph.
    EXPECT_EQ(kerned->sharedAttributesAtIndex(kerned->attributesAtIndex(0, nullptr), 0), nullptr);
    // The text has three characters, so index 3 is past the end and has no shared dictionary.
    EXPECT_EQ(plain->sharedAttributesAtIndex(plain->attributesAtIndex(0), 3), nullptr);
    LayoutManager::clearParagraphCacheForTesting();
}

TEST_F(LayoutTest, WordsShapeTheSameAfterTheWordCacheFillsAndEmpties)
{
    // Words of two faces (the box font has no arrow), kerned and not: what
    // is drawn from cached words must be what their first shaping gave.
    AttributedString text("ab\u2192c de  fgh ab\u2192c de", boxAttributes());
    // The second "ab→c de" starts at 13, and its seven characters are kerned while the same words
    // at the start are not. The cache must keep the two apart.
    text.addAttribute(attr::Kern, AttributeValue(2.0), { 13, 7 });
    // Draws the text and returns the glyphs of all operations in order, with their positions, so
    // two drawings can be compared exactly.
    auto drawn = [&] {
        gfx::RecordingCanvas canvas;
        StringDrawing::draw(text, { 0, 0, 1000, 100 }, StringDrawing::UsesLineFragmentOrigin, canvas);
        std::vector<gfx::Glyph> glyphs;
        for (auto const& op : canvas.displayList().opsOfType<gfx::op::DrawGlyphs>())
            glyphs.insert(glyphs.end(), op.glyphs.begin(), op.glyphs.end());
        return glyphs;
    };
    auto first = drawn();
    ASSERT_EQ(first.size(), 15u); // the characters but the spaces

    // More different words than the cache holds, in one paragraph: the cache
    // empties while it is shaped, and every word still takes its own width.
    std::string many;
    std::size_t const words = 45000;
    for (std::size_t i = 0; i < words; ++i) {
        // Writes the word's number in base 26, lowest digit first: 27 gives "bbaa". Four letters
        // allow 456976 different words, so the 45000 are all distinct.
        for (std::size_t n = i, k = 0; k < 4; ++k, n /= 26)
            many += char('a' + n % 26);
        many += ' ';
    }
    auto flood = stack(many, { 5000, TextContainer::Unlimited });
    std::size_t lines = 0;
    flood.manager->enumerateLineFragmentsForGlyphRange(
        { 0, flood.storage->length() }, [&](gfx::Rect, gfx::Rect used, TextContainer*, core::Range range, bool&) {
            ++lines;
            // Whole words of four letters and a space each, the last space hanging.
            EXPECT_EQ(range.length % 5, 0u);
            // A full line has 500 characters, which are 100 words: 100 × 50 less the hanging space
            // of 10 is 4990.
            EXPECT_DOUBLE_EQ(used.width(), double(range.length / 5) * 50 - 10);
        });
    EXPECT_EQ(lines, words / 100); // a hundred words to a line of 5000

    // Clears the paragraphs alone, so the drawing that follows has to be put together from words
    // again, after the flood has passed through the word cache.
    LayoutManager::clearParagraphCacheForTesting();
    EXPECT_EQ(drawn(), first);
    // Now both caches are empty, and shaping from nothing must still give the first result.
    LayoutManager::clearWordCacheForTesting();
    LayoutManager::clearParagraphCacheForTesting();
    EXPECT_EQ(drawn(), first);
}
