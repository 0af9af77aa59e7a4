/*
 * Drives the article text view and its helper views through layout, touch and text changes, then
 * reads back frames, insets and delegate calls. A shared fixture puts one 300 by 400 view in a
 * test harness's window and sets its text in a single font. Tests change the view, let layout
 * settle, and compare the results with values worked out from the layout manager. Container
 * coordinates and view coordinates differ by the text inset, so many expectations add the top
 * inset back.
 */
#include "text/HVQTextView.h"

#include "foundation/ColorAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "text/HVQArticleTextView.h"
#include "text/HVQLinkSelectionTextView.h"
#include "text/HVQTextViewAttachmentView.h"
#include "text/TextViewLayoutSubviews.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string const boxFontPath = HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf";

// A view of a fixed fitted size that counts how often it enters a superview.
class SizedView : public ui::View {
public:
    explicit SizedView(gfx::Size size)
        : m_size(size)
    {
    }
    // The proposed size is ignored, so header, footer and corner view heights in the expectations
    // come from the constructor argument alone.
    gfx::Size sizeThatFits(gfx::Size) const override { return m_size; }
    void didMoveToSuperview() override
    {
        // A null superview means the view was taken out, so only arrivals raise the counter.
        if (superview())
            ++moves;
    }
    int moves = 0;

private:
    gfx::Size m_size;
};

// Pairs a view with the character range it stands for, which the blockquote layout reads to decide
// where the view goes and whether its range fits the text.
class RuleView : public ui::View, public HVQTextRangeHolder {
public:
    explicit RuleView(core::Range range)
        : m_range(range)
    {
    }
    core::Range range() const override { return m_range; }

private:
    core::Range m_range;
};

struct LongPresses : HVQTextViewLongPressURLDelegate {
    std::vector<std::pair<std::string, core::Range>> calls;
    // Sampled inside the callback, because the view's pressing flag is false again once the
    // interaction call has returned.
    bool sawPressing = false;
    void textViewDidLongPressWithURL(HVQTextView& view, core::URL const& url, core::Range range) override
    {
        sawPressing = view.isLongPressingLink();
        calls.emplace_back(url.absoluteString(), range);
    }
};

class HVQTextViewTest : public ::testing::Test {
protected:
    // A failed assertion here is fatal, so the test body does not run without the font or the
    // view.
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        auto registered = text::FontRegistry::shared().registerFontFile(boxFontPath);
        // The registry is shared and this runs before every test, so the same file is offered to
        // it repeatedly. An error with code 105 is accepted; any other error stops the test.
        ASSERT_TRUE(registered.ok() || registered.error().code() == 105);
        box = text::Font::named("HVQTestBox-Regular", 10);
        ASSERT_TRUE(box);
        view = core::make<HVQTextView>(gfx::Rect { 0, 0, 300, 400 });
        h.window().addSubview(view);
    }
    // Only the font is set, so tests add links or paragraph styles themselves and nothing else
    // influences spacing.
    text::AttributedString styled(std::string_view s) const
    {
        text::Attributes a;
        a[std::string(text::attr::Font)] = text::AttributeValue(box);
        return text::AttributedString(s, a);
    }
    // Call this after a change and before reading frames or insets. Pending work runs first, then
    // a layout pass, then whatever that pass queued.
    void settle()
    {
        h.runUntilIdle();
        // The qualified name calls the ui::TextView version directly, without virtual dispatch to
        // an override.
        view->ui::TextView::layoutIfNeeded();
        h.runUntilIdle();
    }

    // Members are destroyed in reverse order, so the fixture lets go of its view and font before
    // the harness goes away.
    ui::testing::Harness h;
    std::shared_ptr<text::Font> box;
    std::shared_ptr<HVQTextView> view;
};

TEST_F(HVQTextViewTest, FooterGapIsThirtyFourWithTextAndMinusFourWithout)
{
    // A new view starts dirty; the first settled layout clears the flag, as checked below.
    EXPECT_TRUE(view->isLayoutDirty());
    EXPECT_EQ(view->layoutManager().delegate(), view.get());
    settle();
    EXPECT_EQ(view->textContainerInset().bottom, -4);
    EXPECT_FALSE(view->isLayoutDirty());

    view->setAttributedText(styled("Some body text."));
    settle();
    EXPECT_EQ(view->textContainerInset().bottom, 34);

    auto footer = core::make<SizedView>(gfx::Size { 300, 50 });
    view->setFooterView(footer);
    settle();
    // The 34 point gap plus the footer's 50 points of height gives 84.
    EXPECT_EQ(view->textContainerInset().bottom, 84);
    // One gap below the last line.
    auto used = view->layoutManager().usedRectForTextContainer(view->textContainer());
    // The used rect is in container coordinates, so the top inset is added before the gap to get
    // the footer's y in the view.
    EXPECT_DOUBLE_EQ(footer->frame().minY(), view->textContainerInset().top + used.maxY() + 34);
    // The content ends exactly at the footer's lower edge, with no second gap under it.
    EXPECT_DOUBLE_EQ(view->contentSize().height, footer->frame().maxY());
}

TEST_F(HVQTextViewTest, HeaderPushesTextDownAndTopLeftViewSitsBelowIt)
{
    view->setAttributedText(styled(std::string(300, 'x')));
    auto header = core::make<SizedView>(gfx::Size { 300, 120 });
    auto topLeft = core::make<SizedView>(gfx::Size { 80, 60 });
    view->setHeaderView(header);
    view->setTopLeftView(topLeft);
    settle();
    EXPECT_EQ(view->textContainerInset().top, 120);
    EXPECT_EQ(header->frame(), (gfx::Rect { 0, 0, 300, 120 }));
    EXPECT_EQ(topLeft->frame(), (gfx::Rect { 16, 120, 80, 60 }));
    ASSERT_EQ(view->textContainer().exclusionPaths().size(), 1u);
    // The exclusion path is in container coordinates and starts at the origin, while the view's
    // frame starts at 16, 120. Only the size, 80 by 60, is common to both.
    EXPECT_EQ(view->textContainer().exclusionPaths()[0].bounds(), (gfx::Rect { 0, 0, 80, 60 }));
    // The first lines flow around it; the header's height leaves the text's own.
    EXPECT_GE(view->layoutManager().lineFragmentUsedRectForGlyphAtIndex(0).minX(), 80);
    EXPECT_GT(view->textContainerAdjustedHeight(), 0);
    EXPECT_DOUBLE_EQ(view->textContainerAdjustedHeight(), view->contentSize().height);

    // The same header again is neither removed nor added.
    int moves = header->moves;
    view->setHeaderView(header);
    // Removing and re-adding the header would leave the same superview, so only the move counter
    // can reveal it.
    EXPECT_EQ(header->moves, moves);
    EXPECT_EQ(header->superview(), view.get());
    // Another one replaces it; nil removes it.
    auto other = core::make<SizedView>(gfx::Size { 300, 40 });
    view->setHeaderView(other);
    EXPECT_EQ(header->superview(), nullptr);
    view->setHeaderView(nullptr);
    EXPECT_EQ(other->superview(), nullptr);
    EXPECT_EQ(view->headerView(), nullptr);
}

TEST_F(HVQTextViewTest, AttachmentViewsOpenAGapAfterTheirParagraph)
{
    view->setAttributedText(styled("First paragraph.\nSecond paragraph.\nThird."));
    settle();
    auto secondStart = view->string().find(u"Second");
    // Baseline taken before any attachment exists; later positions are compared with it. The
    // character index doubles as a glyph index, which relies on this text having one glyph per
    // character.
    double secondY = view->layoutManager().lineFragmentUsedRectForGlyphAtIndex(secondStart).minY();

    auto content = core::make<SizedView>(gfx::Size { 200, 90 });
    // The content's frame must be set before wrapping, since the wrapper's size is expected at
    // once: 200 + 10 + 10 wide and 90 + 5 + 5 high.
    content->setFrame({ 0, 0, 200, 90 });
    auto attachment
        = core::make<HVQTextViewAttachmentView>(content, core::Range { 0, 16 }, gfx::EdgeInsets { 5, 10, 5, 10 });
    EXPECT_EQ(attachment->frame(), (gfx::Rect { 0, 0, 220, 100 }));
    view->addSubview(attachment);
    ASSERT_EQ(view->attachmentViews().size(), 1u);
    settle();

    double movedY = view->layoutManager().lineFragmentUsedRectForGlyphAtIndex(secondStart).minY();
    EXPECT_DOUBLE_EQ(movedY - secondY, 100);
    // Index 16 is the newline after the 16 characters of "First paragraph.", so this is the line
    // the attachment must follow.
    auto line = view->layoutManager().lineFragmentUsedRectForGlyphAtIndex(16);
    EXPECT_FALSE(attachment->isHidden());
    EXPECT_DOUBLE_EQ(attachment->frame().minY(), line.maxY() + view->textContainerInset().top);
    EXPECT_EQ(attachment->frame().size, (gfx::Size { 220, 100 }));
    EXPECT_EQ(content->frame(), (gfx::Rect { 10, 5, 200, 90 }));

    // Both ends of the range count; the first of two holding the index wins.
    auto second
        = core::make<HVQTextViewAttachmentView>(core::make<SizedView>(gfx::Size { 10, 10 }), core::Range { 10, 20 });
    view->addSubview(second);
    // Index 16 lies in both ranges, 0 to 16 and 10 to 30, and the view added first is returned.
    EXPECT_EQ(view->attachmentViewForCharacterIndex(16), attachment);
    EXPECT_EQ(view->attachmentViewForCharacterIndex(0), attachment);
    EXPECT_EQ(view->attachmentViewForCharacterIndex(30), second);
    // The second range starts at 10 with length 20, so 30 is its last index and 31 belongs to
    // neither view.
    EXPECT_EQ(view->attachmentViewForCharacterIndex(31), nullptr);

    // Gone, it opens no gap; the second one's 10 points stand after the first paragraph now.
    attachment->removeFromSuperview();
    EXPECT_EQ(view->attachmentViews().size(), 1u);
    settle();
    // Index 16 still falls in the second view's range, so the gap shrinks from 100 to 10 instead
    // of closing.
    EXPECT_DOUBLE_EQ(view->layoutManager().lineFragmentUsedRectForGlyphAtIndex(secondStart).minY(), secondY + 10);
    second->removeFromSuperview();
    EXPECT_TRUE(view->attachmentViews().empty());
}

TEST_F(HVQTextViewTest, AnEmptyTextWithAnAttachmentBecomesANewline)
{
    auto attachment
        = core::make<HVQTextViewAttachmentView>(core::make<SizedView>(gfx::Size { 10, 10 }), core::Range {});
    view->addSubview(attachment);
    settle();
    // Once layout has settled, the empty text has been replaced by a single newline.
    EXPECT_EQ(view->text(), "\n");
    EXPECT_NE(attachment->description().find("paragraphRange:{0, 0}"), std::string::npos);
}

TEST_F(HVQTextViewTest, ParagraphSpacingFallsBackOnTheParagraphStyle)
{
    auto s = styled("One.\nTwo.");
    text::ParagraphStyle style;
    style.setParagraphSpacing(7);
    // The style covers "One." and its newline, indexes 0 to 4, and leaves "Two." without one.
    s.addAttribute(text::attr::ParagraphStyle, text::AttributeValue(style), { 0, 5 });
    view->setAttributedText(s);
    EXPECT_EQ(view->paragraphSpacingAfterGlyphAtIndex(view->layoutManager(), 4, {}), 7.0);
    EXPECT_EQ(view->paragraphSpacingAfterGlyphAtIndex(view->layoutManager(), 7, {}), 0.0);
    // An index far past the nine characters must yield zero rather than read out of range.
    EXPECT_EQ(view->paragraphSpacingAfterGlyphAtIndex(view->layoutManager(), 500, {}), 0.0);
}

TEST_F(HVQTextViewTest, TapFilterCountsOnlyRecognizersOverTheLinkOtherThanThePan)
{
    auto s = styled("A link here and more text after it");
    s.addAttribute(text::attr::Link, text::AttributeValue("https://example.com/a"), { 2, 4 });
    view->setAttributedText(s);
    settle();
    // Only the scroll pan (and the idle text recognizers, far from the link).
    EXPECT_TRUE(HVQTextView::shouldIgnoreTappedLinkInTextView(*view, { 2, 4 }));

    // A drag that ends over the link does not open it.
    auto onLink = view->convertPointToView(view->firstRect({ { 3 }, { 4 } }).origin + gfx::Point { 1, 2 }, nullptr);
    // The target is the rect of the link's second letter, nudged inside and converted to window
    // coordinates for the touch driver. The drag starts 60 points lower and only ends on the link.
    ASSERT_TRUE(h.touches().drag(onLink + gfx::Point { 0, 60 }, onLink).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_TRUE(HVQTextView::shouldIgnoreTappedLinkInTextView(*view, { 2, 4 }));

    // A tap recognizer that saw its touch there makes it count.
    auto tap = core::make<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {});
    // The handler is empty because the filter cares only where the recognizer saw its touch.
    view->addGestureRecognizer(tap);
    h.touches().pause(1);
    ASSERT_TRUE(h.touches().tap(onLink).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_FALSE(HVQTextView::shouldIgnoreTappedLinkInTextView(*view, { 2, 4 }));

    // Without recognizers every tap is ignored.
    auto plain = core::make<ui::TextView>(gfx::Rect { 0, 0, 100, 100 });
    plain->setAttributedText(s);
    // The loop walks a copy, so removing recognizers cannot disturb the iteration.
    for (auto r : std::vector(plain->gestureRecognizers()))
        plain->removeGestureRecognizer(r.get());
    EXPECT_TRUE(HVQTextView::shouldIgnoreTappedLinkInTextView(*plain, { 2, 4 }));
}

TEST_F(HVQTextViewTest, LongPressOnALinkTellsTheDelegateOnce)
{
    auto s = styled("Go to the site now");
    s.addAttribute(text::attr::Link, text::AttributeValue(*core::URL::parse("https://example.com/site")), { 10, 4 });
    view->setAttributedText(s);
    auto delegate = std::make_shared<LongPresses>();
    view->setLongPressURLDelegate(delegate);
    settle();
    auto linkRect = view->firstRect({ { 11 }, { 12 } });
    // Calls the interaction directly, without a touch, at the centre of a letter inside "site",
    // which spans indexes 10 to 13.
    view->startLongInteractionWithLinkAtPoint({ linkRect.midX(), linkRect.midY() });
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].first, "https://example.com/site");
    EXPECT_EQ(delegate->calls[0].second, (core::Range { 10, 4 }));
    EXPECT_TRUE(delegate->sawPressing);
    EXPECT_FALSE(view->isLongPressingLink());

    auto plainRect = view->firstRect({ { 1 }, { 2 } });
    view->startLongInteractionWithLinkAtPoint({ plainRect.midX(), plainRect.midY() });
    // The count stays at 1, so a press on plain text reports nothing.
    EXPECT_EQ(delegate->calls.size(), 1u);
    EXPECT_FALSE(view->isLongPressingLink());

    // Through the touch: no link sheet, the delegate instead.
    ASSERT_TRUE(h.touches().longPress(view->convertPointToView({ linkRect.midX(), linkRect.midY() }, nullptr)).ok());
    h.finishTouches();
    h.runUntilIdle();
    // The real touch adds exactly one call to the earlier one, even though the press is held.
    EXPECT_EQ(delegate->calls.size(), 2u);
    EXPECT_FALSE(view->linkSheetURLForTesting());
}

TEST_F(HVQTextViewTest, EndMarkGoesAfterTheBodyInTheMagazineStyleOnly)
{
    auto body = styled("Body text.\nTagline");
    struct Case {
        std::size_t index;
        unsigned style;
        bool inserted;
    };
    // The body has 18 characters. Index 9 is the full stop before the newline and 17 the last
    // character, and both accept the mark; 0 and 18 are refused, as are styles 0 and 2 at a valid
    // index.
    for (auto c : std::vector<Case> { { 9, 1, true }, { 0, 1, false }, { body.length(), 1, false },
             { body.length() - 1, 1, true }, { 9, 2, false }, { 9, 0, false } }) {
        setAttributedTextForTextView(body, *view, c.index, c.style);
        SCOPED_TRACE(testing::Message() << c.index << " " << c.style);
        if (!c.inserted) {
            // Without a mark the view still receives the body, unchanged, so nothing remains from
            // the previous case.
            EXPECT_EQ(view->string(), body.string());
            continue;
        }
        auto const& s = view->string();
        // A space and the attachment character are added right after the given index. For index 9
        // they land at 10 and 11, and the newline moves to 12.
        ASSERT_EQ(s.size(), body.length() + 2);
        EXPECT_EQ(s.substr(c.index + 1, 2), std::u16string(u" \uFFFC"));
        auto shown = view->attributedText();
        auto const* at = shown.attribute(text::attr::Attachment, c.index + 2);
        ASSERT_TRUE(at);
        EXPECT_TRUE(at->attachment());
        // The inserted space carries no attributes at all, not even the font of the text around
        // it.
        EXPECT_EQ(shown.attributes(c.index + 1).size(), 0u);
    }
}

TEST_F(HVQTextViewTest, BlockquoteRulesStandBesideTheirRangeInsideTheText)
{
    view->setAttributedText(styled("Intro line.\nQuoted passage that runs on.\nAfter."));
    settle();
    auto length = view->string().size();
    auto inside = core::make<RuleView>(core::Range { 12, length - 12 });
    // The text is 47 characters long. The first range runs from 12 to exactly 47, while this one
    // ends at 48, one past the text, and must be skipped.
    auto beyond = core::make<RuleView>(core::Range { 12, length - 11 });
    // An arbitrary frame that layout would overwrite, so finding it unchanged proves the view was
    // passed over.
    beyond->setFrame({ 1, 2, 3, 4 });
    view->setBlockQuoteRuleViews({ inside, beyond });
    // The earlier settle left layout clean, so a new pass is requested before the rules are
    // checked.
    view->setNeedsLayout();
    settle();
    auto rect = view->layoutManager().boundingRectForGlyphRange({ 12, length - 12 }, view->textContainer());
    // The rule's y is rounded first and then raised by 3; its height is rounded separately.
    EXPECT_EQ(inside->frame(),
        (gfx::Rect { 32, std::round(view->textContainerInset().top + rect.minY()) - 3, 1, std::round(rect.height()) }));
    EXPECT_EQ(inside->backgroundColor(), hvqcolor::gray226Color());
    EXPECT_EQ(beyond->frame(), (gfx::Rect { 1, 2, 3, 4 }));

    // Other screens give their own x.
    layoutBlockquoteRuleViews(*view, { inside }, 50);
    // The last argument replaces the x of 32 seen in the view's own layout.
    EXPECT_EQ(inside->frame().minX(), 50);
}

TEST_F(HVQTextViewTest, LinkSelectionTextViewLetsTouchesThroughOffLinks)
{
    auto v = core::make<HVQLinkSelectionTextView>(gfx::Rect { 0, 0, 300, 100 });
    h.window().addSubview(v);
    auto s = styled("tap the link here");
    s.addAttribute(text::attr::Link, text::AttributeValue("https://example.com"), { 8, 4 });
    v->setAttributedText(s);
    h.runUntilIdle();
    // The point is a container point.
    auto box = v->layoutManager().boundingRectForGlyphRange({ 9, 1 }, v->textContainer());
    EXPECT_TRUE(v->hasLinkAttributeAtPoint({ box.midX(), box.midY() }));
    // Over a link the view claims the hit itself; elsewhere it returns null, so views behind it
    // can receive the touch.
    EXPECT_EQ(v->hitTest({ box.midX(), box.midY() }, nullptr), v.get());
    auto off = v->layoutManager().boundingRectForGlyphRange({ 1, 1 }, v->textContainer());
    EXPECT_EQ(v->hitTest({ off.midX(), off.midY() }, nullptr), nullptr);
    // This point lies outside the 300 by 100 view, where there is no text to look up.
    EXPECT_EQ(v->hitTest({ 500, 500 }, nullptr), nullptr);
}

}
