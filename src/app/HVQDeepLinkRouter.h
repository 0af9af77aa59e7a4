#pragma once

#include "config/HVQDefaults.h"

#include "platform/core/Error.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/URL.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQArticleProvider;
class HVQAsset;
class HVQSection;

inline constexpr std::string_view HVQDeepLinkRouterErrorDomain = "HVQDeepLinkRouter";
enum HVQDeepLinkRouterErrorCode : std::int64_t {
    HVQDeepLinkRouterErrorUnknown = 0,
    HVQDeepLinkRouterErrorFetch = 1,
    HVQDeepLinkRouterErrorOffline = 2,
    HVQDeepLinkRouterErrorNotWhitelisted = 3,
    HVQDeepLinkRouterErrorNonNative = 4,
    HVQDeepLinkRouterErrorNilParameter = 5,
    HVQDeepLinkRouterErrorAssetTypeUnsupported = 6,
};

// The publisher's web domain: the host test and the whitelist share it.
inline constexpr std::string_view HVQPublisherWebDomain = "hovaquin.example";
inline constexpr std::string_view HVQExternalArticleAssetType = "External Article Asset Type";

// Turns a publisher URL, an app deep link or an asset id into an asset the
// app shows natively, with its section. Every lookup that has a completion
// ends in exactly one call of it, on the queue the lookup was made from
// (the main queue when it came from no operation queue).
class HVQDeepLinkRouter : public std::enable_shared_from_this<HVQDeepLinkRouter> {
public:
    using Completion = std::function<void(
        std::shared_ptr<HVQAsset> const& asset, std::optional<core::URL> const& url, core::Error const* error)>;
    using ProviderCompletion = std::function<void(std::shared_ptr<HVQAsset> const& asset, core::Error const* error)>;

    HVQDeepLinkRouter() = default;
    explicit HVQDeepLinkRouter(std::shared_ptr<HVQArticleProvider> articleProvider);
    virtual ~HVQDeepLinkRouter() = default;

    // Made on first use, on the shared network client.
    std::shared_ptr<HVQArticleProvider> articleProvider();
    // Made on first use; its lookups may run side by side.
    std::shared_ptr<core::OperationQueue> deepLinkQueue();

    virtual void deepLinkArticleForURL(std::optional<core::URL> const& url, bool checkLocally, Completion completion);
    virtual void deepLinkArticleForID(std::optional<std::int64_t> assetID, bool checkLocally, Completion completion);

    static bool hostIsWhitelistedForURL(std::optional<core::URL> const& url);
    static std::shared_ptr<HVQSection> sectionForURL(std::optional<core::URL> const& url);
    // A publisher URL that can name an article rather than a section front.
    static bool URLCanBeHVQAsset(std::optional<core::URL> const& url);

    // The web address every host test and fetch uses: an app deep link as
    // "http", a scheme-less address with "http" put in front.
    static std::optional<core::URL> fallbackURLForURL(std::optional<core::URL> const& url);
    // The host is the publisher's domain or one of its subdomains, ignoring case.
    static bool hostIsHovaquinForURL(std::optional<core::URL> const& url);
    static bool shouldDisplayNativelyForURL(std::optional<core::URL> const& url);
    static bool assetTypeIsSupportedForArticle(HVQAsset const* asset);
    static std::shared_ptr<HVQSection> sectionForSectionName(
        std::string const& name, std::optional<std::string> const& subname);
    static std::string feedNameForWebName(std::string const& webName);
    static std::vector<std::string> const& whitelistedHostStrings();
    static std::vector<std::string> const& supportedAssetTypes();

    ProviderCompletion articleProviderCompletionBlockWithURL(std::optional<core::URL> const& url,
        Completion completionHandler, std::shared_ptr<core::OperationQueue> completionQueue);
    static void runCompletionBlock(Completion const& completion, std::shared_ptr<HVQAsset> const& asset,
        std::optional<core::URL> const& url, std::optional<core::Error> error,
        std::shared_ptr<core::OperationQueue> const& queue);

    static core::Error unknownError();
    static core::Error routerErrorWithUnderlyingError(core::Error const* underlying);
    static core::Error offlineError();
    static core::Error requestURLWhitelistedError();
    static core::Error requestURLNonNativeError();
    static core::Error nilParameterError();
    static core::Error assetTypeUnsupportedError();

private:
    // Lookups start on any queue: the mutex guards the two lazy members.
    std::mutex m_mutex;
    std::shared_ptr<HVQArticleProvider> m_articleProvider;
    // Concurrent, made on first use: checks each link and asks the article
    // provider (got under m_mutex); completions go to the caller's queue.
    std::shared_ptr<core::OperationQueue> m_deepLinkQueue;
};
