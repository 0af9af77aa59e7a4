#pragma once

#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQRouterConfigurationKey = "HVQRouterConfigurationKey";
inline constexpr std::string_view HVQRouterDeviceTypeKey = "HVQRouterDeviceTypeKey";
inline constexpr std::string_view HVQDefaultsBrovikEnvironmentKey = "HVQDefaultsBrovikEnvironment";
inline constexpr std::string_view HVQDefaultsCustomFeedURLStringKey = "HVQDefaultsCustomFeedURLString";
inline constexpr std::string_view HVQRouterFeedsEnvironmentKey = "HVQRouterFeedsEnvironmentKey";
inline constexpr std::string_view HVQDefaultsFeedEditableBaseURLKey = "HVQDefaultsFeedEditableBaseURLKey";

inline constexpr std::string_view HVQRouterBrovikEnvironmentDidChangeNotification
    = "HVQRouterBrovikEnvironmentDidChangeNotification";

// Identifiers of the debug custom feeds.
inline constexpr std::string_view HVQUncachedProductionCustomFeed = "Uncached Production Custom HVQFeed";
inline constexpr std::string_view HVQParsedHTMLFeed = "Parsed HTML Feed";
inline constexpr std::string_view HVQStagingCustomFeed = "Staging Custom HVQFeed";
inline constexpr std::string_view HVQKestovaStagingFeed = "Kestova Staging HVQFeed";
inline constexpr std::string_view HVQInteractivesCustomFeed = "Interactives Custom HVQFeed";
inline constexpr std::string_view HVQStaticCustomFeed = "Static Custom HVQFeed";
inline constexpr std::string_view HVQDevFeed = "Dev HVQFeed";

// Where the publisher's services are. The environments are chosen in the
// standard user defaults; the hosts come from the bundle's HVQEndpoints.plist.
// Safe from any thread.
class HVQRouter {
public:
    enum RouterConfiguration : std::uint64_t { Distribution = 0, Other = 1 };
    enum RouterDeviceType : std::uint64_t { Phone = 0, Tablet = 1 };
    enum BrovikEnvironment : std::int64_t {
        BrovikProduction = 200,
        BrovikStaging = 201,
        BrovikSecondStaging = 202,
        BrovikDevelopment = 203,
        BrovikReviewProxy = 204,
    };
    enum FeedsEnvironment : std::int64_t {
        FeedsProduction = 300,
        FeedsUncachedProduction = 301,
        FeedsParsedHTML = 302,
        FeedsStaging = 303,
        FeedsKestovaStaging = 304,
        FeedsCustom = 305,
    };

    static void setRouterConfiguration(std::uint64_t configuration);
    // The configuration stored at launch; before that, the build's.
    static bool isDistributionConfiguration();
    static void setRouterDeviceType(std::uint64_t deviceType);
    // The stored device type, else the one of the interface idiom.
    static std::uint64_t routerDeviceType();
    // "ipad" or "iphone", the device word of feed paths.
    static std::string deviceType();

    // 200 when unset; in distribution configurations anything but 200 and
    // 204 reads 200.
    static std::int64_t brovikEnvironment();
    // Stores and posts HVQRouterBrovikEnvironmentDidChangeNotification; in
    // distribution configurations only 200 and 204 are taken.
    static void setBrovikEnvironment(std::int64_t environment);

    // 402 to 408 choose a debug custom feed; anything else none.
    static void setCustomFeedURLWithType(std::int64_t type);
    static std::optional<std::string> customFeedIdentifier();
    static bool hasCustomFeed();
    static bool isStagingFeed();
    static void setFeedsEnvironment(std::int64_t environment);
    static std::int64_t feedsEnvironment();
    static std::string feedsLocatorString();

    // The legal pages from the remote configuration; none when missing or
    // not a web address.
    static std::optional<core::URL> termsOfServiceURL();
    static std::optional<core::URL> privacyPolicyURL();
    static std::optional<core::URL> faqURL();

    // Base URLs (scheme and host, no trailing slash) of the other services,
    // for the subsystems that build their own requests. Empty when the
    // bundle does not name them.
    static std::string brovikBaseURLString(std::int64_t environment);
    static std::string commentsBaseURLString(bool staging);
    static std::string readingListBaseURLString();
    static std::string searchBaseURLString();
    static std::string pushBaseURLString();
    static std::string eventTrackerBaseURLString();
    // The development feed's server when the debug "Dev" feed is chosen
    // and names one (the demo backend plays the other services there).
    static std::optional<std::string> developmentFeedServerBaseURLString();
    // The development feed's own server when the app reads the development
    // feed from an address set by hand (the demo backend serves the A/B
    // service beside the feeds).
    static std::string abTestingBaseURLString();
    // The publisher's site-search host and main web-site host (scheme and
    // host, plain HTTP: nothing secret travels); on the development feed the
    // feed's own server plays both.
    static std::string siteSearchBaseURLString();
    static std::string webSiteBaseURLString();
    // A page of the publisher's site named in the endpoint table: under the
    // development feed setting the placeholder hosts (the publisher's domain
    // and its subdomains) stand for the development server, which serves the
    // same paths; otherwise the address as it is.
    static std::string publisherWebURLString(std::string const& url);
    // Whether the host is the publisher's: its domain, a subdomain of it, or
    // the development server that stands for them.
    static bool isPublisherWebHost(core::URL const& url);
    static std::string adServerBaseURLString(std::int64_t environment);
    static std::string marketsBaseURLString();
    static std::string videoServiceBaseURLString(bool staging);
    static std::string watchBaseURLString();
    // The publisher's static files; the staging storage for the staging feed.
    static std::string staticBaseURLString();

    // The bundle's endpoint table.
    static core::Value const& endpoints();
    static std::string endpoint(std::string_view group, std::string_view name = {});
    static void resetForTesting();
};
