/*
 * Runs the ad code, from request building through fetching to the views on screen, against a demo
 * backend that each test starts and stops. Most tests build a request from an ad type number, a
 * section and perhaps an article, fetch it, and turn the harness's run loop until the callback has
 * delivered a response. They then check the response's error or view, the queries the backend
 * logged, or what a view controller presents. The fetcher, provider, hooks, configuration,
 * reachability and ad server address are process-wide, so the fixture resets them after every
 * test. Debug keywords and the ad type steer which answer the backend gives.
 */
#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdHelpers.h"
#include "ads/HVQAdProvider.h"
#include "ads/HVQAdRemoteConfiguration.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQAdViewController.h"
#include "ads/HVQCollectionViewPaidPostCell.h"
#include "ads/HVQDFPAdProvider.h"
#include "ads/HVQDFPAdView.h"
#include "ads/HVQDFPInterstitial.h"
#include "ads/HVQPaidPostAd.h"
#include "ads/HVQReusableAdView.h"
#include "ads/HVQSponsoredArticleHeaderView.h"

#include "analytics/HVQSession.h"
#include "config/HVQConfiguration.h"
#include "config/HVQFeatureFlagManager.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "web/HVQWebViewController.h"

#include "demo/Backend.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/gfx/Image.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AdServer.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a new fixture object, but the singletons behind it outlive that object. A test
// that changes process-wide state not reset in TearDown has to put it back itself.
class AdsTest : public ::testing::Test {
protected:
    // The backend has to be running before its base URL is handed to the ad server. If the start
    // fails, the fatal assertion here makes gtest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        sdk::CallLog::shared().clear();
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
        HVQAdRequestHooks::resetForTesting();
        net::Reachability::resetForTesting();
    }

    // The taxonomy name is optional. Without one the ad unit is taken from the feed name, so
    // "world" gives "world/sectionfront", while "business" with the taxonomy "Science / Health"
    // gives "ScienceHealth/sectionfront".
    static std::shared_ptr<HVQSection> section(std::string feedName, std::string taxonomy = {})
    {
        auto s = std::make_shared<HVQSection>();
        s->setUniqueFeedName(std::move(feedName));
        s->setTaxonomySectionName(std::move(taxonomy));
        return s;
    }

    // Fetches and turns the run loop until the answer is in.
    std::optional<HVQAdResponse> fetch(std::shared_ptr<HVQAdRequest> const& request)
    {
        // The optional separates "no answer yet" from an answer that holds an error. It comes back
        // empty if the wait ends without a callback, so callers that dereference the result at
        // once rely on an answer having arrived.
        std::optional<HVQAdResponse> answer;
        HVQAdFetcher::sharedFetcher().requestAdWithRequest(request, [&](HVQAdResponse const& r) { answer = r; });
        harness.runUntil([&] { return answer.has_value(); });
        return answer;
    }

    // The ad requests the server had, in order.
    std::vector<demo::RequestRecord> adRequests() const
    {
        std::vector<demo::RequestRecord> found;
        for (auto const& record : backend.requests()) {
            // The path must match exactly, so landing and paid post pages under the same /ads/v1/
            // prefix don't disturb the counts that tests compare.
            if (record.path == "/ads/v1/ad")
                found.push_back(record);
        }
        return found;
    }

    // Gives null both when the response has no view and when its view is of another class, so
    // tests either check the error first or assert on the pointer.
    static std::shared_ptr<HVQDFPAdView> dfpView(HVQAdResponse const& response)
    {
        return std::dynamic_pointer_cast<HVQDFPAdView>(response.adView());
    }

    // Members are destroyed in reverse order of declaration, so the harness goes first and the
    // backend object outlives it.
    demo::Backend backend { demo::Backend::Options { .seed = 1 } };
    ui::testing::Harness harness;
};

}

TEST_F(AdsTest, SizesByTypeAndOrientation)
{
    // Orientation matters for some types. Type 5 is 728x90 at orientation 1 but 970x90 at 0, and
    // type 3 swaps its sides between 1 and 4.
    struct Case {
        unsigned type;
        long orientation;
        gfx::Size size;
    };
    for (auto const& [type, orientation, size] : std::vector<Case> { { 5, 1, { 728, 90 } }, { 6, 3, { 970, 90 } },
             { 5, 0, { 970, 90 } }, { 2, 1, { 300, 600 } }, { 3, 1, { 768, 1024 } }, { 3, 4, { 1024, 768 } },
             { 17, 1, { 300, 250 } }, { 18, 3, { 320, 25 } }, { 19, 1, { 0, 0 } } }) {
        SCOPED_TRACE(type);
        EXPECT_EQ(HVQAdRequest::sizeForAdType(type, orientation), size);
    }
    // Type 19 has no size, and the two calls say so differently: the single size is 0x0, as in the
    // last case above, and the list is absent.
    EXPECT_FALSE(HVQAdRequest::sizesForAdType(19, 0, 1));
}

TEST_F(AdsTest, TaxonomyUnitsKeysAndTargeting)
{
    // Spaces and the slash are dropped from "Science / Health", and "/sectionfront" is added
    // because a type 5 request without an article counts as a section front. The unique key starts
    // with the type and the orientation, hence "53" before the unit.
    auto front = HVQAdRequest::requestWithAdType(5, section("business", "Science / Health"), nullptr, 3);
    EXPECT_TRUE(front->taxonomy().isSectionFront());
    EXPECT_EQ(front->taxonomy().adUnitID(), "ScienceHealth/sectionfront");
    EXPECT_EQ(front->uniqueKey(), "53ScienceHealth/sectionfront0");
    EXPECT_EQ(front->cacheKey(), front->uniqueKey());
    EXPECT_EQ(front->additionalKeywords().at("typ"), "sf");
    EXPECT_EQ(front->additionalKeywords().at("prop"), "itabapp");
    EXPECT_EQ(front->allKeywords().at("sub"), "anon");

    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/a.html");
    // The article's taxonomy name wins over the section's feed name, which is why the key below
    // holds "World" and not "world". That key has a dash where the section front's key has its
    // orientation.
    article->setTaxonomySectionName("World");
    // The article's own keywords override the computed ones: "typ" would otherwise be "art" for an
    // article.
    article->setDfpKeywords(core::Value::dictionary({ { "typ", core::Value("custom") } }));
    auto inArticle = HVQAdRequest::requestWithAdType(7, section("world"), article, 1);
    EXPECT_FALSE(inArticle->taxonomy().isSectionFront());
    EXPECT_EQ(inArticle->uniqueKey(), "7-World0");
    EXPECT_EQ(inArticle->contentURLString(), "http://127.0.0.1/a.html");
    EXPECT_EQ(inArticle->additionalKeywords().at("typ"), "custom");
    // The lack of an article is not enough to make a section front. Type 3 has none here and still
    // gets the plain unit.
    EXPECT_FALSE(HVQAdRequest::requestWithAdType(3, section("world"), nullptr, 1)->taxonomy().isSectionFront());
    // With no names to build from, the unit is a fixed word and not an empty path.
    EXPECT_EQ(HVQAdTaxonomy({}, {}, {}, false).adUnitID(), "fallback");

    // Exceptions replace the base unit and keep the section-front ending.
    HVQAdRequest::setDFPTaxonomyExceptions({ { "business", "money" }, { "sports", "" } });
    EXPECT_EQ(HVQAdRequest::requestWithAdType(5, section("business"), nullptr, 1)->taxonomy().adUnitID(),
        "money/sectionfront");
    EXPECT_EQ(HVQAdRequest::requestWithAdType(3, section("business"), nullptr, 1)->taxonomy().adUnitID(), "money");
    EXPECT_EQ(HVQAdRequest::requestWithAdType(3, section("sports"), nullptr, 1)->taxonomy().adUnitID(), "sports");

    // The hooks go in before the request is built. The earlier request, made without them,
    // reported "anon" for "sub"; this one reports "reg" and also carries the segments under "ksg".
    HVQAdRequestHooks::install([](HVQAdRequestHooks& hooks) {
        hooks.isUserLoggedIn = [] { return true; };
        hooks.audienceSegmentsString = [] { return std::optional<std::string>("s1,s2"); };
    });
    auto signedIn = HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1);
    EXPECT_EQ(signedIn->allKeywords().at("sub"), "reg");
    EXPECT_EQ(signedIn->additionalKeywords().at("ksg"), "s1,s2");
}

TEST_F(AdsTest, DebugKeywordIsTrimmedLowerCasedAndRemovedOnlyByNull)
{
    HVQAdRequest::setDebugKeyword("  TEST \n");
    EXPECT_EQ(HVQAdRequest::debugKeyword(), "test");
    // Text that trims to nothing is ignored and does not clear the keyword, so "test" is still
    // there afterwards and still travels as "adv". Clearing takes a null optional.
    HVQAdRequest::setDebugKeyword("   ");
    EXPECT_EQ(HVQAdRequest::debugKeyword(), "test");
    EXPECT_EQ(HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1)->additionalKeywords().at("adv"), "test");
    HVQAdRequest::setDebugKeyword(std::nullopt);
    EXPECT_FALSE(HVQAdRequest::debugKeyword());
}

TEST_F(AdsTest, FetcherRefusesInOrderAndCapsInterstitials)
{
    auto& fetcher = HVQAdFetcher::sharedFetcher();
    auto request = HVQAdRequest::requestWithAdType(3, section("world"), nullptr, 3);
    // Three reasons to refuse hold at once here: disabled, no request and no network. Lifting them
    // one by one shows the order of the checks, because each answer names the first reason that
    // remains.
    fetcher.setDisabled(true);
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_EQ(fetch(nullptr)->error()->code(), HVQAdFetcherErrorDisabled);
    fetcher.setDisabled(false);
    EXPECT_EQ(fetch(nullptr)->error()->code(), HVQAdFetcherErrorInvalidRequest);
    EXPECT_EQ(fetch(request)->error()->code(), HVQAdFetcherErrorNetworkUnavailable);
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);

    EXPECT_EQ(HVQAdFetcher::maximumInterstitialsToShow(), 3u);
    // Fetching does not use up the cap; the count moves when incrementInterstitialAdsShownCount is
    // called. Whoever shows an interstitial must therefore report it, as the loop does after each
    // fetch, and after three reports the fourth fetch is refused.
    for (int shown = 0; shown < 3; ++shown) {
        auto answer = fetch(request);
        ASSERT_FALSE(answer->error());
        EXPECT_EQ(answer->adView()->type(), HVQAdView::FullPage);
        fetcher.incrementInterstitialAdsShownCount();
    }
    auto capped = fetch(request);
    EXPECT_EQ(capped->error()->code(), HVQAdFetcherErrorInterstitialCapMet);
    EXPECT_EQ(capped->error()->localizedDescription(), "No more interstital ads to show.");
    // A refused answer still carries the request it belongs to, so a caller can match it to its
    // slot.
    EXPECT_EQ(capped->originalRequest(), request);
    // A new session on the tablet lets more through.
    core::NotificationCenter::defaultCenter().post(HVQSessionDidStartNotification);
    EXPECT_FALSE(fetch(request)->error());
    // A cap of 0 refuses at once, even though the new session has not reported any interstitial as
    // shown.
    HVQAdFetcher::setMaximumInterstitialsToShow(0);
    EXPECT_EQ(fetch(request)->error()->code(), HVQAdFetcherErrorInterstitialCapMet);
    // Three fetches in the loop and one after the new session make four. The refused ones were
    // turned away before anything reached the server.
    EXPECT_EQ(adRequests().size(), 4u);
}

TEST_F(AdsTest, TheRemoteConfigurationSetsTheCapTheExceptionsAndThePaidPostSections)
{
    auto& fetcher = HVQAdFetcher::sharedFetcher();
    // Built before the configuration arrives. The cap is checked when the request is fetched, so
    // the new limit applies to this request as well.
    auto interstitial = HVQAdRequest::requestWithAdType(3, section("world"), nullptr, 1);
    HVQAdUpdateFromRemoteConfiguration(*core::Value::dictionary(
        { { "MaximumInterstitialAdsPerSession", core::Value(1) },
            { "dfpTaxonomyExceptions",
                core::Value::dictionary({ { "world", core::Value("globe") }, { "odd", core::Value(3) } }) },
            { "paidPostsDisabledSections", core::Value::array({ core::Value("opinion") }) } })
                                            .asDictionary());
    auto first = fetch(interstitial);
    ASSERT_FALSE(first->error()) << first->error()->localizedDescription();
    // One report is enough to meet the configured cap of 1, where the default would have let two
    // more through.
    fetcher.incrementInterstitialAdsShownCount();
    EXPECT_EQ(fetch(interstitial)->error()->code(), HVQAdFetcherErrorInterstitialCapMet);
    // The configured exception replaces "world" with "globe" even though its neighbour "odd" has a
    // number as its value. The section-front ending is added after the replacement.
    EXPECT_EQ(
        HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1)->taxonomy().adUnitID(), "globe/sectionfront");
    EXPECT_EQ(HVQPaidPostAd::paidPostsDisabledSectionNames(), std::vector<std::string> { "opinion" });
    // The list is matched against the section's feed name, and sections that are not on it stay
    // enabled.
    EXPECT_FALSE(HVQPaidPostAd::paidPostsEnabledForSection(*section("opinion")));
    EXPECT_TRUE(HVQPaidPostAd::paidPostsEnabledForSection(*section("world")));
    // Values of another type leave the stored ones.
    HVQAdUpdateFromRemoteConfiguration(*core::Value::dictionary(
        { { "MaximumInterstitialAdsPerSession", core::Value("9") },
            { "paidPostsDisabledSections",
                core::Value("opinion") } }).asDictionary());
    // The string "9" is not converted to a number, so the cap stays 1. The bare string "opinion"
    // is likewise not taken as a list of one, and the stored list keeps its single entry.
    EXPECT_EQ(HVQAdFetcher::maximumInterstitialsToShow(), 1u);
    EXPECT_EQ(HVQPaidPostAd::paidPostsDisabledSectionNames().size(), 1u);
}

TEST_F(AdsTest, TheAdServerAnswersWithACreativeOfTheSlotSizeOrAnInvalidSize)
{
    auto banner = fetch(HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1));
    ASSERT_FALSE(banner->error()) << banner->error()->localizedDescription();
    auto view = dfpView(*banner);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame().size, (gfx::Size { 728, 90 }));
    // Checked as fatal because the next line dereferences the image. The fetch callback comes
    // after the creative has been decoded, so no further wait is needed.
    ASSERT_TRUE(view->creativeImageView()->image());
    EXPECT_EQ(view->creativeImageView()->image()->size(), (gfx::Size { 728, 90 }));
    EXPECT_TRUE(view->clickURL());
    // Type 0 is turned down by the provider itself. The error has the provider's domain, and the
    // log checked below holds the banner's request alone.
    auto none = fetch(HVQAdRequest::requestWithAdType(0, section("world"), nullptr, 1));
    EXPECT_EQ(none->error()->domain(), HVQDFPAdProviderErrorDomain);
    EXPECT_FALSE(none->adView());
    // A response without a view gives no controller, so callers must be ready for null.
    EXPECT_FALSE(HVQAdViewController::adViewControllerForAdResponse(*none));

    auto requests = adRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The unit path joins a fixed prefix, "hvq" for the default environment, and the taxonomy's
    // unit. A fetcher set to environment 1 sends "zzhvq" in the same place.
    EXPECT_NE(requests.front().query.find("iu=/29184602/hvq/world/sectionfront"), std::string::npos)
        << requests.front().query;
    EXPECT_NE(requests.front().query.find("sz=728x90"), std::string::npos);
}

TEST_F(AdsTest, BannersShowingOneCreativeShareItsPixelsWhileOneShowsIt)
{
    auto first = fetch(HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1));
    auto second = fetch(HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1));
    ASSERT_FALSE(first->error());
    ASSERT_FALSE(second->error());
    auto image = dfpView(*first)->creativeImageView()->image();
    ASSERT_TRUE(image);
    // Sharing can be expected only if both slots were given the same creative, so that is made
    // certain before the image pointers are compared.
    ASSERT_EQ(dfpView(*second)->creativeID(), dfpView(*first)->creativeID());
    // This compares pointers, not pixels: two equal but separately decoded pictures would fail.
    EXPECT_EQ(dfpView(*second)->creativeImageView()->image(), image) << "one decoded picture for both slots";
    EXPECT_EQ(image->size(), (gfx::Size { 728, 90 }));
    EXPECT_GT(image->scale(), 0);

    // Once no banner shows it, the picture goes, and the next load decodes it again.
    std::weak_ptr<gfx::Image const> gone = image;
    // All strong references have to go: this local one and those held through the two responses
    // and their views. The run loop is then drained so that pending work can let go of its own.
    // The weak pointer expires only if whatever shares the picture between banners doesn't keep it
    // alive.
    image.reset();
    first.reset();
    second.reset();
    harness.runUntilIdle();
    EXPECT_TRUE(gone.expired());
    // Fetching again shows that an expired entry is loaded anew and doesn't come back as an empty
    // image.
    auto third = fetch(HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1));
    ASSERT_FALSE(third->error());
    ASSERT_TRUE(dfpView(*third)->creativeImageView()->image());
    EXPECT_EQ(dfpView(*third)->creativeImageView()->image()->size(), (gfx::Size { 728, 90 }));
}

TEST_F(AdsTest, RequestsCarryTheirTargetingAndSpecialSizesAreMarked)
{
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/2026/a.html");
    // The value holds spaces and an ampersand, which would split the key-values if sent as they
    // are. It is escaped inside the "t" form and again with the whole query, so after one decoding
    // the log still shows "rail%20%26%20sea".
    article->setDfpKeywords(core::Value::dictionary({ { "topic", core::Value("rail & sea") } }));
    // Set before the fetch because the environment decides the unit path sent to the server.
    // TearDown's reset of the fetcher keeps it from reaching the next test.
    HVQAdFetcher::sharedFetcher().setEnvironment(1);
    auto inline_ = HVQAdRequest::requestWithAdType(15, section("world"), article, 1);
    auto answer = fetch(inline_);
    ASSERT_FALSE(answer->error());
    // 300x300 among the sizes: the server answers a sponsor ad.
    EXPECT_TRUE(dfpView(*answer)->isSponsoredAd());
    EXPECT_FALSE(dfpView(*answer)->isFlexAd());
    EXPECT_EQ(dfpView(*answer)->frame().size, (gfx::Size { 300, 300 })) << "the banner takes the creative's size";
    // Type 16 is marked as flexible in two ways, through isFlexAd and through the view's type, and
    // both must agree.
    auto flex = fetch(HVQAdRequest::requestWithAdType(16, section("world"), nullptr, 1));
    EXPECT_TRUE(dfpView(*flex)->isFlexAd());
    EXPECT_EQ(dfpView(*flex)->type(), HVQAdView::FlexibleWidth);

    // The log is in order of arrival, so the first record is the article request and the flexible
    // one comes second. Its unit ends at "world" because an article is not a section front.
    auto query = adRequests().front().query;
    // The server's log holds the parameters decoded once; the key-values are a form inside "t".
    for (std::string_view part : { "iu=/29184602/zzhvq/world", "sz=414x457,300x250,300x300,320x50",
             "url=http://127.0.0.1/2026/a.html", "typ=art", "sub=anon", "prop=itabapp", "topic=rail%20%26%20sea" }) {
        SCOPED_TRACE(part);
        EXPECT_NE(query.find(part), std::string::npos) << query;
    }
}

TEST_F(AdsTest, BadAdAnswersFailCleanly)
{
    struct Case {
        std::string_view keyword;
        std::string_view domain;
        std::int64_t code;
    };
    // Each keyword makes the backend fail in its own way. "nofill" is reported in the app's ad
    // manager domain, while a broken answer or a creative that can't be loaded keeps the SDK's
    // domain and code.
    for (auto const& [keyword, domain, code] : std::vector<Case> {
             { "nofill", HVQAdManagerErrorDomain, 1 },
             { "malformed", sdk::AdErrorDomain, sdk::AdErrorInvalidResponse },
             { "unknown-size", sdk::AdErrorDomain, sdk::AdErrorInvalidResponse },
             { "missing-creative", sdk::AdErrorDomain, sdk::AdErrorNetwork },
         }) {
        SCOPED_TRACE(keyword);
        // Set before the request is built, since the keyword travels among that request's own
        // keywords as "adv" and the backend picks its answer by it.
        HVQAdRequest::setDebugKeyword(keyword);
        auto answer = fetch(HVQAdRequest::requestWithAdType(7, section("world"), nullptr, 1));
        ASSERT_TRUE(answer->error());
        EXPECT_EQ(answer->error()->domain(), domain);
        EXPECT_EQ(answer->error()->code(), code);
        EXPECT_FALSE(answer->adView());
        EXPECT_FALSE(HVQAdViewController::adViewControllerForAdResponse(*answer));
    }
    // Four cases, four requests: every case did reach the server, and no failure led to a second
    // try.
    EXPECT_EQ(adRequests().size(), 4u);
    // A creative whose link is no web page shows, and a tap opens nothing.
    HVQAdRequest::setDebugKeyword("bad-click");
    auto shown = fetch(HVQAdRequest::requestWithAdType(7, section("world"), nullptr, 1));
    ASSERT_FALSE(shown->error());
    // An unusable link is dropped and the creative kept. The view has no click URL, and
    // performClick returns false to say that nothing was handled.
    EXPECT_FALSE(dfpView(*shown)->clickURL());
    EXPECT_FALSE(dfpView(*shown)->performClick());
}

TEST_F(AdsTest, LaterLoadsPaidPostEventsAndFrameChangesOfALoadedView)
{
    // One object plays all three delegate roles so that the test can compare them. Updates and
    // failures are told apart by whether an error pointer is passed, and an event is stored as its
    // name, a space and its info.
    struct Delegates : HVQAdViewUpdatingDelegate, HVQAdViewEventDelegate, HVQAdViewWebViewDelegate {
        int updates = 0;
        int failures = 0;
        std::vector<std::string> events;
        bool allowLinks = true;
        void adViewDidUpdate(HVQAdView&, core::Error const* error) override { ++(error ? failures : updates); }
        void adViewDidReceiveEvent(HVQAdView&, std::string const& name, std::string const& info) override
        {
            events.push_back(name + " " + info);
        }
        bool adViewShouldOpenLinkURL(HVQAdView&, std::string const&) override { return allowLinks; }
    };
    auto delegates = std::make_shared<Delegates>();
    auto request = HVQAdRequest::requestWithAdType(7, section("world"), nullptr, 1);
    // This is a copy, so it has to be set back on the request. Changing one entry of the full map
    // keeps the other keywords; setting a map with just "pos" would lose them.
    auto keywords = request->additionalKeywords();
    keywords["pos"] = "paidpost";
    request->setAdditionalKeywords(keywords);
    auto answer = fetch(request);
    ASSERT_FALSE(answer->error());
    auto view = dfpView(*answer);
    // The delegates are attached after the first load has finished, so the update counted below
    // can come only from the refresh.
    view->setUpdatingDelegate(delegates);
    view->setEventDelegate(delegates);
    view->setWebViewDelegate(delegates);

    // A frame change never reloads; a refresh reaches the updating delegate.
    auto asked = adRequests().size();
    view->setFrame({ 0, 0, 320, 260 });
    harness.runUntilIdle();
    EXPECT_EQ(adRequests().size(), asked);
    EXPECT_EQ(view->adSize(), (gfx::Size { 320, 260 }));
    // The qualified name calls the base class's version directly, without going through any
    // override in the ad view.
    view->sdk::BannerView::loadRequest(HVQDFPAdProvider::googleRequestForAdRequest(*request));
    ASSERT_TRUE(harness.runUntil([&] { return delegates->updates == 1; }));
    // With no server address the next load has to fail. Later checks compare with the backend's
    // own base URL, which this doesn't change.
    sdk::AdServer::setBaseURL({});
    view->sdk::BannerView::loadRequest(HVQDFPAdProvider::googleRequestForAdRequest(*request));
    ASSERT_TRUE(harness.runUntil([&] { return delegates->failures == 1; }));
    EXPECT_TRUE(view->creativeID()) << "a failed refresh keeps the creative shown";

    // The paid post's tap: its page loads in the ad only when the delegate lets it.
    delegates->allowLinks = false;
    // The tap counts as handled even when the delegate refuses the link. What the refusal prevents
    // is the page load, so loadedPageURL stays empty.
    EXPECT_TRUE(view->performClick());
    EXPECT_FALSE(view->loadedPageURL());
    delegates->allowLinks = true;
    EXPECT_TRUE(view->performClick());
    ASSERT_TRUE(view->loadedPageURL());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(view->loadedPageURL()->rfind(backend.baseURL() + "/ads/v1/paidpost/", 0), 0u);
    // Both taps were reported, the refused one too. The event does not depend on whether the link
    // may open.
    ASSERT_EQ(delegates->events.size(), 2u);
    EXPECT_EQ(delegates->events[0].rfind("openPaidPost http://", 0), 0u) << delegates->events[0];
    // An event whose info is no web address loads nothing but is still told.
    view->bannerViewDidReceiveAppEvent(*view, "openPaidPost", "javascript:alert(1)");
    // "openPaidPost " is 13 characters with its space, so the rest of the second event is the
    // address loaded by the second tap. The page is still that one after the javascript: event,
    // which is nevertheless counted as the third.
    EXPECT_EQ(*view->loadedPageURL(), delegates->events[1].substr(13));
    EXPECT_EQ(delegates->events.size(), 3u);
}

TEST_F(AdsTest, TheSDKsOwnInterstitialLoadsPresentsAndTellsItsDelegateWhenItGoes)
{
    struct Delegate : HVQInterstitialPresenterDelegate {
        std::vector<std::string> calls;
        void interstitialWillDismiss(HVQInterstitialPresenter&) override { calls.push_back("will"); }
        void interstitialDidDismiss(HVQInterstitialPresenter&) override { calls.push_back("did"); }
    };
    auto& fetcher = HVQAdFetcher::sharedFetcher();
    // Bundles the callback's two arguments, so that the optional around it can tell a callback
    // that hasn't come from one that brought neither a presenter nor an error.
    struct Answer {
        std::shared_ptr<HVQInterstitialPresenter> presenter;
        std::optional<core::Error> error;
    };
    auto ask = [&](std::shared_ptr<HVQAdRequest> const& request) {
        std::optional<Answer> answer;
        fetcher.requestInterstitialWithRequest(
            request, [&](std::shared_ptr<HVQInterstitialPresenter> p, std::optional<core::Error> e) {
                answer = Answer { p, e };
            });
        harness.runUntil([&] { return answer.has_value(); });
        return answer;
    };
    // The order of checks differs from that of ordinary ads, where being disabled is reported
    // first. Here the type is checked first, so a type 5 request is invalid whether or not the
    // fetcher is disabled.
    fetcher.setDisabled(true);
    auto wrongType = ask(HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1));
    ASSERT_TRUE(wrongType && wrongType->error);
    EXPECT_EQ(wrongType->error->code(), HVQAdFetcherErrorInvalidRequest) << "even while disabled";
    fetcher.setDisabled(false);

    // The presenting controller has to be the window's root, with the run loop drained, before
    // anything is presented from it.
    auto front = core::make<ui::ViewController>();
    harness.window().setRootViewController(front);
    harness.runUntilIdle();
    auto loaded = ask(HVQAdRequest::requestWithAdType(3, section("world"), nullptr, 3));
    ASSERT_TRUE(loaded && loaded->presenter);
    ASSERT_FALSE(loaded->error) << loaded->error->localizedDescription();
    // On this path the SDK owns the banner, so the presenter has no ad view of the app's to offer.
    // The creative is reached through the SDK interstitial's bannerView further down.
    EXPECT_FALSE(loaded->presenter->interstitialAdView());
    auto delegate = std::make_shared<Delegate>();
    loaded->presenter->setPresenterDelegate(delegate);
    loaded->presenter->presentFromViewController(*front);
    harness.runUntilIdle();
    auto sdkInterstitial = std::dynamic_pointer_cast<HVQDFPInterstitial>(loaded->presenter)->interstitial();
    ASSERT_TRUE(front->presentedViewController());
    EXPECT_EQ(front->presentedViewController(), sdkInterstitial->presentedController());
    EXPECT_TRUE(sdkInterstitial->bannerView()->creativeID());
    // Drawn while the interstitial is still up, since the next step takes it off the screen.
    ASSERT_TRUE(harness.writePNG("sdk-interstitial"));
    sdkInterstitial->dismiss();
    harness.runUntilIdle();
    EXPECT_FALSE(front->presentedViewController());
    // Comparing the whole list checks the order and also that each call came exactly once.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "will", "did" }));
}

TEST_F(AdsTest, TheDebugKeywordReachesTheServerOutsideStoreBuildsOnly)
{
    // The keyword is stored while it is still permitted and the flavour changed afterwards, so
    // this shows that a store build ignores even a word stored earlier. The last fetch succeeds
    // because the backend is never told "nofill".
    HVQAdRequest::setDebugKeyword("nofill");
    EXPECT_TRUE(fetch(HVQAdRequest::requestWithAdType(7, section("world"), nullptr, 1))->error());
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_FALSE(HVQAdRequest::debugKeyword());
    auto request = HVQAdRequest::requestWithAdType(7, section("world"), nullptr, 1);
    EXPECT_EQ(request->additionalKeywords().count("adv"), 0u);
    EXPECT_FALSE(fetch(request)->error());
}

TEST_F(AdsTest, ControllersConfirmOnceOnScreenAndRouteLinkTaps)
{
    struct Delegate : HVQAdViewControllerDelegate {
        int confirmations = 0;
        std::vector<std::string> urls;
        // Notes every address and refuses type 0 alone, so that a tap has a visible effect in the
        // list.
        bool adViewControllerShouldOpenURL(HVQAdViewController&, std::string const& url, int type) override
        {
            urls.push_back(url);
            return type != 0;
        }
        void adViewControllerDidConfirmAdvertisement(HVQAdViewController&) override { ++confirmations; }
    };
    auto delegate = std::make_shared<Delegate>();
    auto banner = fetch(HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1));
    auto controller = HVQAdViewController::adViewControllerForAdResponse(*banner);
    ASSERT_TRUE(controller);
    EXPECT_FALSE(std::dynamic_pointer_cast<HVQInterstitialPresenter>(controller));
    controller->setDelegate(delegate);
    controller->view()->setFrame({ 0, 0, 728, 90 });
    // The view is put in the window before the controller is told that it appeared. The second
    // viewDidAppear stands for a slot that comes back into view and must not confirm the ad again.
    harness.window().addSubview(controller->view());
    controller->viewDidAppear(false);
    controller->viewDidAppear(false);
    EXPECT_EQ(delegate->confirmations, 1);
    auto dfp = std::dynamic_pointer_cast<HVQDFPAdView>(controller->adView());
    ASSERT_TRUE(dfp && dfp->clickURL());
    // Copied before the tap, so the delegate's record is compared with the address the view held
    // at that time.
    auto click = *dfp->clickURL();
    EXPECT_EQ(click.rfind(backend.baseURL() + "/ads/v1/landing/", 0), 0u) << click;
    EXPECT_TRUE(dfp->performClick());
    EXPECT_EQ(delegate->urls, (std::vector<std::string> { click }));

    // The same factory picks the controller class by the ad: a full-page view gets one that is
    // also an interstitial presenter, which the banner's controller above is not.
    auto page = fetch(HVQAdRequest::requestWithAdType(3, section("world"), nullptr, 3));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<HVQInterstitialPresenter>(HVQAdViewController::adViewControllerForAdResponse(*page)));
}

TEST_F(AdsTest, AdSlotsRender)
{
    harness.window().setBackgroundColor(gfx::Color::whiteColor());
    auto slot = core::make<HVQReusableAdView>(gfx::Rect { 20, 20, 970, 90 });
    auto banner = fetch(HVQAdRequest::requestWithAdType(6, section("homepage"), nullptr, 3));
    slot->setChildViewController(HVQAdViewController::adViewControllerForAdResponse(*banner));
    slot->setAdIdentifier(banner->originalRequest()->uniqueKey());
    harness.window().addSubview(slot);

    // The cell insets its ad by 16 on every side: 332 - 32 = 300 and 632 - 32 = 600, exactly the
    // size of a type 2 ad.
    auto paid = core::make<HVQCollectionViewPaidPostCell>(gfx::Rect { 20, 130, 332, 632 });
    paid->setChildViewController(HVQAdViewController::adViewControllerForAdResponse(
        *fetch(HVQAdRequest::requestWithAdType(2, section("business"), nullptr, 3))));
    harness.window().addSubview(paid);

    auto header = core::make<HVQSponsoredArticleHeaderView>(600);
    // The height is read before the sponsor ad is attached. That works because the ad, at 25
    // points high, fits within the 27 above the rule and doesn't change the result.
    header->setFrame({ 380, 130, 600, header->expectedHeight() });
    auto sponsor = fetch(HVQAdRequest::requestWithAdType(18, section("world"), std::make_shared<HVQArticle>(), 3));
    header->setSponsorTextAdView(sponsor->adView()->viewHandle());
    harness.window().addSubview(header);
    harness.runUntilIdle();
    EXPECT_EQ(header->frame().height(), 27 + 0.5 + 30);
    EXPECT_EQ(header->ruleView()->frame(), (gfx::Rect { 0, 27, 600, 0.5 }));
    EXPECT_EQ(paid->childViewController()->view()->frame(), (gfx::Rect { 16, 16, 300, 600 }));
    ASSERT_TRUE(harness.writePNG("ad-slots"));
}

TEST_F(AdsTest, AdLinksOpenTheBrowserOnlineAndTheNoticeOffline)
{
    auto article = std::make_shared<HVQArticle>();
    EXPECT_TRUE(shouldRequestAdsForArticle(article.get()));
    // The article's own switch counts only while the sprinkling flag is on.
    article->setAdsDisabled(true);
    // The flag is read and not assumed, so the expectation holds whichever way it is set.
    bool sprinkling = HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey("HVQFeatureFlagKestovaSprinkling");
    EXPECT_EQ(shouldRequestAdsForArticle(article.get()), !sprinkling);
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    // Being offline rules ads out whatever the flag and the article's switch say.
    EXPECT_FALSE(shouldRequestAdsForArticle(article.get()));
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);

    auto front = core::make<ui::ViewController>();
    harness.window().setRootViewController(front);
    harness.runUntilIdle();
    auto delegate = std::make_shared<HVQNewsAdViewControllerDelegate>();
    delegate->setPresentingViewController(front);
    auto banner = fetch(HVQAdRequest::requestWithAdType(5, section("world"), nullptr, 1));
    auto controller = HVQAdViewController::adViewControllerForAdResponse(*banner);
    controller->setDelegate(delegate);
    // This controller's view is never added to the window, so it is loaded by hand before the ad
    // view is used.
    controller->loadViewIfNeeded();
    auto dfp = std::dynamic_pointer_cast<HVQDFPAdView>(controller->adView());
    // Navigations other than a tapped link stay in the ad.
    EXPECT_TRUE(delegate->adViewControllerShouldOpenURL(*controller, "http://127.0.0.1/frame", 5));
    ASSERT_TRUE(dfp->clickURL());
    EXPECT_TRUE(dfp->performClick());
    harness.runUntilIdle();
    // The browser comes inside a navigation controller presented from the front controller, so the
    // page is found as its top controller. The run loop is drained first to let the presentation
    // finish.
    auto browser = std::dynamic_pointer_cast<ui::NavigationController>(front->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(std::dynamic_pointer_cast<HVQWebViewController>(browser->topViewController())->url(), *dfp->clickURL());
}

TEST_F(AdsTest, SponsorHeaderMeasuresItsRuleByInterface)
{
    struct Case {
        ui::UserInterfaceIdiom idiom;
        std::optional<gfx::Rect> ad;
        double height;
        double ruleY;
    };
    double const hairline = 0.5; // the harness screen's scale is 2
    // On the phone the rule sits at the larger of 27 and the ad's height plus 2: an ad of 25 gives
    // 27, one of 30 gives 32. On the pad it stays at 27 even for an ad of 40, and 30 points are
    // added below the rule, so the height is 27 + 0.5 + 30 = 57.5.
    for (auto const& [idiom, ad, height, ruleY] : std::vector<Case> {
             { ui::UserInterfaceIdiom::Phone, std::nullopt, 27 + hairline, 27 },
             { ui::UserInterfaceIdiom::Phone, gfx::Rect { 0, 0, 320, 25 }, 27 + hairline, 27 },
             { ui::UserInterfaceIdiom::Phone, gfx::Rect { 0, 0, 320, 30 }, 32 + hairline, 32 },
             { ui::UserInterfaceIdiom::Pad, std::nullopt, 27 + hairline + 30, 27 },
             { ui::UserInterfaceIdiom::Pad, gfx::Rect { 0, 0, 320, 40 }, 27 + hairline + 30, 27 },
         }) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(idiom) << " " << (ad ? ad->height() : -1));
        // Set before the header is made, so that both its construction and its layout see the same
        // interface.
        ui::Device::current().setUserInterfaceIdiom(idiom);
        auto header = core::make<HVQSponsoredArticleHeaderView>(375);
        if (ad)
            header->setSponsorTextAdView(core::make<ui::View>(*ad));
        EXPECT_EQ(header->expectedHeight(), height);
        // The header is in no window and the run loop isn't turned, so layout has to be forced
        // before frames are read.
        header->layoutIfNeeded();
        EXPECT_EQ(header->ruleView()->frame(), (gfx::Rect { 0, ruleY, 375, hairline }));
        // On the phone the ad starts 14 points in and stretches to the right edge, 375 - 14 = 361,
        // whatever its own width of 320. Its height is kept.
        if (ad && idiom == ui::UserInterfaceIdiom::Phone) {
            EXPECT_EQ(header->sponsorTextAdView()->frame(), (gfx::Rect { 14, 0, 361, ad->height() }));
        }
    }
    // TearDown does not reset the device, so the last idiom would reach later tests without this.
    // The checks in the loop are non-fatal, so a failed one still gets here.
    ui::Device::resetForTesting();
}
