// The paid-post row model: as tall as its ad between the insets of its cell
// style, measured anew each time, for an ad the demo ad server serves.

#include "lists/HVQSectionFrontPaidPostItem.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdProvider.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQAdView.h"
#include "ads/HVQPaidPostAd.h"
#include "config/HVQConfiguration.h"
#include "demo/Backend.h"
#include "lists/HVQTableViewCell.h"
#include "model/HVQSection.h"

#include "platform/net/Reachability.h"
#include "platform/sdk/AdServer.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so backend and harness are never shared between
// tests. The settings behind the static calls outlive the fixture and have to be reset by hand.
class PaidPostItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The network status is forced, so the fetch does not depend on the machine's real
        // connection.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        // The base URL is read only after the start has succeeded; a failure here leaves SetUp and
        // GoogleTest skips the test body.
        ASSERT_TRUE(backend.start(0).ok());
        sdk::AdServer::setBaseURL(backend.baseURL());
    }
    void TearDown() override
    {
        backend.stop();
        sdk::AdServer::resetForTesting();
        HVQConfiguration::resetForTesting();
        HVQAdFetcher::resetForTesting();
        HVQAdProvider::resetForTesting();
        net::Reachability::resetForTesting();
    }
    // A fixed seed keeps the backend's choices the same from run to run.
    demo::Backend backend { demo::Backend::Options { .seed = 1 } };
    ui::testing::Harness harness;
};

}

TEST_F(PaidPostItemTest, IsItsAdsHeightBetweenTheInsetsOfItsStyle)
{
    EXPECT_EQ(HVQSectionFrontPaidPostItem::reuseIdentifier, "HVQSectionFrontPaidPostItem");
    EXPECT_EQ(HVQSectionFrontPaidPostItem::paidPostAdViewInsets(), (gfx::EdgeInsets { 17, 18, 15, 18 }));
    EXPECT_EQ(HVQSectionFrontPaidPostItem::paidPostAdViewGroupedInsets(), (gfx::EdgeInsets { 13, 18, 11, 18 }));

    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName("business");
    // The outer optional tells "not answered yet" from "answered without an ad", which a plain
    // null pointer could not.
    std::optional<std::shared_ptr<HVQPaidPostAd>> fetched;
    HVQPaidPostAd::fetchPaidPostForSection(
        section, {}, 3, [&](std::shared_ptr<HVQPaidPostAd> post) { fetched = std::move(post); });
    ASSERT_TRUE(harness.runUntil([&] { return fetched.has_value(); }));
    ASSERT_TRUE(*fetched) << "the demo ad server fills the paid post";
    auto const& response = (*fetched)->sectionFrontAdResponse();
    ASSERT_TRUE(response && response->adView());
    double const ad = response->adView()->view().frame().height();
    ASSERT_GT(ad, 0);

    HVQSectionFrontPaidPostItem item(*fetched);
    EXPECT_EQ(item.paidPostAdHeightForCellStyle(1), 17 + ad + 15);
    EXPECT_EQ(item.paidPostAdHeightForCellStyle(18), 13 + ad + 11);
    // The ad's height cancels out, leaving the insets: 32 for style 9 and 24 for style 18.
    EXPECT_EQ(item.paidPostAdHeightForCellStyle(9) - item.paidPostAdHeightForCellStyle(18), 8);
    // The row height a list asks for is the ad's, at any width.
    EXPECT_EQ(item.cellHeightForStyle(1, 320), 17 + ad + 15);
    EXPECT_EQ(item.cellHeightForStyle(1, 700), 17 + ad + 15);
    EXPECT_EQ(item.cellHeightForStyle(18, 0, 0, 500), 13 + ad + 11);

    // The ad's view grows: the next measure follows it.
    auto& view = response->adView()->view();
    view.setFrame({ view.frame().origin.x, view.frame().origin.y, view.frame().width(), ad + 40 });
    // The same style and width were asked for before, so a cached height would fail here. An ad
    // 250 high gives 282 at first and 322 once it has grown by 40.
    EXPECT_EQ(item.cellHeightForStyle(1, 320), 17 + ad + 40 + 15);
}

// Three ways to have no ad view: no ad, an ad without a response, and a response that carries only
// an error. Each must fall back to 17 + 15 = 32 or 13 + 11 = 24.
TEST_F(PaidPostItemTest, WithoutAnAdOrResponseOnlyTheInsetsCount)
{
    HVQSectionFrontPaidPostItem none;
    EXPECT_EQ(none.paidPostAdHeightForCellStyle(1), 32);
    EXPECT_EQ(none.paidPostAdHeightForCellStyle(18), 24);
    HVQSectionFrontPaidPostItem empty(std::make_shared<HVQPaidPostAd>());
    EXPECT_EQ(empty.cellHeightForStyle(1, 320), 32);
    HVQAdResponse failed(nullptr, core::Error("HVQAdFetcher", 1, "no fill"), nullptr);
    auto post = std::make_shared<HVQPaidPostAd>();
    post->setSectionFrontAdResponse(std::make_shared<HVQAdResponse>(failed));
    EXPECT_EQ(HVQSectionFrontPaidPostItem(post).cellHeightForStyle(18, 320), 24);
}
