/*
 * Checks how stored settings, the device idiom and the build flavour become service addresses.
 * Most tests are tables: a row stores its settings, through the routers' setters or straight into
 * defaults(), and compares what the getters then return. HVQNewsRouter and HVQRouter work on the
 * same stored settings, so a test may set through one and read through the other. Hosts come from
 * an endpoint table in the bundle, which the last tests inspect and then replace with a missing
 * and a damaged one. Settings outlive a row, so later steps in a test build on, or must clear,
 * what earlier ones stored.
 */
#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"

#include "ConfigTestFixture.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"

#include <fmt/format.h>

#include <string>
#include <vector>

using core::Value;
using Flavour = HVQConfiguration::Flavour;

namespace {

// Tests that store no device type and install no idiom expect the ipad addresses, because the
// router then falls back to the idiom that the base fixture leaves in place.
class HVQRouterTest : public ConfigTest {
protected:
    // Router and bundle path are process-wide. Some tests load an endpoint table from a temporary
    // container, and without both resets the next test would go on using it.
    ~HVQRouterTest() override
    {
        HVQRouter::resetForTesting();
        core::Bundle::resetForTesting();
    }
    static void useIdiom(HVQInterfaceIdiom idiom)
    {
        // The inner lambda is called long after this function has returned, so it holds the idiom
        // by value; a reference to the parameter would dangle.
        HVQConfigHooks::install([idiom](HVQConfigHooks& hooks) { hooks.interfaceIdiom = [idiom] { return idiom; }; });
    }
};

TEST_F(HVQRouterTest, TheFeedURLFollowsTheContentEnvironmentAndTheDevice)
{
    struct Row {
        std::uint64_t environment;
        std::uint64_t device;
        char const* url;
    };
    // The environment picks the host and the device picks the last path part, 1 for ipad and 0 for
    // iphone, independently of each other.
    Row const rows[] = {
        { 0, 1, "https://content.hovaquin.example/cms/mobile/v5/json/ipad" },
        { 1, 1, "https://content.staging.hovaquin.example/cms/mobile/v5/json/ipad" },
        { 2, 0, "https://content.dev.hovaquin.example/cms/mobile/v5/json/iphone" },
        { 3, 1, "https://content.test-staging.hovaquin.example/cms/mobile/v5/json/ipad" },
        { 9, 1, "https://content.hovaquin.example/cms/mobile/v5/json/ipad" }, // unknown: production
    };
    for (auto const& row : rows) {
        HVQNewsRouter::setKestovaEnvironment(row.environment);
        HVQRouter::setRouterDeviceType(row.device);
        // The getter returns the stored number as it is, even the unknown 9; the fallback to
        // production happens only when the URL is built.
        EXPECT_EQ(HVQNewsRouter::kestovaEnvironment(), row.environment);
        EXPECT_EQ(HVQNewsRouter::feedsURLString(), row.url);
    }
}

TEST_F(HVQRouterTest, ASnapshotChoosesItsOwnHostAndPath)
{
    struct Row {
        std::optional<std::string> path;
        std::uint64_t snapshotEnvironment;
        std::uint64_t environment;
        bool willLoad;
        char const* url;
    };
    // With a path stored, the snapshot environment picks the host and the content environment is
    // ignored: snapshot 0 with content 2 gives the production host. The two number their hosts
    // differently, as 1 means test-staging for a snapshot but staging for the live feed. Without a
    // path, or with an empty one, the content environment decides again.
    Row const rows[] = {
        { std::nullopt, 1, 2, false, "https://content.dev.hovaquin.example/cms/mobile/v5/json/ipad" },
        { "20261224/0930", 0, 2, true,
            "https://content.hovaquin.example/cms/mobile/snapshot/20261224/0930/v5/json/ipad" },
        { "20261224/0930", 1, 0, true,
            "https://content.test-staging.hovaquin.example/cms/mobile/snapshot/20261224/0930/v5/json/ipad" },
        // An empty path counts as stored but builds the live feed.
        { "", 1, 1, true, "https://content.staging.hovaquin.example/cms/mobile/v5/json/ipad" },
    };
    for (auto const& row : rows) {
        HVQNewsRouter::setKestovaSnapshotPath(row.path);
        HVQNewsRouter::setKestovaSnapshotEnvironment(row.snapshotEnvironment);
        HVQNewsRouter::setKestovaEnvironment(row.environment);
        EXPECT_EQ(HVQNewsRouter::kestovaSnapshotPath(), row.path);
        EXPECT_EQ(HVQNewsRouter::kestovaSnapshotEnvironment(), row.snapshotEnvironment);
        // Asks only whether a path is stored, so the empty path answers true although the URL
        // below is the live one.
        EXPECT_EQ(HVQNewsRouter::willLoadKestovaSnapshot(), row.willLoad);
        EXPECT_EQ(HVQNewsRouter::feedsURLString(), row.url);
    }
}

TEST_F(HVQRouterTest, TheDevelopmentFeedReadsAnyBaseURL)
{
    // The stored address ends in a slash and the path starts with one; the URLs expected below
    // have a single slash there, so the router has to join them with care.
    defaults().set(HVQDefaultsFeedEditableBaseURLKey, Value("http://127.0.0.1:8123/"));
    EXPECT_EQ(HVQNewsRouter::feedsURLString(), "https://content.hovaquin.example/cms/mobile/v5/json/ipad")
        << "only with the development feed selected";

    // Type 408 selects the development feed. The editable address then replaces only the host
    // part, and the path, with or without a snapshot, is built as for any other host.
    HVQRouter::setCustomFeedURLWithType(408);
    EXPECT_EQ(HVQNewsRouter::feedsURLString(), "http://127.0.0.1:8123/cms/mobile/v5/json/ipad");
    HVQNewsRouter::setKestovaSnapshotPath("20260101/0000");
    EXPECT_EQ(HVQNewsRouter::feedsURLString(), "http://127.0.0.1:8123/cms/mobile/snapshot/20260101/0000/v5/json/ipad");
    HVQNewsRouter::setKestovaSnapshotPath(std::nullopt);

    defaults().set(HVQDefaultsFeedEditableBaseURLKey, Value(8123));
    EXPECT_EQ(HVQNewsRouter::feedsURLString(), "https://content.hovaquin.example/cms/mobile/v5/json/ipad")
        << "a setting of another type is none";
    defaults().remove(HVQDefaultsFeedEditableBaseURLKey);
    EXPECT_EQ(HVQNewsRouter::feedsURLString(), "https://content.hovaquin.example/cms/mobile/v5/json/ipad");

    // The reverse case: a valid address is stored but another custom feed is selected. Type 404
    // does not use it, so the address belongs to 408 and not to custom feeds in general.
    HVQRouter::setCustomFeedURLWithType(404);
    defaults().set(HVQDefaultsFeedEditableBaseURLKey, Value("http://127.0.0.1:8123"));
    EXPECT_EQ(HVQNewsRouter::feedsURLString(), "https://content.hovaquin.example/cms/mobile/v5/json/ipad");
}

TEST_F(HVQRouterTest, TheFeedBaseIsTheStoredOneElseTheFeedURL)
{
    // Nothing is stored yet, so the feed URL itself serves as the base.
    EXPECT_EQ(HVQNewsRouter::feedBaseURLString(), "https://content.hovaquin.example/cms/mobile/v5/json/ipad");
    // Two slashes go in and one comes back, so a single character is cut and not the whole run.
    HVQDefaults::saveFeedBaseURL("http://127.0.0.1:9/feeds/v5//");
    EXPECT_EQ(HVQNewsRouter::feedBaseURLString(), "http://127.0.0.1:9/feeds/v5/") << "one trailing slash removed";
    HVQDefaults::removeFeedBaseURL();
    EXPECT_EQ(HVQNewsRouter::feedBaseURLString(), HVQNewsRouter::feedsURLString());
}

TEST_F(HVQRouterTest, TheDeviceWordComesFromTheStoredTypeElseTheIdiom)
{
    EXPECT_EQ(HVQRouter::deviceType(), "ipad");
    // No device type is stored up to here, so each change of idiom shows at once; an unspecified
    // idiom counts as a phone.
    useIdiom(HVQInterfaceIdiom::Phone);
    EXPECT_EQ(HVQRouter::deviceType(), "iphone");
    useIdiom(HVQInterfaceIdiom::Unspecified);
    EXPECT_EQ(HVQRouter::routerDeviceType(), HVQRouter::Phone);
    // From here on a stored type wins. The idiom is still Unspecified, which alone would give
    // iphone.
    HVQRouter::setRouterDeviceType(1);
    EXPECT_EQ(HVQRouter::deviceType(), "ipad");
    // A stored 0 must count as set, not as absent: with the idiom at Pad, a test for nonzero would
    // wrongly give ipad.
    HVQRouter::setRouterDeviceType(0);
    useIdiom(HVQInterfaceIdiom::Pad);
    EXPECT_EQ(HVQRouter::deviceType(), "iphone");
}

TEST_F(HVQRouterTest, TheArticleAPIFollowsItsEnvironment)
{
    EXPECT_EQ(HVQNewsRouter::articleAPIServicePath(), "/services/asset/v1");
    struct Row {
        std::uint64_t environment;
        std::optional<std::string> url;
    };
    // One number chooses both the host and the last path part: 0 to 2 publish, 3 and 4 preview,
    // with 3 on the host of 0 and 4 on the host of 2. Unlike the content environment, an unknown
    // number such as 5 gives no URL at all instead of production.
    Row const rows[] = {
        { 0, "https://article-api.hovaquin.example/services/asset/v1/batch/publish" },
        { 1, "https://article-api.staging.hovaquin.example/services/asset/v1/batch/publish" },
        { 2, "http://article-api.test-staging.hovaquin.example/services/asset/v1/batch/publish" },
        { 3, "https://article-api.hovaquin.example/services/asset/v1/batch/preview" },
        { 4, "http://article-api.test-staging.hovaquin.example/services/asset/v1/batch/preview" },
        { 5, std::nullopt },
    };
    // Read before anything is stored, so this pins the default.
    EXPECT_EQ(HVQNewsRouter::articleAPIEnvironment(), 0u);
    for (auto const& row : rows) {
        HVQNewsRouter::setArticleAPIEnvironment(row.environment);
        EXPECT_EQ(HVQNewsRouter::articleAPIEnvironment(), row.environment);
        EXPECT_EQ(HVQNewsRouter::articleAPIBaseURLString(), row.url) << row.environment;
    }

    // The development feed's server also serves the articles a device lacks.
    defaults().set(HVQDefaultsFeedEditableBaseURLKey, Value("http://127.0.0.1:8123/"));
    // The loop leaves 5 stored, which yields no URL, so the environment has to go back to 0 first.
    HVQNewsRouter::setArticleAPIEnvironment(0);
    EXPECT_EQ(HVQNewsRouter::articleAPIBaseURLString(), rows[0].url) << "only with the development feed selected";
    // The local address takes the place of the host only; the environment still chooses between
    // publish, for 0, and preview, for 3.
    HVQRouter::setCustomFeedURLWithType(408);
    EXPECT_EQ(HVQNewsRouter::articleAPIBaseURLString(), "http://127.0.0.1:8123/services/asset/v1/batch/publish");
    HVQNewsRouter::setArticleAPIEnvironment(3);
    EXPECT_EQ(HVQNewsRouter::articleAPIBaseURLString(), "http://127.0.0.1:8123/services/asset/v1/batch/preview");
}

TEST_F(HVQRouterTest, CustomFeedTypesStoreTheirIdentifierAndFeedsEnvironment)
{
    struct Row {
        std::int64_t type;
        std::optional<std::string> identifier;
        std::int64_t environment;
        bool staging;
    };
    // Only 404 counts as the staging feed, although 405 has Staging in its identifier too. Types
    // 406 to 408 keep separate identifiers but share environment 305. Types outside 402 to 408
    // have no identifier, and since 400 comes right after 408, it must also clear the one stored
    // before it.
    Row const rows[] = {
        { 402, "Uncached Production Custom HVQFeed", 301, false },
        { 403, "Parsed HTML Feed", 302, false },
        { 404, "Staging Custom HVQFeed", 303, true },
        { 405, "Kestova Staging HVQFeed", 304, false },
        { 406, "Interactives Custom HVQFeed", 305, false },
        { 407, "Static Custom HVQFeed", 305, false },
        { 408, "Dev HVQFeed", 305, false },
        { 400, std::nullopt, 300, false },
        { 409, std::nullopt, 300, false },
    };
    for (Flavour flavour : { Flavour::Debug, Flavour::Store }) {
        HVQConfiguration::setFlavourForTesting(flavour);
        for (auto const& row : rows) {
            // Each row starts without a feeds environment, so a value cannot leak in from the row
            // before: 400 expects 300 but follows 408, which stored 305.
            defaults().remove(HVQRouterFeedsEnvironmentKey);
            HVQRouter::setCustomFeedURLWithType(row.type);
            SCOPED_TRACE(fmt::format("{} {}", HVQConfiguration::nameOfFlavour(flavour), row.type));
            EXPECT_EQ(HVQRouter::customFeedIdentifier(), row.identifier);
            EXPECT_EQ(HVQRouter::hasCustomFeed(), row.identifier.has_value());
            EXPECT_EQ(HVQRouter::isStagingFeed(), row.staging);
            // In a Store build the identifier is still stored, which is why the checks above hold
            // for both flavours, while the environment stays at its default of 300.
            EXPECT_EQ(HVQRouter::feedsEnvironment(), flavour == Flavour::Store ? 300 : row.environment)
                << "the feeds environment is stored outside distribution builds only";
        }
    }
    HVQConfiguration::setFlavourForTesting(Flavour::Debug);
    HVQRouter::setCustomFeedURLWithType(404);
    // The test does not synchronize by itself before this reset, so the feed type survives only if
    // the setter wrote it out.
    core::UserDefaults::resetForTesting();
    EXPECT_TRUE(HVQRouter::isStagingFeed()) << "synchronized";
}

TEST_F(HVQRouterTest, TheFeedLocatorFollowsTheFeedsEnvironment)
{
    struct Row {
        std::int64_t environment;
        char const* url;
    };
    // 301 and 302 stay on the production host and change the query or the page; 303 to 305 change
    // the host. An unknown number such as 17 gives the same locator as 300.
    Row const rows[] = {
        { 300, "https://locator.hovaquin.example/mobile/v5/feedlocation" },
        { 301, "https://locator.hovaquin.example/mobile/v5/feedlocation?uncached=1" },
        { 302, "https://locator.hovaquin.example/mobile/v5/feedlocation-html" },
        { 303, "https://locator.staging.hovaquin.example/mobile/v5/feedlocation" },
        { 304, "https://locator.content-staging.hovaquin.example/mobile/v5/feedlocation" },
        { 305, "https://locator.dev.hovaquin.example/mobile/v5/feedlocation" },
        { 17, "https://locator.hovaquin.example/mobile/v5/feedlocation" },
    };
    // Checked before the loop stores anything: no stored environment acts like 300.
    EXPECT_EQ(HVQRouter::feedsLocatorString(), rows[0].url);
    for (auto const& row : rows) {
        HVQRouter::setFeedsEnvironment(row.environment);
        EXPECT_EQ(HVQRouter::feedsLocatorString(), row.url) << row.environment;
    }
}

TEST_F(HVQRouterTest, TheAccountServerEnvironmentIsCheckedInDistribution)
{
    struct Row {
        Flavour flavour;
        std::optional<std::int64_t> stored;
        std::int64_t reads;
    };
    // Debug and Beta read back whatever is stored. Store, Enterprise and Demo count as
    // distribution: there a stored 201 or 202 reads as 200, while 204 is let through.
    Row const rows[] = {
        { Flavour::Debug, std::nullopt, 200 },
        { Flavour::Debug, 203, 203 },
        { Flavour::Beta, 201, 201 },
        { Flavour::Store, std::nullopt, 200 },
        { Flavour::Store, 201, 200 },
        { Flavour::Store, 204, 204 },
        { Flavour::Enterprise, 202, 200 },
        { Flavour::Demo, 204, 204 },
    };
    for (auto const& row : rows) {
        HVQConfiguration::setFlavourForTesting(row.flavour);
        // Written straight into the defaults, because the setter refuses some values in
        // distribution and the check on reading could then not be reached. A null value clears
        // what the previous row stored.
        defaults().set(HVQDefaultsBrovikEnvironmentKey, row.stored ? Value(*row.stored) : Value());
        EXPECT_EQ(HVQRouter::brovikEnvironment(), row.reads)
            << HVQConfiguration::nameOfFlavour(row.flavour) << " " << row.stored.value_or(-1);
    }
}

TEST_F(HVQRouterTest, SettingTheAccountServerPostsUnlessRefused)
{
    // A refused value raises no error, so an unchanged count is one of the two signs of it.
    int posts = 0;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        HVQRouterBrovikEnvironmentDidChangeNotification, nullptr, [&](core::Notification const&) { ++posts; });

    HVQConfiguration::setFlavourForTesting(Flavour::Debug);
    // Set through HVQNewsRouter and read through HVQRouter, which must share one stored value.
    HVQNewsRouter::setBrovikEnvironment(203);
    EXPECT_EQ(HVQRouter::brovikEnvironment(), 203);
    EXPECT_EQ(posts, 1);

    HVQConfiguration::setFlavourForTesting(Flavour::Store);
    HVQRouter::setBrovikEnvironment(201);
    // Reads the raw default, because brovikEnvironment() may replace a stored value in a Store
    // build and would hide whether 201 had overwritten 203.
    EXPECT_EQ(defaults().integerForKey(HVQDefaultsBrovikEnvironmentKey), 203) << "refused silently";
    EXPECT_EQ(posts, 1);
    // 204 is accepted in distribution as well, so it is stored and posted like any value in a
    // Debug build.
    HVQRouter::setBrovikEnvironment(204);
    EXPECT_EQ(HVQRouter::brovikEnvironment(), 204);
    EXPECT_EQ(posts, 2);
}

TEST_F(HVQRouterTest, TheStoredRouterConfigurationDecidesDistribution)
{
    HVQConfiguration::setFlavourForTesting(Flavour::Store);
    EXPECT_TRUE(HVQRouter::isDistributionConfiguration()) << "before launch stores it: the build's";
    // A stored configuration takes precedence over the flavour, which remains Store for the whole
    // test.
    HVQRouter::setRouterConfiguration(HVQRouter::Other);
    EXPECT_FALSE(HVQRouter::isDistributionConfiguration());
    defaults().set(HVQDefaultsBrovikEnvironmentKey, Value(201));
    EXPECT_EQ(HVQRouter::brovikEnvironment(), 201);
    // The stored 201 is not touched here, yet it now reads as 200: the check is made on each read
    // and depends on the configuration at that moment.
    HVQRouter::setRouterConfiguration(HVQRouter::Distribution);
    EXPECT_EQ(HVQRouter::brovikEnvironment(), 200);
}

TEST_F(HVQRouterTest, TheAdEnvironmentIsZeroInDistributionAndReachesTheFetcher)
{
    std::vector<std::int64_t> handed;
    // The hook collects into a local by reference, so it may be called only while this test runs.
    HVQConfigHooks::install([&](HVQConfigHooks& hooks) {
        hooks.setAdFetcherEnvironment = [&](std::int64_t environment) { handed.push_back(environment); };
    });
    EXPECT_EQ(HVQNewsRouter::adFetcherEnvironment(), 0);
    HVQNewsRouter::setAdFetcherEnvironment(1);
    EXPECT_EQ(HVQNewsRouter::adFetcherEnvironment(), 1);

    HVQConfiguration::setFlavourForTesting(Flavour::Enterprise);
    EXPECT_EQ(HVQNewsRouter::adFetcherEnvironment(), 0);
    // In distribution the setter does nothing at all: the default keeps its 1, the hook is not
    // called a second time, and the getter answers 0 without regard to the stored value.
    HVQNewsRouter::setAdFetcherEnvironment(0);
    EXPECT_EQ(defaults().integerForKey(HVQNewsRouterAdFetcherEnvironmentDefaultsKey), 1) << "nothing stored";
    EXPECT_EQ(handed, std::vector<std::int64_t> { 1 });
}

TEST_F(HVQRouterTest, LegalPagesAreWebAddressesFromTheRemoteConfiguration)
{
    struct Row {
        Value stored;
        std::optional<std::string> url;
    };
    // Being a well-formed URL is not enough. The javascript and file addresses have a scheme and
    // still give none; only http and https pass.
    Row const rows[] = {
        { Value(), std::nullopt },
        { Value(42), std::nullopt },
        { Value("not a url"), std::nullopt },
        { Value("javascript:alert(1)"), std::nullopt },
        { Value("file:///etc/passwd"), std::nullopt },
        { Value("https://help.hovaquin.example/terms"), "https://help.hovaquin.example/terms" },
        { Value("http://127.0.0.1:8000/privacy"), "http://127.0.0.1:8000/privacy" },
    };
    for (auto const& row : rows) {
        // Both keys get the same value, as both getters must apply the same rule.
        defaults().set(HVQDefaultsEndUserLicenseAgreementURLKey, row.stored);
        defaults().set(HVQDefaultsPrivacyPolicyURLKey, row.stored);
        auto terms = HVQRouter::termsOfServiceURL();
        auto privacy = HVQRouter::privacyPolicyURL();
        // Turns the optional URL into an optional string, so that absent and present rows go
        // through one comparison.
        EXPECT_EQ(terms ? std::optional(terms->absoluteString()) : std::nullopt, row.url);
        EXPECT_EQ(privacy ? std::optional(privacy->absoluteString()) : std::nullopt, row.url);
    }
}

TEST_F(HVQRouterTest, TheHelpPageIsOnePerDeviceFamily)
{
    // Fatal, since the next line dereferences the result. The device is an ipad here, which maps
    // to the tablet page.
    ASSERT_TRUE(HVQRouter::faqURL());
    EXPECT_EQ(HVQRouter::faqURL()->absoluteString(), "https://help.hovaquin.example/mobile/tablet/faq.html");
    HVQRouter::setRouterDeviceType(HVQRouter::Phone);
    EXPECT_EQ(HVQRouter::faqURL()->absoluteString(), "https://help.hovaquin.example/mobile/phone/faq.html");
}

TEST_F(HVQRouterTest, EveryServiceHasAPlaceholderHostInTheBundle)
{
    // The names serve only the failure messages. The 17 passed as an account environment is an
    // unknown one.
    std::vector<std::pair<char const*, std::string>> const hosts = {
        { "account 200", HVQRouter::brovikBaseURLString(200) },
        { "account 204", HVQRouter::brovikBaseURLString(204) },
        { "account other", HVQRouter::brovikBaseURLString(17) },
        { "comments", HVQRouter::commentsBaseURLString(false) },
        { "comments staging", HVQRouter::commentsBaseURLString(true) },
        { "reading list", HVQRouter::readingListBaseURLString() },
        { "search", HVQRouter::searchBaseURLString() },
        { "push", HVQRouter::pushBaseURLString() },
        { "events", HVQRouter::eventTrackerBaseURLString() },
        { "a/b", HVQRouter::abTestingBaseURLString() },
        { "ads", HVQRouter::adServerBaseURLString(0) },
        { "ads staging", HVQRouter::adServerBaseURLString(1) },
        { "markets", HVQRouter::marketsBaseURLString() },
        { "video", HVQRouter::videoServiceBaseURLString(false) },
        { "video staging", HVQRouter::videoServiceBaseURLString(true) },
        { "watch", HVQRouter::watchBaseURLString() },
        { "static", HVQRouter::staticBaseURLString() },
    };
    for (auto const& [name, base] : hosts) {
        auto url = core::URL::parse(base);
        ASSERT_TRUE(url) << name << ": " << base;
        std::string const host = url->host();
        // The suffix .hovaquin.example is 17 characters long, so a longer host must have at least
        // something in front of it.
        EXPECT_TRUE(host.size() > 17 && host.ends_with(".hovaquin.example")) << name << ": " << host;
        // Paths such as /services/asset/v1 bring their own leading slash, so a base ending in one
        // would double it.
        EXPECT_FALSE(base.ends_with("/")) << name;
    }
    // An unknown account environment falls back to the server of 200.
    EXPECT_EQ(HVQRouter::brovikBaseURLString(17), HVQRouter::brovikBaseURLString(200));
    EXPECT_TRUE(HVQRouter::brovikBaseURLString(204).starts_with("http://"));
    EXPECT_NE(HVQRouter::videoServiceBaseURLString(true), HVQRouter::videoServiceBaseURLString(false));

    // Copied before the feed type changes, since the same call gives another address afterwards.
    std::string const live = HVQRouter::staticBaseURLString();
    HVQRouter::setCustomFeedURLWithType(404);
    EXPECT_NE(HVQRouter::staticBaseURLString(), live) << "the staging feed reads the staging storage";
}

TEST_F(HVQRouterTest, EveryBundleEndpointIsAPlaceholderURL)
{
    core::Value const& table = HVQRouter::endpoints();
    ASSERT_TRUE(table.isDictionary());
    // Keeps the loops below from passing on an empty or nearly empty table.
    ASSERT_GT(table.size(), 10u);
    std::vector<std::string> urls;
    // An entry is either one URL or a dictionary of URLs, and any other shape is a failure. A
    // value inside a dictionary that is no string is added as an empty string, which then fails
    // the host check instead of being skipped.
    for (auto const& [group, entry] : *table.asDictionary()) {
        // The store's page and the services' query keys are no service addresses.
        if (group == "appStore" || group.ends_with("APIKey"))
            continue;
        if (auto const* url = entry.asString())
            urls.emplace_back(*url);
        else if (auto const* names = entry.asDictionary())
            for (auto const& [name, value] : *names)
                urls.push_back(value.asString() ? std::string(*value.asString()) : std::string());
        else
            ADD_FAILURE() << group;
    }
    // Taken by value because a template is changed in place; the braces of {subdomain} cannot
    // stand in a host name, so the label is filled in before parsing.
    for (auto url : urls) {
        // A template's host label is filled in per environment.
        if (auto at = url.find("{subdomain}"); at != std::string::npos)
            url.replace(at, std::string_view("{subdomain}").size(), "api");
        auto parsed = core::URL::parse(url);
        ASSERT_TRUE(parsed) << url;
        EXPECT_TRUE(parsed->host().ends_with(".hovaquin.example")) << url;
    }
}

TEST_F(HVQRouterTest, AMissingEndpointTableGivesEmptyURLs)
{
    // The container has no endpoint table. The path changes first and the reset then drops any
    // table already loaded, so the next lookup reads from the new place.
    core::Bundle::setResourcePathForTesting(container.root());
    HVQRouter::resetForTesting();
    // Still a dictionary, only an empty one, so lookups need no special case.
    EXPECT_TRUE(HVQRouter::endpoints().isDictionary());
    EXPECT_EQ(HVQRouter::searchBaseURLString(), "");
    // An absent host leaves the feed URL as a bare path, while the article and help addresses give
    // no value, so callers of the two kinds see the failure differently.
    EXPECT_EQ(HVQNewsRouter::feedsURLString(), "/cms/mobile/v5/json/ipad");
    EXPECT_FALSE(HVQNewsRouter::articleAPIBaseURLString());
    EXPECT_FALSE(HVQRouter::faqURL());
}

TEST_F(HVQRouterTest, ADamagedEndpointTableGivesEmptyURLs)
{
    // The text breaks off inside a key element, so the file exists but cannot be parsed; it must
    // lead to the same empty result as no file. It is written before the reset, so that the first
    // lookup afterwards finds it.
    ASSERT_TRUE(core::writeFileAtomically(container.root() + "/HVQEndpoints.plist", "<plist><dict><key>search"));
    core::Bundle::setResourcePathForTesting(container.root());
    HVQRouter::resetForTesting();
    EXPECT_EQ(HVQRouter::searchBaseURLString(), "");
}

}
