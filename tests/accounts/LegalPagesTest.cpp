/*
 * Checks that the registration manager opens the terms in a legal browser on top of the given
 * screen, and does nothing when it gets no screen. The page address comes from user defaults, the
 * manager presents a navigation controller as a page sheet, and the Close item takes it away
 * again.
 */
#include "web/WebTestSupport.h"

#include "accounts/HVQRegistrationManager.h"
#include "accounts/HVQiPadLegalWebViewController.h"
#include "config/HVQDefaults.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

using webtest::WebScreenTest;

TEST_F(WebScreenTest, theTermsOpenInTheLegalBrowserWithItsSpacedBarAndCloseAndNothingOpensWithoutAScreen)
{
    core::UserDefaults::standard().set(HVQDefaultsEndUserLicenseAgreementURLKey, core::Value(page("/web/page.html")));
    auto manager = HVQRegistrationManager::sharedManager();
    manager->presentTermsOfServiceFromViewController(nullptr);
    harness->runUntilIdle();
    EXPECT_FALSE(host->presentedViewController());

    manager->presentTermsOfServiceFromViewController(host.get());
    harness->runUntilIdle();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(host->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->modalPresentationStyle(), ui::ModalPresentationStyle::PageSheet);
    auto legal = std::dynamic_pointer_cast<HVQiPadLegalWebViewController>(navigation->topViewController());
    ASSERT_TRUE(legal);
    // Waits for both the load and the spinner, so the picture below shows the finished page.
    ASSERT_TRUE(waitFor([&] { return legal->hasLoadedURL() && !legal->activityIndicator()->isAnimating(); }));
    auto const& left = legal->navigationItem().leftBarButtonItems();
    ASSERT_EQ(left.size(), 6u);
    // Items 0, 2 and 4 are checked by width, 12, 14 and 19, as the gaps before the items at 1, 3
    // and 5.
    EXPECT_EQ(left[0]->width(), 12);
    EXPECT_EQ(left[1], legal->backButton());
    EXPECT_EQ(left[2]->width(), 14);
    EXPECT_EQ(left[4]->width(), 19);
    EXPECT_EQ(left[5], legal->refreshButton());
    auto const& right = legal->navigationItem().rightBarButtonItems();
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[1]->title(), "Close");
    ASSERT_TRUE(harness->writePNG("legal-page"));
    right[1]->trigger();
    harness->runUntilIdle();
    EXPECT_FALSE(host->presentedViewController());
}
