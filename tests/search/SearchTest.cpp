/*
 * Drives the search manager and the failed-download view in a simulated window. The first test
 * sends two articles that cannot be fetched, expects each of them back in a not-found
 * notification, and then checks that the view's button reaches its tap handler. The second lays
 * the view out at three widths and compares the frames with fixed margins. The manager and the
 * reachability status are shared by the whole process, so the first test resets both at its end.
 */
#include "search/HVQSearchManager.h"
#include "search/HVQiPhoneSearchArticleFailedDownloadView.h"

#include "model/HVQArticle.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(Search, ArticleThatCannotBeFetchedIsReportedWithTheArticleGiven)
{
    ui::testing::Harness harness;
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    std::vector<std::shared_ptr<HVQArticle const>> missing;
    auto token = core::NotificationCenter::defaultCenter().addObserver(HVQArticleNotFoundNotification, nullptr,
        [&](core::Notification const& n) { missing.push_back(n.payloadAs<HVQArticle>()); });
    // No address is set on this one, while the other gets an address that is expected to refuse
    // the connection.
    auto invalid = std::make_shared<HVQArticle>();
    auto unreachable = std::make_shared<HVQArticle>();
    unreachable->setUrl("http://127.0.0.1:9/gone.html");
    HVQSearchManager::sharedSearchManager()->downloadContentForArticle(invalid);
    HVQSearchManager::sharedSearchManager()->downloadContentForArticle(unreachable);
    harness.runUntil([&] { return missing.size() == 2; });
    // The assert guards the indexing below: if the wait timed out, the vector would be too short.
    ASSERT_EQ(missing.size(), 2u);
    // Shared pointers compare by address, so an equal copy of the article would not pass.
    EXPECT_EQ(missing[0], invalid);
    EXPECT_EQ(missing[1], unreachable);

    bool tapped = false;
    auto failed = core::make<HVQiPhoneSearchArticleFailedDownloadView>(gfx::Rect { 212, 184, 600, 400 });
    failed->setTapHandler([&] { tapped = true; });
    harness.window().setBackgroundColor(gfx::Color::white(0.9));
    harness.window().addSubview(failed);
    harness.runUntilIdle();
    failed->openArticleButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(tapped);
    ASSERT_TRUE(harness.writePNG("search-failed-download"));
    HVQSearchManager::resetForTesting();
    net::Reachability::resetForTesting();
}

TEST(SearchFailedDownloadView, LaysOutTheMessageAndTheButtonInsideItsMargins)
{
    ui::testing::Harness harness;
    auto view = core::make<HVQiPhoneSearchArticleFailedDownloadView>(gfx::Rect { 0, 0, 320, 400 });
    // Before a handler is set, a tap does nothing.
    view->openArticleButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    for (double width : { 320.0, 200.0, 768.0 }) {
        // At 320 the label is 320 - 32 = 288 wide. The gap of 16 and the button's 44 make up the
        // 60 added to the label's height.
        auto fits = view->sizeThatFits({ width, 1000 });
        view->setFrame({ 0, 0, width, fits.height });
        view->layoutSubviews();
        auto label = view->messageLabel()->frame();
        auto button = view->openArticleButton()->frame();
        EXPECT_EQ(label.origin.x, 16);
        EXPECT_EQ(label.origin.y, 0);
        EXPECT_EQ(label.width(), width - 32);
        EXPECT_EQ(button.origin.y, label.height() + 16);
        EXPECT_EQ(button.width(), width - 32);
        EXPECT_EQ(button.height(), 44);
        EXPECT_EQ(fits.height, label.height() + 60);
    }
    // The message wraps: a narrower view is taller.
    EXPECT_GT(view->sizeThatFits({ 200, 1000 }).height, view->sizeThatFits({ 768, 1000 }).height);
}
