/*
 * Checks how the router judges, rewrites and resolves links: which hosts belong to the publisher,
 * which web address replaces an app link, which section a path names, and how a lookup ends. The
 * fixture launches the app and stores sections before each test, because section and article
 * lookups are answered from them. Asynchronous lookups report through record(), which fills an
 * Outcome, and wait() runs the main loop until that has happened. The static checks are called
 * directly and need no waiting.
 */
#include "LinkTestSupport.h"

#include "app/HVQDeepLinkRouter.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQArticleProvider.h"

#include "platform/core/UserDefaults.h"

#include "platform/core/RunLoop.h"

namespace {

std::optional<core::URL> url(std::string_view text) { return core::URL::parse(text); }

// Holds what a completion delivered. The optionals keep "not given" apart from empty or zero, so a
// missing code means that the lookup succeeded.
struct Outcome {
    bool called = false;
    int calls = 0;
    std::shared_ptr<HVQAsset> asset;
    std::optional<std::string> url;
    std::optional<std::int64_t> code;
    bool underlying = false;
    bool onMainQueue = false;
};

class DeepLinkRouterTest : public linktest::LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        launch();
        linktest::storeSections();
    }

    // Returns a completion that writes into the outcome by reference, so the outcome has to live
    // until the lookup has ended. Tests therefore wait on each outcome before it leaves scope.
    HVQDeepLinkRouter::Completion record(Outcome& outcome)
    {
        return [&outcome](std::shared_ptr<HVQAsset> const& asset, std::optional<core::URL> const& address,
                   core::Error const* error) {
            outcome.called = true;
            ++outcome.calls;
            outcome.asset = asset;
            // Address and error are handled separately because a refusal may carry both, such as
            // code 3 together with the address that was refused.
            if (address)
                outcome.url = address->absoluteString();
            if (error) {
                // This also holds for errors that began in the article provider: they have to
                // arrive under the router's own domain.
                EXPECT_EQ(error->domain(), HVQDeepLinkRouterErrorDomain);
                outcome.code = error->code();
                outcome.underlying = error->underlyingError() != nullptr;
            }
            outcome.onMainQueue = core::OperationQueue::currentQueue() == core::OperationQueue::mainQueue();
        };
    }

    // Runs the main loop until the completion has been called, then drains it, so that a second
    // call already queued would still show up in the call count. A failed assertion here leaves
    // only this helper, and the calling test goes on.
    void wait(Outcome const& outcome)
    {
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return outcome.called; }, 10, 10));
        core::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<HVQDeepLinkRouter> router = std::make_shared<HVQDeepLinkRouter>();
};

// Only the publisher's domain and its subdomains, in any letter case.
TEST_F(DeepLinkRouterTest, HostsPassOnlyWhenTheyAreThePublishersDomain)
{
    struct Case {
        char const* url;
        bool publisher;
        bool whitelisted;
    };
    for (auto const& c : std::vector<Case> {
             { "https://hovaquin.example/a", true, true },
             { "https://HOVAQUIN.EXAMPLE/a", true, true },
             { "https://www.hovaquin.example/a", true, true },
             { "http://m.staging.Hovaquin.Example/a", true, true },
             { "hovaquin://www.hovaquin.example/a", true, true },
             { "www.hovaquin.example/2026/a.html", true, true },
             { "https://xhovaquin.example/a", false, false },
             { "https://hovaquin.example.evil.test/a", false, false },
             { "https://www.hovaquin.example.evil.test/a", false, false },
             { "https://evil.test/hovaquin.example/a", false, false },
             { "https://hovaquin.example@evil.test/a", false, false },
             { "https://evil.test/?u=.hovaquin.example", false, false },
             { "https://hovaquin.examplex/a", false, false },
             { "hovaquin://deeplink?article=x", false, true },
             { "hovaquin://displayNotificationsView", false, true },
             { "mailto:desk@hovaquin.example", false, false },
             { "a/b", false, false },
         }) {
        EXPECT_EQ(HVQDeepLinkRouter::hostIsHovaquinForURL(url(c.url)), c.publisher) << c.url;
        EXPECT_EQ(HVQDeepLinkRouter::hostIsWhitelistedForURL(url(c.url)), c.whitelisted) << c.url;
    }
    EXPECT_FALSE(HVQDeepLinkRouter::hostIsWhitelistedForURL(std::nullopt));
}

// Under the development setting its server stands for the site, so a link
// to a story of the paper there opens in the reader; its other ports do not.
TEST_F(DeepLinkRouterTest, TheDevelopmentServerStandsForThePublishersSite)
{
    // The same address is refused before the setting is made, so the acceptance below can only
    // come from the setting.
    EXPECT_FALSE(HVQDeepLinkRouter::hostIsHovaquinForURL(url("http://127.0.0.1:8123/2026/12/27/world/a.html")));
    HVQRouter::setCustomFeedURLWithType(408);
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value("http://127.0.0.1:8123/"));
    EXPECT_TRUE(HVQDeepLinkRouter::hostIsHovaquinForURL(url("http://127.0.0.1:8123/2026/12/27/world/a.html")));
    EXPECT_TRUE(HVQDeepLinkRouter::URLCanBeHVQAsset(url("http://127.0.0.1:8123/2026/12/27/world/a.html")));
    // Host and port both have to match the setting literally: 8124 is another port, and
    // "localhost" is not treated as 127.0.0.1.
    EXPECT_FALSE(HVQDeepLinkRouter::hostIsHovaquinForURL(url("http://127.0.0.1:8124/2026/12/27/world/a.html")));
    EXPECT_FALSE(HVQDeepLinkRouter::hostIsHovaquinForURL(url("http://localhost:8123/2026/12/27/world/a.html")));
    // Only scheme, host and port are replaced. The path, the query "x=1" and the fragment "top"
    // are kept.
    EXPECT_EQ(HVQRouter::publisherWebURLString("https://www.hovaquin.example/interactive/masthead?x=1#top"),
        "http://127.0.0.1:8123/interactive/masthead?x=1#top");
    EXPECT_EQ(HVQRouter::publisherWebURLString("https://evil.test/interactive/masthead"),
        "https://evil.test/interactive/masthead");
    // The feed type set above stays in place. With the base URL gone there is no server to put in,
    // so the publisher's address comes back as it was.
    core::UserDefaults::standard().remove(HVQDefaultsFeedEditableBaseURLKey);
    EXPECT_EQ(HVQRouter::publisherWebURLString("https://www.hovaquin.example/careers"),
        "https://www.hovaquin.example/careers");
}

TEST_F(DeepLinkRouterTest, FallbackURLsArePlainWebAddresses)
{
    // Turns a missing result into "(none)", so that one string comparison covers both outcomes.
    auto fallback = [](char const* text) {
        auto result = HVQDeepLinkRouter::fallbackURLForURL(url(text));
        return result ? result->absoluteString() : std::string("(none)");
    };
    // The app's scheme becomes http in any letter case, and an address without a scheme gains
    // http. An https address stays https. A bare path has no host to open and gives nothing.
    EXPECT_EQ(fallback("hovaquin://www.hovaquin.example/a/b?x=1"), "http://www.hovaquin.example/a/b?x=1");
    EXPECT_EQ(fallback("HOVAQUIN://www.hovaquin.example/a"), "http://www.hovaquin.example/a");
    EXPECT_EQ(fallback("https://www.hovaquin.example/a"), "https://www.hovaquin.example/a");
    EXPECT_EQ(fallback("www.hovaquin.example/a"), "http://www.hovaquin.example/a");
    EXPECT_EQ(fallback("/only/a/path"), "(none)");
    EXPECT_EQ(HVQDeepLinkRouter::fallbackURLForURL(std::nullopt), std::nullopt);
}

TEST_F(DeepLinkRouterTest, PathsMapToSectionsThroughTheTranslation)
{
    struct Case {
        char const* url;
        char const* section;
        bool article;
    };
    // The host is checked before the path, so evil.test/politics names no section although
    // "politics" translates to "us-politics". Section and article are judged apart: /a/b/c matches
    // no section and may still be an article, while a path with an index.html component is not
    // one, even when more follows it.
    for (auto const& c : std::vector<Case> {
             // "2026.12", "2026", "12.27", "12", "27.world", "27", "world.europe" is loaded.
             { "https://www.hovaquin.example/2026/12/27/world/europe/story.html", "world.europe", true },
             { "https://www.hovaquin.example/world/europe/index.html", "world.europe", false },
             { "https://www.hovaquin.example/politics", "us-politics", false },
             { "https://www.hovaquin.example/2026/12/27/politics/vote.html", "us-politics", true },
             { "https://www.hovaquin.example/a/b/index.html/c", "", false },
             { "https://www.hovaquin.example/a/b/c", "", true },
             { "https://www.hovaquin.example/", "", false },
             { "https://evil.test/politics", "", false },
         }) {
        auto section = HVQDeepLinkRouter::sectionForURL(url(c.url));
        // An empty name in the table means that no section is expected.
        EXPECT_EQ(section ? section->uniqueFeedName() : std::string(), c.section) << c.url;
        EXPECT_EQ(HVQDeepLinkRouter::URLCanBeHVQAsset(url(c.url)), c.article) << c.url;
    }
}

// Each lookup ends in one call on the caller's queue, with the router's codes.
TEST_F(DeepLinkRouterTest, LookupsEndInOneOutcome)
{
    struct Case {
        char const* url;
        std::optional<std::int64_t> code;
        std::optional<std::string> address;
        bool asset;
    };
    // Code 3 refuses a foreign host, 4 an address that passes the host check but cannot be an
    // article, and 6 an asset that was found but is not supported. Each refusal still carries a
    // web address to fall back on. For the "deeplink" form that is the decoded article parameter,
    // not the link itself.
    for (auto const& c : std::vector<Case> {
             { "hovaquin://www.hovaquin.example/2026/12/27/world/europe/story.html", std::nullopt,
                 "http://www.hovaquin.example/2026/12/27/world/europe/story.html", true },
             { "https://evil.test/2026/12/27/world/europe/story.html", 3,
                 "https://evil.test/2026/12/27/world/europe/story.html", false },
             { "hovaquin://deeplink?article=http%3A%2F%2Fwww.hovaquin.example%2Fx.html", 4,
                 "http://www.hovaquin.example/x.html", false },
             { "hovaquin://displayNotificationsView", 4, "http://displayNotificationsView", false },
             { "http://www.hovaquin.example/2026/12/27/politics/map.html", 6,
                 "http://www.hovaquin.example/2026/12/27/politics/map.html", false },
         }) {
        Outcome outcome;
        router->deepLinkArticleForURL(url(c.url), true, record(outcome));
        wait(outcome);
        EXPECT_EQ(outcome.calls, 1) << c.url;
        EXPECT_EQ(outcome.code, c.code) << c.url;
        EXPECT_EQ(outcome.url, c.address) << c.url;
        EXPECT_EQ(outcome.asset != nullptr, c.asset) << c.url;
        EXPECT_TRUE(outcome.onMainQueue) << c.url;
    }
    // Without a URL there is nothing to fall back on, and the lookup still has to call back, with
    // code 5.
    Outcome missing;
    router->deepLinkArticleForURL(std::nullopt, true, record(missing));
    wait(missing);
    EXPECT_EQ(missing.code, 5);
    // A null completion has to be accepted. No result can be observed, so this only shows that the
    // call can be made.
    router->deepLinkArticleForURL(url(linktest::storyURL), true, nullptr);
}

TEST_F(DeepLinkRouterTest, ByIDAnUnsupportedAssetGivesItsOwnAddress)
{
    // Both lookups are started before either is waited for, so each has to report to its own
    // completion.
    Outcome interactive, story;
    router->deepLinkArticleForID(103, true, record(interactive));
    router->deepLinkArticleForID(101, true, record(story));
    wait(interactive);
    wait(story);
    EXPECT_EQ(interactive.code, 6);
    EXPECT_FALSE(interactive.asset);
    // The caller had only an ID, so this address comes from the asset that was found. It lets the
    // caller open the page elsewhere although no asset is handed over.
    EXPECT_EQ(interactive.url, "http://www.hovaquin.example/2026/12/27/politics/map.html");
    EXPECT_FALSE(story.code);
    ASSERT_TRUE(story.asset);
    EXPECT_EQ(story.asset->url(), linktest::storyURL);
}

TEST_F(DeepLinkRouterTest, OfflineOutranksEveryOtherRefusal)
{
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    // Each request has something else wrong with it or missing. The foreign host, for one, gives
    // code 3 when online, but here all of them have to report 2.
    Outcome nothing, notWhitelisted, byID;
    router->deepLinkArticleForURL(std::nullopt, false, record(nothing));
    router->deepLinkArticleForURL(url("https://evil.test/a"), true, record(notWhitelisted));
    router->deepLinkArticleForID(std::nullopt, false, record(byID));
    wait(nothing);
    wait(notWhitelisted);
    wait(byID);
    EXPECT_EQ(nothing.code, 2);
    EXPECT_EQ(notWhitelisted.code, 2);
    EXPECT_EQ(byID.code, 2);
}

TEST_F(DeepLinkRouterTest, TheProvidersErrorsAreWrapped)
{
    Outcome offline, other;
    // The block that would receive the provider's answer is called by hand, so each provider error
    // can be tried without a fetch.
    auto block
        = router->articleProviderCompletionBlockWithURL(url("http://www.hovaquin.example/a"), record(offline), nullptr);
    auto providerOffline = HVQArticleProvider::offlineError();
    block(nullptr, &providerOffline);
    auto otherBlock = router->articleProviderCompletionBlockWithURL(std::nullopt, record(other), nullptr);
    auto failed = HVQArticleProvider::unknownError();
    otherBlock(nullptr, &failed);
    wait(offline);
    wait(other);
    // The provider's offline error is translated into the router's own code 2 and is not attached.
    // Any other failure here becomes code 1 and keeps the original as its underlying error, so the
    // cause is not lost.
    EXPECT_EQ(offline.code, 2);
    EXPECT_FALSE(offline.underlying);
    EXPECT_EQ(offline.url, "http://www.hovaquin.example/a");
    EXPECT_EQ(other.code, 1);
    EXPECT_TRUE(other.underlying);
}

}
