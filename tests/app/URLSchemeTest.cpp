/*
 * Checks the helpers that sort, read, build and rewrite the app's links, then the choice of a deep
 * link from launch options. Most tests run a text through the url helper and compare the result
 * with a literal, and two of them walk a table of cases whose URL is printed on failure. Link
 * building is tested by a round trip, reading back with the same functions that read incoming
 * links. There is no fixture; the device idiom, set by the share test, is the one piece of shared
 * state the tests change.
 */
#include "app/HVQURLScheme.h"

#include "network/HVQURLParameterHandling.h"

#include "platform/ui/Application.h"
#include "platform/ui/Device.h"

#include <gtest/gtest.h>

namespace {

// A text that does not parse fails the test but does not stop it: the caller gets about:blank and
// goes on, and the message names the text at fault.
core::URL url(std::string_view text)
{
    auto parsed = core::URL::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(*core::URL::parse("about:blank"));
}

TEST(URLSchemeTest, FormsAreToldApartAsWritten)
{
    // Rows are filled by position, so the flags must stay in this order, which is also the order
    // of the checks in the loop.
    struct Case {
        char const* url;
        bool deepLink, todayWidget, inAppPrefix, external, login, notifications, sectionParameter, http;
    };
    // The rows are chosen for their near misses. In capitals, the widget link still counts as a
    // deep link and a widget link but fails the in-app prefix check, which minds case, as does the
    // check for http. A query after displayNotificationsView is enough for it not to count as the
    // notifications link. The login link has the in-app prefix without being a deep link.
    for (auto const& c :
        std::vector<Case> {
            { "hovaquin://deeplink?section=a", true, true, true, false, false, false, false, false },
            { "HOVAQUIN://DEEPLINK?section=a", true, true, false, false, false, false, false, false },
            { "hovaquin://www.hovaquin.example/a", true, false, true, false, false, false, false, false },
            { "hovaquin://displayNotificationsView", true, false, true, false, false, true, false, false },
            { "hovaquin://displaynotificationsview", true, false, true, false, false, true, false, false },
            { "hovaquin://displayNotificationsView?x=1", true, false, true, false, false, false, false, false },
            { "com.hovaquin.mobile://displayLoginView", false, false, true, false, true, false, false, false },
            { "hvqexternal://www.hovaquin.example/a", false, false, false, true, false, false, false, false },
            { "https://www.hovaquin.example/a?hvqsection=world", false, false, false, false, false, false, true, true },
            { "HTTP://www.hovaquin.example/a", false, false, false, false, false, false, false, false },
            { "mailto:desk@hovaquin.example", false, false, false, false, false, false, false, false },
        }) {
        auto u = url(c.url);
        EXPECT_EQ(isDeepLinkURL(u), c.deepLink) << c.url;
        EXPECT_EQ(isTodayWidgetDeepLinkURL(u), c.todayWidget) << c.url;
        EXPECT_EQ(hasInAppDeeplinkURLPrefix(u), c.inAppPrefix) << c.url;
        EXPECT_EQ(hasExternalSafariLinkURLPrefix(u), c.external) << c.url;
        EXPECT_EQ(isPresentLoginURL(u), c.login) << c.url;
        EXPECT_EQ(isPresentNotificationsViewURL(u), c.notifications) << c.url;
        EXPECT_EQ(containsNewsSectionNavigationParameter(u), c.sectionParameter) << c.url;
        EXPECT_EQ(hasHttpOrHttpsScheme(u), c.http) << c.url;
    }
}

TEST(URLSchemeTest, TodayWidgetLinksCarryTheirParametersOnly)
{
    // The article's address is percent-encoded inside the link and must come out decoded. The
    // source is present but empty, which is treated like a missing one: both give "Deep Link".
    auto link = url("hovaquin://deeplink?section=world&article=http%3A%2F%2Fwww.hovaquin.example%2Fa.html&source=");
    EXPECT_EQ(todayWidgetDeepLinkUniqueSectionFeedName(link), "world");
    EXPECT_EQ(todayWidgetDeepLinkArticleURLString(link), "http://www.hovaquin.example/a.html");
    EXPECT_EQ(todayWidgetDeepLinkReferringSource(link), "Deep Link") << "an empty source";
    EXPECT_EQ(todayWidgetDeepLinkReferringSource(url("hovaquin://deeplink?section=a")), "Deep Link");
    EXPECT_EQ(todayWidgetDeepLinkReferringSource(url("hovaquin://deeplink?source=Today%20Widget")), "Today Widget");
    // An article value that is no URL is dropped; the section is still read.
    auto broken = url("hovaquin://deeplink?section=world&article=not%20a%20url");
    // The value decodes to words with spaces, which is refused as an address. The failure stays
    // with that parameter and does not spoil the link.
    EXPECT_EQ(todayWidgetDeepLinkArticleURLString(broken), std::nullopt);
    EXPECT_EQ(todayWidgetDeepLinkUniqueSectionFeedName(broken), "world");
    // Only the host "deeplink" carries parameters.
    auto other = url("hovaquin://elsewhere?section=world&source=x");
    EXPECT_EQ(deepLinkURLParameterValueForKey(other, "section"), std::nullopt);
    // On another host there is no source at all, not even the default, so callers can tell "no
    // widget link" from "a widget link without a source".
    EXPECT_EQ(todayWidgetDeepLinkReferringSource(other), std::nullopt);
    EXPECT_EQ(deepLinkURLParameterValueForKey(link, ""), std::nullopt);

    // Built links read back whatever order their parameters come in.
    auto built = URLForTodayWidgetDeepLinkingToSectionWithUniqueFeedName(std::string("world&more"),
        std::string("http://www.hovaquin.example/a.html?x=1&y=2"), std::string("Today Widget"));
    EXPECT_TRUE(isTodayWidgetDeepLinkURL(built));
    // The ampersand has to be escaped when the link is built; otherwise the name would be cut to
    // "world" and the rest read as another parameter. The article's own query runs the same risk.
    EXPECT_EQ(todayWidgetDeepLinkUniqueSectionFeedName(built), "world&more");
    EXPECT_EQ(todayWidgetDeepLinkArticleURLString(built), "http://www.hovaquin.example/a.html?x=1&y=2");
    EXPECT_EQ(todayWidgetDeepLinkReferringSource(built), "Today Widget");
    // With nothing to carry, the link ends at the host, without a trailing question mark.
    EXPECT_EQ(URLForTodayWidgetDeepLinkingToSectionWithUniqueFeedName(std::nullopt, std::nullopt, std::nullopt)
                  .absoluteString(),
        "hovaquin://deeplink");
}

TEST(URLSchemeTest, TheExternalPrefixIsRemovedAtTheStartOnly)
{
    struct Case {
        char const* url;
        std::optional<std::string> address;
    };
    // An address without a scheme of its own gets http, while one with https keeps it. The third
    // row holds the prefix a second time, inside a query, and that one must stay. An ftp address
    // gives no result, and a link that never had the prefix passes unchanged.
    for (auto const& c : std::vector<Case> {
             { "hvqexternal://www.hovaquin.example/a/b", "http://www.hovaquin.example/a/b" },
             { "hvqexternal://https://www.hovaquin.example/a", "https://www.hovaquin.example/a" },
             { "hvqexternal://https://example.test/?next=hvqexternal://x",
                 "https://example.test/?next=hvqexternal://x" },
             { "hvqexternal://ftp://files.example.test/a", std::nullopt },
             { "https://www.hovaquin.example/a", "https://www.hovaquin.example/a" },
         }) {
        auto address = safariURL(url(c.url));
        // Both sides are optionals, so a missing result matches only a row that expects none.
        EXPECT_EQ(address ? std::optional(address->absoluteString()) : std::nullopt, c.address) << c.url;
    }
}

TEST(URLSchemeTest, ShareAttributionAndCommandArguments)
{
    // The idiom is set first because the attribution values name the kind of device; both expected
    // values contain "ipad".
    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    auto shared = URLByAppendingAppShareAttribution(url("https://www.hovaquin.example/a.html?x=1"));
    auto parameters = parametersDictionary(shared);
    EXPECT_EQ(*parameters.find("hvqsrc")->asString(), "hvqcore-ipad-share");
    EXPECT_EQ(*parameters.find("hvqprod")->asString(), "hvqcore-ipad");
    // The query already in the link must survive the addition.
    EXPECT_EQ(*parameters.find("x")->asString(), "1");

    // The first parameter ends at the ampersand and its name at the equals sign, so "sports&x=1"
    // gives "sports" and "a=b" gives "a". An empty name gives nothing, the same as no query.
    EXPECT_EQ(firstComponentOfFirstQueryParameter(url("hovaquin://set-ad-keyword?sports&x=1")), "sports");
    EXPECT_EQ(firstComponentOfFirstQueryParameter(url("hovaquin://set-ad-keyword?a=b")), "a");
    EXPECT_EQ(firstComponentOfFirstQueryParameter(url("hovaquin://set-ad-keyword?=b")), std::nullopt);
    EXPECT_EQ(firstComponentOfFirstQueryParameter(url("hovaquin://set-ad-keyword")), std::nullopt);
}

TEST(URLSchemeTest, TheLaunchDeepLinkIsTheAppsLinkOrTheContinuedActivity)
{
    auto key = [](std::string_view k) { return std::string(k); };
    // Wraps an activity the way launch options carry it, as a dictionary nested under its own key.
    auto activity = [&](ui::UserActivity const& a) {
        return core::Value::dictionary({ { "UIApplicationLaunchOptionsUserActivityKey", ui::userActivityValue(a) } });
    };
    // Turns a missing link into a fixed word, so that each case can be compared as a string.
    auto found = [](core::Value const& options) {
        auto url = HVQDeepLinkURLParser::deepLinkURLWithLaunchOptions(options);
        return url ? url->absoluteString() : std::string("(none)");
    };
    // Options that are null, empty or not a dictionary at all simply yield no link.
    EXPECT_EQ(found(core::Value()), "(none)");
    EXPECT_EQ(found(core::Value::dictionary({})), "(none)");
    EXPECT_EQ(found(core::Value::array({})), "(none)");
    EXPECT_EQ(found(core::Value::dictionary(
                  { { key(ui::ApplicationLaunchOptionsURLKey), core::Value("hovaquin://www.hovaquin.example/a") } })),
        "hovaquin://www.hovaquin.example/a");
    // A web address passed as the launch URL is not taken; the cases below accept one only from a
    // continued activity.
    EXPECT_EQ(found(core::Value::dictionary(
                  { { key(ui::ApplicationLaunchOptionsURLKey), core::Value("https://www.hovaquin.example/a") } })),
        "(none)");
    // A search item's identifier, else the page; a launch URL of another scheme does not hide them.
    ui::UserActivity search { std::string(ui::SearchableItemActionType), "", "https://ignored.example/",
        core::Value::dictionary(
            { { key(ui::SearchableItemActivityIdentifier), core::Value("https://www.hovaquin.example/b.html") } }) };
    // The launch URL has a foreign scheme, so the activity is looked at next. It holds both an
    // identifier and a page address, and the identifier wins.
    EXPECT_EQ(found(core::Value::dictionary({ { key(ui::ApplicationLaunchOptionsURLKey), core::Value("fb1://x") },
                  { key(ui::ApplicationLaunchOptionsUserActivityDictionaryKey), activity(search) } })),
        "https://www.hovaquin.example/b.html");
    // A browsing activity carries no identifier, so its page address is the link.
    ui::UserActivity page { std::string(ui::UserActivityTypeBrowsingWeb), "", "https://www.hovaquin.example/c.html",
        {} };
    EXPECT_EQ(found(core::Value::dictionary(
                  { { key(ui::ApplicationLaunchOptionsUserActivityDictionaryKey), activity(page) } })),
        "https://www.hovaquin.example/c.html");
    // Values of the wrong type are skipped.
    EXPECT_EQ(found(core::Value::dictionary({ { key(ui::ApplicationLaunchOptionsURLKey), core::Value(std::int64_t(4)) },
                  { key(ui::ApplicationLaunchOptionsUserActivityDictionaryKey), core::Value("x") } })),
        "(none)");
}

}
