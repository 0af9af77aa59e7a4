/*
 * Checks the phone's article screen and its pager: the layout of ads between paragraphs, the
 * sponsor line in the header, the analytics events, and how embedded and inline videos react to
 * scrolling or to leaving the app. Ads come either from ScriptedAds, which answers at once inside
 * the test, or from a demo server. showWithAds() builds a screen with a long, predictable body,
 * tests scroll it by offset or by touch, and the Events provider collects what was logged. The ad
 * provider, the fetcher and the ad server's address are global and are reset in TearDown().
 */
#include "ArticleTestSupport.h"
#include "DemoArticles.h"
#include "video/VideoTestBackend.h"

#include "ads/HVQAdContainerView.h"
#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdProvider.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQDFPAdView.h"
#include "ads/HVQSponsoredArticleHeaderView.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsProvider.h"
#include "articles/HVQArticleViewController.h"
#include "articles/HVQMultipleArticlesViewController.h"
#include "articles/HVQSprinkle.h"
#include "articles/HVQiPhoneArticleHeaderView.h"
#include "articles/HVQiPhoneArticleSubview.h"
#include "config/HVQFeatureFlagManager.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "demo/Backend.h"
#include "foundation/StringAdditions.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "text/HVQTextViewAttachmentView.h"
#include "video/HVQVideoViewController.h"
#include "web/HVQArticleEmbeddedInteractiveController.h"
#include "web/HVQPlaceHolderImageWebView.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/sdk/AdServer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <mutex>

namespace {

ui::testing::HarnessOptions phoneScreen()
{
    ui::testing::HarnessOptions options;
    options.idiom = ui::UserInterfaceIdiom::Phone;
    options.orientation = ui::InterfaceOrientation::Portrait;
    options.scale = 2;
    // The width matters to the ad tests: flex ads are expected to be scaled to these 375 points.
    options.screenSize = gfx::Size { 375, 667 };
    return options;
}

// What the analytics layer received, in order.
struct Events : HVQAnalyticsProvider {
    std::mutex lock; // written on the analytics queue
    std::vector<std::pair<std::string, core::Value>> logged;
    std::string name() const override { return "article-test"; }
    unsigned optionalOperations() const override { return LogScreenWithProperties; }
    void logEvent(std::string const& event, core::Value const& parameters) override
    {
        std::lock_guard guard(lock);
        logged.emplace_back(event, parameters.detached());
    }
    void logScreen(std::string const&, core::Value const&) override { }
    std::vector<core::Value> named(std::string_view event)
    {
        // The wait comes before the lock is taken. With the lock held, logEvent() would block on
        // the analytics queue, the queue would never become idle and the test would hang.
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::lock_guard guard(lock);
        std::vector<core::Value> found;
        for (auto const& [name, parameters] : logged) {
            if (name == event)
                found.push_back(parameters);
        }
        return found;
    }
};

// The answers a slot gets: each position's ad (none: no fill) and the sponsor line.
struct ScriptedAds : HVQAdProvider {
    // Must be set before the first request. It receives an empty string when the request has no
    // "pos" keyword.
    std::function<std::shared_ptr<HVQAdView>(std::string const& position)> answer;
    // Points to a list owned by the fixture, which has to outlive the provider; null turns the
    // recording off.
    std::vector<std::pair<unsigned, std::string>>* asked = nullptr;
    void requestAdViewForAdRequest(std::shared_ptr<HVQAdRequest> const& request, Completion completion) override
    {
        auto const& keywords = request->additionalKeywords();
        // at() throws for a missing key, hence the count() in front of it.
        auto const position = keywords.count("pos") ? keywords.at("pos") : std::string();
        // Recorded before the answer is worked out, so a position that gets no ad appears in the
        // list as well.
        if (asked)
            asked->emplace_back(request->type(), position);
        // The completion runs before this method returns, exactly once, with either a view or an
        // error. Tests with scripted ads therefore need no wait for a network answer.
        if (auto view = answer(position))
            completion(view, std::nullopt);
        else
            completion(nullptr, core::Error("HVQAdManager", 1, "No ad to show."));
    }
};

enum class Kind { Plain, Flex, Sponsor };

// Builds an ad without any request. The size and the two flags are set together, because the
// screen's label, scaling and sponsored header are checked against the kind.
std::shared_ptr<HVQDFPAdView> adOfKind(Kind kind)
{
    gfx::Size const size = kind == Kind::Flex ? gfx::Size { 414, 457 }
        : kind == Kind::Sponsor               ? gfx::Size { 300, 300 }
                                              : gfx::Size { 300, 250 };
    auto view = core::make<HVQDFPAdView>(size);
    view->setFlexAd(kind == Kind::Flex);
    view->setSponsoredAd(kind == Kind::Sponsor);
    return view;
}

// A body of paragraphs of the given count, each 150 characters long.
std::string longParagraphs(std::size_t count)
{
    std::string body;
    // The letter changes with each paragraph and starts again at 'a' after 26. The newline goes in
    // front of each paragraph but the first, so none trails: 40 paragraphs give 40 * 150 + 39 =
    // 6039 characters.
    for (std::size_t i = 0; i < count; ++i)
        body += (i ? "\n" : "") + std::string(150, 'a' + static_cast<char>(i % 26));
    return body;
}

class PhoneArticleAdsTest : public ArticleTextTest {
protected:
    void SetUp() override
    {
        harness = std::make_unique<ui::testing::Harness>(phoneScreen());
        ArticleTextTest::SetUp();
        demo = DemoArticles::load();
        // The model learns the kind of device from these hooks, so they have to agree with the
        // phone idiom given to the harness.
        HVQModelHooks::install([](HVQModelHooks& model) {
            model.isPhoneUserInterface = [] { return true; };
            model.isPadUserInterface = [] { return false; };
        });
        // Switched off for all tests here; the one that needs inserts places its own through
        // displaySprinkles().
        HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKestovaSprinkling, false);
        HVQAnalytics::setupAnalytics();
        events = std::make_shared<Events>();
        HVQAnalytics::sharedInstance().addProviders({ events });
    }
    void TearDown() override
    {
        // The installed factory captures the fixture and perhaps locals of the test, so it must
        // not stay behind for the next test.
        HVQAdProvider::resetForTesting();
        HVQAdFetcher::resetForTesting();
        sdk::AdServer::resetForTesting();
        harness.reset();
        ArticleTextTest::TearDown();
    }
    void scriptAds(std::function<std::shared_ptr<HVQAdView>(std::string const&)> answer)
    {
        // The factory makes a new provider for each request, and all of them write to the same
        // list. It keeps its own copy of the answer, but whatever that captured by reference must
        // live until the provider is reset.
        HVQAdProvider::install([this, answer](HVQAdRequest const&) {
            auto provider = std::make_shared<ScriptedAds>();
            provider->answer = answer;
            provider->asked = &asked;
            return provider;
        });
    }
    // The longest demo article with a body of long paragraphs and `slots` in-text ads.
    std::shared_ptr<HVQArticleViewController> showWithAds(std::int64_t slots)
    {
        // The limit is read from the user defaults, so it is stored before the screen is created.
        core::UserDefaults::standard().set("HVQDefaultsKeyMaxAdsPerArticle", core::Value(slots));
        // A copy, so that the new body does not reach the demo article that other code may still
        // use. The helper is cleared after the body is set, so nothing prepared for the old text
        // is carried along.
        auto article = std::make_shared<HVQArticle>(*demo.longest);
        article->setBody(longParagraphs(40));
        article->setCoreTextHelper(nullptr);
        // Stored ahead of time, so that the screen finds the article's images locally.
        demo.storeImagesOf(*article);
        auto screen = core::make<HVQArticleViewController>(article, demo.longestSection);
        harness->window().setRootViewController(screen);
        harness->runUntilIdle();
        return screen;
    }
    static std::vector<std::shared_ptr<HVQTextViewAttachmentView>> adSlots(HVQArticleViewController const& screen)
    {
        auto slots = screen.sortedAdAttachmentViews();
        // A slot below full alpha is not shown to the reader yet, so it does not count as
        // delivered. The remaining slots keep their sorted order, which lets tests index them by
        // place.
        std::erase_if(slots, [](auto const& slot) { return slot->alpha() < 1; });
        return slots;
    }
    static std::shared_ptr<ui::View> adIn(HVQTextViewAttachmentView const& slot)
    {
        auto container = std::dynamic_pointer_cast<HVQAdContainerView>(slot.contentView());
        // Null covers both a slot that holds something other than an ad container and a container
        // without an ad.
        return container ? container->adView() : nullptr;
    }
    // A short drag of the text, so the scrolling counts as the reader's.
    void nudge()
    {
        // The finger moves just 20 points, so the ad a test has scrolled to stays in view.
        ASSERT_TRUE(harness->touches().drag({ 187, 400 }, { 187, 380 }, 0.3, 4));
        ASSERT_TRUE(harness->finishTouches());
        auto const& text = *harness->find<HVQTextView>();
        // Both conditions are needed, as the text may go on coasting after the finger has left it.
        ASSERT_TRUE(harness->runUntil([&] { return !text.isDragging() && !text.isDecelerating(); }));
        harness->runUntilIdle();
    }

    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
    std::shared_ptr<Events> events;
    std::vector<std::pair<unsigned, std::string>> asked;
};

}

TEST_F(PhoneArticleAdsTest, DeliveredAdsByKind)
{
    struct Case {
        Kind kind;
        bool sponsorLineAnswers;
        gfx::Size adSize;
        double labelHeight;
        bool sponsored;
        bool sponsorLine;
    };
    // The 414 by 457 flex ad is scaled to the full width of 375 with its proportions kept, which
    // gives a height of about 413.95.
    double const flexHeight = 457 * 375.0 / 414;
    // The label adds 28 points above or below the ad except for the flex kind, so the containers
    // are 278, about 413.95 and 328 points high. In the last case the sponsor line gets no ad, yet
    // the header must still count as sponsored.
    for (auto const& [kind, lineAnswers, adSize, labelHeight, sponsored, sponsorLine] : std::vector<Case> {
             { Kind::Plain, true, { 300, 250 }, 28, false, false },
             { Kind::Flex, true, { 375, flexHeight }, 0, false, false },
             { Kind::Sponsor, true, { 300, 300 }, 28, true, true },
             { Kind::Sponsor, false, { 300, 300 }, 28, true, false },
         }) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << " line " << lineAnswers);
        asked.clear();
        std::shared_ptr<HVQDFPAdView> line;
        // The two structured bindings are copied by init captures, since not every compiler lets a
        // lambda capture them directly. The line's view is kept in a local so that it can be
        // compared with the one in the header.
        scriptAds(
            [&, kind = kind, lineAnswers = lineAnswers](std::string const& position) -> std::shared_ptr<HVQAdView> {
                if (position == "sponsT") {
                    line = lineAnswers ? core::make<HVQDFPAdView>(gfx::Size { 320, 25 }) : nullptr;
                    return line;
                }
                return adOfKind(kind);
            });
        auto screen = showWithAds(1);
        auto slots = adSlots(*screen);
        ASSERT_EQ(slots.size(), 1u);
        auto ad = adIn(*slots[0]);
        ASSERT_TRUE(ad);
        EXPECT_NEAR(ad->frame().width(), adSize.width, 1e-6);
        EXPECT_NEAR(ad->frame().height(), adSize.height, 1e-6);
        EXPECT_NEAR(slots[0]->contentView()->frame().height(), adSize.height + labelHeight, 1e-6);
        auto const& header = screen->headerView();
        EXPECT_EQ(header->isSponsored(), sponsored);
        bool const hasLine
            = header->sponsoredArticleHeaderView() && header->sponsoredArticleHeaderView()->sponsorTextAdView();
        EXPECT_EQ(hasLine, sponsorLine);
        if (sponsorLine) {
            EXPECT_EQ(header->sponsoredArticleHeaderView()->sponsorTextAdView(), line);
            EXPECT_EQ(header->sponsoredArticleHeaderView()->alpha(), 1);
        }
        // The list is compared in order: the slot in the text is asked for first, and the sponsor
        // line follows once the delivered ad has turned out to be sponsored.
        std::vector<std::pair<unsigned, std::string>> expected { { 15, "mid1" } };
        if (sponsored)
            expected.emplace_back(18, "sponsT");
        EXPECT_EQ(asked, expected);
        auto dfp = std::dynamic_pointer_cast<HVQDFPAdView>(ad);
        // The cast picks the delegate part of the screen, whose address may differ from that of
        // the screen object itself.
        EXPECT_EQ(dfp->webViewDelegate().lock().get(), static_cast<HVQAdViewWebViewDelegate*>(screen.get()))
            << "the screen decides where the ad's links open";
        // The installed answer refers to locals of this pass, so it is removed before they go out
        // of scope.
        HVQAdProvider::resetForTesting();
    }
}

TEST_F(PhoneArticleAdsTest, TheDemoAdServerFillsSponsorFlexAndPlainSlots)
{
    demo::Backend backend { demo::Backend::Options { .seed = 1 } };
    ASSERT_TRUE(backend.start(0).ok());
    sdk::AdServer::setBaseURL(backend.baseURL());
    auto screen = showWithAds(3);
    // The answers arrive separately, and the sponsor line is requested after its ad. The condition
    // therefore covers the three visible slots, the last placeholder and the line; the header view
    // is tested for null before it is used.
    ASSERT_TRUE(harness->runUntil([&] {
        auto const& header = screen->headerView()->sponsoredArticleHeaderView();
        return adSlots(*screen).size() == 3 && screen->adPlaceholders().empty() && header
            && header->sponsorTextAdView();
    }));
    std::vector<std::string> positions;
    for (auto const& record : backend.requests()) {
        if (record.path != "/ads/v1/ad")
            continue;
        // Cuts out the value after "pos=". In "a=1&pos=mid1&b=2" the match is at 4, the value
        // starts at 8 and the next '&' is at 12, so the length is 12 - 4 - 4 = 4. Without a later
        // '&' the length becomes huge and substr() stops at the end.
        auto at = record.query.find("pos=");
        positions.push_back(
            at == std::string::npos ? "" : record.query.substr(at + 4, record.query.find('&', at) - at - 4));
    }
    // The order in which the server receives the requests is not fixed, so the positions are
    // sorted before they are compared.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<std::string> { "mid1", "mid2", "mid3", "sponsT" }));

    auto slots = adSlots(*screen);
    std::vector<std::shared_ptr<HVQDFPAdView>> ads;
    for (auto const& slot : slots)
        ads.push_back(std::dynamic_pointer_cast<HVQDFPAdView>(adIn(*slot)));
    // The casts above give null for an ad of another type, so all three are checked before use.
    ASSERT_TRUE(ads[0] && ads[1] && ads[2]);
    EXPECT_TRUE(ads[0]->isSponsoredAd());
    EXPECT_EQ(ads[0]->frame().size, (gfx::Size { 300, 300 }));
    EXPECT_TRUE(ads[1]->isFlexAd());
    EXPECT_EQ(ads[1]->frame().width(), 375);
    EXPECT_EQ(ads[2]->frame().size, (gfx::Size { 300, 250 }));
    EXPECT_TRUE(ads[1]->creativeImageView()->image());
    EXPECT_TRUE(screen->headerView()->isSponsored());
    auto line = std::dynamic_pointer_cast<HVQDFPAdView>(
        screen->headerView()->sponsoredArticleHeaderView()->sponsorTextAdView());
    ASSERT_TRUE(line && line->creativeID() && ads[0]->creativeID());
    // Takes the part between the first and the last hyphen. For an id like "line-acme-2" the
    // hyphens are at 4 and 9, so four characters from 5 give "acme".
    auto sponsorOf
        = [](std::string const& id) { return id.substr(id.find('-') + 1, id.rfind('-') - id.find('-') - 1); };
    EXPECT_EQ(sponsorOf(*line->creativeID()), sponsorOf(*ads[0]->creativeID())) << "the line names the ad's sponsor";

    auto const& text = screen->textView();
    // The top of the text lies at minus the inset and not at 0, because the header occupies the
    // space above the text.
    text->setContentOffset({ 0, -text->contentInset().top });
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("sponsored-article-header"));
    text->setContentOffset({ 0, slots[1]->frame().minY() - 120 });
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("flex-ad-in-text"));
    text->setContentOffset({ 0, slots[0]->frame().minY() - 120 });
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("sponsor-ad-in-text"));
    backend.stop();
}

TEST_F(PhoneArticleAdsTest, InlineAdsAreLoggedOnceWhileOnScreenAndAgainAfterAReturn)
{
    // Refuses the sponsor line and fills each slot in the text with a plain ad, so the screen gets
    // no sponsored header.
    scriptAds([](std::string const& position) -> std::shared_ptr<HVQAdView> {
        return position == "sponsT" ? nullptr : adOfKind(Kind::Plain);
    });
    auto screen = showWithAds(2);
    auto slots = adSlots(*screen);
    ASSERT_EQ(slots.size(), 2u);
    auto const& text = screen->textView();
    auto positionsLogged = [&] {
        std::vector<double> positions;
        for (auto const& parameters : events->named("Article Inline Ad Served"))
            positions.push_back(parameters["Position"].doubleValue());
        return positions;
    };

    // A programmatic scroll is no reading; the reader's drag over the ad is.
    text->setContentOffset({ 0, slots[1]->frame().minY() - 200 });
    // The offset was set by code, without a touch, and must leave the log empty even though the
    // second ad is in view.
    harness->runUntilIdle();
    EXPECT_TRUE(positionsLogged().empty());
    nudge();
    // Positions count from 1, so slots[1] is logged as 2.
    EXPECT_EQ(positionsLogged(), (std::vector<double> { 2 }));
    nudge();
    text->setContentOffset({ 0, slots[0]->frame().minY() - 200 });
    nudge();
    EXPECT_EQ(positionsLogged(), (std::vector<double> { 2, 1 })) << "each ad once, by its place in the text";

    // Leaving the screen and coming back makes the ads countable again. Only the first ad is in
    // view at this point, so a single 1 is added and no second 2.
    screen->viewWillDisappear(false);
    screen->viewWillAppear(false);
    nudge();
    EXPECT_EQ(positionsLogged(), (std::vector<double> { 2, 1, 1 }));
}

TEST_F(PhoneArticleAdsTest, TheEndOfTheArticleIsLoggedOnce)
{
    auto screen = showWithAds(0);
    auto const& text = screen->textView();
    // The scroll callbacks are called directly, which lets each stage be checked alone without a
    // real gesture.
    screen->scrollViewDidEndDecelerating(*text);
    EXPECT_TRUE(events->named("Bottom of Article").empty()) << "not at the bottom yet";
    // The largest offset without overscroll: the end of the content then meets the lower edge of
    // the text view.
    text->setContentOffset({ 0, text->contentSize().height - static_cast<ui::View&>(*text).frame().height() });
    screen->scrollViewDidEndDragging(*text, true);
    EXPECT_TRUE(events->named("Bottom of Article").empty()) << "still moving";
    // False means that no coasting follows, so this is where the scrolling ends. The deceleration
    // callback after it reports the same end again and must not add a second event.
    screen->scrollViewDidEndDragging(*text, false);
    screen->scrollViewDidEndDecelerating(*text);
    auto logged = events->named("Bottom of Article");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["URL"].stringView(), screen->article()->url());
    EXPECT_EQ(logged[0]["Section"].stringView(), demo.longestSection->analyticsTitle());
    EXPECT_EQ(logged[0]["Orientation"].stringView(), "Portrait");
}

TEST_F(PhoneArticleAdsTest, NavigationMediaAndCommentsEvents)
{
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(3, section);
    ASSERT_FALSE(articles.empty());
    auto pager = core::make<HVQMultipleArticlesViewController>(articles[0], section);
    harness->window().setRootViewController(core::make<ui::NavigationController>(pager));
    harness->runUntilIdle();
    auto articleEvents = [&] {
        std::vector<std::string> found;
        // Joins method, direction and address into one string, so that the whole history can be
        // compared with a single list.
        for (auto const& parameters : events->named("Article"))
            found.push_back(std::string(parameters["Method"].stringView()) + " "
                + std::string(parameters["Navigation Direction"].stringView()) + " "
                + std::string(parameters["url"].stringView()));
        return found;
    };

    ASSERT_TRUE(harness->touches().swipe(ui::testing::SwipeDirection::Left, { 300, 400 }));
    ASSERT_TRUE(harness->finishTouches());
    // Waits for the pager's current article to change, which happens some time after the finger
    // has been lifted.
    ASSERT_TRUE(harness->runUntil([&] { return pager->currentArticle()->url() == articles[1]->url(); }));
    harness->runUntilIdle();
    ASSERT_TRUE(harness->touches().swipe(ui::testing::SwipeDirection::Right, { 75, 400 }));
    ASSERT_TRUE(harness->finishTouches());
    ASSERT_TRUE(harness->runUntil([&] { return pager->currentArticle()->url() == articles[0]->url(); }));
    harness->runUntilIdle();
    // Shows an article inside the current page, without a swipe, and is logged as "Next Article".
    // The exact list below also proves that opening the first article logs no such event.
    pager->currentArticlePage()->showArticle(articles[2]);
    harness->runUntilIdle();
    EXPECT_EQ(articleEvents(),
        (std::vector<std::string> { "Swipe Forwards " + articles[1]->url(), "Swipe Backwards " + articles[0]->url(),
            "Next Article Forwards " + articles[2]->url() }));

    auto page = pager->currentArticlePage();
    ASSERT_TRUE(page);
    auto picture = std::make_shared<HVQImage>();
    picture->setUrl("http://127.0.0.1:9/images/picture.jpg");
    page->presentMultimedia(picture);
    harness->runUntilIdle();
    auto enlarged = events->named("Image Enlarged");
    ASSERT_EQ(enlarged.size(), 1u);
    EXPECT_EQ(enlarged[0]["URL"].stringView(), picture->url());
    EXPECT_EQ(enlarged[0]["Orientation"].stringView(), "Portrait");
    EXPECT_EQ(enlarged[0]["Section"].stringView(), section->analyticsTitle());

    // The button has to report the article that was put into the page last, not the one the pager
    // had swiped to.
    pager->commentsButtonTapped();
    harness->runUntilIdle();
    auto comments = events->named("Comments Button Tapped");
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0]["url"].stringView(), articles[2]->url());
}

TEST_F(PhoneArticleAdsTest, AnInteractiveOpensFullScreenOrTheSectionItStandsFor)
{
    auto screen = showWithAds(0);
    auto manager = HVQDataManager::sharedDataManager();
    manager->loadLocalFiles();
    // An empty block run synchronously on the read queue makes the test wait for the loading work
    // queued ahead of it. The section is added afterwards and can then be found by its feed name.
    HVQQueueManager::feedsReadQueue()->sync([] {});
    manager->addSectionToInternalSections(demo.longestSection);
    ASSERT_TRUE(manager->sectionByFeedName(demo.longestSection->uniqueFeedName()));
    std::vector<std::shared_ptr<HVQSection const>> switched;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(HVQShouldSwitchToSectionNotification, nullptr,
        [&](core::Notification const& notification) { switched.push_back(notification.payloadAs<HVQSection>()); });

    auto toSection = std::make_shared<HVQArticleInteractive>();
    // The query parameter names a feed, so this interactive stands for a section: a tap posts the
    // switch notification and neither opens the browser nor logs a full-screen event.
    toSection->setUrl("http://127.0.0.1:9/i/promo.html?hvqsection=" + demo.longestSection->uniqueFeedName());
    screen->presentMultimedia(toSection);
    harness->runUntilIdle();
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0], demo.longestSection);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(events->named("Live Interactive Fullscreen").empty());

    auto graphic = std::make_shared<HVQArticleInteractive>();
    graphic->setUrl("http://127.0.0.1:9/i/graphic.html");
    screen->presentMultimedia(graphic);
    harness->runUntilIdle();
    EXPECT_TRUE(screen->presentedViewController()) << "the in-app browser";
    auto fullscreen = events->named("Live Interactive Fullscreen");
    ASSERT_EQ(fullscreen.size(), 1u);
    EXPECT_EQ(fullscreen[0]["URL"].stringView(), graphic->url());
    EXPECT_EQ(fullscreen[0]["Interactive Type"].stringView(), "Article Tap to Launch");
    // Still the one switch from before: an address without the section parameter opens the browser
    // and posts nothing.
    EXPECT_EQ(switched.size(), 1u);
    // TearDown() does not reset the data manager, so the section added here is removed by the test
    // itself.
    HVQDataManager::resetForTesting();
}

TEST_F(PhoneArticleAdsTest, EmbeddedInsertsLogUseAndSocialVideoPausesOffScreen)
{
    // Set before the screen is created, so that the video insert is rendered as a web view.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagRenderYouTubeSocialEmbeds, true);
    auto screen = showWithAds(0);
    auto const paragraphs = paragraphRanges(screen->article()->body());
    // The inserts below go to paragraphs 1 and 25. That is far enough apart for the video to be
    // out of sight when the text is at its top.
    ASSERT_GE(paragraphs.size(), 30u);
    auto interactive = std::make_shared<HVQArticleEmbeddedInteractive>();
    interactive->setEmbeddedURL("http://127.0.0.1:9/interactive/graphic.html");
    interactive->setMinimumWidth(300);
    interactive->setMaximumWidth(600);
    interactive->setName("Election map");
    auto video = std::make_shared<HVQYouTubeVideoInteractive>("abc123", "A caption", "A credit");
    std::vector<std::shared_ptr<HVQSprinkle>> first { std::make_shared<HVQSprinkle>(interactive, paragraphs[1], 1) };
    std::vector<std::shared_ptr<HVQSprinkle>> later { std::make_shared<HVQSprinkle>(video, paragraphs[25], 25) };
    screen->displaySprinkles(first);
    screen->displaySprinkles(later);
    harness->runUntilIdle();
    auto webViews = harness->findAll<HVQPlaceHolderImageWebView>();
    ASSERT_EQ(webViews.size(), 2u);
    // The order in which the views are found is not relied on; the video is the one whose asset is
    // external.
    auto graphic = webViews[0]->assetIsExternal() ? webViews[1] : webViews[0];
    auto player = webViews[0]->assetIsExternal() ? webViews[0] : webViews[1];

    // An in-page link of the graphic, far below: its element comes into
    // sight 16 points below the top (no bar here) and the use is logged;
    // the video is no article interactive.
    auto const& text = screen->textView();
    // Climbs from the web view to the attachment view that holds it in the text, as it is this
    // view's frame that is measured in text coordinates. It returns null if there is none.
    auto holderOf = [](ui::View* view) {
        while (view && !dynamic_cast<HVQTextViewAttachmentView*>(view))
            view = view->superview();
        return view;
    };
    auto* graphicHolder = holderOf(graphic.get());
    ASSERT_TRUE(graphicHolder);
    text->setContentOffset({ 0, -text->contentInset().top });
    // The 1200 is measured from the top of the graphic. With the holder at 200, say, the offset
    // should end at 200 + 1200 - 16 = 1384. The time advanced afterwards lets the scroll finish.
    screen->articleEmbeddedInteractiveWebViewWillScrollToElementAtYOrigin(*graphic, 1200);
    harness->advance(1);
    EXPECT_NEAR(graphicHolder->frame().minY() + 1200 - text->contentOffset().y, 16, 1);
    screen->articleEmbeddedInteractiveWebViewDidNavigate(*player);
    auto used = events->named("Article Interactive");
    // One event for two calls: the graphic was logged, while navigation inside the video added
    // nothing.
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0]["Live Interactive Name"].stringView(), "Election map");
    EXPECT_EQ(used[0]["Interactive Type"].stringView(), interactive->analyticsType());
    EXPECT_EQ(used[0]["URL"].stringView(), interactive->url());

    // The video page tells it plays; scrolled away it pauses, back it resumes.
    auto const& controller = screen->articleEmbeddedInteractiveController();
    auto handler = player->configuration().userContentController->handlers().at("callbackHandler").lock();
    ASSERT_TRUE(handler);
    // Plays the part of the page's script. The state 1 makes this web view the currently playing
    // one, and without that scrolling would have nothing to pause.
    handler->didReceiveScriptMessage(
        { "callbackHandler", core::Value::dictionary({ { "PlayerState", core::Value(1) } }) });
    ASSERT_EQ(controller->currentlyPlayingYouTubeWebView(), player);
    auto* holder = holderOf(player.get());
    ASSERT_TRUE(holder);
    text->setContentOffset({ 0, holder->frame().minY() - 100 });
    harness->runUntilIdle();
    EXPECT_TRUE(screen->isCurrentlyPlayingYouTubeWebViewOnScreen());
    EXPECT_FALSE(controller->isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused());
    text->setContentOffset({ 0, -text->contentInset().top });
    harness->runUntilIdle();
    EXPECT_FALSE(screen->isCurrentlyPlayingYouTubeWebViewOnScreen());
    EXPECT_TRUE(controller->isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused());
    // The page reports the pause it was asked for; scrolled back, it plays again.
    handler->didReceiveScriptMessage(
        { "callbackHandler", core::Value::dictionary({ { "PlayerState", core::Value(2) } }) });
    // The reported pause came while the player was marked as paused automatically, so it is taken
    // as the answer to that and not as the reader's wish. Scrolling back therefore resumes it and
    // clears the mark.
    text->setContentOffset({ 0, holder->frame().minY() - 100 });
    harness->runUntilIdle();
    EXPECT_FALSE(controller->isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused());

    // A pause the reader chose is not undone by scrolling.
    handler->didReceiveScriptMessage(
        { "callbackHandler", core::Value::dictionary({ { "PlayerState", core::Value(2) } }) });
    // The same state 2 arrived this time with the video in sight and no automatic pause pending,
    // which makes it the reader's own. Scrolling away must not claim it, or the return would start
    // the video against their will.
    text->setContentOffset({ 0, -text->contentInset().top });
    harness->runUntilIdle();
    EXPECT_FALSE(controller->isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused())
        << "paused by the reader, not by us";
    text->setContentOffset({ 0, holder->frame().minY() - 100 });
    harness->runUntilIdle();
    EXPECT_FALSE(controller->isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused());
}

TEST_F(PhoneArticleAdsTest, ThePagerKeepsAnAdReportingOnlyWhileAdsMayShow)
{
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(2, section);
    ASSERT_FALSE(articles.empty());
    struct Case {
        std::string_view what;
        bool adsDisabled;
        double scrolledBy;
        bool failed;
        bool reports;
    };
    // Lives outside the loop because the callback gets a pointer to it; a null pointer stands for
    // a successful load.
    core::Error const failure("HVQAdManager", 1, "No ad to show.");
    // The first case meets all the conditions and each of the others breaks exactly one: ads
    // disabled, 1200 points scrolled, or an error.
    for (auto const& [what, adsDisabled, scrolledBy, failed, reports] : std::vector<Case> {
             { "an ad near the top", false, 0, false, true },
             { "an article without ads", true, 0, false, false },
             { "read far down", false, 1200, false, false },
             { "a failed load", false, 0, true, false },
         }) {
        SCOPED_TRACE(what);
        // Set before the pager is created, so that its page is built with the flag in place. The
        // articles are reused from case to case, so it is cleared again after the loop.
        articles[0]->setAdsDisabled(adsDisabled);
        auto pager = core::make<HVQMultipleArticlesViewController>(articles[0], section);
        harness->window().setRootViewController(core::make<ui::NavigationController>(pager));
        harness->runUntilIdle();
        auto const& text = pager->currentArticlePage()->textView();
        text->setContentOffset({ 0, text->contentOffset().y + scrolledBy });
        auto ad = adOfKind(Kind::Plain);
        // The callback is called directly with an ad that is in no slot. The pager then either
        // sets itself as both delegates or leaves both empty.
        pager->adViewDidUpdate(*ad, failed ? &failure : nullptr);
        EXPECT_EQ(ad->updatingDelegate().lock().get(),
            reports ? static_cast<HVQAdViewUpdatingDelegate*>(pager.get()) : nullptr);
        EXPECT_EQ(ad->webViewDelegate().lock().get(),
            reports ? static_cast<HVQAdViewWebViewDelegate*>(pager.get()) : nullptr);
    }
    articles[0]->setAdsDisabled(std::nullopt);
}

TEST_F(PhoneArticleAdsTest, TheActivePlayerStopsInTheBackgroundAndPlaysOnWhenBack)
{
    std::unique_ptr<demo::Backend> backend;
    // The helper can fail fatally inside itself, which would not stop this test; the macro does,
    // before the backend is used.
    ASSERT_NO_FATAL_FAILURE(startVideoBackend(backend));
    std::int64_t videoID = 0;
    for (auto const& [id, asset] : backend->content()->assets) {
        if (asset["data_type"].stringView() == "video")
            videoID = id;
    }
    // Zero serves as the mark for "no video found", so the test stops here rather than play an
    // asset that does not exist.
    ASSERT_NE(videoID, 0);
    auto screen = showWithAds(0);
    auto video = std::make_shared<HVQNewsVideo>();
    video->setAssetID(videoID);
    // A plain subview: the player's view keeps the frame given here.
    auto insert = core::make<HVQiPhoneArticleSubview>(gfx::Rect { 0, 120, 375, 260 });
    screen->textView()->addSubview(insert);
    screen->setupViewForInlinePlaybackOfVideo(*insert, video);
    auto player = insert->videoViewController();
    ASSERT_TRUE(player);
    // The insert starts at 120 and the player 20 points further down, so it covers 140 to 351 in
    // the text and is wholly visible.
    player->view()->setFrame({ 0, 20, 375, 211 });
    player->play();
    ASSERT_TRUE(harness->runUntil([&] { return player->isPlaying(); }, 20));
    // The notifications below act on the screen's active player, so it must be this one.
    ASSERT_EQ(screen->currentlyActiveVideoViewController(), player);

    auto& center = core::NotificationCenter::defaultCenter();
    center.post(ui::ApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(player->isAutopaused());
    center.post(ui::ApplicationDidBecomeActiveNotification);
    harness->runUntilIdle();
    EXPECT_TRUE(player->isPlaying()) << "wholly on screen, it plays on";
    EXPECT_FLOAT_EQ(player->queuePlayer()->volume(), 1);

    // Back with the player half out of sight (moved, not scrolled): it plays
    // on, quieter for the hidden half.
    auto const& text = screen->textView();
    // The lowest position in the text that is still in sight.
    double const bottom = text->contentOffset().y + static_cast<ui::View&>(*text).frame().height();
    // Puts the middle of the player on that edge. With the edge at 667 the insert starts at 667 -
    // 105.5 - 20 = 541.5, so the player covers 561.5 to 772.5 and 105.5 of its 211 points are
    // visible.
    insert->setFrame({ 0, bottom - player->view()->frame().height() / 2 - player->view()->frame().minY(), 375, 260 });
    harness->runUntilIdle();
    // Moving the frame sends no scroll event, so the trip to the background and back is what makes
    // the screen look at the player's visibility again.
    center.post(ui::ApplicationDidEnterBackgroundNotification);
    center.post(ui::ApplicationDidBecomeActiveNotification);
    harness->runUntilIdle();
    EXPECT_TRUE(player->isPlaying());
    // Wide limits around one half: the sound must be clearly lower than full but not gone, without
    // fixing the exact value.
    EXPECT_LT(player->queuePlayer()->volume(), 0.9f);
    EXPECT_GT(player->queuePlayer()->volume(), 0.2f);
    // Playback is ended before the server that delivers the video is stopped.
    player->pause();
    harness->runUntilIdle();
    backend->stop();
}
