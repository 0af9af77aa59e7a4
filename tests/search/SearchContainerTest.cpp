// The tablet's search screen and the helper behind it, on the demo backend:
// the stored sections searched as the reader types, the site search after
// the pause, information rows, and a pick handed on with the results.
#include "data/UpdateTestSupport.h"

#include "search/HVQSearchHelper.h"
#include "search/HVQSearchManager.h"
#include "search/HVQSearchResultsTableViewController.h"
#include "search/HVQSectionFrontSearchInfoItem.h"
#include "search/HVQiPadSearchContainerViewController.h"

#include "config/HVQDefaults.h"
#include "data/HVQDataManager.h"
#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQSectionFrontGroup.h"
#include "lists/HVQTableViewCell.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// Keeps each pick as an article and section pair, so a test can check both how often the delegate
// was called and with what.
struct Picks : HVQiPadSearchContainerViewControllerDelegate {
    std::vector<std::pair<std::shared_ptr<HVQArticle>, std::shared_ptr<HVQSection>>> picked;
    void presentArticleFromSearchController(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, HVQiPadSearchContainerViewController&) override
    {
        picked.emplace_back(article, section);
    }
};

// Lists the kinds of the information rows in display order and skips other rows. Comparing with a
// one-element vector therefore proves there is exactly one information row, though not that
// article rows are absent.
std::vector<std::int64_t> infoTypes(HVQSectionFrontGroup const& group)
{
    std::vector<std::int64_t> types;
    for (auto const& item : group.sectionFrontItems())
        if (auto info = std::dynamic_pointer_cast<HVQSectionFrontSearchInfoItem>(item))
            types.push_back(info->infoType());
    return types;
}

class SearchScreenTest : public hvq::testing::UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        // Reachability is pinned before the first request, so the outcome does not depend on the
        // machine's own network.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        startBackend();
        // The store is emptied and then filled by one update, which gives the local search known
        // sections to look through.
        emptyStore();
        ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
        // A short pause, so the web search follows quickly.
        core::UserDefaults::standard().set(HVQDefaultsFeedToggleSearchPostTypingDelayKey, core::Value(0.2));
    }
    void TearDown() override
    {
        // The shared search manager goes before the base class takes down what it was built on.
        HVQSearchManager::resetForTesting();
        net::Reachability::resetForTesting();
        UpdateTestBase::TearDown();
    }

    // A word of a stored article's headline and the article.
    std::pair<std::string, std::shared_ptr<HVQArticle>> storedWord()
    {
        // Articles without a body are passed over, because the local search never returns them. A
        // space at index 5 or later gives a first word of at least five characters; a headline
        // with no space also passes, as npos is larger than 4, and is then used whole.
        for (auto const& s : HVQDataManager::sharedDataManager()->sections().value_or(HVQDataManager::Sections {}))
            for (auto const& a : s->searchArticles())
                if (!a->body().empty() && a->headline().find(' ') > 4)
                    return { a->headline().substr(0, a->headline().find(' ')), a };
        return {};
    }
};

}

TEST_F(SearchScreenTest, LocalResultsAsTheReaderTypesThenSiteResultsAndAPickWithTheResults)
{
    ui::testing::HarnessOptions options;
    // The harness must keep the container that SetUp filled, or there would be no stored sections
    // to search.
    options.freshContainer = false;
    ui::testing::Harness harness(options);
    auto [word, stored] = storedWord();
    ASSERT_FALSE(word.empty());
    // Remembered now and compared after the search, to show that putting the article in a result
    // section does not rename its feed.
    std::string feedName = stored->uniqueFeedName();

    auto picks = std::make_shared<Picks>();
    auto search = core::make<HVQiPadSearchContainerViewController>();
    search->setDelegate(picks);
    search->view()->setFrame({ 262, 69, 500, 630 });
    harness.window().addSubview(search->view());
    // Called by hand, since the view is added to the window directly and no presenting controller
    // reports its appearance.
    search->viewDidAppear(false);
    harness.runUntilIdle();
    auto results = search->searchResultsController();
    auto helper = results->searchHelper();
    EXPECT_TRUE(search->tableViewTopSeparator()->isHidden());

    search->search(word);
    EXPECT_FALSE(search->tableViewTopSeparator()->isHidden());
    EXPECT_EQ(helper->searchStatus(), HVQSearchStatusLocalSearch);
    // Both conditions are needed: the section shows that the local results arrived, and the
    // changed status shows that the helper has moved on from the local phase.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return helper->localSearchSection() && helper->searchStatus() != HVQSearchStatusLocalSearch; }, 30, 30));
    auto& table = results->tableView();
    EXPECT_GT(table.numberOfRowsInSection(0), 0);
    EXPECT_EQ(stored->uniqueFeedName(), feedName) << "a stored article keeps its own section's name";
    // The web group waits with a spinner row.
    ASSERT_EQ(helper->sectionFrontGroups().size(), 2u);
    // Read before the run loop turns again, while the pause or the web request is still running
    // and the spinner row is in place.
    EXPECT_EQ(infoTypes(*helper->sectionFrontGroups()[1]), std::vector<std::int64_t> { HVQSearchInfoTypeWaiting });

    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return helper->webSearchSection() && !helper->webSearchSection()->articleSet().empty(); }, 30, 30));
    // Reloaded and laid out by hand, so the row counts and cells read below belong to the results
    // that have just come in.
    table.reloadData();
    table.layoutIfNeeded();
    harness.runUntilIdle();
    EXPECT_GT(table.numberOfRowsInSection(1), 0);
    // No web result repeats a local one.
    for (auto const& web : helper->webSearchSection()->articleSet())
        for (auto const& local : helper->localSearchSection()->articleSet())
            EXPECT_NE(web->url(), local->url());
    // Rows are as tall as the rows measure themselves.
    auto first = std::dynamic_pointer_cast<HVQSectionFrontArticleItem>(results->sectionFrontItemAtIndexPath({ 0, 0 }));
    // Both results and rows are reached through the base item type; a null here would mean that
    // the first row is not an article.
    ASSERT_TRUE(first);
    // Compared with the cell's own measurement at the table's current width, not with a fixed
    // number, so the check survives a change of layout.
    EXPECT_EQ(results->heightForRowAtIndexPath(table, { 0, 0 }),
        HVQTableViewCell::heightForSectionFrontItem(*first, 9, float(table.bounds().width())));
    ASSERT_TRUE(results->viewForHeaderInSection(table, 1));
    // The list scrolled to where the local results end and the site's begin, the keyboard away.
    search->searchBar()->resignFirstResponder();
    // Adds up the local rows except the last. With three rows, the heights of rows 0 and 1 are
    // summed, so the table starts near row 2 and the site's rows follow into view below it.
    double localHeight = 0;
    for (long row = 0; row + 1 < table.numberOfRowsInSection(0); ++row)
        localHeight += *results->heightForRowAtIndexPath(table, { 0, row });
    table.setContentOffset({ 0, localHeight });
    table.layoutIfNeeded();
    harness.runUntilIdle();
    // The site's results show their thumbnails once downloaded.
    long pictured = -1;
    // Stops at the first row that has both a picture and a cell. A row scrolled out of view has no
    // cell, so the row found is one the table has really built; -1 means none was.
    for (long row = 0; row < table.numberOfRowsInSection(1) && pictured < 0; ++row) {
        auto item = results->sectionFrontItemAtIndexPath({ 1, row });
        if (item && item->image() && table.cellForRowAtIndexPath({ 1, row }))
            pictured = row;
    }
    ASSERT_GE(pictured, 0) << "a visible site result with a picture";
    auto picture = results->sectionFrontItemAtIndexPath({ 1, pictured })->image();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return picture->isDownloaded(); }, 30, 30));
    // Puts the row above the pictured one at the top, so the picture is not at the very edge. For
    // row 3 that is row 2, and for row 0 the maximum keeps the index at 0.
    table.scrollToRowAtIndexPath({ 1, std::max(0L, pictured - 1) }, ui::TableViewScrollPosition::Top, false);
    harness.runUntilIdle();
    table.layoutIfNeeded();
    // The cell is fetched again after the scroll and layout, as the table may have reused the
    // earlier one.
    auto pictureRow = std::dynamic_pointer_cast<HVQTableViewCell>(table.cellForRowAtIndexPath({ 1, pictured }));
    ASSERT_TRUE(pictureRow);
    EXPECT_TRUE(pictureRow->hasThumbnail());
    EXPECT_TRUE(pictureRow->primaryImageView()->image() || pictureRow->primaryImageView()->animatedImage());
    ASSERT_TRUE(harness.writePNG("search-popover-local-and-site").ok());

    // A pick goes to the delegate with the local results first, then the web ones.
    table.setContentOffset({ 0, 40 });
    // The table was moved to offset 40 just before, because the pick is the moment at which the
    // position is stored.
    results->didSelectRowAtIndexPath(table, { 0, 0 });
    ASSERT_EQ(picks->picked.size(), 1u);
    EXPECT_EQ(picks->picked[0].first, first->article());
    // The delegate receives a merged section, so paging can run on from the device's articles into
    // the site's. The two kinds are told apart by rank: local ranks are 100 less the score, while
    // web ranks count up from 10000.
    auto const& paged = picks->picked[0].second->articleSet();
    ASSERT_EQ(paged.size(),
        helper->localSearchSection()->articleSet().size() + helper->webSearchSection()->articleSet().size());
    EXPECT_LT(*paged.front()->searchRank(), HVQSearchManager::firstWebSearchRank);
    EXPECT_GE(*paged.back()->searchRank(), HVQSearchManager::firstWebSearchRank);
    EXPECT_EQ(search->searchResultsScrollPosition(), 40);
    // Called directly to show that a layout pass puts the stored position back instead of
    // returning the list to the top.
    search->viewWillLayoutSubviews();
    EXPECT_EQ(table.contentOffset().y, 40);
}

TEST_F(SearchScreenTest, InformationRowsForNothingFoundFailuresAndWebSearchOff)
{
    ui::testing::HarnessOptions options;
    options.freshContainer = false;
    ui::testing::Harness harness(options);
    auto search = core::make<HVQiPadSearchContainerViewController>();
    search->view()->setFrame({ 262, 69, 500, 630 });
    harness.window().addSubview(search->view());
    harness.runUntilIdle();
    auto results = search->searchResultsController();
    auto helper = results->searchHelper();

    // One letter: nothing local, nothing on the web.
    search->search("q");
    // Idle is reached once both searches have come back empty, so both groups can be checked
    // together.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return helper->searchStatus() == HVQSearchStatusIdle; }, 30, 30));
    ASSERT_EQ(helper->sectionFrontGroups().size(), 2u);
    EXPECT_EQ(
        infoTypes(*helper->sectionFrontGroups()[0]), std::vector<std::int64_t> { HVQSearchInfoTypeNothingOnDevice });
    EXPECT_EQ(infoTypes(*helper->sectionFrontGroups()[1]), std::vector<std::int64_t> { HVQSearchInfoTypeNothingOnWeb });
    EXPECT_EQ(results->heightForRowAtIndexPath(results->tableView(), { 0, 0 }), 70);

    // The site search fails: the no-connection row, 99 high.
    backend->setFault(demo::Fault::ServerError, "sitesearch", 1);
    // The fault set above applies to one matching request, so the searches after this one are
    // answered normally. The nonsense word keeps local matches out.
    search->search("zzzqqq harbour");
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return helper->searchStatus() == HVQSearchStatusWebSearchFailed; }, 30, 30));
    EXPECT_EQ(infoTypes(*helper->sectionFrontGroups()[1]), std::vector<std::int64_t> { HVQSearchInfoTypeNoConnection });
    results->tableView().reloadData();
    results->tableView().layoutIfNeeded();
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("search-popover-failed").ok());

    // Web search off: one group, and no nothing-found row while local search runs.
    core::UserDefaults::standard().set(HVQDefaultsSearchProviderKey, core::Value(2));
    // Provider 2 is neither of the two site-search formats, 0 and 1, and the helper then builds no
    // web group.
    search->search("zzzqqq");
    EXPECT_EQ(helper->searchStatus(), HVQSearchStatusLocalSearch);
    // Two groups are left from the search before, so the wait is for the count to fall to one.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return helper->sectionFrontGroups().size() == 1; }, 30, 30));
    // Section 1 no longer has a group behind it, yet asking about it must still be answered: no
    // rows, and a header height of 41.
    EXPECT_EQ(results->tableView().numberOfRowsInSection(1), 0);
    EXPECT_EQ(results->heightForHeaderInSection(results->tableView(), 1), 41);
}

TEST(SearchHelperTypingPause, ConfiguredBetweenZeroAndFiveElseOneAndAHalf)
{
    ui::testing::Harness harness;
    struct Case {
        std::optional<double> configured;
        // Both limits are exclusive: 0 and 5 fall back to 1.5 just as -1 does, while 2.5 is taken
        // as it stands.
        double pause;
    } const cases[] { { std::nullopt, 1.5 }, { 0.0, 1.5 }, { 5.0, 1.5 }, { 2.5, 2.5 }, { -1.0, 1.5 } };
    // The unset case removes the key instead of skipping the write, so no earlier value can leak
    // into it.
    for (auto const& c : cases) {
        if (c.configured)
            core::UserDefaults::standard().set(
                HVQDefaultsFeedToggleSearchPostTypingDelayKey, core::Value(*c.configured));
        else
            core::UserDefaults::standard().remove(HVQDefaultsFeedToggleSearchPostTypingDelayKey);
        // Built after the setting is in place, so the check holds whether the helper reads it on
        // construction or later.
        auto helper = core::make<HVQSearchHelper>(
            std::weak_ptr<HVQSearchHelperDelegate> {}, std::weak_ptr<HVQSearchManager> {}, nullptr);
        // The -99 appears only in the failure message, where it marks the case with no configured
        // value.
        EXPECT_EQ(helper->delayBeforeWebSearchStart(), c.pause) << c.configured.value_or(-99);
    }
}
