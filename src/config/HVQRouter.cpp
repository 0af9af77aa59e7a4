/*
 * Works out where each service lives: stored settings pick a group and a name, and a table loaded
 * from the bundle on first use supplies the base URL. A failed lookup gives an empty string and a
 * logged warning, so callers have to expect an empty result. Distribution configurations narrow
 * which account server and feeds environment can be stored. When the development feed is chosen
 * and has a server address, that server stands in for several of the table's hosts, and the check
 * for the publisher's own hosts accepts it too.
 */
#include "config/HVQRouter.h"

#include "config/BundlePropertyList.h"
#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <fmt/format.h>

#include <mutex>

namespace {

core::UserDefaults& standard() { return core::UserDefaults::standard(); }

// The endpoint table, read once from the bundle; guarded by endpointsMutex.
std::mutex endpointsMutex;
// Empty means not read yet. A missing list is kept as an empty dictionary instead, so it is not
// looked for again on every lookup.
std::optional<core::Value> loadedEndpoints;

core::Value readEndpoints()
{
    return bundlePropertyListDictionary("HVQEndpoints").value_or(core::Value(core::Dictionary()));
}

std::optional<std::int64_t> storedInteger(std::string_view key)
{
    // The type check tells an unset key from a stored 0, which is a real choice: Distribution and
    // Phone are both 0.
    core::Value const value = standard().objectForKey(key);
    if (!value.isNumber())
        return std::nullopt;
    return value.integerValue();
}

std::optional<core::URL> webURL(core::String const* string)
{
    // Null is accepted so that callers can pass the result of asString directly, whatever type was
    // stored.
    if (!string)
        return std::nullopt;
    auto url = core::URL::parse(*string);
    // The address is opened in a web view: only pages of the web.
    if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty())
        return std::nullopt;
    return url;
}

}

core::Value const& HVQRouter::endpoints()
{
    std::lock_guard lock(endpointsMutex);
    if (!loadedEndpoints)
        loadedEndpoints = readEndpoints();
    // The reference is used after the lock is released. That holds because the loaded table is
    // changed only by resetForTesting, so nobody may keep the reference across that call.
    return *loadedEndpoints;
}

std::string HVQRouter::endpoint(std::string_view group, std::string_view name)
{
    core::Value const& entry = endpoints()[group];
    // Without a name the group's entry is itself the address, as for "search"; with one the lookup
    // goes a level deeper, as for "comments" and "staging".
    core::Value const& value = name.empty() ? entry : entry[name];
    if (auto const* string = value.asString())
        return std::string(*string);
    core::log::warning("HVQEndpoints.plist names no {} {}", group, name);
    return {};
}

void HVQRouter::resetForTesting()
{
    std::lock_guard lock(endpointsMutex);
    loadedEndpoints.reset();
}

void HVQRouter::setRouterConfiguration(std::uint64_t configuration)
{
    standard().set(HVQRouterConfigurationKey, core::Value(configuration));
}

bool HVQRouter::isDistributionConfiguration()
{
    // Once a number is stored the build's own configuration no longer matters: 0 means
    // distribution and any other number does not.
    if (auto stored = storedInteger(HVQRouterConfigurationKey))
        return *stored == Distribution;
    return HVQConfiguration::isDistributionConfiguration();
}

void HVQRouter::setRouterDeviceType(std::uint64_t deviceType)
{
    standard().set(HVQRouterDeviceTypeKey, core::Value(deviceType));
}

std::uint64_t HVQRouter::routerDeviceType()
{
    // Returned unchecked; deviceType treats every number but Tablet as a phone.
    if (auto stored = storedInteger(HVQRouterDeviceTypeKey))
        return static_cast<std::uint64_t>(*stored);
    return HVQConfigHooks::current().interfaceIdiom() == HVQInterfaceIdiom::Pad ? Tablet : Phone;
}

std::string HVQRouter::deviceType() { return routerDeviceType() == Tablet ? "ipad" : "iphone"; }

std::int64_t HVQRouter::brovikEnvironment()
{
    std::int64_t const stored = storedInteger(HVQDefaultsBrovikEnvironmentKey).value_or(BrovikProduction);
    // A stored 203 reads as 200 here but stays in the defaults, so it counts again once the
    // configuration is no longer distribution.
    if (isDistributionConfiguration() && stored != BrovikProduction && stored != BrovikReviewProxy)
        return BrovikProduction;
    return stored;
}

void HVQRouter::setBrovikEnvironment(std::int64_t environment)
{
    // A refused value leaves the stored one in place and posts nothing.
    if (isDistributionConfiguration() && environment != BrovikProduction && environment != BrovikReviewProxy)
        return;
    standard().set(HVQDefaultsBrovikEnvironmentKey, core::Value(environment));
    // Posted after the store, so an observer that asks for the environment gets the new one.
    // Setting the same value again posts too.
    core::postNotificationOnMainQueue(HVQRouterBrovikEnvironmentDidChangeNotification);
}

void HVQRouter::setCustomFeedURLWithType(std::int64_t type)
{
    struct CustomFeed {
        std::int64_t type;
        std::string_view identifier;
        FeedsEnvironment environment;
    };
    static constexpr CustomFeed feeds[] = {
        { 402, HVQUncachedProductionCustomFeed, FeedsUncachedProduction },
        { 403, HVQParsedHTMLFeed, FeedsParsedHTML },
        { 404, HVQStagingCustomFeed, FeedsStaging },
        { 405, HVQKestovaStagingFeed, FeedsKestovaStaging },
        { 406, HVQInteractivesCustomFeed, FeedsCustom },
        { 407, HVQStaticCustomFeed, FeedsCustom },
        { 408, HVQDevFeed, FeedsCustom },
    };
    FeedsEnvironment environment = FeedsProduction;
    // Cleared before the search, so a type outside the table, such as 401, ends with no custom
    // feed and environment 300. Type 404 stores the staging identifier and asks for 303.
    standard().remove(HVQDefaultsCustomFeedURLStringKey);
    for (auto const& feed : feeds) {
        if (feed.type == type) {
            standard().set(HVQDefaultsCustomFeedURLStringKey, core::Value(feed.identifier));
            environment = feed.environment;
        }
    }
    setFeedsEnvironment(environment);
    standard().synchronize();
}

std::optional<std::string> HVQRouter::customFeedIdentifier()
{
    if (auto const* identifier = standard().objectForKey(HVQDefaultsCustomFeedURLStringKey).asString())
        return std::string(*identifier);
    return std::nullopt;
}

bool HVQRouter::hasCustomFeed()
{
    auto identifier = customFeedIdentifier();
    return identifier && !identifier->empty();
}

// With no identifier stored the comparison is false, so the production feed is assumed.
bool HVQRouter::isStagingFeed() { return customFeedIdentifier() == HVQStagingCustomFeed; }

void HVQRouter::setFeedsEnvironment(std::int64_t environment)
{
    if (isDistributionConfiguration())
        return;
    standard().set(HVQRouterFeedsEnvironmentKey, core::Value(environment));
}

std::int64_t HVQRouter::feedsEnvironment()
{
    return storedInteger(HVQRouterFeedsEnvironmentKey).value_or(FeedsProduction);
}

std::string HVQRouter::feedsLocatorString()
{
    std::int64_t environment = feedsEnvironment();
    // The number becomes a key of the table, so one outside 300 to 305 is replaced first: 306
    // looks up "300".
    if (environment < FeedsProduction || environment > FeedsCustom)
        environment = FeedsProduction;
    return endpoint("feedLocator", fmt::format("{}", environment));
}

std::optional<core::URL> HVQRouter::termsOfServiceURL()
{
    core::Value const value = standard().objectForKey(HVQDefaultsEndUserLicenseAgreementURLKey);
    return webURL(value.asString());
}

std::optional<core::URL> HVQRouter::privacyPolicyURL()
{
    core::Value const value = standard().objectForKey(HVQDefaultsPrivacyPolicyURLKey);
    return webURL(value.asString());
}

std::optional<core::URL> HVQRouter::faqURL()
{
    // An entry missing from the table comes back as an empty string, which webURL turns into none.
    core::String const url(endpoint("faq", routerDeviceType() == Tablet ? "tablet" : "phone"));
    return webURL(&url);
}

std::string HVQRouter::brovikBaseURLString(std::int64_t environment)
{
    // Numbers outside 200 to 204 use production's entry, so 205 looks up "200".
    if (environment < BrovikProduction || environment > BrovikReviewProxy)
        environment = BrovikProduction;
    return endpoint("accountServer", fmt::format("{}", environment));
}

std::string HVQRouter::commentsBaseURLString(bool staging)
{
    return endpoint("comments", staging ? "staging" : "production");
}

std::string HVQRouter::readingListBaseURLString() { return endpoint("readingList"); }

std::string HVQRouter::searchBaseURLString() { return endpoint("search"); }

std::string HVQRouter::pushBaseURLString() { return endpoint("push"); }

std::string HVQRouter::eventTrackerBaseURLString() { return endpoint("eventTracker"); }

namespace {

// The development feed's server, when the debug "Dev" feed is chosen and
// names one; it plays the publisher's other services too.
std::optional<std::string> developmentFeedServer()
{
    if (HVQRouter::customFeedIdentifier() != HVQDevFeed)
        return std::nullopt;
    auto const* editable = core::UserDefaults::standard().objectForKey(HVQDefaultsFeedEditableBaseURLKey).asString();
    if (!editable)
        return std::nullopt;
    std::string base(*editable);
    // All trailing slashes go, since callers append paths that start with one.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    // An address made only of slashes is empty by now and counts as not set.
    if (base.empty())
        return std::nullopt;
    return base;
}

}

std::optional<std::string> HVQRouter::developmentFeedServerBaseURLString() { return developmentFeedServer(); }

// The argument of value_or is evaluated first, so the table is consulted, and a missing entry
// logged, even when the development server wins. The two functions below work the same way.
std::string HVQRouter::abTestingBaseURLString() { return developmentFeedServer().value_or(endpoint("abTesting")); }

std::string HVQRouter::siteSearchBaseURLString() { return developmentFeedServer().value_or(endpoint("siteSearch")); }

std::string HVQRouter::webSiteBaseURLString() { return developmentFeedServer().value_or(endpoint("webSite")); }

namespace {

constexpr std::string_view publisherDomain = "hovaquin.example";

bool isPublisherDomain(std::string const& host)
{
    // Host names ignore case. Only ASCII letters are lowered, by hand, so the result does not
    // depend on the locale.
    std::string lower;
    for (char c : host)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // A host that merely contains the domain ("hovaquin.example.other.test") is someone else's.
    std::string subdomain = "." + std::string(publisherDomain);
    return lower == publisherDomain
        || (lower.size() > subdomain.size()
            && lower.compare(lower.size() - subdomain.size(), subdomain.size(), subdomain) == 0);
}

}

std::string HVQRouter::publisherWebURLString(std::string const& url)
{
    auto parsed = core::URL::parse(url);
    auto server = developmentFeedServer();
    if (!parsed || !server || !isPublisherDomain(parsed->host()))
        return url;
    // Scheme, host and port come from the development server; path, query and fragment from the
    // page. The encoded path is used so that escapes such as %20 survive.
    std::string rewritten = *server + parsed->percentEncodedPath();
    if (parsed->query())
        rewritten += "?" + *parsed->query();
    if (parsed->fragment())
        rewritten += "#" + *parsed->fragment();
    return rewritten;
}

bool HVQRouter::isPublisherWebHost(core::URL const& url)
{
    if (isPublisherDomain(url.host()))
        return true;
    auto server = developmentFeedServer();
    // The port must match as well, so another service on the same machine is not taken for the
    // publisher. The test for an empty host keeps two addresses without one from matching each
    // other.
    auto development = server ? core::URL::parse(*server) : std::nullopt;
    return development && !development->host().empty() && development->host() == url.host()
        && development->port() == url.port();
}

std::string HVQRouter::adServerBaseURLString(std::int64_t environment)
{
    // Only 1 selects staging; every other number means production.
    return endpoint("adServer", environment == 1 ? "staging" : "production");
}

std::string HVQRouter::marketsBaseURLString() { return endpoint("markets"); }

std::string HVQRouter::videoServiceBaseURLString(bool staging)
{
    return endpoint("video", staging ? "staging" : "production");
}

std::string HVQRouter::watchBaseURLString() { return endpoint("watch"); }

// Follows the custom feed's identifier, not the stored feeds environment.
std::string HVQRouter::staticBaseURLString() { return endpoint("static", isStagingFeed() ? "staging" : "production"); }
