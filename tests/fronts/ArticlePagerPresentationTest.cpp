/*
 * Follows an article pager from request to return, first with the pager that
 * articlePagerWithRequest makes by default and then with a maker installed through the hooks. The
 * default pager opens at the request's target, is pushed on a navigation controller, moved by
 * index and sent back, and the front in the request is told which article was showing. The hooks
 * are shared by the whole program, so the test resets them at its end.
 */
#include "fronts/HVQArticlePagerPresentation.h"
#include "fronts/StandInArticlePager.h"

#include "analytics/HVQAnalyticsReferringData.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<HVQArticle> article(std::string headline, std::string summary)
{
    auto a = std::make_shared<HVQArticle>();
    a->setHeadline(std::move(headline));
    a->setSummary(std::move(summary));
    return a;
}

// Records the headline of the article each return came from, with "none" marking a null article,
// so one list shows both how often and with what the front was called.
struct Front : HVQArticleSelectionDelegate {
    std::vector<std::string> returns;
    void willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const& a) override
    {
        returns.push_back(a ? a->headline() : "none");
    }
};

}

TEST(ArticlePager, StandInOpensAtTheTargetAndAnInstalledMakerWins)
{
    ui::testing::Harness harness;
    auto section = std::make_shared<HVQSection>();
    section->setTitle("World");
    auto first = article("Storm reaches the coast", "Thousands leave their homes as the river rises.");
    auto second = article("Talks resume", "Negotiators meet again after a week of silence.");
    auto front = std::make_shared<Front>();
    // The target is the second of two articles, so opening at the first by default would be
    // noticed.
    HVQArticlePagerRequest request { { first, second }, second, section,
        HVQAnalyticsReferringData::referringDataWithReferringSource("Section Front"), false, front };
    // A request without content yields no pager at all, so callers must check the result.
    EXPECT_FALSE(articlePagerWithRequest({}));

    auto pager = std::dynamic_pointer_cast<fronttest::StandInArticlePager>(articlePagerWithRequest(request));
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->currentIndex(), 1u);
    auto root = core::make<ui::ViewController>();
    auto navigation = core::make<ui::NavigationController>(root);
    harness.window().setRootViewController(navigation);
    navigation->pushViewController(pager, false);
    harness.runUntilIdle();
    EXPECT_TRUE(harness.find<ui::Label>([](ui::Label& l) { return l.text() == "Talks resume"; }));
    // The label counts from one while currentIndex counts from zero, so index 1 reads "2 of 2".
    EXPECT_TRUE(harness.find<ui::Label>([](ui::Label& l) { return l.text() == "2 of 2"; }));
    ASSERT_TRUE(harness.writePNG("stand-in-article-pager"));
    pager->showAssetAtIndex(0);
    // Index 7 is beyond the two articles and is ignored, which leaves the pager on the article
    // chosen by the call before.
    pager->showAssetAtIndex(7);
    EXPECT_EQ(pager->currentAsset(), first);
    pager->returnToSectionFront();
    harness.runUntilIdle();
    EXPECT_EQ(front->returns, (std::vector<std::string> { "Storm reaches the coast" }));
    // Returning does two things: it tells the front, and it takes the pager off the navigation
    // stack.
    EXPECT_EQ(navigation->topViewController(), root);

    // A target outside the list opens alone.
    auto lone = article("Alone", "");
    auto single = std::dynamic_pointer_cast<fronttest::StandInArticlePager>(
        articlePagerWithRequest({ { first }, lone, section, nullptr, false, {} }));
    // Adding the target to the given list would make 2 assets; opening it alone makes 1.
    EXPECT_EQ(single->request().assets.size(), 1u);

    auto real = core::make<ui::ViewController>();
    // The maker captures a local variable by reference, so it must not stay installed after this
    // test ends.
    HVQArticlePagerHooks::install([&](HVQArticlePagerHooks& hooks) {
        hooks.makeArticlePager = [&](HVQArticlePagerRequest const&) { return real; };
    });
    EXPECT_EQ(articlePagerWithRequest(request), real);
    // Without the reset later tests would call a maker whose captured variable is gone.
    HVQArticlePagerHooks::resetForTesting();
}
