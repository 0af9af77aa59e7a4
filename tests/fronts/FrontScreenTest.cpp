// The front on screen over the demo newspaper: the sections it shows and
// their order, refreshes that end in new sections, in nothing new and in a
// network failure, the front offline, taps, and pictures of it.
#include "data/UpdateTestSupport.h"

#include "FrontTestSupport.h"
#include "frontlayout/FrontLayoutDemo.h"

#include "ads/HVQPaidPostAd.h"
#include "fronts/HVQFrontImagePreparation.h"
#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQSectionFrontViewCompositor.h"
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontHeaderView.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQCollectionViewPaidPostCell.h"
#include "ads/HVQDFPAdView.h"
#include "ads/HVQPaidPostAd.h"
#include "ads/HVQReusableAdView.h"
#include "config/HVQDefaults.h"
#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "demo/Backend.h"
#include "demo/VideoClips.h"
#include "media/HVQMediaView.h"
#include "model/HVQImage.h"
#include "settings/HVQAppRatingPromo.h"
#include "settings/HVQAppRatingPromoDefaults.h"
#include "settings/HVQFontSizeViewController.h"
#include "video/HVQVideoSectionFrontCell.h"
#include "video/HVQVideoViewController.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/media/PlayerView.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AdServer.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using namespace hvq::testing;

// Drives a front view controller inside a test harness window and checks what it lays out and
// shows. A test calls show() to build the screen, then either hands sections straight to the front
// or lets an update against the base class's backend fill the store, and reads the result from the
// layout, the collection view and the header views. Reachability, the ad server's address, the
// media loader and the ad fetcher are process-wide, so SetUp and TearDown set and reset them
// around each test. A test that needs several screens pairs each show() with hide().
class FrontScreenTest : public UpdateTestBase {
protected:
    // The base class goes first and the rest builds on it. A failed assertion here makes the test
    // framework skip the test body but still run TearDown, which therefore has to cope with a
    // screen that was not built.
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        ASSERT_TRUE(adServer.start(0).ok());
        // The address is read after start() has succeeded, since the server is started on port 0
        // and its address is asked for rather than assumed.
        sdk::AdServer::setBaseURL(adServer.baseURL());
    }
    void TearDown() override
    {
        // The screen goes first, while the ad server still runs and the shared loaders are still
        // in place, so nothing on the front outlives what it uses. It also works after a test that
        // has called hide() itself, because resetting an empty pointer does nothing. The base
        // class is torn down last, mirroring SetUp.
        hide();
        adServer.stop();
        sdk::AdServer::resetForTesting();
        net::Reachability::resetForTesting();
        HVQMediaLoader::resetForTesting();
        HVQAdFetcher::resetForTesting();
        UpdateTestBase::TearDown();
    }

    // Builds a new harness, front and navigation controller in the members, so a second call needs
    // a hide() before it to release the first screen in the right order. What a test must have
    // ready for the front's first load, such as a filled store or a defaults flag, has to be set
    // before this call.
    void show(ui::InterfaceOrientation orientation = ui::InterfaceOrientation::LandscapeLeft)
    {
        ui::testing::HarnessOptions options;
        // Tests fill the store through the base class before they build the screen, and the front
        // must find that same store. A fresh container would not hold it.
        options.freshContainer = false;
        options.orientation = orientation;
        harness = std::make_unique<ui::testing::Harness>(options);
        front = core::make<HVQiPadSectionFrontViewController>();
        navigation = fronttest::showInSidePanel(harness->window(), front, true);
        // As the application delegate does at launch.
        front->loadSections();
        // Returns once the work started by the load has settled. That is not a promise that
        // sections have arrived: with an empty store the list may still lack the homepage, and
        // tests that need sections wait for them with waitForSections().
        harness->runUntilIdle();
    }

    // Takes the screen down with the clock still frozen where it was. The
    // harness leaves the wall clock running when it goes, and the store's
    // writes still queued would stamp the last update with it: the next
    // screen's banner would show the hour the test ran.
    void hide()
    {
        // Queued work is finished first, then the time is read before the harness goes, as reading
        // it afterwards would give the running clock. The front is released before the navigation
        // controller and the window that held it, and the saved time is put back last.
        drain();
        auto now = core::Clock::now();
        front.reset();
        navigation.reset();
        harness.reset();
        core::Clock::setNowForTesting(now);
    }

    // The front's sections once it has reloaded with them.
    bool waitForSections()
    {
        // Both halves are needed: the front can hold a list of sections before its layout has been
        // computed from it, and tests go straight on to read layout records. The result is false
        // when the wait ends without them, so callers assert it.
        return harness->runUntil([&] { return !front->sections().empty() && front->layout()->numberOfSections() > 0; });
    }

    // A fixed seed keeps what the server hands out the same from run to run. Some video tests also
    // use this server as the base address for feeds. Being declared before the harness and the
    // front, it is destroyed after them.
    demo::Backend adServer { demo::Backend::Options { .seed = 1 } };
    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
    std::shared_ptr<ui::NavigationController> navigation;
};

// Moves the content offset by hand through four positions and compares header frames in content
// coordinates. A pinned header's top equals the offset, so its frame changes while it looks still
// on screen.
TEST_F(FrontScreenTest, HeadersStickToTheTopAndTheNextOnePushesThePinnedOneUp)
{
    show();
    auto top = fronttest::section(std::string(HVQTopNewsFeedName));
    auto world = fronttest::section("world");
    auto arts = fronttest::section("arts");
    front->setSections({ top, world, arts });
    harness->runUntilIdle();
    ASSERT_EQ(front->layout()->headerAttributes().size(), 3u);
    auto const& view = front->collectionView();
    // The expected positions are computed from this height rather than written as numbers, so the
    // test holds if the header height changes.
    double const h = HVQiPadSectionFrontViewController::sectionHeaderHeight();
    // Headers are looked up by feed name, and a section whose header is not on screen gives null.
    // The lookup is repeated after each scroll because the map changes as headers come and go.
    auto headerOf = [&](HVQSection const& section) {
        auto it = front->headerViews().find(section.uniqueFeedName());
        return it == front->headerViews().end() ? nullptr : it->second;
    };
    // At the top the first header stands above the content's origin.
    EXPECT_EQ(view->contentOffset().y, -h) << view->contentInset().top;
    ASSERT_TRUE(headerOf(*top));
    EXPECT_EQ(headerOf(*top)->frame().minY(), -h);
    EXPECT_EQ(front->topOnScreenHeaderView(), headerOf(*top));

    // Pulling down: the header follows the pull.
    view->setContentOffset(gfx::Point { 0, -h - 50 });
    // Scrolling has to settle before frames are read, since the headers are repositioned in
    // response to the new offset.
    harness->runUntilIdle();
    EXPECT_EQ(headerOf(*top)->frame().minY(), -h - 50);

    // The second header half under the pinned first: the first is pushed up, edges touching.
    double second = front->layout()->headerAttributes()[1]->frame.minY();
    view->setContentOffset(gfx::Point { 0, second - h / 2 });
    // With a header height of 40 and a second header at 500, the offset is 480. Pinned there, the
    // first header would cover 480 to 520 and overlap the second by 20, so it is pushed to 460 to
    // 500, and its bottom edge meets the second header's top.
    harness->runUntilIdle();
    ASSERT_TRUE(headerOf(*world));
    EXPECT_EQ(headerOf(*world)->frame().minY(), second);
    EXPECT_EQ(headerOf(*top)->frame().maxY(), second);
    EXPECT_EQ(front->topOnScreenHeaderView(), headerOf(*top));

    // Further down the first section leaves the screen and its header goes to the pool.
    view->setContentOffset(gfx::Point { 0, second + 1 });
    // One point past the second header's own position is enough to change roles: that header now
    // leaves its natural place and follows the offset, and the first has no entry in the map any
    // more.
    harness->runUntilIdle();
    EXPECT_FALSE(headerOf(*top));
    EXPECT_EQ(headerOf(*world)->frame().minY(), second + 1) << "pinned to the top";
    EXPECT_GE(front->reusableHeaderViewCount(), 1u);

    // A reload drops every header and builds them again.
    auto pinned = headerOf(*world);
    front->reloadCollectionView();
    // The pool had at least one header before the reload and must be empty after it, so the
    // rebuilt headers cannot be old views taken back from the pool.
    EXPECT_NE(headerOf(*world), pinned);
    EXPECT_EQ(front->reusableHeaderViewCount(), 0u);
}

// Follows one ad slot through refusal, a second request and reloads, using the data source's set
// of requested keys as the record. A key in the set blocks another request, so a refusal has to
// remove it or the slot would stay empty.
TEST_F(FrontScreenTest, AFailedAdRequestLeavesTheSlotFreeToAskAgainAtItsNextDisplay)
{
    show();
    // The fetcher is switched off before the sections are set, because displaying the slot is what
    // sends the request.
    HVQAdFetcher::sharedFetcher().setDisabled(true);
    front->setSections({ fronttest::section(std::string(HVQTopNewsFeedName)), fronttest::section("world") });
    harness->runUntilIdle();
    // Committing the window lays out its views, and this is what brings the ad slot on screen and
    // so triggers the request. The same pair of reload and commit stands for a new display further
    // down.
    harness->window().commit();
    auto ads = front->collectionView()->visibleSupplementaryViewsOfKind(std::string(HVQCollectionElementKindAdView));
    ASSERT_FALSE(ads.empty()) << "the top-news banner ad is on screen";
    EXPECT_TRUE(front->dataSource().requestedAdKeys().empty()) << "the refused request is forgotten";

    // The next display of the slot asks again, and this time the request stands.
    HVQAdFetcher::sharedFetcher().setDisabled(false);
    front->reloadCollectionView();
    harness->window().commit();
    // Exactly one key is expected, which makes it safe to take the first element of the set as the
    // key of the slot on screen.
    ASSERT_EQ(front->dataSource().requestedAdKeys().size(), 1u);
    auto key = *front->dataSource().requestedAdKeys().begin();
    auto slot = std::dynamic_pointer_cast<HVQReusableAdView>(
        front->collectionView()->visibleSupplementaryViewsOfKind(std::string(HVQCollectionElementKindAdView)).front());
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->adIdentifier(), key);
    // A second display with the same key does not ask a second time.
    front->reloadCollectionView();
    harness->window().commit();
    EXPECT_EQ(front->dataSource().requestedAdKeys().size(), 1u);

    // Answered, the ad stays with its slot through reloads (a rotation's),
    // whichever views show it and whichever views are reused meanwhile.
    auto shownSlot = [&] {
        // Searches by ad key and not by view, because a reload may show the same slot in another
        // reusable view. Null means that no visible view currently carries the key.
        for (auto const& view :
            front->collectionView()->visibleSupplementaryViewsOfKind(std::string(HVQCollectionElementKindAdView)))
            if (auto ad = std::dynamic_pointer_cast<HVQReusableAdView>(view); ad && ad->adIdentifier() == key)
                return ad;
        return std::shared_ptr<HVQReusableAdView>();
    };
    // The request standing in the set does not mean it has been answered. The ad counts as arrived
    // when the slot that shows the key has a child view controller.
    ASSERT_TRUE(harness->runUntil([&] {
        auto shown = shownSlot();
        return shown && shown->childViewController();
    }));
    // Kept for comparison: the reloads below must show this very controller, not an equal ad that
    // was fetched again.
    auto ad = shownSlot()->childViewController();
    for (int reload = 0; reload < 3; ++reload) {
        front->reloadCollectionView();
        harness->window().commit();
        harness->runUntilIdle();
        auto shown = shownSlot();
        ASSERT_TRUE(shown) << reload;
        EXPECT_EQ(shown->childViewController(), ad) << reload;
        // Checking the controller alone would pass even if its view had stayed behind in the slot
        // that showed it before the reload. The superview proves that the view moved along with
        // it.
        EXPECT_EQ(ad->view()->superview(), &shown->contentView()) << reload;
        EXPECT_FALSE(shown->isHidden()) << reload;
    }
    EXPECT_EQ(front->dataSource().requestedAdKeys().size(), 1u);
}

// Fetches one real ad response, wraps it in a paid post by hand and follows it from the layout
// array to the layout record and on to the cell. Doing the fetch in the test gives it the
// request's size and key to compare with.
TEST_F(FrontScreenTest, APaidPostIsPlacedAmongItsSectionsItemsAndShowsItsAd)
{
    show();
    auto top = fronttest::section(std::string(HVQTopNewsFeedName), fronttest::articles(6, "top"));
    auto world = fronttest::section("world", fronttest::articles(5, "world"));
    auto request = HVQAdRequest::requestWithAdType(
        HVQAdTypeHalfPage, world, nullptr, static_cast<long>(ui::InterfaceOrientation::LandscapeLeft));
    // The optional doubles as the signal that the callback has run. The response is copied out of
    // it because the callback receives it by reference.
    std::optional<HVQAdResponse> response;
    HVQAdFetcher::sharedFetcher().requestAdWithRequest(request, [&](HVQAdResponse const& r) { response = r; });
    ASSERT_TRUE(harness->runUntil([&] { return response.has_value(); }));
    auto post = std::make_shared<HVQPaidPostAd>();
    post->setSectionFrontAdResponse(std::make_shared<HVQAdResponse>(*response));
    world->setPaidPostAd(post);
    // The post is already attached to its section at this point, so the first layout of these
    // sections can take it into account.
    front->setSections({ top, world });
    harness->runUntilIdle();
    // Template slots pass over a paid post: it joins the grid below the
    // template, which an expanded section shows.
    front->expander().toggleExpandedForSection(*world);
    // Expanding the section changes the layout, so the arrays and records below are read after
    // this settles.
    harness->runUntilIdle();

    // Placed once, in its own section only, as a paid-post cell of its ad's height.
    auto const& items = front->layout()->layoutArray();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::count(items[0].begin(), items[0].end(), post), 0);
    ASSERT_EQ(std::count(items[1].begin(), items[1].end(), post), 1);
    // The position in the section's item array is also the item number of the index path, which
    // links the layout array to the records and the cells. The assertion before it guarantees that
    // the search finds the post.
    ui::IndexPath path { 1, std::find(items[1].begin(), items[1].end(), post) - items[1].begin() };
    auto record = front->layout()->attributesWithCategory(ui::CollectionElementCategory::Cell, path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->object(), post);
    // An ad 250 high, for example, gives a cell of 16 + 250 + 16 = 282. The other height accepted
    // is 262, whatever the ad's size.
    double adHeight = request->adSize().height;
    EXPECT_TRUE(record->frame.height() == 16 + adHeight + 16 || record->frame.height() == 262)
        << record->frame.height() << " for an ad " << adHeight << " high";
    // Compares the post with the other cells of its section. Records of other categories are
    // passed over, and an empty intersection is accepted, so cells may touch along an edge but not
    // share any area.
    for (auto const& other : front->layout()->nestedAttributes()[1]) {
        if (other == record || other->category != ui::CollectionElementCategory::Cell)
            continue;
        auto overlap = other->frame.intersection(record->frame);
        EXPECT_TRUE(overlap.isNull() || overlap.isEmpty()) << "an item over the paid post";
    }

    // On screen its cell hosts the paid post's ad, keyed by the ad's request.
    front->collectionView()->setContentOffset(gfx::Point { 0, record->frame.minY() - 100 });
    // A cell can be fetched by index path when it is on screen, so the scroll brings the record's
    // top to 100 points below the top of the view, and the commit then builds the cell.
    harness->runUntilIdle();
    harness->window().commit();
    auto cell = std::dynamic_pointer_cast<HVQCollectionViewPaidPostCell>(
        front->collectionView()->cellForItemAtIndexPath(path));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->adIdentifier(), request->uniqueKey());
    // Written as an equality of two conditions, so the check holds in both directions: a response
    // with an ad view must give the cell a child controller, and one without must not.
    EXPECT_EQ(cell->childViewController() != nullptr, response->adView() != nullptr);
    ASSERT_TRUE(harness->writePNG("front-paid-post").ok());

    // A section without one places none.
    world->setPaidPostAd(nullptr);
    front->reloadCollectionView();
    // Taking the post off the section does not alter the existing layout by itself in this test;
    // the reload builds the array again from the section as it now is.
    harness->runUntilIdle();
    auto const& after = front->layout()->layoutArray()[1];
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
        [](auto const& item) { return dynamic_cast<HVQPaidPostAd const*>(item.get()) != nullptr; }));
}

// The session in which the rating card is due: the first front places it
// among the top-news items; an answer takes it off the layout (the card
// stays for its second step) and its link ends it.
TEST_F(FrontScreenTest, TheRatingCardStandsAmongTheTopNewsItemsUntilItIsAnswered)
{
    struct Case {
        char const* name;
        long answer; // segment: 0 No, 1 Yes; -1 closes before answering
    };
    // Each pass is a session of its own, with a new screen and its own flag. "No" ends in the mail
    // composer, "yes" in the opened page, and closing in neither, though all three clear the flag
    // and take the card off the layout.
    for (auto const& c : { Case { "no", 0 }, Case { "yes", 1 }, Case { "closed", -1 } }) {
        SCOPED_TRACE(c.name);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        // The flag is set before show(), together with the reset above it, because the card is
        // placed by the first front built in a session where it is due.
        HVQAppRatingPromoDefaults::setAppRatingPromoDisplayThisSession(true);
        show();
        sdk::CallLog::shared().clear();
        std::vector<std::string> opened;
        // The opener records addresses in place of opening them. It refers to this pass's vector,
        // so it has to be replaced before the pass ends.
        ui::Application::shared().setURLOpener([&](std::string const& url) {
            opened.push_back(url);
            return true;
        });
        auto top = fronttest::section(std::string(HVQTopNewsFeedName), fronttest::articles(20, "top"));
        auto world = fronttest::section("world", fronttest::articles(5, "world"));
        front->setSections({ top, world });
        harness->runUntilIdle();

        // Searches all sections, not just the top news, so that the check on the section number
        // below means something. An empty result is what the test expects once the card has gone.
        auto findCard = [&]() -> std::optional<ui::IndexPath> {
            auto const& items = front->layout()->layoutArray();
            for (std::size_t section = 0; section < items.size(); ++section) {
                for (std::size_t i = 0; i < items[section].size(); ++i) {
                    if (std::dynamic_pointer_cast<HVQAppRatingPromo>(items[section][i]))
                        return ui::IndexPath { static_cast<long>(section), static_cast<long>(i) };
                }
            }
            return std::nullopt;
        };
        auto path = findCard();
        ASSERT_TRUE(path);
        EXPECT_EQ(path->section, 0) << "the top-news section only";
        auto record = front->layout()->attributesWithCategory(ui::CollectionElementCategory::Cell, *path);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->frame.height(), HVQAppRatingPromoSectionFrontCell::minimumHeight());
        for (auto const& other : front->layout()->nestedAttributes()[0]) {
            if (other == record || other->category != ui::CollectionElementCategory::Cell)
                continue;
            auto overlap = other->frame.intersection(record->frame);
            EXPECT_TRUE(overlap.isNull() || overlap.isEmpty()) << "an item over the card";
        }
        // Leaves 300 points above the card so that it stands well inside the screen, where its
        // cell exists and can be driven.
        front->collectionView()->setContentOffset(gfx::Point { 0, record->frame.minY() - 300 });
        harness->runUntilIdle();
        harness->window().commit();
        auto cell = std::dynamic_pointer_cast<HVQAppRatingPromoSectionFrontCell>(
            front->collectionView()->cellForItemAtIndexPath(*path));
        ASSERT_TRUE(cell);
        if (c.answer == 0) {
            ASSERT_TRUE(harness->writePNG("front-rating-card").ok());
        }

        auto card = cell->appRatingPromoView();
        if (c.answer < 0) {
            card->dismissButtonPressed();
        } else {
            // The test sets the segment and then calls the handler itself, as a reader's touch
            // would cause both.
            card->responseSegmentedControl()->setSelectedSegmentIndex(static_cast<int>(c.answer));
            card->responseSegmentedControlValueChanged();
            harness->runUntilIdle();
            // The answer alone clears the flag, before the follow-up button is pressed. Leaving
            // the second step undone therefore does not make the card due again.
            EXPECT_FALSE(HVQAppRatingPromoDefaults::appRatingPromoDisplayThisSession());
            EXPECT_EQ(front->collectionView()->cellForItemAtIndexPath(*path), cell) << "no reload: the card stays";
            if (c.answer == 0) {
                ASSERT_TRUE(harness->writePNG("front-rating-card-answered").ok());
            }
            // What this button does depends on the answer given before it, so one call covers both
            // the feedback mail and the opened page.
            card->helpUsOutButtonPressed();
        }
        // Both branches meet here: the reload that removes the card follows a dismissal or the
        // second step, and has to finish before the layout is searched again.
        harness->runUntilIdle();
        EXPECT_FALSE(HVQAppRatingPromoDefaults::appRatingPromoDisplayThisSession());
        EXPECT_FALSE(findCard()) << "gone after the reload";
        EXPECT_EQ(opened.size(), c.answer == 1 ? 1u : 0u);
        if (c.answer == 1) {
            EXPECT_EQ(opened.front(), "https://apps.hovaquin.example/app/id100000001");
        }
        // "No" asks for feedback by mail: the composer shows.
        std::shared_ptr<ui::MailComposeViewController> mail;
        std::shared_ptr<ui::ViewController> sheet;
        // Walks up the chain of presented controllers from the root. The composer sits inside a
        // navigation controller, so that container is remembered too: it is the one to dismiss.
        for (auto shown = harness->window().rootViewController(); shown; shown = shown->presentedViewController())
            if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown))
                if (auto composer
                    = std::dynamic_pointer_cast<ui::MailComposeViewController>(navigation->topViewController())) {
                    mail = composer;
                    sheet = navigation;
                }
        EXPECT_EQ(mail != nullptr, c.answer == 0);
        if (sheet) {
            sheet->dismissViewController(false);
            harness->runUntilIdle();
        }
        // The opener must not outlive the vector it writes to, which goes out of scope at the end
        // of this pass.
        ui::Application::shared().setURLOpener({});
        hide();
    }

    // A session in which it is not due places none.
    HVQiPadSectionFrontViewController::resetInitializationForTesting();
    // The passes above left the flag cleared, and the initialization has just been reset again.
    // This is therefore a first front like the others, and it is the flag alone that keeps the
    // card away.
    show();
    front->setSections({ fronttest::section(std::string(HVQTopNewsFeedName), fronttest::articles(20, "top")) });
    harness->runUntilIdle();
    for (auto const& item : front->layout()->layoutArray()[0])
        EXPECT_FALSE(std::dynamic_pointer_cast<HVQAppRatingPromo>(item));
}

// Here the front does the asking itself, unlike the test that attaches a post by hand. One section
// is allowed a paid post and one is on the disabled list, and the post that arrives is followed to
// its cell and its page.
TEST_F(FrontScreenTest, TheFrontFetchesPaidPostsThatOpenTheirPageInTheBrowser)
{
    // The list is static and is consulted when the front asks for posts, so it is set before the
    // sections are given to the front.
    HVQPaidPostAd::setPaidPostsDisabledSectionNames(std::vector<std::string> { "business" });
    show();
    auto world = fronttest::section("world", fronttest::articles(5, "world"));
    auto business = fronttest::section("business", fronttest::articles(5, "business"));
    front->setSections({ world, business });
    ASSERT_TRUE(harness->runUntil([&] { return world->paidPostAd() != nullptr; }));
    // Waits for remaining work after the first section has its post, so that the other section is
    // judged when its own answer would have had a chance to come.
    harness->runUntilIdle();
    EXPECT_FALSE(business->paidPostAd()) << "a section in the disabled list asks for none";
    front->expander().toggleExpandedForSection(*world);
    harness->runUntilIdle();

    auto post = std::dynamic_pointer_cast<HVQPaidPostAd>(world->paidPostAd());
    ASSERT_TRUE(post && post->sectionFrontAdResponse());
    auto const& items = front->layout()->layoutArray();
    ASSERT_EQ(items.size(), 2u);
    auto found = std::find(items[0].begin(), items[0].end(), world->paidPostAd());
    // The search result is checked before it is turned into an index path, because the end
    // position would name an item that does not exist.
    ASSERT_NE(found, items[0].end());
    ui::IndexPath path { 0, found - items[0].begin() };
    auto record = front->layout()->attributesWithCategory(ui::CollectionElementCategory::Cell, path);
    ASSERT_TRUE(record);
    front->collectionView()->setContentOffset(gfx::Point { 0, record->frame.minY() - 100 });
    harness->runUntilIdle();
    harness->window().commit();
    auto cell = std::dynamic_pointer_cast<HVQCollectionViewPaidPostCell>(
        front->collectionView()->cellForItemAtIndexPath(path));
    ASSERT_TRUE(cell && cell->childViewController());
    ASSERT_TRUE(harness->writePNG("front-fetched-paid-post").ok());

    // A tap on the paid post's creative opens its page in the in-app browser.
    auto ad = std::dynamic_pointer_cast<HVQDFPAdView>(post->sectionFrontAdResponse()->adView());
    ASSERT_TRUE(ad);
    // The click goes through the ad view itself, so the path from the ad to the presented browser
    // is exercised and not just the browser.
    EXPECT_TRUE(ad->performClick());
    harness->runUntilIdle();
    auto presented = harness->window().rootViewController()->presentedViewController();
    auto browser = std::dynamic_pointer_cast<ui::NavigationController>(presented);
    ASSERT_TRUE(browser);
    auto page = std::dynamic_pointer_cast<HVQWebViewController>(browser->topViewController());
    ASSERT_TRUE(page);
    // Searching backwards from position 0 can match at the very start only, so this is a test for
    // a prefix. The rest of the address is left open.
    EXPECT_EQ(page->url().rfind(adServer.baseURL() + "/ads/v1/paidpost/", 0), 0u) << page->url();
    EXPECT_FALSE(ad->loadedPageURL()) << "the ad itself stays on its creative";
    // The disabled list is static and this fixture's TearDown does not touch it, so it is put back
    // here for the tests that follow.
    HVQPaidPostAd::setPaidPostsDisabledSectionNames(std::nullopt);
}

// Checks the navigation bar in its two states, without sections and with them. The title view and
// the loading indicator have to change together.
TEST_F(FrontScreenTest, TheBarOfAFrontWaitingForItsFirstSectionsCarriesTheNameplate)
{
    show();
    ASSERT_TRUE(front->sections().empty());
    ASSERT_TRUE(front->hasInitialLoadingIndicator());
    auto plate = std::dynamic_pointer_cast<ui::ImageView>(front->navigationItem().titleView());
    ASSERT_TRUE(plate && plate->image());
    // A plate that has an image but a collapsed frame would pass the check above it, so the width
    // is checked as well.
    EXPECT_GT(plate->frame().size.width, 100);
    harness->window().commit();
    ASSERT_TRUE(harness->writePNG("front-waiting").ok());
    // Once sections come, the top-news header shows it instead.
    front->setSections({ fronttest::section(std::string(HVQTopNewsFeedName)), fronttest::section("world") });
    harness->runUntilIdle();
    EXPECT_FALSE(front->hasInitialLoadingIndicator());
    EXPECT_FALSE(front->navigationItem().titleView());
}

// Starts from a store without a homepage and lets a pull to refresh download everything, so the
// sections on the front can come from nowhere but this update.
TEST_F(FrontScreenTest, ARefreshEndingWithNewSectionsFillsTheEmptyFrontHomepageFirst)
{
    startBackend();
    emptyStore();
    show();
    // Only the local sections (saved, recently viewed) are in the store.
    EXPECT_TRUE(
        std::none_of(front->sections().begin(), front->sections().end(), [](auto const& s) { return s->isTopNews(); }));

    front->handleRefresh();
    // Read before the run loop turns, so the front must enter its refreshing state inside the call
    // and not when the first answer comes.
    EXPECT_TRUE(front->isRefreshing());
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > 0; }, 600, 120));
    // The status is recorded before all the work that follows an update is necessarily done;
    // draining lets that finish before the front is examined.
    drain();
    ASSERT_EQ(recorder.statusesSoFar().front(), HVQUpdateStatusCompleted);
    ASSERT_TRUE(waitForSections());
    EXPECT_FALSE(front->isRefreshing()) << "the download's end ends the refresh";
    EXPECT_FALSE(front->hasInitialLoadingIndicator());
    EXPECT_FALSE(front->navigationItem().titleView()) << "the top-news header shows the nameplate now";
    EXPECT_TRUE(front->sections().front()->isTopNews()) << "homepage first";
    EXPECT_EQ(front->sections().front()->uniqueFeedName(), HVQTopNewsFeedName);
    // Cells are on screen and the top header sticks under the status bar.
    harness->window().commit();
    EXPECT_FALSE(front->collectionView()->visibleCells().empty());
    ASSERT_TRUE(front->topOnScreenHeaderView());
    ASSERT_TRUE(harness->writePNG("front-after-refresh").ok());
}

// The front accepts a list in another order, or without the homepage, and corrects it itself. The
// update before show() matters, because the second half needs a homepage in the store to put back.
TEST_F(FrontScreenTest, AListWithTopNewsElsewhereIsShownWithTheHomepageFirst)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections()) << "the launch's sections reach the front";
    auto sections = front->sections();
    ASSERT_GE(sections.size(), 3u);
    // Move the homepage to the end: the front moves it back.
    auto reordered = sections;
    // Rotating left by one turns homepage, A, B into A, B, homepage. The front shows homepage, A,
    // B again, so its section 1 is entry 0 of the list it was given, which is why the loop
    // compares with i - 1.
    std::rotate(reordered.begin(), reordered.begin() + 1, reordered.end());
    front->setSections(reordered);
    harness->runUntilIdle();
    ASSERT_EQ(front->sections().size(), sections.size());
    EXPECT_EQ(front->sections().front()->uniqueFeedName(), HVQTopNewsFeedName);
    for (std::size_t i = 1; i < sections.size(); ++i)
        EXPECT_EQ(front->sections()[i], reordered[i - 1]) << "the others keep their order";

    // Without any top-news section the store's homepage is put first.
    std::vector<std::shared_ptr<HVQSection>> others(sections.begin() + 1, sections.end());
    front->setSections(others);
    harness->runUntilIdle();
    EXPECT_EQ(front->sections().front()->uniqueFeedName(), HVQTopNewsFeedName);
    // The list handed over was one short, so an equal count shows that the homepage was added once
    // and that no other section was dropped.
    EXPECT_EQ(front->sections().size(), sections.size());
}

// Updates twice from an unchanged backend. The first update fills the store and the second has to
// end without disturbing the order or the size of the laid-out front.
TEST_F(FrontScreenTest, ARefreshWithNothingChangedKeepsTheSectionsAndEndsRefreshing)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    auto before = front->sections();
    auto contentBefore = front->layout()->contentSize();

    front->handleRefresh();
    // The update before show() has already recorded one status, so the refresh has ended when
    // there is a second. Waiting for more than zero would return at once with the old one.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > 1; }, 600, 120));
    drain();
    harness->runUntilIdle();
    EXPECT_EQ(recorder.statusesSoFar().back(), HVQUpdateStatusNothingToUpdate);
    EXPECT_FALSE(front->isRefreshing());
    ASSERT_EQ(front->sections().size(), before.size());
    // Sections are compared by feed name, so the check is on which sections are shown and in what
    // order, not on whether they are the same objects.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(front->sections()[i]->uniqueFeedName(), before[i]->uniqueFeedName());
    EXPECT_EQ(front->layout()->contentSize(), contentBefore);
}

// The backend stops after the first update has reached the front, so the store is full and the
// refresh alone meets the failure.
TEST_F(FrontScreenTest, ARefreshThatFailsOnTheNetworkLeavesTheFrontAsItWas)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    auto count = front->sections().size();
    backend->stop();

    front->handleRefresh();
    ASSERT_TRUE(front->isRefreshing());
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > 1; }, 600, 120));
    drain();
    // The recorder can have the status before the front has dealt with it, hence a separate wait
    // for the front's own flag, which is then checked below.
    harness->runUntil([&] { return !front->isRefreshing(); });
    EXPECT_EQ(recorder.statusesSoFar().back(), HVQUpdateStatusNetworkError);
    EXPECT_FALSE(front->isRefreshing()) << "a failed update ends the refresh";
    EXPECT_EQ(front->sections().size(), count) << "the sections on screen stay";
    harness->window().commit();
    EXPECT_FALSE(front->collectionView()->visibleCells().empty());
}

// First fills the store and the picture files online, then cuts the network and empties the
// picture cache. Whatever the front shows after that must come from the stored files.
TEST_F(FrontScreenTest, OfflineTheFrontShowsTheStoredSectionsAndTheirStoredPictures)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    // Download the pictures of the laid-out front, as a reading online would.
    auto images = front->layout()->downloadableImages();
    ASSERT_FALSE(images.empty());
    int pending = 0;
    for (auto const& image : images) {
        // Counted before the download is started, so a completion that runs at once cannot bring
        // the count below zero. It goes down on errors too, so zero means that all downloads have
        // ended; whether they succeeded is checked further down for the large media.
        ++pending;
        HVQMediaLoader::sharedLoader()->downloadImage(*image, [&](core::Error const*) { --pending; });
    }
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return pending == 0; }, 120, 60));
    backend->stop();

    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    // Without this the pictures could still be in memory from the online part, and the checks
    // would pass without any file being read.
    HVQImageCache::resetForTesting();
    front->reloadCollectionView();
    harness->runUntilIdle();
    EXPECT_FALSE(front->sections().empty());
    // No ads offline: every section ends in the plain gap.
    for (auto const& records : front->layout()->nestedAttributes())
        EXPECT_TRUE(
            std::none_of(records.begin(), records.end(), [](auto const& r) { return r->identifier() == "adView"; }));
    // Pull to refresh offline ends at once.
    front->handleRefresh();
    // Checked without running the loop first, so the refresh has to end within the call itself.
    EXPECT_FALSE(front->isRefreshing());
    // Every stored picture of the front's large media is decoded into the cache.
    HVQQueueManager::mediaResizingQueue()->sync([] {});
    for (auto const& record : front->layout()->platterTopMultimediaAttributes()) {
        auto image = HVQiPadSectionFrontLayout::imageFromAttributes(*record);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isDownloaded()) << image->url();
        // The cache is keyed by the path of the stored file, so the image's address is first
        // turned into that path.
        auto path = HVQMediaLoader::sharedLoader()->pathForImageWithURLString(image->url());
        EXPECT_TRUE(HVQImageCache::sharedImageCache().cachedImageForFilePath(path)) << image->url();
    }
    // Every picture view on screen whose picture is stored shows it, down to
    // the thumbnails; none shows the no-network picture.
    auto shown = [&] {
        harness->window().commit();
        // Views outside the window, without a downloaded image or without an image view are left
        // out, as they have no stored picture to show.
        auto views = harness->findAll<HVQMediaView>([](HVQMediaView& view) {
            auto image = view.displayedMultimedia();
            return view.window() && image && image->isDownloaded() && view.imageView();
        });
        // The check for an empty list is needed because a test of all elements is true for an
        // empty range. A centred content mode is taken as the sign of the no-network picture.
        return !views.empty() && std::all_of(views.begin(), views.end(), [](auto const& view) {
            return view->imageView()->image() && view->imageView()->contentMode() != ui::ContentMode::Center;
        });
    };
    // Polled rather than checked once, since thumbnails may be filled in some time after the
    // layout has settled.
    EXPECT_TRUE(harness->runUntil(shown, 20)) << "a stored picture is missing offline";
    ASSERT_TRUE(harness->writePNG("front-offline").ok());
}

// Calls the navigator directly with one and the same view and moves the harness clock between the
// taps, so the spacing is exact and no real waiting is involved.
TEST_F(FrontScreenTest, TwoTapsWithinHalfASecondOpenOneItemAndFurtherApartTwo)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    harness->window().commit();
    // Takes the first visible cell that stands for an article, as the cells on screen can stand
    // for other items, and the test expects the article pager to open.
    std::shared_ptr<HVQTouchDownView> tapped;
    for (auto const& cell : front->collectionView()->visibleCells()) {
        auto tappable = std::dynamic_pointer_cast<HVQTouchDownView>(cell);
        if (tappable && std::dynamic_pointer_cast<HVQArticle>(tappable->representedObject())) {
            tapped = tappable;
            break;
        }
    }
    ASSERT_TRUE(tapped) << "no article cell on screen";
    struct Case {
        double gap;
        int opened;
    };
    for (auto const& c : { Case { 0.4, 1 }, Case { 0.6, 2 } }) {
        navigation->popToRootViewController(false);
        harness->runUntilIdle();
        // Puts a full second between the last tap of one case and the first tap of the next, so
        // that first tap is not refused as a repeat. It also makes the new selection date differ
        // from the old.
        harness->advance(1);
        int opened = 0;
        // An accepted tap shows as a change of the stored selection date. At a gap of 0.4 the date
        // changes once, so one is counted; at 0.6 it changes twice.
        auto before = front->navigator().previousCellSelectionDate();
        front->navigator().tappableViewWasTapped(*tapped);
        harness->runUntilIdle();
        if (front->navigator().previousCellSelectionDate() != before)
            ++opened;
        before = front->navigator().previousCellSelectionDate();
        harness->advance(c.gap);
        front->navigator().tappableViewWasTapped(*tapped);
        harness->runUntilIdle();
        if (front->navigator().previousCellSelectionDate() != before)
            ++opened;
        EXPECT_EQ(opened, c.opened) << c.gap << " s apart";
        // The front itself is the 1 in the sum. One accepted tap leaves two controllers on the
        // stack and two leave three, which confirms the count taken from the dates.
        EXPECT_EQ(navigation->viewControllers().size(), 1u + static_cast<std::size_t>(c.opened))
            << "each accepted tap pushes the article pager";
    }
}

// Uses the demo's own sections, handed over directly, because the special templates need sections
// with real media in them.
TEST_F(FrontScreenTest, ThePhotoAndVideoSectionsLayOutTheirMediaCells)
{
    show();
    std::shared_ptr<HVQSection> video, photos;
    for (auto const& section : frontdemo::demoSections()) {
        if (section->isVideoSection())
            video = section;
        if (section->isPhotoSection())
            photos = section;
    }
    ASSERT_TRUE(video && photos) << "the demo has both";
    front->setSections({ video, photos });
    harness->runUntilIdle();
    ASSERT_EQ(front->sections().size(), 2u);
    for (long index : { 0L, 1L }) {
        auto const& section = *front->sections()[static_cast<std::size_t>(index)];
        SCOPED_TRACE(section.uniqueFeedName());
        EXPECT_FALSE(section.sectionFrontDisplayMultimedia().empty());
        std::size_t cells = 0;
        // Counts the cell records alone, since a section's records also cover such things as ad
        // views, and requires each cell to have a height.
        for (auto const& record : front->layout()->nestedAttributes()[static_cast<std::size_t>(index)]) {
            if (record->category != ui::CollectionElementCategory::Cell)
                continue;
            ++cells;
            EXPECT_GT(record->frame.height(), 0) << record->identifier();
        }
        EXPECT_GE(cells, 4u) << "the template's media cells";
        front->scrollToSectionAtIndex(index, false);
        // A condition that stays false makes the wait use up its whole limit. This gives media
        // that is still loading time to appear, with no particular event to wait for.
        harness->runUntil([&] { return false; }, 2);
        harness->window().commit();
        auto visible = front->collectionView()->visibleCells();
        // Videos play in cells of their own; slideshows show in the multimedia cell.
        EXPECT_TRUE(std::any_of(visible.begin(), visible.end(), [&](auto const& cell) {
            return index == 0 ? std::dynamic_pointer_cast<HVQVideoSectionFrontCell>(cell) != nullptr
                              : std::dynamic_pointer_cast<HVQiPadMultimediaSectionFrontCell>(cell) != nullptr;
        }));
        ASSERT_TRUE(harness->writePNG(index == 0 ? "front-video" : "front-photos").ok());
    }
}

// The first picture a player in this view shows, or null before one.
std::shared_ptr<gfx::Image const> playerPicture(ui::View& root)
{
    // A player view that has no picture yet is not the end of the search: it falls through to its
    // subviews. Those are searched depth first, and the first picture found is returned.
    if (auto* shown = dynamic_cast<media::PlayerView*>(&root); shown && shown->layer().contents())
        return shown->layer().contents();
    for (auto const& child : root.subviews()) {
        if (auto picture = playerPicture(*child))
            return picture;
    }
    return nullptr;
}

// Follows one video from its still picture through a tap and a reload to playback. The player must
// belong to the front as a child controller while its view sits in the cell, which lets it survive
// the cell's reuse.
TEST_F(FrontScreenTest, AVideoOfTheVideoSectionPlaysInItsOwnCellOnTheFront)
{
    // The demo's clips, made before anything plays them.
    ASSERT_TRUE(demo::sharedVideoClips());
    ASSERT_TRUE(demo::sharedAdClip(20));
    show();
    // The video section of the paper the backend serves; its videos play from the backend's video service.
    std::shared_ptr<HVQSection> videos;
    for (auto const& section : frontdemo::demoSections()) {
        if (section->isVideoSection())
            videos = section;
    }
    ASSERT_TRUE(videos && !videos->sectionFrontDisplayMultimedia().empty()) << "the demo has a video section";
    HVQRouter::setCustomFeedURLWithType(408);
    // This test does not start the base class's backend, so the feed address is pointed at the
    // fixture's own server before the section is shown and its videos are looked up.
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(adServer.baseURL()));
    front->setSections({ videos });
    std::shared_ptr<HVQVideoSectionFrontCell> cell;
    ASSERT_TRUE(harness->runUntil([&] {
        // Cells are made when the window lays itself out, so the commit has to happen on each turn
        // of the wait and not just once before it.
        harness->window().commit();
        cell = harness->find<HVQVideoSectionFrontCell>([](auto& shown) { return shown.videoView() != nullptr; });
        return cell != nullptr;
    })) << "no video cell on the front";
    auto player = cell->videoViewController();
    ASSERT_TRUE(player);
    EXPECT_EQ(cell->videoView(), player->view().get());
    EXPECT_EQ(player->parentViewController(), front.get());
    EXPECT_EQ(player->origin(), unsigned(HVQVideoOriginVideoLibrary)) << "the section is titled Video";
    auto video = std::dynamic_pointer_cast<HVQNewsVideo>(player->currentVideoAsset());
    ASSERT_TRUE(video);
    EXPECT_EQ(player->videoSource(), videos->uniqueFeedName());
    EXPECT_FALSE(ui::testing::Harness::textOf(*cell->headlineLabel()).empty());
    EXPECT_FALSE(ui::testing::Harness::textOf(*cell->channelLabel()).empty());
    EXPECT_EQ(ui::testing::Harness::textOf(*cell->showLabel()), core::uppercased(video->show()));
    EXPECT_FALSE(playerPicture(*cell)) << "nothing plays before the tap";
    ASSERT_TRUE(harness->runUntil([&] { return player->posterImage() != nullptr; })) << "no still on the player";
    harness->window().commit();
    ASSERT_TRUE(harness->writePNG("front-video-cell").ok());

    // A tap on the player plays the video where it stands, not full screen; the front reloaded while
    // the video is on its way (an update ending) keeps the player the reader started.
    ASSERT_TRUE(harness->touches().tap(ui::testing::Harness::centerOf(*cell->videoView())));
    harness->finishTouches();
    // Pins down the moment for the reload: the tap has been taken, but the video has not started.
    // If the player were already past loading, the reload below would test something else.
    ASSERT_EQ(player->state(), HVQVideoPlayerStateLoading);
    front->collectionView()->reloadData();
    harness->window().commit();
    // The reload may show the video in another cell, so the cell is looked up again by the video
    // it carries and the old pointer is replaced.
    cell = harness->find<HVQVideoSectionFrontCell>([&](auto& shown) {
        return shown.videoViewController() && shown.videoViewController()->currentVideoAsset() == video;
    });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->videoViewController(), player);
    // Two conditions, because a player can report that it is playing before its first picture has
    // reached the screen.
    ASSERT_TRUE(harness->runUntil([&] { return player->isPlaying() && playerPicture(*cell) != nullptr; }, 120))
        << stringForPlayerState(player->playerState());
    EXPECT_EQ(front->currentlyActiveVideoViewController(), player);
    EXPECT_FALSE(front->presentedOverFront()) << "the video went full screen";
    EXPECT_TRUE(player->view()->isDescendantOfView(cell.get()));
    harness->window().commit();
    ASSERT_TRUE(harness->writePNG("front-video-cell-playing").ok());
    // Stops playback before TearDown takes down the screen and the server that the video comes
    // from.
    player->pause();
}

// Same course as for the video section's cell, but for a video in a reusable media view on the
// downloaded homepage, where the player hangs on the view as its associated controller.
TEST_F(FrontScreenTest, TheHomepagesLeadVideoTappedKeepsItsPlayerThroughAReload)
{
    ASSERT_TRUE(demo::sharedVideoClips());
    ASSERT_TRUE(demo::sharedAdClip(20));
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(waitForSections());
    HVQRouter::setCustomFeedURLWithType(408);
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(adServer.baseURL()));
    // Gives null for a media view that has no associated controller or one of another kind, so it
    // serves both as the filter for the search and as the accessor.
    auto playerOf = [](HVQReusableMediaView& media) {
        return std::dynamic_pointer_cast<HVQVideoViewController>(media.associatedViewController());
    };
    std::shared_ptr<HVQReusableMediaView> media;
    ASSERT_TRUE(harness->runUntil([&] {
        harness->window().commit();
        media = harness->find<HVQReusableMediaView>([&](auto& shown) { return playerOf(shown) != nullptr; });
        return media != nullptr;
    })) << "no full-bleed video on the homepage";
    auto player = playerOf(*media);
    auto video = player->currentVideoAsset();
    ASSERT_TRUE(harness->runUntil([&] { return player->posterImage() != nullptr; })) << "no still on the player";

    // The tap starts the player; the front reloads (an update ending) before its first picture.
    ASSERT_TRUE(harness->touches().tap(ui::testing::Harness::centerOf(*player->view())));
    harness->finishTouches();
    ASSERT_EQ(player->state(), HVQVideoPlayerStateLoading);
    front->collectionView()->reloadData();
    harness->window().commit();
    // Matches on the video and not on the player, so that a replaced player would still be found
    // here and then fail the comparison below.
    media = harness->find<HVQReusableMediaView>(
        [&](auto& shown) { return playerOf(shown) && playerOf(shown)->currentVideoAsset() == video; });
    ASSERT_TRUE(media);
    EXPECT_EQ(playerOf(*media), player);
    EXPECT_EQ(player->parentViewController(), front.get());
    ASSERT_TRUE(harness->runUntil([&] { return player->isPlaying() && playerPicture(*media) != nullptr; }, 120))
        << stringForPlayerState(player->playerState());
    player->pause();
}

TEST_F(FrontScreenTest, AVideoWithoutAdsGetsNoPreRollInItsCellUnlessTheServerHandlesAds)
{
    struct Case {
        bool adsDisabled, serverSide;
        // The expected type is 0 for one combination alone: ads disabled on the video and not
        // handled by the server. When the server handles ads, the video's own setting makes no
        // difference.
        unsigned adType;
    } const cases[] = { { false, false, 1 }, { true, false, 0 }, { true, true, 1 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(fmt::format("ads disabled {}, server side {}", c.adsDisabled, c.serverSide));
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        // Set before the screen is built, so the player is created with the setting of this pass.
        core::UserDefaults::standard().set(HVQDefaultsHandleVideoAdsServerSideKey, core::Value(c.serverSide));
        std::shared_ptr<HVQSection> videos;
        for (auto const& section : frontdemo::demoSections()) {
            if (section->isVideoSection())
                videos = section;
        }
        ASSERT_TRUE(videos);
        // Writes the value in both directions, not just when it is true, so a pass does not depend
        // on what an earlier one left on the media.
        for (auto const& media : videos->sectionFrontDisplayMultimedia())
            media->setAdsDisabled(c.adsDisabled);
        show();
        front->setSections({ videos });
        std::shared_ptr<HVQVideoSectionFrontCell> cell;
        ASSERT_TRUE(harness->runUntil([&] {
            harness->window().commit();
            cell = harness->find<HVQVideoSectionFrontCell>([](auto& shown) { return shown.videoView() != nullptr; });
            return cell != nullptr;
        }));
        EXPECT_EQ(cell->videoViewController()->adType(), c.adType);
        // The next pass needs a new front and player, since the ad type is read from a player
        // created under that pass's settings.
        hide();
    }
}

// Updates once and then builds the front twice from the same store, one screen for each
// orientation.
TEST_F(FrontScreenTest, TheDemoFrontInPortraitAndLandscape)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    for (auto orientation : { ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft }) {
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        show(orientation);
        ASSERT_TRUE(waitForSections());
        // Let the pictures arrive.
        harness->runUntil([&] { return false; }, 3);
        harness->window().commit();
        bool portrait = orientation == ui::InterfaceOrientation::Portrait;
        // The content is as wide as the screen: 768 points upright and 1024 across.
        EXPECT_EQ(front->layout()->contentSize().width, portrait ? 768 : 1024);
        // The banner shows the update's own moment on the frozen clock, in each orientation.
        auto banner = harness->find<ui::View>(
            [](ui::View& view) { return ui::testing::Harness::textOf(view).starts_with("LAST UPDATE"); });
        ASSERT_TRUE(banner);
        EXPECT_EQ(ui::testing::Harness::textOf(*banner), "LAST UPDATE: 3:00 AM, FRIDAY, JANUARY 15, 2027");
        ASSERT_TRUE(harness->writePNG(portrait ? "front-portrait" : "front-landscape").ok());
        // One screen down: the next section's header pushes the pinned one up.
        front->collectionView()->setContentOffset(gfx::Point { 0, portrait ? 1024.0 : 768.0 });
        harness->runUntil([&] { return false; }, 2);
        harness->window().commit();
        ASSERT_TRUE(harness->writePNG(portrait ? "front-portrait-scrolled" : "front-landscape-scrolled").ok());
        // Besides making room for the next screen, this keeps the clock frozen, on which the
        // banner text of the second orientation depends.
        hide();
    }
}

}

// Sets the recognizer's states by hand in place of a real touch, then follows the menu to the
// popover that the front's presenter holds.
TEST_F(FrontScreenTest, ALongPressOnAMediaCellOffersShareWhichOpensTheShareSheetInAPopover)
{
    show();
    std::shared_ptr<HVQSection> photos;
    for (auto const& section : frontdemo::demoSections()) {
        if (section->isPhotoSection())
            photos = section;
    }
    ASSERT_TRUE(photos);
    front->setSections({ photos });
    harness->runUntilIdle();
    harness->window().commit();
    std::shared_ptr<HVQiPadMultimediaSectionFrontCell> cell;
    for (auto const& visible : front->collectionView()->visibleCells()) {
        // Keeps the first matching cell; later ones are passed over once it is set.
        if (!cell)
            cell = std::dynamic_pointer_cast<HVQiPadMultimediaSectionFrontCell>(visible);
    }
    ASSERT_TRUE(cell);
    auto press = cell->longPressGestureRecognizer();
    ASSERT_TRUE(press) << "installed once with the cell";
    auto& menu = ui::MenuController::shared();

    // Only the press's beginning opens the menu; its changes and end do nothing.
    press->setState(ui::GestureRecognizerState::Began);
    harness->runUntilIdle();
    // The presenter remembers which item was pressed, because the menu's action comes later and
    // carries no cell with it.
    EXPECT_EQ(front->presenter().pressedIndexPath(), front->collectionView()->indexPathForCell(*cell));
    EXPECT_TRUE(menu.isMenuVisible());
    // The menu is closed by hand first. If it were still open, the check after the later states
    // could not tell whether one of them had opened it.
    menu.setMenuVisible(false);
    press->setState(ui::GestureRecognizerState::Changed);
    press->setState(ui::GestureRecognizerState::Ended);
    harness->runUntilIdle();
    EXPECT_FALSE(menu.isMenuVisible());
    press->setState(ui::GestureRecognizerState::Began);
    harness->runUntilIdle();
    ASSERT_TRUE(menu.isMenuVisible());
    auto const items = menu.visibleItems();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().title, "Share");
    ASSERT_TRUE(harness->writePNG("share-menu").ok());

    ASSERT_TRUE(menu.tap("Share"));
    auto popover = front->presenter().popoverViewController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ActivityViewController>(popover->contentViewController()));
    harness->runUntil([&] { return false; }, 0.5);
    ASSERT_TRUE(harness->writePNG("share-popover").ok());

    // Asked again while a popover shows: that popover only closes.
    front->presenter().shareItemMenuButtonWasPressed();
    EXPECT_FALSE(popover->isPopoverVisible());
    // The same popover is still held after closing, which shows that the second request did not
    // build another.
    EXPECT_EQ(front->presenter().popoverViewController(), popover);
    // The menu controller is shared by the whole process and the fixture's TearDown does not reset
    // it, so the test does so itself.
    ui::MenuController::resetForTesting();
}

// Drives the settings controller without putting it on screen. The front has to notice the change
// on its own, as nothing here tells it to reload.
TEST_F(FrontScreenTest, aNewTextSizeFromTheSettingsBuildsTheFrontsViewsAgain)
{
    show();
    auto top = fronttest::section(std::string(HVQTopNewsFeedName));
    front->setSections({ top, fronttest::section("world") });
    harness->runUntilIdle();
    auto header = front->headerViews().find(top->uniqueFeedName());
    ASSERT_NE(header, front->headerViews().end());
    auto before = header->second;

    // Switches from the system's text size to the app's own before the slider is moved, so that
    // the slider's value is the one in force.
    HVQDefaults::setUseSystemFontSize(false);
    auto sizes = core::make<HVQFontSizeViewController>();
    // The slider belongs to the controller's view, so the view has to be loaded before the slider
    // is used.
    sizes->loadViewIfNeeded();
    sizes->fontSlider()->setValue(1.4);
    sizes->fontSizeSliderChanged(*sizes->fontSlider());
    harness->runUntilIdle();
    // Looked up afresh, because the rebuild replaces the entries of the header map and the
    // iterator from before may no longer be valid.
    auto after = front->headerViews().find(top->uniqueFeedName());
    ASSERT_NE(after, front->headerViews().end());
    EXPECT_NE(after->second, before) << "the views were made again";
}
