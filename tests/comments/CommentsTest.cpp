/*
 * Checks the shared comments manager before it is given a network client, and the bar button that
 * shows an article's comment count. The manager part sets figures by hand and reads them back; the
 * button part walks through counts and compares title, font and accessibility label, then checks
 * layout and tap. No backend is started.
 */
#include "comments/HVQCommentsBarButtonItem.h"
#include "comments/HVQCommentsManager.h"

#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

TEST(Comments, MetadataCountsAndTheCountButton)
{
    ui::testing::Harness harness;
    sdk::CallLog::shared().clear();
    auto& manager = HVQCommentsManager::sharedManager();
    EXPECT_EQ(manager.commentCountForURL("http://127.0.0.1/a"), 0);
    EXPECT_FALSE(manager.isCommentEnabledForURL("http://127.0.0.1/a"));
    manager.setCommentMetadata("http://127.0.0.1/a", { 12, true });
    EXPECT_EQ(manager.commentCountForURL("http://127.0.0.1/a"), 12);
    EXPECT_TRUE(manager.isCommentEnabledForURL("http://127.0.0.1/a"));
    bool answered = false;
    manager.commentSummaryForArticle("http://127.0.0.1/a", nullptr); // nothing without a handler
    // With no client there is no request to wait for, but the handler still has to be called, or a
    // caller waiting for it would hang.
    manager.commentSummaryForArticle("http://127.0.0.1/a", [&] { answered = true; });
    // Not set up yet: nothing to ask, and the caller still hears back.
    EXPECT_TRUE(harness.runUntil([&] { return answered; }));
    EXPECT_EQ(HVQComment::commentsUnavailableOfflineMessage(), "Comments are not available offline.");

    // None shows the bold full-width plus (U+FF0B) in the bubble, a count the small system face.
    struct Case {
        int count;
        std::string title;
        bool bold;
        double size;
    };
    int taps = 0;
    HVQCommentsBarButtonItem item(5, [&](ui::BarButtonItem&) { ++taps; });
    // The cases sit on the edges: 0 swaps the number for the plus, 999 is the last count written
    // out and 1000 the first shortened to "999+".
    for (auto const& [count, title, bold, size] : std::vector<Case> { { 0, "\uFF0B", true, 15 }, { 1, "1", false, 11 },
             { 999, "999", false, 11 }, { 1000, "999+", false, 11 }, { 25000, "999+", false, 11 } }) {
        EXPECT_EQ(HVQCommentsBarButtonItem::titleForNumberOfComments(count), title);
        item.setNumberOfComments(count);
        EXPECT_EQ(item.numberOfComments(), count);
        EXPECT_EQ(item.commentsButton()->titleForState(0), title) << count;
        auto font = item.commentsButton()->titleLabel()->font();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->pointSize(), size) << count;
        // Compares names, not fonts, so the size of 15 used for the lookup plays no part; cases
        // with bold false must have a different name.
        EXPECT_EQ(font->fontName() == text::Font::boldSystemFont(15)->fontName(), bold) << count;
        EXPECT_EQ(item.commentsButton()->accessibilityLabel(), title + " Comments");
    }
    // The bubble at (17, 2) in a 52 x 30 view.
    ASSERT_TRUE(item.customView());
    EXPECT_EQ(item.customView()->frame(), gfx::Rect(0, 0, 52, 30));
    EXPECT_EQ(item.commentsButton()->frame(), gfx::Rect(17, 2, 40, 30));
    EXPECT_TRUE(item.commentsButton()->backgroundImageForState(0));
    // The count keeps its own height inside the bubble, lifted off the tail.
    item.setNumberOfComments(12);
    // The title's frame is settled by layout, so it must run before the frame is read.
    item.commentsButton()->layoutIfNeeded();
    auto const title = item.commentsButton()->titleLabel()->frame();
    EXPECT_GE(title.height(), 11);
    EXPECT_GT(title.width(), 10);
    // The bubble is 30 high with its middle at 15, so a title centred on 13 sits 2 above the
    // middle.
    EXPECT_DOUBLE_EQ(title.midY(), 13);
    item.commentsButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
    // The manager is shared by the whole process; the figures set above would otherwise still be
    // there for the next test.
    HVQCommentsManager::resetForTesting();
}
