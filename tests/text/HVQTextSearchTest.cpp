/*
 * Drives find-in-text through a real text view and find bar in a test window. A test shows a body,
 * then start() builds a controller around both views, with a delegate that logs its calls and also
 * owns it. A search fills the controller's list of ranges, recolours the text and sets the bar's
 * label and buttons; moves change the current index and colours. Finishing a search, by the Done
 * button, a tap or the edit menu, has to give back the uncoloured text. Other tests use the bar on
 * its own with its own log, check the analytics events, or lay out a whole article.
 */
#include "text/HVQTextSearchController.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQEventLogger.h"

#include "foundation/ColorAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/text/Font.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "text/HVQTextSearchView.h"
#include "text/HVQTextView.h"
#include "text/HVQTextViewAttachmentView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

// Stands in for the screen that opens the search. It writes each callback down in order, so tests
// can check how often one came as well as whether it came.
struct ScreenLog : HVQTextSearchControllerDelegate {
    std::vector<std::string> calls;
    bool answersKeyboard = true;
    // One of two strong references to the controller; the other is what start() returns. The
    // controller is destroyed only when both are gone.
    std::shared_ptr<HVQTextSearchController> held;
    void didFinishSearchTextEntryWithTextSearchController(HVQTextSearchController&) override
    {
        calls.push_back("entry");
    }
    void didFinishSearchingForTextWithTextSearchController(HVQTextSearchController&) override
    {
        calls.push_back("finished");
        // This runs inside a callback from the controller, which may lose an owner before the call
        // returns.
        held.reset(); // the screen lets the controller go
    }
    bool respondsToKeyboardIsDisplayed() const override { return answersKeyboard; }
    void textSearchControllerKeyboardIsDisplayed(HVQTextSearchController&, bool shown) override
    {
        calls.push_back(shown ? "keyboard" : "no keyboard");
    }
};

struct BarLog : HVQTextSearchViewDelegate {
    std::vector<std::string> calls;
    // One switch for all the optional methods: respondsTo gives the same answer whichever one it
    // is asked about.
    bool optional = false;
    void textSearchViewDidRequestNewSearchWithText(HVQTextSearchView&, std::string const& t) override
    {
        calls.push_back("search " + t);
    }
    void didFinishEnteringNewSearchInTextSearchView(HVQTextSearchView&) override { calls.push_back("entered"); }
    void didFinishSearchingForTextInTextSearchView(HVQTextSearchView&) override { calls.push_back("done"); }
    void didRequestPreviousMatchInTextSearchView(HVQTextSearchView&) override { calls.push_back("previous"); }
    void didRequestNextMatchInTextSearchView(HVQTextSearchView&) override { calls.push_back("next"); }
    bool respondsTo(Optional) const override { return optional; }
    void didRequestFirstMatchInTextSearchView(HVQTextSearchView&) override { calls.push_back("first"); }
    void didRequestFinalMatchInTextSearchView(HVQTextSearchView&) override { calls.push_back("final"); }
};

// Analytics provider that keeps each event as "name: action". The test reads the list from its own
// thread, so both sides take the lock.
struct Events : HVQAnalyticsProvider {
    std::mutex lock; // written on the analytics queue
    std::vector<std::string> actions;
    std::string name() const override { return "find-test"; }
    unsigned optionalOperations() const override { return LogScreenWithProperties; }
    void logEvent(std::string const& event, core::Value const& parameters) override
    {
        std::lock_guard guard(lock);
        actions.push_back(event + ": " + std::string(parameters["Action Taken"].stringView()));
    }
    void logScreen(std::string const&, core::Value const&) override { }
};

class FindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be set before the bar is loaded from its nib below, which needs the resources.
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        textView = core::make<HVQTextView>(gfx::Rect { 0, 0, 400, 300 });
        h.window().addSubview(textView);
        // The bar is 64 points high and starts at 704, so it ends at 768. Tests below use the same
        // 768 for the bottom of the screen and expect the same 64 as an inset.
        bar = HVQTextSearchView::textSearchViewFromNibWithFrame({ 0, 704, 1024, 64 });
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the bar
        // without checking it.
        ASSERT_TRUE(bar);
        h.window().addSubview(bar);
    }
    // Logged moves are written to the activity log on its own queue: let it
    // finish before the process's statics go.
    void TearDown() override
    {
        HVQAnalytics::resetForTesting();
        HVQEventLogger::resetForTesting();
    }
    // Replaces the text in one font and runs the loop until idle, so layout is done before a test
    // searches, scrolls or taps.
    void show(std::string_view body)
    {
        text::Attributes a;
        a[std::string(text::attr::Font)] = text::AttributeValue(text::Font::systemFont(14));
        textView->setAttributedText(text::AttributedString(body, a));
        h.runUntilIdle();
    }
    // The text must be in place first, since the search works on what the view holds. The
    // controller is returned and also stored in the delegate, so a test that wants it destroyed
    // must drop both. "Article Find" is the event name under which moves are logged.
    std::shared_ptr<HVQTextSearchController> start()
    {
        auto c = core::make<HVQTextSearchController>(textView, bar, "Article Find");
        c->setDelegate(screen);
        screen->held = c;
        return c;
    }
    // Background colour at a UTF-16 position, or nothing where no match is coloured. The string is
    // kept in a local because the attribute is reached through a pointer.
    std::optional<gfx::Color> backgroundAt(std::size_t i) const
    {
        auto string = textView->attributedText();
        auto const* v = string.attribute(text::attr::BackgroundColor, i);
        return v ? v->color() : std::nullopt;
    }
    std::string label() const { return bar->searchResultSummaryLabel()->text(); }

    // Members are destroyed in reverse order, so the delegate and the controller it holds go
    // first, then the views, and the harness with its window last.
    ui::testing::Harness h;
    std::shared_ptr<HVQTextView> textView;
    std::shared_ptr<HVQTextSearchView> bar;
    std::shared_ptr<ScreenLog> screen = std::make_shared<ScreenLog>();
};

TEST_F(FindTest, MatchesIgnoreCaseAndTakeAStraightApostropheForTheCurlyOne)
{
    show("They don\u2019t know. Caf\u00E9 or cafe? aaaa");
    auto c = start();
    // The straight apostrophe finds the curly one. "They " takes units 0 to 4, and the curly quote
    // is a single unit, so the match is { 5, 5 }.
    c->searchForText("DON'T");
    ASSERT_EQ(c->highlightedRanges().size(), 1u);
    EXPECT_EQ(c->highlightedRanges()[0], (core::Range { 5, 5 }));
    // Case is ignored but accents are not: the accented word at 17 is passed over and the plain
    // one at 25 is found.
    c->searchForText("cafe");
    ASSERT_EQ(c->highlightedRanges().size(), 1u);
    EXPECT_EQ(c->highlightedRanges()[0].location, 25u);
    // Matches do not overlap. The search goes on after the end of a match, so four letters from 31
    // give 31 and 33, not three matches.
    c->searchForText("aa");
    ASSERT_EQ(c->highlightedRanges().size(), 2u);
    EXPECT_EQ(c->highlightedRanges()[0].location, 31u);
    EXPECT_EQ(c->highlightedRanges()[1].location, 33u);
}

TEST_F(FindTest, HighlightsMarkTheCurrentMatchAndNeverTouchTheOriginal)
{
    show("one fish two fish red fish blue fish");
    auto original = textView->attributedText();
    auto c = start();
    // The four matches start at 4, 13, 22 and 32. The first is current at once, so the previous
    // button is off, and position 0 lies outside any match.
    c->searchForText("fish");
    ASSERT_EQ(c->highlightedRanges().size(), 4u);
    EXPECT_EQ(c->currentHighlightedRangeIndex(), 0u);
    EXPECT_EQ(backgroundAt(4), hvqcolor::currentHighlightedMatchBackgroundColor());
    EXPECT_EQ(backgroundAt(13), hvqcolor::otherHighlightedMatchesBackgroundColor());
    EXPECT_FALSE(backgroundAt(0));
    EXPECT_EQ(label(), "1 of 4");
    EXPECT_FALSE(bar->previousButton()->isEnabled());
    EXPECT_TRUE(bar->nextButton()->isEnabled());

    // A move swaps two colours: the match left behind takes the ordinary colour and the new one
    // takes the current colour.
    c->didRequestNextMatchInTextSearchView(*bar);
    EXPECT_EQ(c->currentHighlightedRangeIndex(), 1u);
    EXPECT_EQ(backgroundAt(4), hvqcolor::otherHighlightedMatchesBackgroundColor());
    EXPECT_EQ(backgroundAt(13), hvqcolor::currentHighlightedMatchBackgroundColor());
    EXPECT_EQ(label(), "2 of 4");
    c->didRequestFinalMatchInTextSearchView(*bar);
    EXPECT_EQ(c->currentHighlightedRangeIndex(), 3u);
    EXPECT_FALSE(bar->nextButton()->isEnabled());
    // No wrap-around.
    c->didRequestNextMatchInTextSearchView(*bar);
    EXPECT_EQ(c->currentHighlightedRangeIndex(), 3u);
    c->didRequestFirstMatchInTextSearchView(*bar);
    c->didRequestPreviousMatchInTextSearchView(*bar);
    EXPECT_EQ(c->currentHighlightedRangeIndex(), 0u);
    EXPECT_EQ(c->originalAttributedString(), original);

    // Built piecewise, it equals the matches coloured one by one.
    auto styledOriginal = original;
    // The red run covers units 2 to 10, so it starts before the first match and ends after it. The
    // pieces have to keep that colour while the background changes twice inside it.
    styledOriginal.addAttribute(text::attr::ForegroundColor, gfx::Color::rgba(1, 0, 0, 1), { 2, 9 });
    // The NotFound value equals none of the indexes, so no match gets the current colour then.
    for (unsigned current : { 0u, 2u, 3u, unsigned(core::NotFound) }) {
        auto expected = styledOriginal;
        for (std::size_t i = 0; i < c->highlightedRanges().size(); ++i)
            expected.addAttribute(text::attr::BackgroundColor,
                i == current ? hvqcolor::currentHighlightedMatchBackgroundColor()
                             : hvqcolor::otherHighlightedMatchesBackgroundColor(),
                c->highlightedRanges()[i]);
        EXPECT_EQ(HVQTextSearchController::highlightedAttributedStringFromAttributedString(
                      styledOriginal, c->highlightedRanges(), current),
            expected);
    }
    // Out of order, overlapping or past the end: coloured one by one as given.
    std::vector<core::Range> odd { { 13, 4 }, { 4, 4 }, { 5, 2 }, { 30, 100 } };
    auto expected = styledOriginal;
    for (std::size_t i = 0; i < odd.size(); ++i)
        expected.addAttribute(text::attr::BackgroundColor,
            i == 1 ? hvqcolor::currentHighlightedMatchBackgroundColor()
                   : hvqcolor::otherHighlightedMatchesBackgroundColor(),
            odd[i]);
    EXPECT_EQ(
        HVQTextSearchController::highlightedAttributedStringFromAttributedString(styledOriginal, odd, 1), expected);

    // A new search starts from the original text.
    c->textSearchViewDidRequestNewSearchWithText(*bar, "red");
    ASSERT_EQ(c->highlightedRanges().size(), 1u);
    EXPECT_FALSE(backgroundAt(4));
    // A single match has its own wording instead of "1 of 1", and with nowhere to go both buttons
    // are off.
    EXPECT_EQ(label(), "1 Match");
    EXPECT_FALSE(bar->nextButton()->isEnabled());
    EXPECT_FALSE(bar->previousButton()->isEnabled());
}

TEST_F(FindTest, ASelectionMakesItsOccurrenceCurrentOrLeavesNone)
{
    show("a cat, a cat, a cat, a cat, a cat");
    // The phrase repeats every 7 units, so the matches start at 2, 9, 16, 23 and 30. Selecting {
    // 16, 3 } therefore picks index 2, shown as "3 of 5".
    textView->setSelectedRange({ 16, 3 });
    auto c = start();
    c->searchForText("cat");
    EXPECT_EQ(c->currentHighlightedRangeIndex(), 2u);
    EXPECT_EQ(label(), "3 of 5");

    // Puts the uncoloured text back before selecting again, so the second search does not start
    // from highlights. The selection { 1, 3 } begins one unit before a match and fits none.
    textView->setAttributedText(c->originalAttributedString());
    textView->setSelectedRange({ 1, 3 });
    c->searchForText("cat");
    EXPECT_EQ(c->currentHighlightedRangeIndex(), unsigned(core::NotFound));
    EXPECT_EQ(label(), "No Matches");
    // With no current match there is nothing to move from, so both requests leave the index at
    // NotFound instead of jumping to a match.
    c->didRequestNextMatchInTextSearchView(*bar);
    c->didRequestFinalMatchInTextSearchView(*bar);
    EXPECT_EQ(c->currentHighlightedRangeIndex(), unsigned(core::NotFound));
    EXPECT_FALSE(bar->nextButton()->isEnabled());
}

TEST_F(FindTest, AnEmptySearchGivesTheFieldTheKeyboardAndKeepsTheText)
{
    show("nothing to find here");
    auto original = textView->attributedText();
    auto c = start();
    c->searchForText("zebra");
    EXPECT_EQ(screen->calls, (std::vector<std::string> { "no keyboard" }));
    EXPECT_EQ(textView->attributedText(), original);
    // No keyboard size yet: the find bar's 64 points.
    EXPECT_EQ(textView->contentInset().bottom, 64);
    // After a search that finds nothing, the bar itself holds first responder; after an empty
    // search it is the text field inside it, which brings the keyboard up.
    EXPECT_TRUE(bar->isFirstResponder());

    c->searchForText("");
    EXPECT_TRUE(c->highlightedRanges().empty());
    EXPECT_EQ(label(), "No Matches");
    EXPECT_EQ(textView->attributedText(), original);
    EXPECT_TRUE(bar->textSearchBar()->isFirstResponder());
    // Once from the search, once from the field beginning to edit.
    EXPECT_EQ(screen->calls, (std::vector<std::string> { "no keyboard", "keyboard", "keyboard" }));
    h.runUntilIdle();
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
}

TEST_F(FindTest, KeyboardSizeDecidesTheLabelAndTheInsets)
{
    std::string body;
    for (int i = 0; i < 80; ++i)
        body += "Line " + std::to_string(i) + " of the body.\n";
    body += "needle";
    // The frame is set before the text, so the body is laid out at this size. The last check
    // counts on the height of 700.
    textView->setFrame({ 0, 0, 400, 700 });
    show(body);
    auto c = start();
    // Builds the user info a keyboard notification carries. The keyboard sits at the bottom of a
    // screen 768 points high, so a height of 400 puts its top at 368.
    auto keyboard = [](double height, double duration) {
        return core::Value::dictionary({ { "UIKeyboardFrameEndUserInfoKey",
                                             core::Value::dictionary({ { "x", 0.0 }, { "y", 768.0 - height },
                                                 { "width", 1024.0 }, { "height", height } }) },
            { "UIKeyboardAnimationDurationUserInfoKey", duration }, { "UIKeyboardAnimationCurveUserInfoKey", 7.0 } });
    };
    auto& center = core::NotificationCenter::defaultCenter();
    // A height of 64 is no more than the find bar, so it does not count as a keyboard. Its
    // duration and curve are still taken, and the later 0.4 does not replace them.
    center.post("UIKeyboardWillShowNotification", nullptr, keyboard(64, 0.25));
    EXPECT_FALSE(c->searchViewKeyboardIsDisplayed());
    EXPECT_FLOAT_EQ(c->animationDuration(), 0.25f);
    EXPECT_EQ(c->animationCurve(), 7);
    EXPECT_TRUE(bar->bottomRuleView()->isHidden());

    // Turned before the notification is posted. With the keyboard up, results are not shown in
    // portrait, and the same keyboard in landscape allows them.
    ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait);
    center.post("UIKeyboardDidShowNotification", nullptr, keyboard(400, 0.4));
    EXPECT_TRUE(c->searchViewKeyboardIsDisplayed());
    EXPECT_FALSE(c->shouldShowSearchResults());
    EXPECT_FLOAT_EQ(c->animationDuration(), 0.25f); // the first one stays
    EXPECT_EQ(textView->contentInset().bottom, 400);
    EXPECT_FALSE(bar->bottomRuleView()->isHidden());
    ui::Device::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    EXPECT_TRUE(c->shouldShowSearchResults());

    c->searchForText("needle");
    EXPECT_EQ(textView->contentInset().bottom, 400);
    h.runUntilIdle();
    // The needle is on the last of 81 lines, so it has to be scrolled into view. The inset of 400
    // leaves 300 of the 700 points, and the match must lie within those 300, counted from the
    // content offset.
    auto rect
        = textView->firstRect({ { c->currentHighlightedRange().location }, { c->currentHighlightedRange().end() } });
    EXPECT_GE(rect.minY(), textView->contentOffset().y);
    // Clear of the keyboard.
    EXPECT_LE(rect.maxY(), textView->contentOffset().y + 700 - 400);
}

TEST_F(FindTest, DoneOrATapPutsTheTextViewBack)
{
    std::string body;
    for (int i = 0; i < 80; ++i)
        body += "Row " + std::to_string(i) + " says hello.\n";
    show(body);
    // Set before the search begins, because this is the offset that finishing has to restore.
    textView->setContentOffset({ 0, 120 });
    auto original = textView->attributedText();
    auto c = start();
    c->searchForText("hello");
    h.runUntilIdle();
    EXPECT_NE(textView->attributedText(), original);
    ASSERT_TRUE(c->endTextSearchGestureRecognizer());

    // Done brings back text, inset and offset together. The delegate then lets its reference go,
    // which is why held is empty.
    c->didFinishSearchingForTextInTextSearchView(*bar);
    EXPECT_EQ(textView->attributedText(), original);
    EXPECT_EQ(textView->contentInset().bottom, 0);
    EXPECT_EQ(textView->contentOffset(), (gfx::Point { 0, 120 }));
    EXPECT_EQ(screen->calls.back(), "finished");
    EXPECT_FALSE(screen->held);

    // A tap on the text ends it too.
    auto second = start();
    second->searchForText("hello");
    ASSERT_TRUE(h.touches().tap(ui::testing::TouchScript::centerOf(*textView)).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(textView->attributedText(), original);
    EXPECT_EQ(screen->calls.back(), "finished");
}

TEST_F(FindTest, AControllerReleasedMidSearchLeavesNoRecognizerOrObserver)
{
    show("find me, find me");
    // Counted first because the text view has recognizers of its own; the search may add one and
    // has to take away exactly that one.
    auto recognizers = textView->gestureRecognizers().size();
    std::weak_ptr<HVQTextSearchController> weak;
    {
        auto c = start();
        weak = c;
        c->searchForText("find");
        EXPECT_EQ(textView->gestureRecognizers().size(), recognizers + 1);
        // Drops the delegate's reference; the local one goes at the closing brace. If anything
        // else kept the controller alive, the weak pointer would not expire.
        screen->held.reset();
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(textView->gestureRecognizers().size(), recognizers);
    // Neither a tap nor a keyboard reaches it any more.
    ASSERT_TRUE(h.touches().tap(ui::testing::TouchScript::centerOf(*textView)).ok());
    h.finishTouches();
    // Posted after the controller is gone: an observer left in place would be called on a
    // destroyed object.
    core::NotificationCenter::defaultCenter().post("UIKeyboardDidShowNotification");
    core::NotificationCenter::defaultCenter().post("UIMenuControllerWillShowMenuNotification");
    h.runUntilIdle();
    // The log may be empty here, so that is tested before back() is called, which is undefined on
    // an empty vector.
    EXPECT_TRUE(screen->calls.empty() || screen->calls.back() != "finished");
}

TEST_F(FindTest, EditMenuEndsTheSearchKeepingSelectionAndOffset)
{
    std::string body;
    for (int i = 0; i < 60; ++i)
        body += "Paragraph " + std::to_string(i) + " with words.\n";
    show(body);
    auto c = start();
    c->searchForText("words");
    h.runUntilIdle();
    // Set during the search, unlike the offset in the Done test. Ending through the menu has to
    // keep this place and selection, so the reader's selected words stay on screen.
    textView->setContentOffset({ 0, 200 });
    textView->setSelectedRange({ 30, 5 });
    ASSERT_TRUE(textView->becomeFirstResponder());
    auto& menu = ui::MenuController::shared();
    // A rectangle that has nothing to do with the selection, so the later check shows that the
    // menu was moved to units 30 to 35.
    menu.setTargetRect({ 0, 0, 10, 10 }, textView.get());
    menu.setMenuVisible(true);
    EXPECT_EQ(textView->contentOffset(), (gfx::Point { 0, 200 }));
    EXPECT_EQ(textView->selectedRange(), (core::Range { 30, 5 }));
    // Unit 20 lies inside the first "words", which covers 17 to 21, so its colour would show if
    // the text had not been put back.
    EXPECT_FALSE(backgroundAt(20));
    EXPECT_EQ(screen->calls.back(), "finished");
    // The menu stands at the selection, once.
    h.runUntilIdle();
    EXPECT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(menu.targetRect(), textView->firstRect({ { 30 }, { 35 } }));
    // The menu is shown again at the selection. That second showing must not end the search a
    // second time.
    EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "finished"), 1);
}

TEST_F(FindTest, BarCountsButtonsAndLongPresses)
{
    auto log = std::make_shared<BarLog>();
    bar->setDelegate(log);
    struct Case {
        unsigned count, index;
        bool previous, next;
        std::string text;
    };
    // The index counts from 0 and the label from 1. The last row has three matches but no current
    // one and reads like no match at all, as when a selection fits none.
    for (auto const& c : std::vector<Case> { { 5, 0, false, true, "1 of 5" }, { 5, 4, true, false, "5 of 5" },
             { 5, 2, true, true, "3 of 5" }, { 1, 0, false, false, "1 Match" },
             { 0, unsigned(core::NotFound), false, false, "No Matches" },
             { 3, unsigned(core::NotFound), false, false, "No Matches" } }) {
        bar->setNumberOfMatches(c.count, c.index);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bar->previousButton()->isEnabled(), c.previous);
        EXPECT_EQ(bar->nextButton()->isEnabled(), c.next);
        EXPECT_EQ(label(), c.text);
    }
    EXPECT_FALSE(bar->shouldUseCompactWidth());
    ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait);
    EXPECT_FALSE(bar->shouldUseCompactWidth()); // a tablet never is

    // The click count belongs to the shared device and may not start at 0, so the test compares
    // differences.
    int clicks = ui::Device::current().inputClicksForTesting();
    bar->setNumberOfMatches(5, 2);
    h.runUntilIdle();
    ASSERT_TRUE(h.touches().tap(ui::testing::TouchScript::centerOf(*bar->nextButton())).ok());
    h.touches().pause(1);
    ASSERT_TRUE(h.touches().tap(ui::testing::TouchScript::centerOf(*bar->previousButton())).ok());
    h.touches().pause(1);
    ASSERT_TRUE(h.touches().tap(ui::testing::TouchScript::centerOf(*bar->doneButton())).ok());
    h.touches().pause(1);
    // Without the optional methods a long press sends nothing.
    ASSERT_TRUE(h.touches().longPress(ui::testing::TouchScript::centerOf(*bar->nextButton())).ok());
    h.finishTouches();
    h.runUntilIdle();
    // Three taps gave three calls and three clicks. The long press added neither, so it is not
    // taken for a tap when the delegate lacks the optional methods.
    EXPECT_EQ(log->calls, (std::vector<std::string> { "next", "previous", "done" }));
    EXPECT_EQ(ui::Device::current().inputClicksForTesting(), clicks + 3);

    // Now a long press on next asks for the final match and one on previous for the first, and
    // neither sends the plain move as well.
    log->optional = true;
    h.touches().pause(1);
    ASSERT_TRUE(h.touches().longPress(ui::testing::TouchScript::centerOf(*bar->nextButton()), 1.5).ok());
    h.touches().pause(1);
    ASSERT_TRUE(h.touches().longPress(ui::testing::TouchScript::centerOf(*bar->previousButton())).ok());
    h.finishTouches();
    h.runUntilIdle();
    EXPECT_EQ(log->calls, (std::vector<std::string> { "next", "previous", "done", "final", "first" }));

    // Typing into the search field, then its search key.
    ASSERT_TRUE(bar->textSearchBar()->becomeFirstResponder());
    // Each key sends a search with the text so far, and the return key then reports the end of
    // entry. The log is read from its end because earlier calls are still in it.
    ASSERT_TRUE(ui::Keyboard::shared().type("abc"));
    ASSERT_TRUE(ui::Keyboard::shared().pressReturn());
    EXPECT_EQ(log->calls.back(), "entered");
    EXPECT_EQ(log->calls[log->calls.size() - 2], "search abc");
    EXPECT_EQ(log->calls[log->calls.size() - 3], "search ab");
}

TEST_F(FindTest, LabelShowsAndHidesWithItsSpacing)
{
    auto label = bar->searchResultSummaryLabel();
    EXPECT_EQ(label->alpha(), 0);
    // The two spacings take turns: one ties the field to the label, the other to the next button.
    // In each state checked here one of them is active and the other is not, so they never compete
    // for the same edge.
    EXPECT_FALSE(bar->nextButtonToSearchResultsSummaryLabelHorizontalSpaceConstraint()->isActive());
    EXPECT_TRUE(bar->nextButtonToTextSearchBarHorizontalSpaceConstraint()->isActive());
    bar->setSearchResultsLabelHidden(false, false);
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_TRUE(bar->nextButtonToSearchResultsSummaryLabelHorizontalSpaceConstraint()->isActive());
    EXPECT_FALSE(bar->nextButtonToTextSearchBarHorizontalSpaceConstraint()->isActive());
    bar->setNumberOfMatches(5, 1);
    h.runUntilIdle();
    EXPECT_GT(bar->textSearchBar()->frame().minX(), label->frame().maxX());
    bar->setSearchResultsLabelHidden(true, true);
    h.runUntilIdle();
    EXPECT_EQ(label->alpha(), 0);
    // With the label hidden the field closes up to 8 points from the next button and leaves no
    // hole.
    EXPECT_EQ(bar->textSearchBar()->frame().minX(), bar->nextButton()->frame().maxX() + 8);
}

}

namespace {

// A plain view that also carries a range of the text, which is how the text view can tell where
// along the body to place it.
class Rule : public ui::View, public HVQTextRangeHolder {
public:
    explicit Rule(core::Range range)
        : m_range(range)
    {
    }
    core::Range range() const override { return m_range; }

private:
    core::Range m_range;
};

// Label with a margin around its text. The two overrides have to agree: 20 on each side makes the
// 40 taken from the width, and 20 above with 10 below makes the 30 added to the height. If one
// changed alone, the text would be cut off or stand in a gap.
class Header : public ui::Label {
public:
    gfx::Size sizeThatFits(gfx::Size size) const override
    {
        return { size.width, ui::Label::sizeThatFits({ size.width - 40, 0 }).height + 30 };
    }
    gfx::Rect textRectForBounds(gfx::Rect bounds, int lines) const override
    {
        return ui::Label::textRectForBounds(bounds.inset({ 20, 20, 10, 20 }), lines);
    }
};

TEST_F(FindTest, ArticleBodyWithHeaderAttachmentRuleAndHighlightsToAPNG)
{
    std::string const first = "The council met on Tuesday to weigh the plan for the river front, and the mayor said "
                              "the vote would come before the summer.";
    std::string const quote = "\u201CWe have waited long enough for the park,\u201D one resident told the council.";
    std::string const last = "The plan adds a path along the water, two playgrounds and a market hall. Work on the "
                             "first part could start next year if the money holds.";
    text::Attributes a;
    a[std::string(text::attr::Font)] = text::AttributeValue(text::Font::systemFont(17));
    text::ParagraphStyle style;
    style.setLineSpacing(4);
    style.setParagraphSpacing(12);
    a[std::string(text::attr::ParagraphStyle)] = text::AttributeValue(style);
    text::AttributedString body(first + "\n" + quote + "\n" + last, a);
    // Counted in UTF-16 units plus one for the line break. The strings hold curly quotes, so their
    // size in bytes would shift the ranges after them.
    auto quoteStart = core::u16Length(first) + 1;
    text::ParagraphStyle indented = style;
    // Starts from a copy of the body style, because the new attribute replaces the whole paragraph
    // style over the quotation and the line and paragraph spacing would otherwise be lost.
    indented.setHeadIndent(40);
    indented.setFirstLineHeadIndent(40);
    body.addAttribute(
        text::attr::ParagraphStyle, text::AttributeValue(indented), { quoteStart, core::u16Length(quote) });
    body.addAttribute(text::attr::Link, text::AttributeValue("https://hovaquin.example/council"), { 4, 7 });

    textView->setFrame({ 40, 20, 560, 680 });
    textView->setBackgroundColor(gfx::Color::whiteColor());
    textView->setTextContainerInset({ 8, 16, 8, 16 });
    auto header = core::make<Header>();
    header->setNumberOfLines(0);
    header->setFont(text::Font::boldSystemFont(26));
    header->setText("River front plan goes to a vote");
    textView->setHeaderView(header);
    auto photo = core::make<ui::View>(gfx::Rect { 0, 0, 400, 160 });
    photo->setBackgroundColor(gfx::Color::rgba(0.55, 0.68, 0.8, 1));
    auto attachment = core::make<HVQTextViewAttachmentView>(
        photo, core::Range { 0, core::u16Length(first) }, gfx::EdgeInsets { 8, 16, 8, 16 });
    textView->setAttributedText(body);
    textView->addSubview(attachment);
    auto rule = core::make<Rule>(core::Range { quoteStart, core::u16Length(quote) });
    textView->addSubview(rule);
    textView->setBlockQuoteRuleViews({ rule });
    textView->setNeedsLayout();
    h.runUntilIdle();

    // Highlighting and moving only recolour the text: no line is laid out again.
    auto linesBefore = textView->layoutManager().linesLaidOutForTesting();
    auto c = start();
    c->searchForText("the");
    c->didRequestNextMatchInTextSearchView(*bar);
    bar->setSearchResultsLabelHidden(false, false);
    h.runUntilIdle();
    EXPECT_EQ(textView->layoutManager().linesLaidOutForTesting(), linesBefore);
    // Case is ignored, so "The" counts as well: 6 matches in the first paragraph, 2 in the
    // quotation and 4 in the last.
    EXPECT_EQ(c->highlightedRanges().size(), 12u);
    EXPECT_FALSE(attachment->isHidden());
    EXPECT_EQ(rule->frame().minX(), 32);
    EXPECT_GT(rule->frame().height(), 15);
    EXPECT_EQ(label(), "2 of 12");
    ASSERT_TRUE(h.writePNG("article-find"));
}

}

namespace {

TEST_F(FindTest, MovesAreLoggedUnderTheLaunchEvent)
{
    HVQAnalytics::setupAnalytics();
    auto events = std::make_shared<Events>();
    HVQAnalytics::sharedInstance().addProviders({ events });
    show("one two one two one");
    auto c = start();
    // Finds three matches and makes the first current. The search itself logs nothing; the
    // expected list begins with the first move that succeeds.
    c->searchForText("one");
    c->didRequestPreviousMatchInTextSearchView(*bar); // at the first: nothing moved, nothing logged
    c->didRequestNextMatchInTextSearchView(*bar);
    c->didRequestPreviousMatchInTextSearchView(*bar);
    c->didRequestFinalMatchInTextSearchView(*bar);
    c->didRequestNextMatchInTextSearchView(*bar); // at the last: logged all the same
    c->didRequestFirstMatchInTextSearchView(*bar);
    c->didBeginEditingTextInTextSearchView(*bar);
    c->searchForText("zebra");
    c->didRequestFinalMatchInTextSearchView(*bar); // no matches: nothing logged
    // Events are handed over on another queue, so the list is complete only after this wait.
    HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
    std::lock_guard guard(events->lock);
    EXPECT_EQ(events->actions,
        (std::vector<std::string> { "Article Find: Next", "Article Find: Previous", "Article Find: Last",
            "Article Find: Next", "Article Find: First", "Article Find: Edit Search Text" }));
}

}
