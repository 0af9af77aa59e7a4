/*
 * Checks the two section front banners, one showing the last update time and one showing a package
 * headline. The first is driven only through HVQDefaults and the main run loop, which carry a new
 * date to its label. The second is measured by static functions before a view is built with the
 * resulting height. Both end in a PNG.
 */
#include "fronts/HVQSectionBannerSupplementaryView.h"
#include "fronts/HVQiPadReusableBannerView.h"

#include "config/HVQDefaults.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(BannerViews, TheLastUpdateBannerShowsTheStoredDateOrNowAndFollowsNewDates)
{
    ui::testing::Harness harness;
    auto banner = core::make<HVQSectionBannerSupplementaryView>(gfx::Rect { { 0, 0 }, { 768, 30 } });
    core::RunLoop::main().runUntilIdle();
    // The harness's clock: 2016-03-05 12:00 in New York.
    EXPECT_EQ(banner->lastUpdateLabel()->text(),
        core::Bundle::main().localizedString("LAST UPDATE: ", "") + "12:00 PM, SATURDAY, MARCH 5, 2016");
    EXPECT_EQ(banner->lastUpdateLabel()->frame(), banner->bounds());
    // The rule's lower edge meets the banner's own height of 30, so it is drawn inside the banner
    // and not below it.
    EXPECT_DOUBLE_EQ(banner->bottomRule()->frame().maxY(), 30);

    // 2016-03-08 15:05 in New York, a Tuesday.
    HVQDefaults::setLastUpdatedDate(core::Date::fromTimeIntervalSince1970(1457467500));
    // Nothing calls the banner directly after the date is stored, so the test runs the loop until
    // the label has changed and fails if it does not.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return banner->lastUpdateLabel()->text().find("TUESDAY") != std::string::npos; }));
    EXPECT_NE(banner->lastUpdateLabel()->text().find("3:05 PM, TUESDAY, MARCH 8, 2016"), std::string::npos);

    banner->setFrame({ { 0, 100 }, { 768, 30 } });
    harness.window().addSubview(banner);
    auto png = harness.writePNG("last-update-banner");
    ASSERT_TRUE(png) << png.error().localizedDescription();
}

TEST(BannerViews, ThePackageBannerMeasuresItsHeadlineAndAnEmptyOneAsNothing)
{
    ui::testing::Harness harness;
    EXPECT_EQ(HVQiPadReusableBannerView::sizeWithHeadline("", 700), (gfx::Size {}));
    auto one = HVQiPadReusableBannerView::sizeWithHeadline("Storm", 700);
    EXPECT_GT(one.height, 0);
    // The 32 is a margin of 16 on both sides, the same margin that turns a width of 500 into 468
    // below.
    EXPECT_LE(one.width, 700 - 32);
    // A number equal to its own ceiling is whole, so the height has no fraction of a point.
    EXPECT_EQ(one.height, std::ceil(one.height));
    auto many = HVQiPadReusableBannerView::sizeWithHeadline(
        "A storm crosses the coast and the city counts the cost of the night", 400);
    // The longer headline in a narrower width must wrap, and the measured height has to grow with
    // it.
    EXPECT_GT(many.height, one.height);
    EXPECT_EQ(HVQiPadReusableBannerView::bannerFrameWithBounds({ { 0, 0 }, { 500, 90 } }),
        (gfx::Rect { { 16, 0 }, { 468, 90 } }));

    auto view = core::make<HVQiPadReusableBannerView>(gfx::Rect { { 0, 200 }, { 704, many.height } });
    std::string headline = "A storm crosses the coast and the city counts the cost of the night";
    view->setHeadline(headline);
    // Equal lengths show that the styled text holds the headline with nothing added around it.
    EXPECT_EQ(view->bannerLabel()->attributedText().string().size(), headline.size());
    view->setHeadline("");
    EXPECT_TRUE(view->bannerLabel()->attributedText().string().empty());
    // One view takes several headlines in a row, as a reused view does, and the picture shows the
    // last of them.
    view->setHeadline("Storm");
    harness.window().addSubview(view);
    auto png = harness.writePNG("package-banner");
    ASSERT_TRUE(png) << png.error().localizedDescription();
}
