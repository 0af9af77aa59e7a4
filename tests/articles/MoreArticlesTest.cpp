/*
 * Tests the iPad article page and the modules of suggested articles under its text, along with
 * links, text search, quote sharing, breaking news refresh, inline video and handoff. Fixtures
 * build on one another: the first makes a harness for an orientation and loads the demo articles,
 * the next shows whole pages and fills the data manager, and the last also clears the link hooks.
 * Tests call start() before anything else, because modules and pages need its harness and
 * articles. Recording delegates keep what the code under test reports, and several tests also
 * write a picture of the screen.
 */
#include "ArticleTestSupport.h"
#include "DemoArticles.h"
#include "fronts/StandInArticlePager.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "articles/HVQArticleLinks.h"
#include "articles/HVQArticleTextViewAdditions.h"
#include "articles/HVQiPadArticleTextSearch.h"
#include "articles/HVQiPadArticleViewController.h"
#include "articles/HVQiPadMoreArticlesViewController.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "extensions/HVQHandoff.h"
#include "foundation/DeviceAdditions.h"
#include "fronts/HVQArticlePagerPresentation.h"
#include "model/HVQNewsVideo.h"
#include "video/HVQNewsVideoMediaView.h"
#include "video/HVQVideoViewController.h"

#include "demo/Backend.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "platform/system/UserActivity.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <fmt/format.h>

#include <map>
#include <set>

namespace {

using Modules = std::map<std::string, std::shared_ptr<HVQiPadArticleSupplementalModule>, std::less<>>;

// Takes articles in the section's own order, passing over null and interactive ones. The result
// can be shorter than `count`, so callers that need a certain number check the size or index with
// at().
std::vector<std::shared_ptr<HVQArticle>> articlesOf(HVQSection const& section, std::size_t count)
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    for (auto const& article : section.articleSet()) {
        if (result.size() == count)
            break;
        if (article && !article->isInteractive())
            result.push_back(article);
    }
    return result;
}

struct Element {
    std::string kind; // "cell" or the supplementary kind
    long item;
    gfx::Rect frame;
};

// Flattens the layout's answer into plain values. Cells get the kind "cell", while headers and
// rules keep their own kind, so a test can sort a single list by kind.
std::vector<Element> elementsOf(ui::CollectionViewLayout& layout, gfx::Rect rect)
{
    std::vector<Element> result;
    for (auto const& a : layout.layoutAttributesForElementsInRect(rect))
        result.push_back({ a->category == ui::CollectionElementCategory::Cell ? "cell" : a->representedElementKind,
            a->indexPath.item, a->frame });
    return result;
}

// Stands in for the pager that holds the page. It only remembers which articles the page asked to
// open, in order, and ignores scrolling.
class RecordingPager : public HVQiPadArticleViewControllerDelegate {
public:
    void articleViewDidScroll(ui::ScrollView&) override { }
    void articleViewDidScrollToTop(ui::ScrollView&) override { }
    void articleViewDidSelectArticle(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, std::shared_ptr<void> const& referringData) override
    {
        // The referring data arrives as shared_ptr<void>, which carries no type to check. The
        // static cast is right only while the page passes HVQAnalyticsReferringData here.
        selected.push_back({ article, section, std::static_pointer_cast<HVQAnalyticsReferringData>(referringData) });
    }
    bool articleViewShouldShowSwipeReminderView() override { return false; }
    struct Selection {
        std::shared_ptr<HVQArticle> article;
        std::shared_ptr<HVQSection> section;
        std::shared_ptr<HVQAnalyticsReferringData> referringData;
    };
    std::vector<Selection> selected;
};

// Receives taps straight from a module, with no page in between, and keeps each article with the
// section it was reported under.
class RecordingModuleDelegate : public HVQiPadMoreArticlesDelegate {
public:
    void didSelectSuggestedArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section) override
    {
        selected.emplace_back(article, section);
    }
    std::vector<std::pair<std::shared_ptr<HVQArticle>, std::shared_ptr<HVQSection>>> selected;
};

}

// Fixture for modules placed directly in the harness window. A test picks its orientation through
// start(), and a test that loops over cases pairs each start() with its own TearDown().
class MoreArticlesTest : public ArticleTextTest {
protected:
    // The orientation is an option of the harness, so it has to be known when the harness is
    // built. The demo is loaded last, so it is parsed in the environment the steps before it have
    // set up.
    void start(ui::InterfaceOrientation orientation)
    {
        harness = std::make_unique<ui::testing::Harness>(ui::testing::HarnessOptions { .orientation = orientation });
        ArticleTextTest::SetUp();
        demo = DemoArticles::load();
    }
    // The harness goes before the base fixture is torn down. Tests that loop call this by hand and
    // the framework calls it once more at the end, so it has to bear a repeated run; resetting an
    // empty harness pointer does nothing.
    void TearDown() override
    {
        harness.reset();
        ArticleTextTest::TearDown();
    }
    // Matches the unique feed name, not the title, and returns null when the demo has no such
    // section.
    std::shared_ptr<HVQSection> sectionNamed(std::string_view name) const
    {
        for (auto const& section : demo.sections)
            if (section->uniqueFeedName() == name)
                return section;
        return nullptr;
    }
    // A module of that many articles in a view of that width, laid out.
    std::shared_ptr<HVQiPadMoreArticlesViewController> grid(unsigned style, std::size_t count, double width)
    {
        auto articles = articlesOf(*demo.longestSection, count);
        // An ASSERT macro returns from its function without a value and so cannot be used here. A
        // short list is reported as a failure and the module is still built.
        EXPECT_EQ(articles.size(), count);
        // The module gets only a weak pointer to its delegate. The fixture's moduleDelegate member
        // keeps the object alive for the length of the test.
        auto module = core::make<HVQiPadMoreArticlesViewController>(
            articles, demo.longestSection, style, std::weak_ptr<HVQiPadMoreArticlesDelegate>(moduleDelegate));
        module->setHeaderTitle("More in Test");
        auto view = module->collectionView();
        // The module itself says how tall it must be for this width, so the view has its final
        // size before it enters the window.
        view->setFrame({ { 0, 0 }, { width, module->moduleHeightForWidth(width) } });
        harness->window().addSubview(view);
        module->reloadModule();
        harness->runUntilIdle();
        // Prepared explicitly after the reload, so tests can read stored attributes and frames
        // from the layout as soon as this returns.
        view->collectionViewLayout().prepareLayout();
        return module;
    }

    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
    std::shared_ptr<RecordingModuleDelegate> moduleDelegate = std::make_shared<RecordingModuleDelegate>();
};

// Portrait gives two columns and landscape three. In these cases style 0 keeps to one row and
// style 1 goes up to two, and articles that do not fit are left out: six articles in portrait with
// style 1 fill 2 x 2 = 4 items, while three in landscape need only one row.
TEST_F(MoreArticlesTest, GridRowsColumnsAndItemsFollowStyleCountAndOrientation)
{
    struct Case {
        ui::InterfaceOrientation orientation;
        unsigned style;
        std::size_t articles;
        unsigned rows;
        long items;
    } const cases[] = {
        { ui::InterfaceOrientation::Portrait, 0, 3, 1, 2 },
        { ui::InterfaceOrientation::LandscapeLeft, 0, 3, 1, 3 },
        { ui::InterfaceOrientation::LandscapeRight, 1, 6, 2, 6 },
        { ui::InterfaceOrientation::LandscapeLeft, 1, 3, 1, 3 },
        { ui::InterfaceOrientation::Portrait, 1, 6, 2, 4 },
        { ui::InterfaceOrientation::Portrait, 1, 1, 1, 1 },
    };
    for (auto const& c : cases) {
        start(c.orientation);
        auto module = grid(c.style, c.articles, 672);
        SCOPED_TRACE(fmt::format("style {} articles {} orientation {}", c.style, c.articles, int(c.orientation)));
        EXPECT_EQ(module->rowCount(), c.rows);
        EXPECT_EQ(module->layout()->rowCount(), c.rows);
        EXPECT_EQ(module->collectionView()->numberOfItemsInSection(0), c.items);
        EXPECT_DOUBLE_EQ(module->headerHeight(), 44.0);
        // The next round builds a new harness, so this one is taken down first.
        TearDown();
    }
}

TEST_F(MoreArticlesTest, OneRowHoldsEachItemOnceSideBySide)
{
    struct Case {
        ui::InterfaceOrientation orientation;
        double width;
        double column;
        long items;
    } const cases[] = {
        { ui::InterfaceOrientation::Portrait, 672, 327, 2 }, // floor((672 - 17) / 2)
        { ui::InterfaceOrientation::LandscapeLeft, 928, 298, 3 }, // floor((928 - 34) / 3)
    };
    for (auto const& c : cases) {
        start(c.orientation);
        auto module = grid(0, 3, c.width);
        auto& layout = *module->layout();
        EXPECT_FALSE(layout.layoutAttributes()); // the stored two-row placement only
        double const rowHeight = layout.maximumHeightForArticle();
        EXPECT_GT(rowHeight, 40);
        auto const elements = elementsOf(layout, module->collectionView()->bounds());
        // Counts how often each item is returned. The total alone would not show a repeat: item 0
        // twice with item 1 missing also makes two cells.
        std::map<long, int> seen;
        std::vector<Element> cells;
        std::vector<Element> rules;
        for (auto const& e : elements) {
            if (e.kind == "cell") {
                ++seen[e.item];
                cells.push_back(e);
            } else if (e.kind == HVQMoreArticlesRuleKind) {
                rules.push_back(e);
            } else {
                EXPECT_EQ(e.kind, HVQCollectionElementKindMoreInHeaderView);
                EXPECT_EQ(e.frame, (gfx::Rect { { 0, 10 }, { c.width, 44 } }));
            }
        }
        // Fatal on a mismatch, because the loops below index cells by position. They also rely on
        // the layout returning cells in item order.
        ASSERT_EQ(static_cast<long>(cells.size()), c.items);
        for (auto const& [item, count] : seen)
            EXPECT_EQ(count, 1) << "item " << item;
        for (long i = 0; i < c.items; ++i) {
            auto const& f = cells[static_cast<std::size_t>(i)].frame;
            // Columns are 17 points apart, so in portrait the second cell starts at 327 + 17 =
            // 344. The last cell is expected to be 0.001 narrower than the others, here 326.999.
            double const width = i + 1 == c.items ? c.column - 0.001 : c.column;
            EXPECT_NEAR(f.origin.x, i * (c.column + 17), 1e-9) << i;
            EXPECT_DOUBLE_EQ(f.origin.y, 44) << i;
            EXPECT_NEAR(f.size.width, width, 1e-9) << i;
            EXPECT_DOUBLE_EQ(f.size.height, rowHeight) << i;
        }
        // A rule at the right edge of every cell but the last.
        ASSERT_EQ(static_cast<long>(rules.size()), c.items - 1);
        // A rule starts 15 points below the top of its cell and is 15 shorter, so both end at the
        // same height: 59 + (rowHeight - 15) = 44 + rowHeight.
        for (std::size_t i = 0; i < rules.size(); ++i)
            EXPECT_EQ(rules[i].frame, (gfx::Rect { { cells[i].frame.maxX(), 44 + 15 }, { 1, rowHeight - 15 } }));
        TearDown();
    }
}

TEST_F(MoreArticlesTest, TwoRowsOfThreeInLandscapeWithRulesUnderEachRow)
{
    start(ui::InterfaceOrientation::LandscapeLeft);
    auto module = grid(1, 6, 928);
    auto& layout = *module->layout();
    // Two rows use a placement worked out in advance, unlike the single row, and it must hold one
    // entry for each of the six articles.
    ASSERT_TRUE(layout.layoutAttributes());
    EXPECT_EQ(layout.layoutAttributes()->size(), 6u);
    double const h = layout.maximumHeightForArticle();
    double const column = 298;
    // The rectangle is tall enough for both rows as long as the lowest rule, at 2h + 90, lies
    // above 2000.
    auto const elements = elementsOf(layout, { { 0, 0 }, { 928, 2000 } });
    std::map<long, gfx::Rect> cells;
    std::vector<gfx::Rect> vertical;
    std::vector<gfx::Rect> horizontal;
    // Both sorts of rule share one kind, so they are told apart by width: a vertical rule is
    // exactly 1 point wide.
    for (auto const& e : elements) {
        if (e.kind == "cell") {
            EXPECT_FALSE(cells.count(e.item)) << "item " << e.item << " placed twice";
            cells[e.item] = e.frame;
        } else if (e.kind == HVQMoreArticlesRuleKind) {
            (e.frame.size.width == 1.0 ? vertical : horizontal).push_back(e.frame);
        }
    }
    ASSERT_EQ(cells.size(), 6u);
    for (long i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(cells[i].origin.x, (i % 3) * (column + 17)) << i;
        // The first row ends at 44 + h. A rule follows 15 points lower, at h + 59, and the second
        // row starts 16 points after that, at h + 75.
        EXPECT_DOUBLE_EQ(cells[i].origin.y, i < 3 ? 44 : h + 75) << i;
        EXPECT_DOUBLE_EQ(cells[i].size.height, h) << i;
    }
    // Two per row, since the last column has none. The fourth stands at the right edge of item 4:
    // 315 + 298 = 613, which is 2 * column + 17, and starts 15 below the second row's top, at h +
    // 90.
    ASSERT_EQ(vertical.size(), 4u);
    EXPECT_EQ(vertical[0], (gfx::Rect { { column, 59 }, { 1, h - 15 } }));
    EXPECT_EQ(vertical[3], (gfx::Rect { { 2 * column + 17, h + 90 }, { 1, h - 15 } }));
    ASSERT_EQ(horizontal.size(), 2u);
    // Horizontal rules span the full width, 15 points below their row. For the second row that is
    // (h + 75) + h + 15 = 2h + 90.
    EXPECT_EQ(horizontal[0], (gfx::Rect { { 0, 44 + h + 15 }, { 928, pixelHeight() } }));
    EXPECT_EQ(horizontal[1], (gfx::Rect { { 0, h + 75 + h + 15 }, { 928, pixelHeight() } }));
    // An invalidation drops the stored placement.
    layout.invalidateLayout();
    EXPECT_FALSE(layout.layoutAttributes());
    // The whole grid is as tall as its rows.
    EXPECT_DOUBLE_EQ(module->maximumHeightForArticlesForWidth(928), 2 * h);
}

TEST_F(MoreArticlesTest, ATappedCellNamesItsArticleAndTheModulesSection)
{
    start(ui::InterfaceOrientation::Portrait);
    auto module = grid(0, 3, 672);
    // The index path is section 0, item 1, which is why the report is compared with articles()[1]
    // below.
    auto cell = std::dynamic_pointer_cast<HVQiPadMoreArticlesThumbnailCell>(
        module->collectionView()->cellForItemAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->insets(), HVQiPadMoreArticlesThumbnailCell::cellInsets);
    // Calls the tap handler directly instead of sending a touch. The module tells its delegate
    // before returning, so the result can be checked without running the loop.
    module->tappableViewWasTapped(*cell);
    ASSERT_EQ(moduleDelegate->selected.size(), 1u);
    EXPECT_EQ(moduleDelegate->selected[0].first, module->articles()[1]);
    EXPECT_EQ(moduleDelegate->selected[0].second, demo.longestSection);
    // Only cells of the module count.
    auto other = core::make<HVQiPadSectionFrontCell>();
    module->tappableViewWasTapped(*other);
    EXPECT_EQ(moduleDelegate->selected.size(), 1u);
}

// Fixture for whole article pages. Tests that expect modules call loadSectionsIntoDataManager()
// between start() and show(), because a page takes its suggestions from the data manager.
class MoreArticlesPageTest : public MoreArticlesTest {
protected:
    void TearDown() override
    {
        // An empty synchronous block waits its turn behind the reads already queued, so none of
        // them is still running while the fixture comes down.
        HVQQueueManager::feedsReadQueue()->sync([] {});
        MoreArticlesTest::TearDown();
        // Comes last, after the harness and the pages in its window are gone.
        HVQDataManager::resetForTesting();
    }
    // Pictures are stored before the page is made, so it finds them as already downloaded. The
    // page becomes the window's root, replacing the one shown before, and the loop runs until idle
    // so that text and modules are in place when a test looks.
    std::shared_ptr<HVQiPadArticleViewController> show(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
    {
        demo.storeImagesOf(*article);
        auto page = core::make<HVQiPadArticleViewController>(
            article, section, HVQAnalyticsReferringData::referringDataWithReferringSource("Article"));
        page->setDelegate(pager);
        harness->window().setRootViewController(page);
        harness->runUntilIdle();
        return page;
    }
    // The store as the launch leaves it (nothing on disk), then the demo's
    // sections; articles are read as the recently viewed section would record.
    void loadSectionsIntoDataManager(bool withMostEmailed)
    {
        // Read state is kept by URL, so copies of an article share it. The hooks capture the
        // fixture and must not be called after it is destroyed.
        HVQModelHooks::install([this](HVQModelHooks& hooks) {
            hooks.articleIsRead = [this](HVQArticle const& article) { return read.contains(article.url()); };
            hooks.setArticleRead = [this](HVQArticle const& article, bool value) {
                if (value)
                    read.insert(article.url());
                else
                    read.erase(article.url());
            };
        });
        auto manager = HVQDataManager::sharedDataManager();
        manager->loadLocalFiles();
        // Waits for the local read to finish, so that it cannot run after the demo's sections are
        // added and disturb them.
        HVQQueueManager::feedsReadQueue()->sync([] {});
        // Leaving out the most emailed section takes away the source of the second module.
        for (auto const& section : demo.sections)
            if (withMostEmailed || !section->isMostEmailed())
                manager->addSectionToInternalSections(section);
    }
    // The longest article under an active alert, and a later version of it.
    std::pair<std::shared_ptr<HVQArticle>, std::shared_ptr<HVQArticle>> breakingNewsArticles()
    {
        // Both are copies, so the demo's own article gets no alert flag. They share a URL, which
        // the alert is registered under, but are separate objects, so comparing pointers tells
        // which one a page shows.
        auto stale = std::make_shared<HVQArticle>(*demo.longest);
        stale->setHasActiveBreakingNewsAlert(true);
        auto latest = std::make_shared<HVQArticle>(*demo.longest);
        latest->setHeadline("Quake Hits the Coast; Ports Close");
        latest->setHasActiveBreakingNewsAlert(true);
        HVQBreakingNewsAlertManager::sharedManager().addActiveAlert(
            std::make_shared<HVQBreakingNewsAlert>("Quake hits the coast", stale->url()));
        return { stale, latest };
    }
    std::shared_ptr<RecordingPager> pager = std::make_shared<RecordingPager>();
    // The URLs marked as read, filled and emptied through the hooks above.
    std::set<std::string> read;
};

TEST_F(MoreArticlesPageTest, ModulesChosenBySectionAndArticle)
{
    start(ui::InterfaceOrientation::Portrait);
    loadSectionsIntoDataManager(true);
    auto mostEmailed = sectionNamed(HVQMostEmailedFeedName);
    ASSERT_TRUE(mostEmailed);

    // A news article: More in its section, then Most Emailed.
    auto page = show(demo.longest, demo.longestSection);
    ASSERT_EQ(page->supplementalViews().size(), 2u);
    auto moreIn = std::dynamic_pointer_cast<HVQiPadMoreArticlesViewController>(
        page->supplementalViews().at(std::string(HVQiPadArticleSupplementalMoreInViewController)));
    ASSERT_TRUE(moreIn);
    EXPECT_EQ(moreIn->headerTitle(), "More in " + demo.longestSection->titleForCurrentEdition());
    EXPECT_EQ(moreIn->articles().size(), 3u);
    // The article being read must not be suggested under itself.
    for (auto const& article : moreIn->articles())
        EXPECT_NE(article, demo.longest);
    auto emailed = std::dynamic_pointer_cast<HVQiPadMoreArticlesViewController>(
        page->supplementalViews().at(std::string(HVQiPadArticleSupplementalMostEmailedViewController)));
    ASSERT_TRUE(emailed);
    EXPECT_EQ(emailed->headerTitle(), "Most Emailed");
    EXPECT_EQ(emailed->section(), mostEmailed);
    // Placed below the text, 48 points in from each side.
    auto view = moreIn->moduleView();
    EXPECT_FALSE(view->isHidden());
    EXPECT_DOUBLE_EQ(view->frame().origin.x, 48);
    EXPECT_DOUBLE_EQ(view->frame().size.width, page->view()->frame().size.width - 96);
    EXPECT_DOUBLE_EQ(view->frame().size.height, moreIn->moduleHeightForWidth(view->frame().size.width));
    EXPECT_EQ(view->superview(), page->articleTextView().get());

    // Read in the most-emailed section: only More in, named after it.
    auto inMostEmailed = show(articlesOf(*mostEmailed, 1).at(0), mostEmailed);
    ASSERT_EQ(inMostEmailed->supplementalViews().size(), 1u);
    auto only = std::dynamic_pointer_cast<HVQiPadMoreArticlesViewController>(
        inMostEmailed->supplementalViews().begin()->second);
    EXPECT_EQ(inMostEmailed->supplementalViews().begin()->first, HVQiPadArticleSupplementalMoreInViewController);
    EXPECT_EQ(only->headerTitle(), "More in " + mostEmailed->titleForCurrentEdition());

    // Opened from search results: none.
    auto search = std::make_shared<HVQSection>();
    // The section is given articles, so having nothing to suggest cannot be the reason the modules
    // are missing; the search flag is.
    search->setIsSearchSection(true);
    search->addArticlesInSet(articlesOf(*demo.longestSection, 5));
    EXPECT_TRUE(show(demo.longest, search)->supplementalViews().empty());
}

TEST_F(MoreArticlesPageTest, ExhaustedSectionsLeaveNoModules)
{
    start(ui::InterfaceOrientation::Portrait);
    loadSectionsIntoDataManager(false);
    // Done after the data manager is filled, because that step installs the hooks that record
    // reading. With every article of the section read and no most emailed section in the store,
    // neither module has a source.
    for (auto const& article : demo.longestSection->articleSet())
        article->setRead(true);
    auto page = show(demo.longest, demo.longestSection);
    EXPECT_TRUE(page->supplementalViews().empty());
}

TEST_F(MoreArticlesPageTest, ATappedSuggestionReachesThePagerOneTurnLaterAsMoreIn)
{
    start(ui::InterfaceOrientation::Portrait);
    loadSectionsIntoDataManager(true);
    auto page = show(demo.longest, demo.longestSection);
    auto emailed = std::dynamic_pointer_cast<HVQiPadMoreArticlesViewController>(
        page->supplementalViews().at(std::string(HVQiPadArticleSupplementalMostEmailedViewController)));
    ASSERT_TRUE(emailed);
    auto cell = std::dynamic_pointer_cast<HVQiPadMoreArticlesThumbnailCell>(
        emailed->collectionView()->cellForItemAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    emailed->tappableViewWasTapped(*cell);
    EXPECT_TRUE(pager->selected.empty()); // deferred
    // The page passes the choice on in a later turn of the loop, so the loop is run until the
    // pager has heard of it.
    harness->runUntil([&] { return !pager->selected.empty(); });
    ASSERT_EQ(pager->selected.size(), 1u);
    EXPECT_EQ(pager->selected[0].article, emailed->articles()[0]);
    EXPECT_EQ(pager->selected[0].section, emailed->section());
    ASSERT_TRUE(pager->selected[0].referringData);
    // The page was opened with "Article" as its source; the article picked from a module must
    // carry this one instead.
    EXPECT_EQ(pager->selected[0].referringData->referringSource(), "More in");
}

TEST_F(MoreArticlesPageTest, EndOfArticleWithItsModulesIsDrawn)
{
    start(ui::InterfaceOrientation::Portrait);
    // Without pagination the article is one long scrolling text, so its end and the modules can be
    // reached through the content offset.
    HVQDefaults::setIsPaginated(false);
    loadSectionsIntoDataManager(true);
    auto page = show(demo.longest, demo.longestSection);
    auto textView = page->articleTextView();
    ASSERT_TRUE(textView);
    auto moreIn = page->supplementalViews().at(std::string(HVQiPadArticleSupplementalMoreInViewController));
    auto const frame = moreIn->moduleView()->frame();
    EXPECT_GE(frame.minY(), textView->trustworthyContentSize().height);
    // The scrollable height is the content plus the bottom inset. With 1000 of content and an
    // inset of 300, a module may end at 1300.5 at most, the half point allowing for rounding.
    double const bottom = textView->contentSize().height + textView->contentInset().bottom;
    EXPECT_GE(bottom + 0.5, frame.maxY());
    // Scrolls to the very end; the lower bound of zero covers content shorter than the view.
    textView->setContentOffset({ 0, std::max(0.0, bottom - textView->bounds().size.height) });
    harness->runUntilIdle();
    EXPECT_TRUE(harness->writePNG("more-articles-end-of-article").ok());
}

// Adds only the clean-up that tests replacing the link hooks need.
class ArticleLinksTest : public MoreArticlesPageTest {
protected:
    void TearDown() override
    {
        // The installed hook refers to local variables of the test, which are gone by now, so it
        // is removed before the page and the rest of the fixture are taken down.
        HVQArticleLinkHooks::resetForTesting();
        MoreArticlesPageTest::TearDown();
    }
};

TEST_F(ArticleLinksTest, LinksGoThroughTheDeepLinkRoutineWithAPagerForTheArticle)
{
    start(ui::InterfaceOrientation::Portrait);
    struct Call {
        std::string url;
        bool modal;
        std::shared_ptr<HVQSection> section;
        std::shared_ptr<ui::ViewController> pager;
    };
    std::vector<Call> calls;
    // Any article other than the first will do; at() throws if the section cannot supply two.
    auto const resolved = articlesOf(*demo.longestSection, 2).at(1);
    // Replaces the routine that opens links with one that records its arguments. It calls the
    // page's pager maker at once, as if the link had been resolved to that article, so the pager
    // can be examined later.
    HVQArticleLinkHooks::install([&](HVQArticleLinkHooks& hooks) {
        hooks.openURL
            = [&](ui::ViewController&, core::URL const& url, bool modal, std::shared_ptr<HVQSection> const& section,
                  HVQArticleLinkHooks::PagerForArticle const& make) {
                  calls.push_back({ url.absoluteString(), modal, section, make(resolved) });
              };
    });
    auto page = show(demo.longest, demo.longestSection);
    auto textView = page->articleTextView();
    ASSERT_TRUE(textView);

    // A link tapped away from any touch is ignored, whatever its scheme.
    struct Case {
        std::string_view url;
    } const ignored[] = { { "https://www.example.com/a.html" }, { "mailto:desk@example.com" } };
    // A four-character range in the middle of the text, well inside its bounds.
    core::Range const middle { textView->textStorage().length() / 2, 4 };
    for (auto const& c : ignored)
        EXPECT_FALSE(page->textViewShouldInteractWithURL(*textView, *core::URL::parse(c.url), middle)) << c.url;
    EXPECT_TRUE(calls.empty());

    // Opens the link directly, without the touch that the text view callback depends on.
    page->openURL(*core::URL::parse("https://www.example.com/2026/12/27/world/story.html"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].url, "https://www.example.com/2026/12/27/world/story.html");
    EXPECT_FALSE(calls[0].modal);
    EXPECT_EQ(calls[0].section, demo.longestSection);
    auto pager = std::dynamic_pointer_cast<fronttest::StandInArticlePager>(calls[0].pager);
    ASSERT_TRUE(pager);
    // The pager holds the resolved article alone, with no target to start at and no referring
    // data.
    ASSERT_EQ(pager->request().assets.size(), 1u);
    EXPECT_EQ(pager->request().assets[0], resolved);
    EXPECT_FALSE(pager->request().targetAsset);
    EXPECT_FALSE(pager->request().referringData);
    EXPECT_EQ(page->screenName(), "Article View");
}

TEST_F(MoreArticlesPageTest, FindAllHighlightsEveryMatchOfTheSelectedWord)
{
    start(ui::InterfaceOrientation::Portrait);
    auto page = show(demo.longest, demo.longestSection);
    auto textView = page->articleTextView();
    ASSERT_TRUE(textView);
    auto const& text = textView->textStorage().string();
    // The first word of five letters or more in the body.
    std::size_t start = 0;
    std::size_t length = 0;
    // Counts a run of the letters a to z and starts over at anything else, capitals included. In
    // "The Quay harbour" the runs "he" and "uay" are too short, and the scan stops five letters
    // into "harbour" with start at 9.
    for (std::size_t i = 0; i < text.size() && length < 5; ++i) {
        bool const letter = (text[i] >= u'a' && text[i] <= u'z');
        if (letter) {
            if (length == 0)
                start = i;
            ++length;
        } else {
            length = 0;
        }
    }
    ASSERT_GE(length, 5u);
    // The scan stopped at the fifth letter; this takes in the rest of the run, so "harbo" becomes
    // "harbour".
    while (start + length < text.size() && text[start + length] >= u'a' && text[start + length] <= u'z')
        ++length;
    std::u16string const word = text.substr(start, length);
    textView->setSelectedRange({ start, length });

    page->findAllSelectedTextWithSender(nullptr);
    auto& search = page->textSearch();
    ASSERT_TRUE(search.textSearchController());
    EXPECT_EQ(search.textSearchAnalyticsEvent(), "Find All Text in Article");
    EXPECT_EQ(page->articleView().inputAccessoryView(), search.textSearchView());
    EXPECT_DOUBLE_EQ(search.textSearchView()->frame().size.height, 64);
    // The bar shows the word, above the page where the keys would be.
    EXPECT_EQ(search.textSearchView()->textSearchBar()->text(), core::fromU16(word));
    EXPECT_TRUE(search.textSearchView()->window());
    auto const& ranges = search.textSearchController()->highlightedRanges();
    ASSERT_FALSE(ranges.empty());
    bool foundSelection = false;
    for (auto const& range : ranges) {
        // Checked before substr, which would cut a range running past the end short without a
        // word.
        ASSERT_LE(range.location + range.length, text.size());
        std::u16string match = text.substr(range.location, range.length);
        // The word is all lower case, so folding A to Z is enough to accept matches that differ
        // only in case.
        for (auto& c : match)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        EXPECT_EQ(match, word);
        // The selection the search started from must be among the matches.
        foundSelection = foundSelection || range.location == start;
    }
    EXPECT_TRUE(foundSelection);
    harness->runUntilIdle();
    EXPECT_TRUE(harness->writePNG("find-in-article").ok());

    // Held in a variable of its own, because once the search ends the test still has to ask this
    // bar whether it has left the window.
    auto const bar = search.textSearchView();
    search.didFinishSearchingForTextWithTextSearchController(*search.textSearchController());
    EXPECT_FALSE(search.textSearchController());
    harness->runUntilIdle();
    EXPECT_FALSE(bar->window()) << "the closed bar leaves the screen";
    EXPECT_FALSE(page->articleView().inputAccessoryView());
    EXPECT_FALSE(search.textSearchViewKeyboardIsDisplayed());
    harness->runUntilIdle();
}

TEST_F(MoreArticlesPageTest, TheMenuSharesOrFindsOnlyASelection)
{
    start(ui::InterfaceOrientation::Portrait);
    auto page = show(demo.longest, demo.longestSection);
    auto textView = page->articleTextView();
    ASSERT_TRUE(textView);
    // A caret at position 10 with nothing selected: no action is offered. With five characters
    // selected sharing and finding are offered, while copying stays refused.
    textView->setSelectedRange({ 10, 0 });
    for (auto action : { "shareQuote:", "findAllSelectedTextWithSender:", "copy:" })
        EXPECT_FALSE(page->canPerformAction(action, nullptr)) << action;
    textView->setSelectedRange({ 10, 5 });
    EXPECT_TRUE(page->canPerformAction("shareQuote:", nullptr));
    EXPECT_TRUE(page->canPerformAction("findAllSelectedTextWithSender:", nullptr));
    EXPECT_FALSE(page->canPerformAction("copy:", nullptr));
}

// The quote is what the reader selected in the text view, which shows more
// than the body: a selection reaching past the body's end still quotes it.
TEST_F(MoreArticlesPageTest, AQuoteIsSharedFromTheSelectedText)
{
    start(ui::InterfaceOrientation::Portrait);
    HVQDefaults::setIsPaginated(false);
    auto page = show(demo.longest, demo.longestSection);
    auto textView = page->articleTextView();
    ASSERT_TRUE(textView);
    auto const& shown = textView->textStorage().string();
    ASSERT_GT(shown.size(), 400u);
    // The text's end lies past the body the view shows.
    core::Range const tail { shown.size() - 30, 30 };
    textView->setSelectedRange(tail);
    page->shareQuote();
    harness->runUntilIdle();
    EXPECT_EQ(demo.longest->selectedQuoteToShare(), core::fromU16(shown.substr(tail.location, tail.length)));
    ASSERT_TRUE(page->presentedViewController());
    // Dismissed so that the sheet examined further down is the one presented for the second quote.
    page->dismissViewController(false);
    harness->runUntilIdle();

    // A passage on screen: the sheet points at the selection's last line.
    auto const start = shown.find(u"The ", 200);
    ASSERT_NE(start, std::u16string::npos);
    core::Range const passage { start, 120 };
    textView->setSelectedRange(passage);
    page->shareQuote();
    harness->runUntilIdle();
    EXPECT_EQ(demo.longest->selectedQuoteToShare(), core::fromU16(shown.substr(passage.location, passage.length)));
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(page->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->excludedActivityTypes(), demo.longest->excludedActivityTypes());
    // The quote for every activity, the address for all but AirDrop.
    auto const mailed = sheet->itemsForActivityType(ui::ActivityTypeMail);
    ASSERT_EQ(mailed.size(), 2u);
    EXPECT_EQ(mailed[0], ui::ActivityValue(demo.longest->selectedQuoteToShare()));
    EXPECT_EQ(mailed[1], ui::ActivityValue(ui::ActivityURL { demo.longest->shareURL() }));
    EXPECT_EQ(sheet->itemsForActivityType(ui::ActivityTypeAirDrop).size(), 1u);
    auto* popover = sheet->popoverPresentationController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->sourceView(), textView.get());
    // Turns the character offsets back into a text range, in order to ask the view for the
    // rectangles of the selected lines. The last of them is the one the popover must point at.
    auto const range = textView->textRange({ passage.location }, { passage.location + passage.length });
    ASSERT_TRUE(range);
    EXPECT_EQ(popover->sourceRect(), textView->selectionRects(*range).back().rect);
    EXPECT_TRUE(harness->writePNG("share-quote-sheet").ok());
}

TEST(ArticleTextViewSelection, TheSelectedTextIsClampedToTheText)
{
    auto textView = core::make<ui::TextView>();
    textView->setText("Harbour lights");
    // Characters 8 to 13 of the 14 are "lights".
    textView->setSelectedRange({ 8, 6 });
    EXPECT_EQ(selectedTextOfTextView(*textView), "lights");
    // The text shrinks under the selection.
    textView->textStorage().deleteCharacters({ 4, 10 });
    EXPECT_EQ(selectedTextOfTextView(*textView), "");
    textView->setText("Harbour lights");
    textView->setSelectedRange({ 0, 0 });
    EXPECT_EQ(selectedTextOfTextView(*textView), "");
}

// A page of an article under an active alert shows the alert's latest
// article each time it appears.
TEST_F(MoreArticlesPageTest, ABreakingNewsPageShowsTheLatestArticle)
{
    start(ui::InterfaceOrientation::Portrait);
    auto [stale, latest] = breakingNewsArticles();
    auto& alerts = HVQBreakingNewsAlertManager::sharedManager();
    int fetches = 0;
    // Answers within the call itself, so the test needs no network, and counts the requests for
    // the offline check below.
    alerts.setLatestArticleFetch([&](auto const&, auto done) {
        ++fetches;
        done(latest, std::nullopt, nullptr);
    });
    auto page = show(stale, demo.longestSection);
    // Compares objects, not contents: both versions share a URL, and only the later one is this
    // object.
    ASSERT_TRUE(harness->runUntil([&] { return page->article() == latest; }));
    EXPECT_EQ(page->articleView().headlineLabel()->attributedText().utf8(), latest->headline());
    harness->runUntilIdle();
    EXPECT_TRUE(harness->writePNG("breaking-news-refreshed").ok());

    // Offline: only the notice, the page keeps its article.
    int const before = fetches;
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    page->updateBreakingNewsIfNeeded();
    harness->runUntilIdle();
    EXPECT_EQ(fetches, before);
    EXPECT_EQ(page->article(), latest);
    // The fetch refers to local variables of this test, so the manager is reset before they go out
    // of scope.
    HVQBreakingNewsAlertManager::resetForTesting();
}

// The refreshed page shows at once, with a picture of the old one on top at
// 40 per cent that fades out over 0.3 seconds and then goes.
TEST_F(MoreArticlesPageTest, ARefreshedBreakingNewsPageFadesTheOldOneOut)
{
    start(ui::InterfaceOrientation::Portrait);
    auto [stale, latest] = breakingNewsArticles();
    auto& alerts = HVQBreakingNewsAlertManager::sharedManager();
    HVQBreakingNewsAlertManager::FetchCompletion answer;
    // Keeps the completion instead of calling it, so the test decides when the answer comes. That
    // leaves time to note the subviews and switch the animator to timed mode first.
    alerts.setLatestArticleFetch([&](auto const&, auto done) { answer = done; });
    auto page = show(stale, demo.longestSection);
    ASSERT_TRUE(harness->runUntil([&] { return bool(answer); }));
    // A copy, taken before the refresh. A reference could change along with the view and hide the
    // extra subview.
    auto const before = page->view()->subviews();

    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    ui::Animator::shared().clearHistory();
    answer(latest, std::nullopt, nullptr);
    ASSERT_TRUE(harness->runUntil([&] { return page->article() == latest; }));
    auto const& after = page->view()->subviews();
    ASSERT_EQ(after.size(), before.size() + 1);
    auto picture = after.back();
    EXPECT_EQ(page->articleView().headlineLabel()->attributedText().utf8(), latest->headline());
    // The view's own alpha already has its final value, 0, while the alpha on screen is still at
    // the start of the animation, 0.4.
    EXPECT_DOUBLE_EQ(picture->alpha(), 0);
    EXPECT_NEAR(picture->presentationAlpha(), 0.4, 1e-9);
    std::optional<ui::AnimationRecord> fade;
    // Searches the animations recorded since the history was cleared for the one that changes the
    // picture, since others may have run too.
    for (auto const& record : ui::Animator::shared().history())
        for (auto const& change : record.changes)
            if (change.view.lock() == picture)
                fade = record;
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->duration, 0.3);
    ASSERT_EQ(fade->changes.size(), 1u);
    EXPECT_EQ(fade->changes[0].property, "alpha");

    // Half of the 0.3 seconds. Easing in and out is symmetric, so half the change is done: 0.4 *
    // 0.5 = 0.2.
    harness->advance(0.15);
    EXPECT_NEAR(picture->presentationAlpha(), 0.2, 1e-5); // half way, eased in and out
    EXPECT_TRUE(harness->writePNG("breaking-news-cross-fade-half-way").ok());
    // Brings the total to 0.35 seconds, past the end of the fade, after which the picture must
    // have been removed.
    harness->advance(0.2);
    harness->runUntilIdle();
    EXPECT_FALSE(picture->superview());
    EXPECT_EQ(page->view()->subviews().size(), before.size());
    HVQBreakingNewsAlertManager::resetForTesting();
}

// The page's inline players: one per video object while both live, the
// playing one for any copy of its video, the others giving way when one
// plays, and none once the page is gone.
TEST_F(MoreArticlesPageTest, InlinePlayersAreKeptPerVideoWhileThePageShows)
{
    start(ui::InterfaceOrientation::Portrait);
    // The videos play for real, from the demo's video service.
    demo::Backend::Options demoOptions;
    demoOptions.requestLogger = [](demo::RequestRecord const&) {};
    demo::Backend backend(demoOptions);
    ASSERT_TRUE(backend.start());
    // The feed address is pointed at the local backend before the page is made, so its videos are
    // requested from there.
    HVQRouter::setCustomFeedURLWithType(408);
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend.baseURL()));
    std::vector<std::int64_t> demoVideos;
    for (auto const& [id, asset] : backend.content()->assets) {
        if (asset["data_type"].stringView() == "video")
            demoVideos.push_back(id);
    }
    // The helper below reaches the first three entries.
    ASSERT_GE(demoVideos.size(), 3u);
    auto page = show(demo.longest, demo.longestSection);
    // Maps 41, 42 and 43 to the first three demo videos. Each call makes a new object, so calling
    // it twice with the same number gives two copies of one video.
    auto video = [&](std::int64_t id, unsigned size) {
        auto made = std::make_shared<HVQNewsVideo>();
        made->setAssetID(demoVideos[std::size_t(id - 41)]);
        made->setDisplaySize(size);
        return made;
    };
    auto first = video(41, 1);
    auto second = video(42, 3);
    auto firstView = std::dynamic_pointer_cast<HVQNewsVideoMediaView>(page->mediaViewForMultimedia(first));
    auto secondView = std::dynamic_pointer_cast<HVQNewsVideoMediaView>(page->mediaViewForMultimedia(second));
    ASSERT_TRUE(firstView && secondView);
    // The article's own inline videos have theirs too.
    auto players = page->inlineVideoViewControllers();
    // Finds a player by the video object itself, not by its asset ID, so a copy of the video would
    // not match.
    auto playerOf = [&](std::shared_ptr<HVQNewsVideo> const& of) {
        std::shared_ptr<HVQVideoViewController> found;
        for (auto const& player : players)
            if (player->currentVideoAsset() == of)
                found = player;
        return found;
    };
    auto a = playerOf(first);
    auto b = playerOf(second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(firstView->videoPlayerView().get(), a->view().get());
    EXPECT_EQ(a->parentViewController(), page.get());
    // Display size 1 gives the regular origin and size 3 the full-bleed one.
    EXPECT_EQ(a->origin(), HVQVideoOriginRegular);
    EXPECT_EQ(b->origin(), HVQVideoOriginFullBleed);
    EXPECT_EQ(a->videoSource(), demo.longestSection->uniqueFeedName());
    EXPECT_TRUE(a->displayEndSlateWhenOtherVideoPlayerStartsPlaying());
    // Asking again with the same object, while its player lives, returns that player.
    EXPECT_EQ(page->videoViewControllerForVideo(first, 1), a);
    EXPECT_FALSE(page->currentlyActiveVideoViewController());

    a->play();
    ASSERT_TRUE(harness->runUntil([&] { return page->currentlyActiveVideoViewController() == a; }));
    // Another copy of the playing video gets the playing player.
    EXPECT_EQ(page->videoViewControllerForVideo(video(41, 1), 3), a);
    b->play();
    ASSERT_TRUE(harness->runUntil([&] { return page->currentlyActiveVideoViewController() == b; }));
    EXPECT_FALSE(a->isPlaying());
    // Players of other screens are none of the page's business.
    auto elsewhere = HVQVideoViewController::videoViewControllerForVideo(video(43, 1), 0);
    elsewhere->play();
    harness->runUntil([&] { return elsewhere->isPlaying(); });
    EXPECT_EQ(page->currentlyActiveVideoViewController(), b);
    // As the player announces the end of its video.
    core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerPlaybackDidFinishNotification, b.get());
    EXPECT_FALSE(page->currentlyActiveVideoViewController());
    // A copy of a video that is not playing is a video of its own.
    EXPECT_NE(page->videoViewControllerForVideo(video(42, 3), 2), b);

    // Only a weak pointer is kept. Every strong reference the test holds to the page, its views
    // and its players is dropped and the window gets another root; if the player still lived,
    // something else would be holding on to it.
    std::weak_ptr<HVQVideoViewController> gone = a;
    players.clear();
    a.reset();
    b.reset();
    firstView.reset();
    secondView.reset();
    page.reset();
    harness->window().setRootViewController(core::make<ui::ViewController>());
    harness->runUntilIdle();
    EXPECT_TRUE(gone.expired());
}

TEST_F(MoreArticlesPageTest, APlayerGoesWithoutAPreRollOnlyWhereTheAppDecidesTheAds)
{
    start(ui::InterfaceOrientation::Portrait);
    struct Case {
        bool videoWithoutAds;
        std::optional<bool> articleWithoutAds;
        bool serverSide;
        bool withoutPreRoll;
    };
    // The pre-roll goes when either the video or the article turns ads off, and an article that
    // says nothing counts as leaving them on. When ads are handled on the server the player keeps
    // its usual type, even with both turned off, as in the last case.
    std::vector<Case> const cases {
        { false, std::nullopt, false, false },
        { true, std::nullopt, false, true },
        { false, true, false, true },
        { false, false, false, false },
        { true, true, true, false },
    };
    // A player made without a page supplies the usual ad type for comparison. The check after the
    // loop that it is not 0 gives the comparisons with 0 their meaning.
    auto const standard = HVQVideoViewController::videoViewControllerForVideo(std::make_shared<HVQNewsVideo>(), 0);
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.videoWithoutAds << c.articleWithoutAds.value_or(false) << c.serverSide);
        core::UserDefaults::standard().set(HVQDefaultsHandleVideoAdsServerSideKey, core::Value(c.serverSide));
        // A copy, so the ad setting of one case does not carry over to the demo's article or the
        // next case.
        auto article = std::make_shared<HVQArticle>(*demo.longest);
        article->setAdsDisabled(c.articleWithoutAds);
        auto page = core::make<HVQiPadArticleViewController>(article, demo.longestSection);
        auto video = std::make_shared<HVQNewsVideo>();
        video->setAssetID(7);
        video->setAdsDisabled(c.videoWithoutAds);
        auto player = page->videoViewControllerForVideo(video, 3);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->adType(), c.withoutPreRoll ? 0u : standard->adType());
    }
    EXPECT_NE(standard->adType(), 0u);
}

// The page advertises the article it shows (for the reader's other
// devices) while it shows, and stops when it goes.
TEST_F(MoreArticlesPageTest, ThePageOffersItsArticleToOtherDevicesWhileItShows)
{
    start(ui::InterfaceOrientation::Portrait);
    // Starts from no current activity, so what is found below comes from this page.
    sys::UserActivity::resetForTesting();
    auto page = show(demo.longest, demo.longestSection);
    ASSERT_TRUE(page->userActivity());
    EXPECT_EQ(sys::UserActivity::current(), page->userActivity());
    auto saved = sys::UserActivity::advertised();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->activityType, "com.hovaquin.viewing.article");
    EXPECT_EQ(saved->title, "Viewing Article");
    ASSERT_TRUE(saved->webpageURL);
    auto const web = core::URL::parse(*saved->webpageURL);
    ASSERT_TRUE(web);
    auto const query = web->query().value_or("");
    // Only the start is compared, because the advertised address carries extra query parameters
    // after the article's own.
    EXPECT_TRUE(saved->webpageURL->starts_with(demo.longest->url())) << *saved->webpageURL;
    EXPECT_NE(query.find("hvqsrc=hvqcore-ipad-handoff"), std::string::npos) << query;
    EXPECT_NE(query.find("hvqprod=hvqcore-ipad"), std::string::npos) << query;
    EXPECT_EQ(saved->userInfo["url"].stringView(), demo.longest->url());
    EXPECT_EQ(saved->userInfo["section"].stringView(), demo.longestSection->uniqueFeedName());
    EXPECT_EQ(saved->userInfo["sourceType"].asInteger(), 2);

    // The next page shown takes over; the first one's activity ends with it.
    std::shared_ptr<HVQSection> otherSection;
    auto swipe = demo.swipeArticles(2, otherSection);
    // The longest article may itself be among the two, so the one with a different URL is taken.
    auto other = swipe[0]->url() != demo.longest->url() ? swipe[0] : swipe[1];
    // Weak, so the test does not keep the activity alive. It may end by being destroyed or by
    // being invalidated, and the check below accepts either.
    std::weak_ptr<sys::UserActivity> first = page->userActivity();
    page.reset();
    auto next = show(other, otherSection);
    EXPECT_TRUE(first.expired() || first.lock()->isInvalidated());
    EXPECT_EQ(sys::UserActivity::current(), next->userActivity());
    EXPECT_EQ(sys::UserActivity::advertised()->userInfo["url"].stringView(), other->url());

    harness->window().setRootViewController(core::make<ui::ViewController>());
    harness->runUntilIdle();
    EXPECT_FALSE(sys::UserActivity::current());
    EXPECT_FALSE(sys::UserActivity::advertised());
    // The test still holds the page. Leaving the screen withdraws its activity from other devices
    // but does not invalidate it.
    EXPECT_FALSE(next->userActivity()->isInvalidated());
    next.reset();
    sys::UserActivity::resetForTesting();
}
