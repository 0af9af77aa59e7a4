/*
 * Exercises a text view through a harness that owns a window, a run loop and synthetic touches.
 * The fixture installs a 210 by 100 view in that window, with a recording delegate and a test font
 * whose glyph advance the tests measure, so expected positions can be written as padding plus a
 * number of advances. A typical test sets attributed text, runs the loop until idle so that layout
 * settles, then compares geometry, selection or delegate records with numbers worked out from
 * character offsets. Touch tests also convert view points before sending them, and let the touches
 * finish and the loop idle before they look at the result. The drawing tests end in PNG images,
 * one of them after a pixel by pixel comparison of two views.
 */
#include "platform/ui/TextView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// HVQ_FIXTURES_DIR has to be a string literal, since it is joined to the rest of the path at
// compile time.
std::string const boxFontPath = HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf";

// Keeps what the view tells its delegate. The answer to a link question comes from allow, and the
// question is recorded before the answer is given, so a refused link is still counted.
struct Recorder : TextViewDelegate {
    bool allow = true;
    std::vector<std::pair<std::string, core::Range>> links;
    int selectionChanges = 0;
    int changes = 0;
    bool textViewShouldInteractWithURL(TextView&, core::URL const& url, core::Range range) override
    {
        links.emplace_back(url.absoluteString(), range);
        return allow;
    }
    void textViewDidChangeSelection(TextView&) override { ++selectionChanges; }
    void textViewDidChange(TextView&) override { ++changes; }
};

// Answers 6 for each glyph asked about, whatever the proposed rectangle, so wrapped text grows by
// the same amount at every line the layout manager asks for.
struct Spacing : text::LayoutManagerDelegate {
    std::optional<double> lineSpacingAfterGlyphAtIndex(text::LayoutManager&, std::size_t, gfx::Rect) override
    {
        return 6.0;
    }
};

// The harness and the delegate are members and exist before SetUp runs; the font and the view are
// made in SetUp, because the font has to be registered before it can be looked up by name.
class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        auto registered = text::FontRegistry::shared().registerFontFile(boxFontPath);
        // SetUp runs before every test while the registry is shared, so the same file is
        // registered repeatedly. A failure with code 105 is therefore accepted; a different error
        // stops the setup before the font is used.
        ASSERT_TRUE(registered.ok() || registered.error().code() == 105);
        box = text::Font::named("HVQTestBox-Regular", 10);
        ASSERT_TRUE(box);
        view = core::make<TextView>(gfx::Rect { 0, 0, 210, 100 });
        view->setDelegate(log);
        h.window().addSubview(view);
    }
    // Puts the test font over the whole string. Text made in another way would have other
    // advances, and the position sums in these tests would not hold for it.
    text::AttributedString styled(std::string_view s) const
    {
        text::Attributes a;
        a[std::string(text::attr::Font)] = text::AttributeValue(box);
        return text::AttributedString(s, a);
    }
    // The box font's advance, measured rather than assumed.
    double advance()
    {
        // Measures glyph 0, so the view must already hold non-empty text in the test font when
        // this is called.
        return view->layoutManager().boundingRectForGlyphRange({ 0, 1 }, view->textContainer()).width();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    ui::testing::Harness h;
    std::shared_ptr<text::Font> box;
    std::shared_ptr<TextView> view;
    std::shared_ptr<Recorder> log = std::make_shared<Recorder>();
};

TEST_F(TextViewTest, ContainerFollowsBoundsAndInsetsAndContentSizeFollowsLayout)
{
    EXPECT_EQ(view->textContainerInset(), (gfx::EdgeInsets { 8, 0, 8, 0 }));
    EXPECT_EQ(view->textContainer().lineFragmentPadding(), 5);
    EXPECT_EQ(view->textContainer().size().width, 210);
    EXPECT_EQ(view->textContainer().size().height, text::TextContainer::Unlimited);

    view->setAttributedText(styled(std::string(400, 'x')));
    h.runUntilIdle();
    auto used = view->layoutManager().usedRectForTextContainer(view->textContainer());
    EXPECT_GT(used.height(), 100);
    // The content width is the view's own 210, while the height adds the top and bottom insets to
    // the laid-out text: 8 + 8 = 16.
    EXPECT_EQ(view->contentSize(), (gfx::Size { 210, used.maxY() + 16 }));

    // The order is top, left, bottom, right. The container narrows to 210 - 10 - 10 = 190, and the
    // height added to the text becomes 20 + 30 = 50.
    view->setTextContainerInset({ 20, 10, 30, 10 });
    h.runUntilIdle();
    EXPECT_EQ(view->textContainer().size().width, 190);
    used = view->layoutManager().usedRectForTextContainer(view->textContainer());
    EXPECT_EQ(view->contentSize().height, used.maxY() + 50);

    // Only the frame changes here, yet the container has to follow it: 410 - 20 = 390 with the
    // insets set above.
    view->setFrame({ 0, 0, 410, 100 });
    h.runUntilIdle();
    EXPECT_EQ(view->textContainer().size().width, 390);

    view->setAttributedText(styled(""));
    h.runUntilIdle();
    EXPECT_FALSE(view->hasText());
    // The insets alone make 50, so the tolerance of 20 leaves room for the height of one empty
    // line.
    EXPECT_NEAR(view->contentSize().height, 50, 20); // the empty storage's one line
}

TEST_F(TextViewTest, LayoutManagerDelegateSpacingReachesTheContentSize)
{
    view->setAttributedText(styled(std::string(400, 'x')));
    h.runUntilIdle();
    // The height without the delegate is the baseline, so it must be read before the delegate is
    // installed.
    double plain = view->contentSize().height;
    Spacing spacing;
    view->layoutManager().setDelegate(&spacing);
    // The lines have already been laid out without the extra spacing. Invalidating the full
    // character range makes the layout manager ask the delegate, and the view then needs a layout
    // pass to take up the new height.
    view->layoutManager().invalidateLayoutForCharacterRange({ 0, view->textStorage().length() });
    view->setNeedsLayout();
    h.runUntilIdle();
    // Growth of more than 6 shows that the spacing was applied after more than one line.
    EXPECT_GT(view->contentSize().height, plain + 6);
    // The delegate is a local passed by plain pointer, and the view outlives this function, so it
    // is detached before the local goes away.
    view->layoutManager().setDelegate(nullptr);
}

TEST_F(TextViewTest, ExclusionPathsMoveTheFirstLines)
{
    view->setAttributedText(styled("abcdefghij abcdefghij abcdefghij"));
    h.runUntilIdle();
    EXPECT_LT(view->layoutManager().lineFragmentUsedRectForGlyphAtIndex(0).minX(), 10);
    // The rectangle is in container coordinates and covers the start of the first lines. The
    // queries that follow run without idling the loop, so changing the paths must by itself make
    // the old layout stale.
    view->textContainer().setExclusionPaths({ gfx::Path::rect({ 0, 0, 60, 40 }) });
    EXPECT_GE(view->layoutManager().lineFragmentUsedRectForGlyphAtIndex(0).minX(), 60);
    EXPECT_GE(view->selectionRects({ { 0 }, { 1 } }).front().rect.minX(), 60);
}

TEST_F(TextViewTest, TextPositionsRangesAndRects)
{
    view->setAttributedText(styled("one two three four five six seven eight nine ten eleven twelve"));
    h.runUntilIdle();
    auto begin = view->beginningOfDocument();
    auto p = view->positionFrom(begin, 4);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->offset, 4u);
    // A position before the start or past the end is reported as no position instead of being
    // clamped to the nearest one.
    EXPECT_FALSE(view->positionFrom(begin, -1));
    EXPECT_FALSE(view->positionFrom(*p, 1000));
    auto end = view->positionFrom(*p, 3);
    // The ends are passed in reverse, 7 and then 4. The range is put in order and comes out as
    // location 4, length 3, which is the word "two".
    auto r = view->textRange(*end, *p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->range(), (core::Range { 4, 3 }));
    EXPECT_EQ(view->offset(*p, *end), 3);

    auto rects = view->selectionRects(*r);
    ASSERT_EQ(rects.size(), 1u);
    double a = advance();
    // The 5 is the container's line fragment padding. Four glyphs ("one" and a space) come before
    // the range, and the left inset is 0.
    EXPECT_NEAR(rects[0].rect.minX(), 5 + 4 * a, 0.01);
    EXPECT_NEAR(rects[0].rect.width(), 3 * a, 0.01);
    EXPECT_NEAR(rects[0].rect.minY(), 8, 0.01); // moved by the top inset
    EXPECT_EQ(view->firstRect(*r), rects[0].rect);

    // A range over every line gives one rect per line.
    auto all = view->textRange(begin, view->endOfDocument());
    auto lines = view->selectionRects(*all);
    EXPECT_GT(lines.size(), 2u);
    EXPECT_TRUE(lines.front().containsStart);
    EXPECT_TRUE(lines.back().containsEnd);

    // Glyph 4 starts at 5 + 4a. A point a fifth of the way into it is nearer its leading edge,
    // offset 4; a point four fifths in is nearer the trailing edge, offset 5. The y of 12 lies
    // below the top inset of 8, within the first line.
    EXPECT_EQ(view->closestPosition({ 5 + 4 * a + 0.2 * a, 12 }).offset, 4u);
    EXPECT_EQ(view->closestPosition({ 5 + 4 * a + 0.8 * a, 12 }).offset, 5u);
    // An end beyond the text gives a null rectangle, unlike setSelectedRange below, which clamps.
    EXPECT_TRUE(view->firstRect({ { 0 }, { 1000 } }).isNull());

    // The text has 62 characters, so a range of 100 from 60 is cut to length 2.
    view->setSelectedRange({ 60, 100 });
    EXPECT_EQ(view->selectedRange(), (core::Range { 60, view->textStorage().length() - 60 }));
    EXPECT_EQ(log->selectionChanges, 1);
    // Setting the selection it already has is not a change, so the count stays at 1.
    view->setSelectedRange(view->selectedRange());
    EXPECT_EQ(log->selectionChanges, 1);
}

TEST_F(TextViewTest, ScrollRangeToVisibleShowsALineFarDown)
{
    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += "line " + std::to_string(i) + "\n";
    lines += "target";
    view->setAttributedText(styled(lines));
    h.runUntilIdle();
    // The search is over UTF-16 units, the same units that text positions and ranges count in, so
    // the result can be used directly as an offset.
    auto at = view->string().find(u"target");
    auto rect = view->firstRect({ { at }, { at + 6 } });
    // Makes sure that the target starts well below the 100 points on show; otherwise no scroll
    // would be needed and the checks below would prove nothing.
    ASSERT_GT(rect.minY(), 300);
    view->scrollRangeToVisible({ at, 6 });
    EXPECT_LE(view->contentOffset().y, rect.minY());
    // The 100 is the height of the view, so together with the check above the whole line has to
    // lie within the visible part.
    EXPECT_GE(view->contentOffset().y + 100, rect.maxY());
    // Already visible: no move.
    auto offset = view->contentOffset();
    view->scrollRangeToVisible({ at, 1 });
    EXPECT_EQ(view->contentOffset(), offset);
}

TEST_F(TextViewTest, LinkTapsAskTheDelegateAndLongPressesShowTheLinkSheet)
{
    auto s = styled("Read this story now and later");
    // Characters 5 to 14 are "this story". The point at 7 advances falls in "this", and the one at
    // 20 advances falls in "and", outside the link.
    s.addAttribute(text::attr::Link, text::AttributeValue("https://example.com/story"), { 5, 10 });
    view->setAttributedText(s);
    h.runUntilIdle();
    double a = advance();
    auto onLink = view->convertPointToView({ 5 + 7 * a, 12 }, nullptr);
    auto offLink = view->convertPointToView({ 5 + 20 * a, 12 }, nullptr);

    // The delegate refuses, but it must still have been asked, with the URL and the full range of
    // the link.
    log->allow = false;
    ASSERT_TRUE(h.touches().tap(onLink).ok());
    h.finishTouches();
    h.runUntilIdle();
    ASSERT_EQ(log->links.size(), 1u);
    EXPECT_EQ(log->links[0].first, "https://example.com/story");
    EXPECT_EQ(log->links[0].second, (core::Range { 5, 10 }));

    // The pause keeps this tap apart from the one before it, so the two are not taken together.
    h.touches().pause(1);
    ASSERT_TRUE(h.touches().tap(offLink).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(log->links.size(), 1u);

    h.touches().pause(1);
    ASSERT_TRUE(h.touches().longPress(offLink).ok());
    h.finishTouches();
    h.runUntilIdle();
    // A long press on ordinary text must leave the sheet unset, so the URL found later can only
    // come from the press on the link.
    EXPECT_FALSE(view->linkSheetURLForTesting());
    h.touches().pause(1);
    ASSERT_TRUE(h.touches().longPress(onLink).ok());
    h.finishTouches();
    h.runUntilIdle();
    ASSERT_TRUE(view->linkSheetURLForTesting());
    EXPECT_EQ(view->linkSheetURLForTesting()->absoluteString(), "https://example.com/story");
    EXPECT_EQ(log->links.size(), 1u) << "the held press is no tap on the link";

    // The link run spans attribute runs that differ in other attributes.
    auto bold = s;
    // Colouring characters 8 and 9 splits the link into pieces 5 to 7, 8 to 9 and 10 to 14. The
    // lookup at 6 advances lands in the first piece and must still return the whole range of 10.
    bold.addAttribute(text::attr::ForegroundColor, gfx::Color::rgba(1, 0, 0, 1), { 8, 2 });
    view->setAttributedText(bold);
    auto link = view->linkAtPoint({ 5 + 6 * a, 12 });
    ASSERT_TRUE(link);
    EXPECT_EQ(link->range, (core::Range { 5, 10 }));
}

// As on the device: a finger held still past the long-press time selects
// the word under it and brings up the edit menu, even in read-only text,
// which brings up no keys; one that moves first scrolls and selects nothing.
TEST_F(TextViewTest, AHeldPressSelectsAWordAndAMovingOneScrolls)
{
    std::string lines = "Harbour lights shine at dusk\n";
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\n";
    view->setAttributedText(styled(lines));
    view->setEditable(false);
    h.window().makeKeyAndVisible();
    h.runUntilIdle();
    double a = advance();
    // "Harbour " takes offsets 0 to 7, so "lights" is 8 to 13 and 10 advances reaches its "g". The
    // press lands inside the word, and the selection has to grow both ways to location 8, length
    // 6.
    auto onLights = view->convertPointToView({ 5 + 10 * a, 12 }, nullptr);

    // Held, but lifted before the long-press time: nothing.
    ASSERT_TRUE(h.touches().longPress(onLights, 0.2).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(view->selectedRange().length, 0u);

    h.touches().pause(1);
    ASSERT_TRUE(h.touches().longPress(onLights, 0.8).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(view->selectedRange(), (core::Range { 8, 6 }));
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    auto& menu = MenuController::shared();
    ASSERT_TRUE(menu.isMenuVisible());
    // The frame is taken while the menu is up, because the tap on it below makes the menu go away.
    auto const copy = menu.itemFrame("Copy");
    ASSERT_FALSE(copy.isNull());
    // The view is not editable, so the menu offers Copy without Paste.
    EXPECT_TRUE(menu.itemFrame("Paste").isNull());
    EXPECT_EQ(view->contentOffset().y, 0);
    ASSERT_TRUE(h.writePNG("word-held-selected").ok());
    ASSERT_TRUE(h.touches().tap({ copy.midX(), copy.midY() }).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(Pasteboard::general().string(), std::optional<std::string>("lights"));
    EXPECT_FALSE(menu.isMenuVisible());

    // A finger that moves at once drags the text and selects nothing new.
    view->setSelectedRange({ 0, 0 });
    h.touches().pause(1);
    // The drag starts near the bottom of the 100 point view and moves up by 60. It is given the
    // same 0.8 as the held press above, so movement and not time is what tells the two apart.
    auto low = view->convertPointToView({ 100, 90 }, nullptr);
    ASSERT_TRUE(h.touches().drag(low, { low.x, low.y - 60 }, 0.8, 16).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_GT(view->contentOffset().y, 20);
    EXPECT_EQ(view->selectedRange().length, 0u);
    EXPECT_FALSE(menu.isMenuVisible());
}

TEST_F(TextViewTest, EditingReplacesTheSelection)
{
    view->setAttributedText(styled("abc"));
    view->setSelectedRange({ 3, 0 });
    view->insertText(u"de");
    EXPECT_EQ(view->text(), "abcde");
    EXPECT_EQ(view->selectedRange(), (core::Range { 5, 0 }));
    view->deleteBackward();
    EXPECT_EQ(view->text(), "abcd");
    view->setSelectedRange({ 0, 2 });
    view->insertText(u"Z");
    EXPECT_EQ(view->text(), "Zcd");
    // The three edits each report a change: inserting "de", deleting "e" and replacing "ab" with
    // "Z". Setting the attributed text at the start reports none, and the delegate hears of edits
    // at once, without the loop running.
    EXPECT_EQ(log->changes, 3);
    // Turning editing off also makes insertText from code do nothing; it is not limited to typing
    // by the user.
    view->setEditable(false);
    view->insertText(u"no");
    EXPECT_EQ(view->text(), "Zcd");
}

TEST_F(TextViewTest, DrawsTextAndLinksToAPNG)
{
    text::Attributes a;
    a[std::string(text::attr::Font)] = text::AttributeValue(text::Font::systemFont(16));
    text::AttributedString s("Plain text, then a link in the tint colour, then a background run.", a);
    // Offsets 19 to 22 are the word "link" and 51 to 60 are "background". The link gets no colour
    // of its own here, so what is seen comes from the view.
    s.addAttribute(text::attr::Link, text::AttributeValue("https://example.com"), { 19, 4 });
    s.addAttribute(text::attr::BackgroundColor, gfx::Color::rgba(1, 0.9, 0.2, 1), { 51, 10 });
    view->setBackgroundColor(gfx::Color::whiteColor());
    view->setFrame({ 20, 40, 300, 120 });
    view->setAttributedText(s);
    h.runUntilIdle();
    EXPECT_FALSE(view->displayList().isEmpty());
    auto png = h.writePNG("text-view");
    ASSERT_TRUE(png.ok());
}

}

namespace {

// Find's highlights on a laid-out text view only recolour it: no line is laid
// out again, and the view draws, pixel for pixel, what a text view given the
// highlighted text afresh draws.
TEST_F(TextViewTest, RecolouringDrawsWhatAFreshLayoutDraws)
{
    text::Attributes a;
    a[std::string(text::attr::Font)] = text::AttributeValue(text::Font::systemFont(17));
    text::AttributedString plain("The office staff found the waffles fluffy, and the offer of coffee stood. Then the "
                                 "others left the theatre together.",
        a);
    plain.addAttribute(text::attr::Link, text::AttributeValue("https://example.com"), { 27, 7 });
    auto highlighted = plain;
    auto yellow = gfx::Color::rgba(1, 0.85, 0.2, 1);
    // The match ignores case and word boundaries: 74 is in "Then", 84 in "others", 99 in "theatre"
    // and 111 in "together". Several highlights thus begin or end in the middle of a word, where
    // shaping could be disturbed.
    for (std::size_t at : { 0, 23, 47, 74, 79, 84, 95, 99, 111 }) // every "the"
        highlighted.addAttribute(text::attr::BackgroundColor, yellow, { at, 3 });
    // Inside a ligature and a word: "ff" of office's "ffi", "uff" of fluffy.
    highlighted.addAttribute(text::attr::BackgroundColor, gfx::Color::rgba(1, 0.5, 0, 1), { 5, 2 });
    highlighted.addAttribute(text::attr::ForegroundColor, gfx::Color::rgba(0.8, 0, 0, 1), { 37, 3 });
    highlighted.addAttribute(text::attr::UnderlineStyle, 1, { 51, 5 }); // "offer"

    gfx::Rect frame { 0, 0, 320, 160 };
    view->setFrame(frame);
    view->setBackgroundColor(gfx::Color::whiteColor());
    view->setAttributedText(plain);
    h.runUntilIdle();
    // The count is taken after the plain text has settled. It has to stay the same through the
    // next assignment, although the whole attributed string is replaced.
    auto linesBefore = view->layoutManager().linesLaidOutForTesting();
    view->setAttributedText(highlighted);
    h.runUntilIdle();
    EXPECT_EQ(view->layoutManager().linesLaidOutForTesting(), linesBefore);

    // Same size but 200 lower, so the lines break alike and the views do not overlap in the
    // window. This one never held the plain text.
    auto fresh = core::make<TextView>(frame.offset(0, 200));
    fresh->setBackgroundColor(gfx::Color::whiteColor());
    h.window().addSubview(fresh);
    fresh->setAttributedText(highlighted);
    h.runUntilIdle();
    // Shows that the counter does move for a real layout; without this, an unchanged count above
    // could just mean that nothing is counted.
    EXPECT_GT(fresh->layoutManager().linesLaidOutForTesting(), 0u);

    auto recoloured = Renderer::renderView(*view);
    auto laidOut = Renderer::renderView(*fresh);
    ASSERT_TRUE(recoloured.ok() && laidOut.ok());
    // Both images are written before they are compared, so a mismatch leaves them in the artifacts
    // directory to look at.
    ASSERT_TRUE(Renderer::writePNG(*recoloured.value(), h.artifactsDirectory() + "/recoloured.png"));
    ASSERT_TRUE(Renderer::writePNG(*laidOut.value(), h.artifactsDirectory() + "/laid-out-afresh.png"));
    auto size = recoloured.value()->pixelSize();
    // The loop reads both images with the same coordinates, so the sizes must agree before it
    // starts.
    ASSERT_EQ(size, laidOut.value()->pixelSize());
    int differing = 0, highlightedPixels = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            auto p = recoloured.value()->pixel(x, y);
            differing += p == laidOut.value()->pixel(x, y) ? 0 : 1;
            // Counts pixels of the yellow highlight: 0.85 of 255 is about 217 for green and 0.2 is
            // 51 for blue. The orange highlight, with green near 128, and the white background
            // fall outside these limits.
            highlightedPixels += p.red > 250 && p.green > 205 && p.green < 225 && p.blue < 60 ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(highlightedPixels, 100); // the highlights are drawn at all
}

}
