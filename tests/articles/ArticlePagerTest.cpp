/*
 * Drives the article pager through an in-process UI harness and checks what it does on swipes,
 * taps, pinches and chosen articles. The fixture loads demo articles, switches ads off and pushes
 * a recording pager over a root screen; a recording front stands in as the pager's delegate. Both
 * recorders keep ordered string logs, so tests compare call order as well as results. The
 * managers, defaults, reachability, animator and analytics touched here are shared state, which is
 * why setup and teardown reset several of them and some tests reset more themselves. Input is
 * followed by running the harness until idle before results are read.
 */
#include "ArticleTestSupport.h"
#include "DemoArticles.h"

#include "ads/HVQAdFetcher.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQSession.h"
#include "articles/HVQiPadArticleTextSearch.h"
#include "articles/HVQiPadMultipleArticlesViewController.h"
#include "comments/HVQCommentsBarButtonItem.h"
#include "comments/HVQCommentsManager.h"
#include "comments/HVQiPadCommentsContainerViewController.h"
#include "config/HVQFeatureFlagManager.h"
#include "foundation/HVQHUD.h"
#include "foundation/HVQShareActivities.h"
#include "foundation/ViewControllerAdditions.h"
#include "fronts/HVQiPadSingleSectionFrontViewController.h"
#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedForLaterBarButtonItem.h"
#include "support/AnalyticsRecorder.h"
#include "web/HVQLiveBlogViewController.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Delegate that turns the pager's calls into text, so a test can compare the whole exchange with
// one expected list. A null section or article is logged as "nil" instead of being dereferenced.
// The log grows across pagers, because the fixture keeps one front for the whole test.
class RecordingFront : public HVQArticleSelectionDelegate {
public:
    void didSelectArticleInSection(std::shared_ptr<HVQSection> const& section) override
    {
        log.push_back("didSelectArticleInSection " + (section ? section->title() : std::string("nil")));
    }
    void willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const& article) override
    {
        log.push_back("willReturn " + (article ? article->headline() : std::string("nil")));
    }
    void didFinishInteractiveTransition(std::shared_ptr<HVQArticle> const& article) override
    {
        log.push_back("didFinishInteractiveTransition " + (article ? article->headline() : std::string("nil")));
    }
    Log log;
};

// Notes the page turns and the appearance of the pages on screen.
class RecordingPager : public HVQiPadMultipleArticlesViewController {
public:
    using HVQiPadMultipleArticlesViewController::HVQiPadMultipleArticlesViewController;
    void willTransitionToViewControllers(
        ui::PageViewController& pvc, std::vector<std::shared_ptr<ui::ViewController>> const& pending) override
    {
        // The entry is written before the base class runs, so whatever the base call sets off is
        // logged after it. The first pending controller is the incoming page.
        log.push_back("willTransition " + headlineOf(pending.front().get()));
        HVQiPadMultipleArticlesViewController::willTransitionToViewControllers(pvc, pending);
    }
    void didFinishAnimating(ui::PageViewController& pvc, bool finished,
        std::vector<std::shared_ptr<ui::ViewController>> const& previous, bool completed) override
    {
        // The current page is read before the base class handles the callback, so the entry shows
        // what the pager reports at the moment the platform announces the end of the turn, not
        // what the base handler makes of it.
        log.push_back(std::string("didFinish completed=") + (completed ? "1" : "0") + " previous="
            + headlineOf(previous.front().get()) + " current=" + headlineOf(currentViewController().get()));
        HVQiPadMultipleArticlesViewController::didFinishAnimating(pvc, finished, previous, completed);
    }
    // Looks the page up through the pager's own controller-to-asset mapping, so the logs also
    // exercise that mapping. An asset without an article gives "nil".
    std::string headlineOf(ui::ViewController const* controller) const
    {
        auto asset = assetForViewController(controller);
        return asset.article ? asset.article->headline() : std::string("nil");
    }
    Log log;
};

// Fixture that owns the window harness, the demo data and the latest pager. The harness is made
// before the base setup and dropped first in teardown, before the shared managers are reset. A
// fatal failure in SetUp keeps the test body from running, so tests may rely on a non-null
// section.
class ArticlePagerTest : public ArticleTextTest {
protected:
    void SetUp() override
    {
        harness = std::make_unique<ui::testing::Harness>(
            ui::testing::HarnessOptions { .orientation = ui::InterfaceOrientation::Portrait });
        ArticleTextTest::SetUp();
        HVQCommentsManager::resetForTesting();
        HVQSavedArticleManager::resetForTesting();
        HVQSession::startNewSession();
        // Paging without ads between the articles (the interstitial tests have theirs).
        HVQAdFetcher::sharedFetcher().setDisabled(true);
        demo = DemoArticles::load();
        // The call also fills in section, which is checked on the next line. Tests index articles
        // from 0 to 2 and count on three entries, so the number asked for here can't shrink
        // without changing them.
        articles = demo.swipeArticles(3, section);
        ASSERT_TRUE(section);
    }
    void TearDown() override
    {
        harness.reset();
        // SetUp disabled the shared fetcher; it outlives the fixture, so the setting has to be
        // cleared here.
        HVQAdFetcher::resetForTesting();
        HVQCommentsManager::resetForTesting();
        HVQSavedArticleManager::resetForTesting();
        ArticleTextTest::TearDown();
    }
    // Builds a new vector on each call, so a test can hand it over or alter it without touching
    // the fixture's articles. The articles themselves are shared, and a change to one is seen by
    // the pager too.
    std::vector<HVQArticlePagerAsset> list() const
    {
        std::vector<HVQArticlePagerAsset> assets;
        for (auto const& article : articles)
            assets.push_back({ article, nullptr });
        return assets;
    }
    // The pager pushed over a root screen, as the front opens it.
    std::shared_ptr<RecordingPager> show(std::size_t target) { return show(list(), target); }
    // The target is an index into the fixture's articles, not into the assets passed in. With a
    // shorter list of its own, a test must still pick the index of the article it wants opened.
    // Calling this again replaces the pager, the navigation controller and the window's root,
    // while the front and its log stay the same.
    std::shared_ptr<RecordingPager> show(std::vector<HVQArticlePagerAsset> assets, std::size_t target)
    {
        pager = core::make<RecordingPager>(
            std::move(assets), HVQArticlePagerAsset { articles[target], nullptr }, section, nullptr);
        // Set before the push, so the delegate is in place from the pager's first appearance on.
        pager->setMultipleArticlesDelegate(front);
        navigation = core::make<ui::NavigationController>(core::make<ui::ViewController>());
        harness->window().setRootViewController(navigation);
        harness->window().makeKeyAndVisible();
        harness->runUntilIdle();
        navigation->pushViewController(pager, false);
        harness->runUntilIdle();
        // Drops whatever was logged while the pager came on screen, so a test's log starts with
        // its first own page turn.
        pager->log.clear();
        return pager;
    }
    // Waits in three stages: the touches end, the scroll view stops decelerating, then the queued
    // work runs. Reading the current page earlier could catch it in mid-turn. A failed assertion
    // here returns from this helper only; the calling test is marked failed but carries on.
    void swipe(ui::testing::SwipeDirection direction)
    {
        ASSERT_TRUE(harness->touches().swipe(direction, { 512, 600 }));
        ASSERT_TRUE(harness->finishTouches());
        ASSERT_TRUE(harness->runUntil([&] { return !pager->scrollView().isDecelerating(); }));
        harness->runUntilIdle();
    }
    std::string current() const { return pager->headlineOf(pager->currentViewController().get()); }

    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
    std::shared_ptr<HVQSection> section;
    std::vector<std::shared_ptr<HVQArticle>> articles;
    std::shared_ptr<RecordingFront> front = std::make_shared<RecordingFront>();
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<RecordingPager> pager;
};

TEST_F(ArticlePagerTest, ConfigurationKeepsTheTargetInTheList)
{
    // A copy of the first article under another URL, so it counts as an article that isn't in the
    // list although the rest of its contents match.
    auto other = std::make_shared<HVQArticle>(*articles[0]);
    other->setUrl("http://127.0.0.1:9/elsewhere.html");
    struct Case {
        char const* name;
        std::vector<HVQArticlePagerAsset> assets;
        HVQArticlePagerAsset target;
        std::size_t count;
        std::shared_ptr<HVQArticle> first;
        std::shared_ptr<HVQArticle> targetArticle;
    };
    // The count shows whether the target was added: a listed target leaves 3 entries, an unlisted
    // one makes 3 + 1 = 4 and stands first, and with an empty list the target becomes the sole
    // entry. A null target falls back to the first article, or stays null when there is none.
    std::vector<Case> cases = {
        { "target in the list", list(), { articles[1], nullptr }, 3, articles[0], articles[1] },
        { "target missing goes first", list(), { other, nullptr }, 4, other, other },
        { "no target opens at the first", list(), {}, 3, articles[0], articles[0] },
        { "no list holds the target", {}, { articles[2], nullptr }, 1, articles[2], articles[2] },
        { "nothing at all", {}, {}, 0, nullptr, nullptr },
    };
    // The pager is built without a window here, so these results come from construction alone.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = core::make<HVQiPadMultipleArticlesViewController>(c.assets, c.target, section, nullptr);
        ASSERT_EQ(p->assets().size(), c.count);
        // Taking the front of an empty list would be undefined; the size was asserted just above,
        // so the expected count is a valid guard.
        if (c.count) {
            EXPECT_EQ(p->assets().front().article, c.first);
        }
        EXPECT_EQ(p->targetAsset().article, c.targetArticle);
    }
}

TEST_F(ArticlePagerTest, SwipingStopsAtBothEndsOfTheSection)
{
    show(1);
    ASSERT_EQ(current(), articles[1]->headline());
    // Taken after the pager is shown and compared as a difference, so the count the session starts
    // from doesn't matter.
    unsigned swipedBefore = HVQSession::numberOfArticlesSwiped();

    swipe(ui::testing::SwipeDirection::Left);
    EXPECT_EQ(current(), articles[2]->headline());
    EXPECT_EQ(pager->currentAssetIndex(), 2u);
    // Past the last article nothing turns.
    swipe(ui::testing::SwipeDirection::Left);
    EXPECT_EQ(current(), articles[2]->headline());

    // Two turns, from index 2 over 1 to 0. The swipe after them has no page to go to and must
    // leave the first article in place.
    swipe(ui::testing::SwipeDirection::Right);
    swipe(ui::testing::SwipeDirection::Right);
    EXPECT_EQ(current(), articles[0]->headline());
    swipe(ui::testing::SwipeDirection::Right);
    EXPECT_EQ(current(), articles[0]->headline());

    // Five swipes were made, but the two against the ends turned nothing, so the counter rises by
    // 3: 1 to 2, 2 to 1 and 1 to 0.
    EXPECT_EQ(HVQSession::numberOfArticlesSwiped(), swipedBefore + 3);
    EXPECT_TRUE(HVQDefaults::userHasSwipedArticleToArticle());
    EXPECT_EQ(pager->assets().size(), 3u);
}

TEST_F(ArticlePagerTest, PageTurnsAreHeardInThePlatformsOrder)
{
    show(0);
    swipe(ui::testing::SwipeDirection::Left);
    swipe(ui::testing::SwipeDirection::Right);
    auto const& a = articles[0]->headline();
    auto const& b = articles[1]->headline();
    // Each turn gives a pair: the announcement names the incoming page, and the finish names the
    // page left and the one now current. Comparing the whole log also rules out extra or repeated
    // callbacks.
    EXPECT_EQ(pager->log,
        (Log { "willTransition " + b, "didFinish completed=1 previous=" + a + " current=" + b, "willTransition " + a,
            "didFinish completed=1 previous=" + b + " current=" + a }));
    EXPECT_EQ(pager->currentViewController()->appearanceState(), ui::ViewController::AppearanceState::Appeared);
}

TEST_F(ArticlePagerTest, SwipedPagesCarrySwipeReferringData)
{
    show(1);
    // Asking the pager for a neighbour is enough to set its referring data; no swipe takes place.
    // From index 1 the neighbour after is articles[2].
    auto after = pager->viewControllerAfterViewController(*pager, *pager->currentViewController());
    ASSERT_TRUE(pager->referringData());
    EXPECT_EQ(pager->referringData()->referringSource(), std::optional<std::string>("Article"));
    EXPECT_EQ(pager->referringData()->navigationMethod(), HVQAnalyticsReferringData::Swipe);
    EXPECT_EQ(pager->referringData()->navigationDirection(), HVQAnalyticsReferringData::Forwards);
    auto page = std::dynamic_pointer_cast<HVQiPadArticleViewController>(after);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->article(), articles[2]);
    // The page and the pager hold the same object, not two equal ones, since the pointers are
    // compared.
    EXPECT_EQ(page->referringData(), pager->referringData());

    // The result is unused; the call is made for its side effect. The direction follows the
    // neighbour asked for last, so this request turns it from forwards to backwards.
    pager->viewControllerBeforeViewController(*pager, *pager->currentViewController());
    EXPECT_EQ(pager->referringData()->navigationDirection(), HVQAnalyticsReferringData::Backwards);
}

TEST_F(ArticlePagerTest, TheFrontIsToldOnReturn)
{
    show(1);
    pager->backButtonTapped();
    harness->runUntilIdle();
    EXPECT_EQ(front->log, (Log { "willReturn " + articles[1]->headline() }));
    // The pager was popped, which leaves the root screen alone on the stack.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    show(2);
    // The front still holds the entry from the first half, as a second show() makes a new pager
    // but keeps the front.
    front->log.clear();
    pager->interactivePinchDidComplete();
    EXPECT_EQ(front->log, (Log { "didFinishInteractiveTransition " + articles[2]->headline() }));
}

TEST_F(ArticlePagerTest, OnlyAPinchThatShrinksClosesThePagerOnce)
{
    using State = ui::GestureRecognizerState;
    show(0);
    pager->handlePinchGesture(State::Began, 1.0);
    // Spreading the fingers, a scale above 1, must not close the pager. Neither does 0.9 below,
    // while 0.8 does, so the closing scale lies somewhere under 0.9 and not under 0.8.
    pager->handlePinchGesture(State::Changed, 1.4);
    harness->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    pager->handlePinchGesture(State::Changed, 0.9);
    harness->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    pager->handlePinchGesture(State::Changed, 0.8);
    // Arrives before the harness has run, while the close is still being worked off. The pinch
    // goes on reporting smaller scales after the one that closed the pager, and these must not pop
    // again.
    pager->handlePinchGesture(State::Changed, 0.6);
    harness->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ArticlePagerTest, ChoosingAnArticleInsertsItOrSwitchesSection)
{
    show(0);
    auto extra = std::make_shared<HVQArticle>(*articles[0]);
    extra->setUrl("http://127.0.0.1:9/extra.html");
    // On the first entry a new article goes in front of it.
    pager->articleViewDidSelectArticle(extra, section, nullptr);
    harness->runUntilIdle();
    EXPECT_EQ(pager->assets().front().article, extra);
    EXPECT_EQ(current(), extra->headline());
    // Choosing within the same section is the pager's own affair; the front hears about it when
    // the section changes, as checked below.
    EXPECT_TRUE(front->log.empty());

    std::shared_ptr<HVQSection> other;
    // Ends on the last section that has articles and isn't the current one. Empty sections are
    // passed over because the last article of the chosen one is taken next.
    for (auto const& candidate : demo.sections)
        if (candidate != section && !candidate->articles().empty())
            other = candidate;
    ASSERT_TRUE(other);
    auto target = other->articles().back();
    pager->articleViewDidSelectArticle(target, other, nullptr);
    harness->runUntilIdle();
    EXPECT_EQ(pager->section(), other);
    // The old list, with the inserted extra article, is replaced by the new section's articles
    // instead of being added to.
    EXPECT_EQ(pager->assets().size(), other->articles().size());
    EXPECT_EQ(current(), target->headline());
    EXPECT_EQ(front->log, (Log { "didSelectArticleInSection " + other->title() }));
}

TEST_F(ArticlePagerTest, BarButtonsFollowTheArticle)
{
    HVQCommentsManager::sharedManager().setCommentMetadata(articles[0]->url(), { 1200, true });
    // Prepared before the pager opens, for the second half of the test: this article has no
    // comment metadata either, so its page has to do without the comments button.
    articles[1]->setCommentsEnabled(false);
    show(0);
    auto const& left = pager->navigationItem().leftBarButtonItems();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front()->accessibilityLabel(), "Back");
    auto right = pager->navigationItem().rightBarButtonItems();
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[0], pager->actionBarButtonItem());
    EXPECT_EQ(right[1], pager->savedForLaterButton());
    EXPECT_EQ(
        HVQCommentsBarButtonItem::titleForNumberOfComments(pager->commentsBarButtonItem()->numberOfComments()), "999+");

    // No comments and comments disabled: no comments button.
    swipe(ui::testing::SwipeDirection::Left);
    EXPECT_EQ(pager->navigationItem().rightBarButtonItems().size(), 2u);

    // Two taps cancel out, whichever state the button starts in. The harness runs between them so
    // that the first change is finished before the second tap.
    bool saved = pager->savedForLaterButton()->isSaved();
    pager->savedForLaterButtonTapped();
    harness->runUntilIdle();
    pager->savedForLaterButtonTapped();
    harness->runUntilIdle();
    EXPECT_EQ(pager->savedForLaterButton()->isSaved(), saved);
}

// From the first picture on, the section's name stands on the bar's centre
// with its label inside the room between the Back button and the buttons
// on the right, wide buttons or long names alike.
TEST_F(ArticlePagerTest, TheBarsTitleStandsClearOfItsButtons)
{
    HVQCommentsManager::sharedManager().setCommentMetadata(articles[0]->url(), { 1200, true });
    section->setTitle("Top Stories From Around the World and at Home, All Day Long");
    show(0);
    auto& bar = navigation->navigationBar();
    auto header = pager->headerView();
    ASSERT_TRUE(header);
    ASSERT_EQ(header->superview(), &bar);
    // Finds the inner edge of a group of bar buttons in the bar's coordinates: the largest right
    // end on the left side, the smallest left end on the right. Items at 10 to 60 and 70 to 110 on
    // the left give 110. Without a measurable view it returns the bar's own edge.
    auto extent = [&](std::vector<std::shared_ptr<ui::BarButtonItem>> const& items, bool left) {
        double edge = left ? 0 : bar.bounds().width();
        for (auto const& item : items)
            if (auto const* view = item->customView() ? item->customView().get() : item->view()) {
                auto frame = view->convertRectToView(view->bounds(), &bar);
                edge = left ? std::max(edge, frame.maxX()) : std::min(edge, frame.minX());
            }
        return edge;
    };
    double const leftEdge = extent(pager->navigationItem().leftBarButtonItems(), true);
    double const rightEdge = extent(pager->navigationItem().rightBarButtonItems(), false);
    // Both checks make sure that at least one button was really measured on either side; otherwise
    // the edges would be those of the bar and the comparisons below would prove little.
    ASSERT_GT(leftEdge, 0);
    ASSERT_LT(rightEdge, bar.bounds().width());
    // The first pass measures the label as opened and then turns the page; the second measures it
    // again on the next article. Both compare with the button edges taken before the loop.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "first shown" : "after a page turn");
        auto const* label = header->sectionLabel().get();
        auto const frame = label->convertRectToView(label->bounds(), &bar);
        EXPECT_NEAR(frame.midX(), bar.bounds().midX(), 0.5);
        EXPECT_GE(frame.minX(), leftEdge);
        EXPECT_LE(frame.maxX(), rightEdge);
        // A label squeezed to almost nothing would also stay clear of the buttons, so a minimum
        // width is required.
        EXPECT_GT(frame.width(), 100);
        if (step == 0) {
            ASSERT_TRUE(harness->writePNG("pager-bar-title-clear-of-buttons").ok());
            swipe(ui::testing::SwipeDirection::Left);
        }
    }
}

TEST_F(ArticlePagerTest, TheCommentCountArrivesOnTheMainQueue)
{
    HVQCommentsManager::sharedManager().setCommentMetadata(articles[0]->url(), { 3, false });
    articles[0]->setCommentsEnabled(true);
    show(0);
    // The count changes after the pager is up, so the button can show 7 only through the update
    // requested next.
    HVQCommentsManager::sharedManager().setCommentMetadata(articles[0]->url(), { 7, false });
    pager->updateCommentButtonWithCurrentAsset();
    // The new count isn't expected straight after the call, so the harness runs until the button
    // shows it.
    ASSERT_TRUE(harness->runUntil([&] { return pager->commentsBarButtonItem()->numberOfComments() == 7; }));
    // The article was set to allow comments, but the metadata says false, and the metadata wins.
    EXPECT_FALSE(articles[0]->commentsEnabled());
}

TEST_F(ArticlePagerTest, TappingHidesAndShowsTheBarsAndPicturesThem)
{
    // The tap recognizer exists for unpaginated articles only, so pagination must be off before
    // the pager is shown.
    HVQDefaults::setIsPaginated(false);
    HVQCommentsManager::sharedManager().setCommentMetadata(articles[0]->url(), { 12, true });
    show(0);
    ASSERT_TRUE(pager->toggleInterfaceGestureRecognizer());
    ASSERT_TRUE(pager->headerView());
    EXPECT_EQ(pager->headerView()->alpha(), 1);
    ASSERT_TRUE(harness->writePNG("pager-bars-shown").ok());

    pager->toggleInterfaceTapRecognized();
    // Moves the clock on by a second, so the header's alpha is read after the change and not
    // during it.
    harness->advance(1);
    harness->runUntilIdle();
    EXPECT_EQ(pager->headerView()->alpha(), 0);
    // Hiding empties the right side but keeps the Back item. The status bar background exists only
    // while the bars are hidden: it is there now and gone again after the second tap.
    EXPECT_TRUE(pager->navigationItem().rightBarButtonItems().empty());
    ASSERT_TRUE(pager->statusBarBackgroundView());
    EXPECT_FALSE(pager->navigationItem().leftBarButtonItems().empty());
    ASSERT_TRUE(harness->writePNG("pager-bars-hidden").ok());

    pager->toggleInterfaceTapRecognized();
    harness->advance(1);
    harness->runUntilIdle();
    EXPECT_EQ(pager->headerView()->alpha(), 1);
    EXPECT_FALSE(pager->statusBarBackgroundView());
    EXPECT_EQ(pager->navigationItem().rightBarButtonItems().size(), 3u);
}

TEST_F(ArticlePagerTest, PaginatedArticlesHaveNoTapToggle)
{
    HVQDefaults::setIsPaginated(true);
    show(0);
    EXPECT_FALSE(pager->toggleInterfaceGestureRecognizer());
}

TEST_F(ArticlePagerTest, TheHeaderShowsTheHeadlineOrNothing)
{
    show(0);
    pager->setHeaderTextForArticle(articles[1]);
    // The expected headline goes through an attributed string as well, so both sides are compared
    // in the same form.
    EXPECT_EQ(pager->headerView()->articleHeaderLabel()->attributedText().string(),
        text::AttributedString(articles[1]->headline()).string());
    // Works on a copy, so the fixture's own article keeps its headline. An empty headline must
    // clear the text set just before, not leave it standing.
    auto bare = std::make_shared<HVQArticle>(*articles[1]);
    bare->setHeadline("");
    pager->setHeaderTextForArticle(bare);
    EXPECT_EQ(pager->headerView()->articleHeaderLabel()->attributedText().length(), 0u);
}

}

// The page swiped away from learns how it would be reached again.
TEST_F(ArticlePagerTest, APageSweptAwayIsGivenTheWayBackAsReferringData)
{
    show(1);
    // Held here so that the page can still be examined once it has been swiped off screen.
    auto middle = pager->currentArticleViewController();
    ASSERT_TRUE(middle);
    swipe(ui::testing::SwipeDirection::Left);
    ASSERT_EQ(current(), articles[2]->headline());
    auto data = std::static_pointer_cast<HVQAnalyticsReferringData>(middle->referringData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->referringSource(), std::optional<std::string>("Article"));
    EXPECT_EQ(data->navigationMethod(), HVQAnalyticsReferringData::Swipe);
    // Article 1 would now be reached from article 2, which means swiping back.
    EXPECT_EQ(data->navigationDirection(), HVQAnalyticsReferringData::Backwards);
    // Once the turn is done the pager's own referring data is empty; the data now belongs to the
    // page that was left.
    EXPECT_FALSE(pager->referringData());

    auto last = pager->currentArticleViewController();
    swipe(ui::testing::SwipeDirection::Right);
    ASSERT_EQ(current(), articles[1]->headline());
    data = std::static_pointer_cast<HVQAnalyticsReferringData>(last->referringData());
    ASSERT_TRUE(data);
    // The mirror case: the reader is on article 1 again, so article 2 lies ahead of it.
    EXPECT_EQ(data->navigationDirection(), HVQAnalyticsReferringData::Forwards);
}

TEST_F(ArticlePagerTest, TheSaveButtonIsDrawnSavedOrNot)
{
    show(0);
    auto save = pager->savedForLaterButton();
    ASSERT_TRUE(save);
    // Reads the image anew on each call, because toggling the state changes which one the button
    // shows.
    auto shownImage = [&] { return save->savedForLaterButton()->imageForState(ui::ControlStateNormal); };
    auto unsaved = shownImage();
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(unsaved->renderingMode(), gfx::RenderingMode::AlwaysTemplate);
    EXPECT_GT(unsaved->size().width, 0);
    // The ribbon's middle: empty until saved, filled once saved.
    auto const middle = [](gfx::Image const& image) {
        return image.pixel(image.pixelSize().width / 2, image.pixelSize().height / 2).alpha;
    };
    EXPECT_EQ(middle(*unsaved), 0);
    save->toggleButtonState();
    ASSERT_TRUE(shownImage());
    EXPECT_GT(middle(*shownImage()), 200);
    // Goes back to unsaved, so the picture written next shows the outline.
    save->toggleButtonState();
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("pager-bar-buttons").ok());
}

// Once a save has gone through, the bar shows the bookmark filled at once,
// not when the article is opened again.
TEST_F(ArticlePagerTest, TheBarShowsTheFilledBookmarkAsSoonAsTheSaveIsDone)
{
    show(0);
    auto save = pager->savedForLaterButton();
    ASSERT_TRUE(save);
    auto* button = save->savedForLaterButton().get();
    ASSERT_TRUE(button && button->window());
    ASSERT_EQ(button->superview(), save->view()) << "the bar shows the item's container";
    // Kept so that the test can tell a changed image from one that was right by chance.
    auto const shownBefore = button->currentImage();
    // What the save's completion does to the button.
    save->toggleButtonState();
    harness->runUntilIdle();
    // Fetched again after the toggle, since the item might show a different button by then. What
    // counts is the one that is in a window, not the pointer taken earlier.
    auto* shown = save->savedForLaterButton().get();
    ASSERT_TRUE(shown && shown->window()) << "the bar shows the button";
    EXPECT_EQ(shown->currentImage(), HVQSavedForLaterBarButtonItem::imageForState(save->isSaved()));
    EXPECT_NE(shown->currentImage(), shownBefore) << "the bar still shows the old bookmark";
    ASSERT_TRUE(harness->writePNG("pager-bookmark-after-save").ok());
}

TEST_F(ArticlePagerTest, ShareOpensTheSheetOfTheArticleAndFindsFromIt)
{
    // Has to be on before the sheet is opened for Find in Article to be among its activities.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagArticleTextSearchPad, true);
    show(0);
    pager->actionButtonTapped();
    harness->runUntilIdle();
    auto popover = pager->popoverViewController();
    ASSERT_TRUE(popover);
    ASSERT_TRUE(popover->isPopoverVisible());
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(popover->contentViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->excludedActivityTypes(), articles[0]->excludedActivityTypes());
    auto const offered = sheet->availableActivityTypes();
    EXPECT_NE(std::ranges::find(offered, std::string(HVQActivityTypeFindTextInArticleTextView)), offered.end());
    auto const mailed = sheet->itemsForActivityType(ui::ActivityTypeMail);
    // The item given to Mail must include the article's share URL; other items may accompany it.
    EXPECT_NE(std::ranges::find(mailed, ui::ActivityValue(ui::ActivityURL { articles[0]->shareURL() })), mailed.end());
    ASSERT_TRUE(harness->writePNG("pager-share-sheet").ok());

    // Any button while it is open only closes it.
    bool const saved = pager->savedForLaterButton()->isSaved();
    // With the sheet open, this tap is spent on closing it, so the saved state must stay as it
    // was.
    pager->savedForLaterButtonTapped();
    harness->runUntilIdle();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(pager->savedForLaterButton()->isSaved(), saved);

    // Find in article from the sheet searches the page that was on screen.
    auto page = pager->currentArticleViewController();
    ASSERT_TRUE(page);
    page->articleTextView()->setSelectedRange({ 0, 4 });
    pager->actionButtonTapped();
    // The sheet is looked up again, as the one from the first opening was closed by the save tap.
    sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(
        pager->popoverViewController()->contentViewController());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->chooseActivity(HVQActivityTypeFindTextInArticleTextView));
    // The search starts some time after the activity is chosen, so the harness runs until its
    // controller exists.
    ASSERT_TRUE(harness->runUntil([&] { return page->textSearch().textSearchController() != nullptr; }));
    EXPECT_EQ(page->textSearch().textSearchAnalyticsEvent(), "Find in Article");
    // The flag lives in a shared manager that this fixture's teardown doesn't touch itself.
    HVQFeatureFlagManager::resetForTesting();
}

TEST_F(ArticlePagerTest, ABlogPostIsSharedWithoutFindInArticle)
{
    // Turned on so that a missing Find in Article is due to the article's type and not to the
    // flag.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagArticleTextSearchPad, true);
    articles[0]->setType(1);
    show(0);
    pager->actionButtonTapped();
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(
        pager->popoverViewController()->contentViewController());
    ASSERT_TRUE(sheet);
    auto const& excluded = sheet->excludedActivityTypes();
    EXPECT_NE(std::ranges::find(excluded, std::string(HVQActivityTypeFindTextInArticleTextView)), excluded.end());
    // The extra exclusion must be added to the article's own list, not put in its place.
    for (auto const& kept : articles[0]->excludedActivityTypes())
        EXPECT_NE(std::ranges::find(excluded, kept), excluded.end()) << kept;
    auto const offered = sheet->availableActivityTypes();
    EXPECT_EQ(std::ranges::find(offered, std::string(HVQActivityTypeFindTextInArticleTextView)), offered.end());
    HVQFeatureFlagManager::resetForTesting();
}

TEST_F(ArticlePagerTest, CommentsOpenInAPopoverUnderTheirButton)
{
    HVQCommentsManager::sharedManager().setCommentMetadata(articles[0]->url(), { 12, true });
    show(0);
    ASSERT_TRUE(pager->commentsBarButtonItem());
    pager->commentsButtonTapped();
    harness->runUntilIdle();
    auto popover = pager->popoverViewController();
    ASSERT_TRUE(popover);
    ASSERT_TRUE(popover->isPopoverVisible());
    auto comments = std::dynamic_pointer_cast<HVQiPadCommentsContainerViewController>(popover->contentViewController());
    ASSERT_TRUE(comments);
    EXPECT_EQ(comments->article(), articles[0]);
    EXPECT_FALSE(comments->showWriteCommentFormOnLoad());
    // The width is fixed at 402, while the height follows the pager's view.
    EXPECT_EQ(popover->popoverContentSize(), (gfx::Size { 402, pager->view()->bounds().height() }));
    EXPECT_EQ(popover->backgroundColor(), std::optional<gfx::Color>(gfx::Color::whiteColor()));
    auto const button = pager->commentsBarButtonItem()->customView()->frame();
    // The anchor is the button's frame moved 13 to the right and down by the status bar's height,
    // with its size unchanged. A button at (800, 5) under a status bar of 20 gives an origin of
    // (813, 25).
    EXPECT_EQ(pager->commentButtonRectForPopover(),
        (gfx::Rect {
            button.origin.x + 13, button.origin.y + statusBarHeight(), button.size.width, button.size.height }));
    ASSERT_TRUE(harness->writePNG("pager-comments-popover").ok());

    // A rotation keeps the popover at the button.
    gfx::Rect rect { 1, 2, 3, 4 };
    ui::View* inView = nullptr;
    pager->popoverWillReposition(*popover, rect, inView);
    EXPECT_EQ(rect, pager->commentButtonRectForPopover());

    pager->commentsButtonTapped();
    EXPECT_FALSE(popover->isPopoverVisible());
    // Closing hides the popover but the pager keeps the object. That makes the pointer comparison
    // after the offline tap meaningful: the same object means no new popover was made.
    EXPECT_EQ(pager->popoverViewController(), popover);

    // Offline: only the toast.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    pager->commentsButtonTapped();
    ASSERT_TRUE(HVQHUD::current());
    EXPECT_EQ(pager->popoverViewController(), popover);
    EXPECT_FALSE(popover->isPopoverVisible());
}

TEST_F(ArticlePagerTest, WithoutCommentsTheWriteFormOpensAtOnce)
{
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey("HVQFeatureFlagCommentWriting", true);
    // Comments are allowed but none are registered for the article. With 12 registered, as in the
    // popover test, the write form stays closed at first.
    articles[0]->setCommentsEnabled(true);
    show(0);
    ASSERT_TRUE(pager->commentsBarButtonItem());
    pager->commentsButtonTapped();
    auto comments = std::dynamic_pointer_cast<HVQiPadCommentsContainerViewController>(
        pager->popoverViewController()->contentViewController());
    ASSERT_TRUE(comments);
    EXPECT_TRUE(comments->showWriteCommentFormOnLoad());
    HVQFeatureFlagManager::resetForTesting();
}

// The section views the analytics providers heard of, by method.
static std::vector<std::string> loggedSectionViewMethods()
{
    // Events may still be on their way to the recorder, and reading before the analytics are idle
    // could miss some.
    HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
    std::vector<std::string> methods;
    for (auto const& call : sdk::CallLog::shared().calls("analytics")) {
        if (call.call == "logEvent" && call.args["name"].stringView() == "Section")
            methods.emplace_back(call.args["parameters"]["Method"].stringView());
    }
    return methods;
}

TEST_F(ArticlePagerTest, ALoneArticleHasNoNeighboursAndNoSwipeReminder)
{
    // Cleared so that the missing reminder below comes from the lone article, not from an earlier
    // swipe.
    HVQDefaults::setUserHasSwipedArticleToArticle(false);
    show({ { articles[0], nullptr } }, 0);
    // Refers to a page of this pager, so it must not be used after the second show() below, which
    // replaces the pager.
    auto& page = *pager->currentViewController();
    EXPECT_FALSE(pager->viewControllerBeforeViewController(*pager, page));
    EXPECT_FALSE(pager->viewControllerAfterViewController(*pager, page));
    EXPECT_FALSE(pager->articleViewShouldShowSwipeReminderView());
    ASSERT_TRUE(pager->currentArticleViewController());
    EXPECT_FALSE(pager->currentArticleViewController()->articleView().promoView());

    // Among others the reminder shows, until the reader has swiped once.
    show(0);
    EXPECT_TRUE(pager->articleViewShouldShowSwipeReminderView());
    auto current = pager->currentArticleViewController();
    ASSERT_TRUE(current);
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQSwipeReminderView>(current->articleView().promoView()));
    HVQDefaults::setUserHasSwipedArticleToArticle(true);
    // The promo area is worked out again on this call; with the swipe now on record, the reminder
    // goes.
    current->updatePromoViews();
    EXPECT_FALSE(current->articleView().promoView());
}

TEST_F(ArticlePagerTest, ALiveBlogIsALiveBlogPageOnlineAndAnArticlePageOffline)
{
    show(0);
    // A copy is marked as a live blog, so the article in the pager's list stays an ordinary one.
    // The page is requested directly and never put on screen, which leaves reachability as the one
    // thing that differs between the two requests.
    auto blog = std::make_shared<HVQArticle>(*articles[1]);
    blog->setIsLiveBlog(true);
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<HVQLiveBlogViewController>(pager->viewControllerForObject({ blog, nullptr })));
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    auto offline
        = std::dynamic_pointer_cast<HVQiPadArticleViewController>(pager->viewControllerForObject({ blog, nullptr }));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->article(), blog);
    net::Reachability::resetForTesting();
}

TEST_F(ArticlePagerTest, AChosenArticleGoesAfterTheCurrentOneUnderAFadingPictureOfIt)
{
    show(1);
    auto old = pager->currentArticleViewController();
    ASSERT_TRUE(old);
    // Where the page on screen is, in the pager's own view.
    auto const oldFrame = old->view()->superview()->convertRectToView(old->view()->frame(), pager->view().get());
    auto extra = std::make_shared<HVQArticle>(*articles[0]);
    extra->setUrl("http://127.0.0.1:9/extra.html");
    extra->setHeadline("An extra story");
    // The fade has to take time here, or the cover would already be gone when the test looks for
    // it.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    pager->articleViewDidSelectArticle(extra, section, nullptr);
    harness->runUntilIdle();
    ASSERT_EQ(pager->assets().size(), 4u);
    // The current article stays at index 1 and the new one lands at 2, making 3 + 1 = 4 entries.
    // Only on the first entry does a chosen article go in front.
    EXPECT_EQ(pager->assets()[1].article, articles[1]);
    EXPECT_EQ(pager->assets()[2].article, extra) << "after the article on screen";
    EXPECT_EQ(current(), extra->headline());
    EXPECT_TRUE(pager->view()->isUserInteractionEnabled());

    // The page left behind covers the jump, then fades away.
    auto const& subviews = pager->view()->subviews();
    ASSERT_FALSE(subviews.empty());
    // The last subview is the topmost one, so the cover lies over the new page. It must not be
    // that page's own view, which is checked below.
    auto cover = subviews.back();
    EXPECT_EQ(cover->frame(), oldFrame);
    EXPECT_NE(cover, pager->currentViewController()->view());
    // Goes slightly past the fade's length, so the end of the animation falls inside the step.
    harness->advance(HVQiPadMultipleArticlesViewController::coverFadeDuration + 0.05);
    harness->runUntilIdle();
    EXPECT_FALSE(cover->superview()) << "the picture is gone once faded";
    // The animator is shared, so the timed mode has to be undone.
    ui::Animator::shared().setMode(ui::AnimationMode::Immediate);
}

TEST_F(ArticlePagerTest, APinchThatClosesThePagerLogsOneSectionViewByPinch)
{
    using State = ui::GestureRecognizerState;
    hvq::testing::setupAnalyticsWithRecorder();
    show(0);
    // Emptied once the pager is up, so events from opening it don't count.
    sdk::CallLog::shared().clear();
    pager->handlePinchGesture(State::Began, 1.0);
    pager->handlePinchGesture(State::Changed, 0.8);
    // Two scales small enough to close the pager, then the end of the gesture. An exact match with
    // a single "Pinch" shows that the section view is logged once per pinch, not once per report.
    pager->handlePinchGesture(State::Changed, 0.5);
    pager->handlePinchGesture(State::Ended, 0.5);
    harness->runUntilIdle();
    EXPECT_EQ(loggedSectionViewMethods(), (std::vector<std::string> { "Pinch" }));
    HVQAnalytics::resetForTesting();
}

TEST_F(ArticlePagerTest, ThePinchBackToASingleSectionFrontLeavesItsBarAlone)
{
    show(0);
    ASSERT_TRUE(pager->headerView());
    // Hides the bar at once, so the header's alpha of 1 below can only come from the start of the
    // pinch.
    pager->hideNavigationBarWithDuration(0);
    pager->interactivePinchDidBegin();
    EXPECT_EQ(pager->headerView()->alpha(), 1) << "back to the main front the bar shows again";

    auto single = core::make<HVQiPadSingleSectionFrontViewController>();
    pager->setMultipleArticlesDelegate(single);
    // The first pinch brought the bar back, so it is hidden again. With a single-section front as
    // delegate the same call must leave it hidden.
    pager->hideNavigationBarWithDuration(0);
    pager->interactivePinchDidBegin();
    EXPECT_EQ(pager->headerView()->alpha(), 0);
}
