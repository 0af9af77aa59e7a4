// Search as a reader meets it on the front over the demo newspaper: the
// search button's popover, typing into the field with the desktop's own
// keyboard, the site's results, Return, the clear button and a new query.
#include "data/UpdateTestSupport.h"

#include "FrontTestSupport.h"

#include "fronts/HVQiPadSectionFrontViewController.h"
#include "search/HVQSearchHelper.h"
#include "search/HVQSearchManager.h"
#include "search/HVQSearchResultsTableViewController.h"
#include "search/HVQiPadSearchContainerViewController.h"

#include "config/HVQDefaults.h"
#include "data/HVQMediaLoader.h"
#include "demo/Backend.h"
#include "lists/HVQSectionFrontArticleItem.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AdServer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using namespace hvq::testing;

class FrontSearchTest : public UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        ASSERT_TRUE(adServer.start(0).ok());
        sdk::AdServer::setBaseURL(adServer.baseURL());
        startBackend();
        emptyStore();
        ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
        // A short typing pause, so the site's results follow quickly.
        core::UserDefaults::standard().set(HVQDefaultsFeedToggleSearchPostTypingDelayKey, core::Value(0.2));

        ui::testing::HarnessOptions options;
        options.freshContainer = false;
        harness = std::make_unique<ui::testing::Harness>(options);
        front = core::make<HVQiPadSectionFrontViewController>();
        navigation = fronttest::showInSidePanel(harness->window(), front, true);
        front->loadSections();
        ASSERT_TRUE(
            harness->runUntil([&] { return !front->sections().empty() && front->layout()->numberOfSections() > 0; }));
    }
    void TearDown() override
    {
        drain();
        auto now = core::Clock::now();
        search.reset();
        front.reset();
        navigation.reset();
        harness.reset();
        core::Clock::setNowForTesting(now);
        adServer.stop();
        sdk::AdServer::resetForTesting();
        HVQSearchManager::resetForTesting();
        net::Reachability::resetForTesting();
        HVQMediaLoader::resetForTesting();
        UpdateTestBase::TearDown();
    }

    // The search button's popover, the field focused by a tap as a reader's.
    void openSearch()
    {
        front->searchButtonTapped();
        search = front->presenter().searchViewController();
        ASSERT_TRUE(search);
        harness->runUntil([&] { return search->searchBar() && search->searchBar()->window(); });
        harness->runUntilIdle();
        auto& field = search->searchBar()->searchField();
        if (!field.isFirstResponder()) {
            ASSERT_TRUE(harness->touches().tap(ui::testing::Harness::centerOf(field)));
            ASSERT_TRUE(harness->finishTouches());
        }
        ASSERT_TRUE(field.isFirstResponder());
    }

    HVQSearchHelper& helper() { return *search->searchResultsController()->searchHelper(); }
    ui::TableView& table() { return search->searchResultsController()->tableView(); }

    bool siteResultsShown()
    {
        auto const& web = helper().webSearchSection();
        return web && !web->articleSet().empty() && helper().searchStatus() != HVQSearchStatusWebSearchScheduled;
    }

    // A tap on the first article row of the site's results, scrolled into view.
    bool tapFirstSiteResult()
    {
        auto& list = table();
        for (long row = 0; row < list.numberOfRowsInSection(1); ++row) {
            if (!std::dynamic_pointer_cast<HVQSectionFrontArticleItem>(
                    search->searchResultsController()->sectionFrontItemAtIndexPath({ 1, row })))
                continue;
            double const top = list.rectForRowAtIndexPath({ 1, row }).minY();
            list.setContentOffset(
                { 0, std::min(top, std::max(0.0, list.contentSize().height - list.bounds().height())) });
            harness->runUntilIdle();
            auto rect = list.convertRectToView(list.rectForRowAtIndexPath({ 1, row }), nullptr);
            return harness->touches().tap({ rect.midX(), rect.midY() }) && harness->finishTouches();
        }
        return false;
    }

    // A word of a stored article's headline.
    std::string storedWord()
    {
        for (auto const& s : HVQDataManager::sharedDataManager()->sections().value_or(HVQDataManager::Sections {}))
            for (auto const& a : s->searchArticles())
                if (!a->body().empty() && a->headline().find(' ') > 4)
                    return a->headline().substr(0, a->headline().find(' '));
        return {};
    }

    demo::Backend adServer { demo::Backend::Options { .seed = 1 } };
    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<HVQiPadSearchContainerViewController> search;
};

// Views over the window's content other than popovers: what a keyboard
// panel would be.
std::vector<ui::View*> overlayCovers(ui::Window& window)
{
    std::vector<ui::View*> covers;
    if (!window.hasOverlayView())
        return covers;
    for (auto const& layer : window.overlayView().subviews())
        if (!dynamic_cast<ui::PopoverBackdropView*>(layer.get()) && !layer->isHidden() && layer->alpha() > 0.01)
            covers.push_back(layer.get());
    return covers;
}

}

// The keyboard is the desktop's: nothing is drawn for it, the site's
// results scroll to their end inside the popover, and the article picked
// from them is not covered by anything.
TEST_F(FrontSearchTest, TheDesktopKeyboardCoversNothingAndTheSiteResultsScrollToTheirEnd)
{
    openSearch();
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(ui::Keyboard::shared().frame().height(), 0) << "no room taken for keys";
    EXPECT_TRUE(overlayCovers(harness->window()).empty()) << "nothing drawn for the keys";

    auto word = storedWord();
    ASSERT_FALSE(word.empty());
    ASSERT_TRUE(ui::Keyboard::shared().type(word));
    ASSERT_TRUE(harness->runUntil([&] { return siteResultsShown(); }, 30));
    harness->runUntilIdle();
    ASSERT_GT(table().numberOfRowsInSection(1), 0);
    EXPECT_TRUE(overlayCovers(harness->window()).empty());

    // Scrolled to the end, the last row sits inside the popover and a tap there reaches it.
    auto& list = table();
    auto const popover = front->presenter().popoverViewController()->popoverFrame();
    // Rows measure themselves as they come into view: scroll until the end stays put.
    for (int round = 0; round < 8; ++round) {
        list.setContentOffset({ 0, std::max(0.0, list.contentSize().height - list.bounds().height()) });
        harness->runUntilIdle();
    }
    EXPECT_NEAR(list.contentOffset().y + list.bounds().height(), list.contentSize().height, 1) << "the end is in view";
    auto const listFrame = ui::testing::Harness::frameInWindow(list);
    EXPECT_LE(listFrame.maxY(), popover.maxY() + 0.5) << "the list reaches below the popover";
    gfx::Point const nearEnd { listFrame.midX(), listFrame.maxY() - 20 };
    auto* hit = harness->window().hitTest(nearEnd, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOfView(&list)) << hit->className();
    ASSERT_TRUE(harness->writePNG("search-site-results-end"));
    list.setContentOffset({ 0, 0 });
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("search-site-results"));

    // A pick opens the article over the front; the search field no longer takes the keys.
    ASSERT_TRUE(tapFirstSiteResult());
    ASSERT_TRUE(harness->runUntil([&] { return navigation->viewControllers().size() == 2; }));
    harness->runUntilIdle();
    EXPECT_FALSE(search->searchBar()->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(overlayCovers(harness->window()).empty());
    EXPECT_FALSE(ui::Keyboard::shared().type("x")) << "typing reaches no hidden field";
    ASSERT_TRUE(harness->writePNG("article-from-search"));
}

// Return searches the site at once; the clear button takes the results
// away; a new query's results start at the top.
TEST_F(FrontSearchTest, ReturnSearchesTheClearButtonEmptiesTheListAndANewQueryStartsAtTheTop)
{
    core::UserDefaults::standard().set(HVQDefaultsFeedToggleSearchPostTypingDelayKey, core::Value(4.0));
    openSearch();
    auto word = storedWord();
    ASSERT_TRUE(ui::Keyboard::shared().type(word));
    ASSERT_TRUE(harness->runUntil([&] { return helper().searchStatus() == HVQSearchStatusWebSearchScheduled; }));
    auto const waitingSince = core::Clock::nowSeconds();
    ASSERT_TRUE(ui::Keyboard::shared().pressReturn());
    EXPECT_EQ(helper().searchStatus(), HVQSearchStatusWebSearch) << "Return does not wait for the pause";
    ASSERT_TRUE(harness->runUntil([&] { return siteResultsShown(); }, 30));
    EXPECT_LT(core::Clock::nowSeconds() - waitingSince, 4.0);
    harness->runUntilIdle();
    auto& results = *search->searchResultsController()->view();
    EXPECT_FALSE(results.isHidden());

    // A pick from further down: back on the front, the list is where it was.
    ASSERT_TRUE(tapFirstSiteResult());
    ASSERT_TRUE(harness->runUntil([&] { return navigation->viewControllers().size() == 2; }));
    double const left = search->searchResultsScrollPosition();
    ASSERT_GT(left, 0);
    navigation->popViewController(false);
    ASSERT_TRUE(harness->runUntil([&] {
        return front->presenter().popoverViewController()
            && front->presenter().popoverViewController()->isPopoverVisible();
    }));
    harness->runUntilIdle();
    auto& list = table();
    EXPECT_EQ(list.contentOffset().y, left);
    auto& field = search->searchBar()->searchField();
    if (!field.isFirstResponder()) {
        ASSERT_TRUE(harness->touches().tap(ui::testing::Harness::centerOf(field)));
        ASSERT_TRUE(harness->finishTouches());
    }

    // The clear button: no results are left on screen.
    auto* clear = search->searchBar()->searchField().clearButton();
    ASSERT_TRUE(clear && !clear->isHidden());
    ASSERT_TRUE(harness->touches().tap(ui::testing::Harness::centerOf(*clear)));
    ASSERT_TRUE(harness->finishTouches());
    harness->runUntilIdle();
    EXPECT_EQ(search->searchBar()->text(), "");
    EXPECT_TRUE(results.isHidden() || !results.window()) << "the old results stay on screen";
    ASSERT_TRUE(harness->writePNG("search-cleared"));

    // A new query: its list starts at the top.
    ASSERT_TRUE(ui::Keyboard::shared().type("q"));
    harness->runUntilIdle();
    EXPECT_FALSE(results.isHidden());
    EXPECT_EQ(list.contentOffset().y, 0);
    ASSERT_TRUE(harness->runUntil([&] { return helper().searchStatus() == HVQSearchStatusIdle; }, 30));
    harness->runUntilIdle();
    EXPECT_EQ(list.contentOffset().y, 0) << "a blank list under an old offset";
    auto* first = list.cellForRowAtIndexPath({ 0, 0 }).get();
    ASSERT_TRUE(first) << "the first row is on screen";
}
