/*
 * Checks a link or an asset id, asks the article provider for the asset and sends every answer
 * through runCompletionBlock. A URL lookup tests for a missing URL, then the whitelist, then
 * native display, and stops at the first test that fails; an id lookup has no host to test.
 * articleProviderCompletionBlockWithURL turns the provider's answer into the router's own errors
 * and refuses unsupported asset types. The host tests work on the address fallbackURLForURL gives,
 * so app links and scheme-less text are judged like web addresses.
 */
#include "app/HVQDeepLinkRouter.h"

#include "app/HVQURLScheme.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQArticleProvider.h"
#include "data/HVQDataManager.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/StringAdditions.h"
#include "model/HVQAsset.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/Strings.h"

#include <fmt/format.h>

namespace {

core::Error routerError(
    HVQDeepLinkRouterErrorCode code, std::string_view text, std::shared_ptr<core::Error const> underlying = {})
{
    // The English text is also the key looked up in the main bundle's strings.
    return core::Error(std::string(HVQDeepLinkRouterErrorDomain), code, core::Bundle::main().localizedString(text, ""),
        {}, std::move(underlying));
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    // The sizes are unsigned: without this test a shorter text would wrap the subtraction below
    // and make substr throw.
    if (suffix.size() > text.size())
        return false;
    return isEqualToCaseInsensitiveString(text.substr(text.size() - suffix.size()), suffix);
}

std::shared_ptr<core::OperationQueue> callersQueue()
{
    auto queue = core::OperationQueue::currentQueue();
    return queue ? queue : core::OperationQueue::mainQueue();
}

}

HVQDeepLinkRouter::HVQDeepLinkRouter(std::shared_ptr<HVQArticleProvider> articleProvider)
    : m_articleProvider(std::move(articleProvider))
{
}

std::shared_ptr<HVQArticleProvider> HVQDeepLinkRouter::articleProvider()
{
    // A provider given to the constructor is kept. Otherwise the first caller makes one under the
    // lock, so lookups that start together share it.
    std::lock_guard lock(m_mutex);
    if (!m_articleProvider)
        m_articleProvider = std::make_shared<HVQArticleProvider>(HVQNetworkClient::sharedClient());
    return m_articleProvider;
}

std::shared_ptr<core::OperationQueue> HVQDeepLinkRouter::deepLinkQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_deepLinkQueue)
        m_deepLinkQueue = core::OperationQueue::make();
    return m_deepLinkQueue;
}

// --- Errors

core::Error HVQDeepLinkRouter::unknownError()
{
    return routerError(HVQDeepLinkRouterErrorUnknown, "Unknown error providing article");
}

core::Error HVQDeepLinkRouter::routerErrorWithUnderlyingError(core::Error const* underlying)
{
    // Copies the error into shared ownership, so the result does not depend on how long the
    // caller's pointer lives.
    return routerError(HVQDeepLinkRouterErrorFetch, "Error fetching article.",
        underlying ? std::make_shared<core::Error const>(*underlying) : nullptr);
}

core::Error HVQDeepLinkRouter::offlineError()
{
    return routerError(HVQDeepLinkRouterErrorOffline, "Cannot provide article offline unless checking locally.");
}

core::Error HVQDeepLinkRouter::requestURLWhitelistedError()
{
    return routerError(HVQDeepLinkRouterErrorNotWhitelisted, "Request URL not whitelisted.");
}

core::Error HVQDeepLinkRouter::requestURLNonNativeError()
{
    return routerError(HVQDeepLinkRouterErrorNonNative, "Requested URL not should not be displayed natively.");
}

core::Error HVQDeepLinkRouter::nilParameterError()
{
    return routerError(HVQDeepLinkRouterErrorNilParameter, "Parameter cannot be nil");
}

core::Error HVQDeepLinkRouter::assetTypeUnsupportedError()
{
    return routerError(
        HVQDeepLinkRouterErrorAssetTypeUnsupported, "Returned object is not of a type currently supported.");
}

// --- Tests of URLs

std::vector<std::string> const& HVQDeepLinkRouter::whitelistedHostStrings()
{
    // The leading dot makes the entry match subdomains only: "news.hovaquin.example" ends with it,
    // "myhovaquin.example" does not. The bare domain is let through by hostIsHovaquinForURL, which
    // hostIsWhitelistedForURL asks first.
    static std::vector<std::string> const hosts { fmt::format(".{}", HVQPublisherWebDomain) };
    return hosts;
}

std::vector<std::string> const& HVQDeepLinkRouter::supportedAssetTypes()
{
    static std::vector<std::string> const types { "article", "breakingNewsArticle", "blogpost",
        std::string(HVQExternalArticleAssetType) };
    return types;
}

std::optional<core::URL> HVQDeepLinkRouter::fallbackURLForURL(std::optional<core::URL> const& url)
{
    if (!url)
        return std::nullopt;
    auto scheme = url->scheme();
    if (!scheme.empty()) {
        // Any other scheme is kept as it is, so an "https" address stays https.
        if (!isDeepLinkURL(*url))
            return url;
        return core::URL::parse("http" + url->absoluteString().substr(scheme.size()));
    }
    auto withScheme = core::URL::parse(fmt::format("http://{}", url->absoluteString()));
    if (!withScheme || withScheme->host().empty())
        return std::nullopt;
    return withScheme;
}

bool HVQDeepLinkRouter::hostIsHovaquinForURL(std::optional<core::URL> const& url)
{
    auto fallback = fallbackURLForURL(url);
    if (!fallback)
        return false;
    auto host = fallback->host();
    if (host.empty())
        return false;
    // Its own domain or a subdomain of it: a host that merely contains the
    // domain ("hovaquin.example.attacker.test") is someone else's. The
    // development server stands for the site under the development setting.
    return isEqualToCaseInsensitiveString(host, HVQPublisherWebDomain)
        || endsWithIgnoringCase(host, fmt::format(".{}", HVQPublisherWebDomain))
        || HVQRouter::isPublisherWebHost(*fallback);
}

bool HVQDeepLinkRouter::shouldDisplayNativelyForURL(std::optional<core::URL> const& url)
{
    // Stricter than the whitelist, which also admits notifications and Today widget links without
    // looking at their host.
    return url && hostIsHovaquinForURL(url);
}

bool HVQDeepLinkRouter::hostIsWhitelistedForURL(std::optional<core::URL> const& url)
{
    if (!url)
        return false;
    if (isPresentNotificationsViewURL(*url) || isTodayWidgetDeepLinkURL(*url))
        return true;
    if (hostIsHovaquinForURL(url))
        return true;
    auto fallback = fallbackURLForURL(url);
    auto host = fallback ? fallback->host() : std::string();
    if (host.empty())
        return false;
    for (auto const& entry : whitelistedHostStrings()) {
        if (endsWithIgnoringCase(host, entry))
            return true;
    }
    return false;
}

bool HVQDeepLinkRouter::assetTypeIsSupportedForArticle(HVQAsset const* asset)
{
    if (!asset)
        return false;
    for (auto const& type : supportedAssetTypes()) {
        if (isEqualToCaseInsensitiveString(asset->assetType(), type))
            return true;
    }
    return false;
}

bool HVQDeepLinkRouter::URLCanBeHVQAsset(std::optional<core::URL> const& url)
{
    if (!url || !hostIsHovaquinForURL(url))
        return false;
    // The search is case-sensitive and covers the whole address, so "/index.html" inside a query
    // rules the URL out too.
    if (url->absoluteString().find("/index.html") != std::string::npos)
        return false;
    auto fallback = fallbackURLForURL(url);
    // The count includes component 0, which sectionForURL skips, so at least three more must
    // follow it.
    return fallback && fallback->pathComponents().size() >= 4;
}

std::string HVQDeepLinkRouter::feedNameForWebName(std::string const& webName)
{
    // A name that the configured table lacks, or maps to an empty string, serves as the feed name
    // unchanged.
    auto translation = HVQDefaults::feedConfigurableObjectForKey(HVQDefaultsWebToMobileFeedTranslationKey);
    if (auto const* feedName = stringForKey(translation, webName); feedName && !feedName->empty())
        return std::string(*feedName);
    return webName;
}

std::shared_ptr<HVQSection> HVQDeepLinkRouter::sectionForSectionName(
    std::string const& name, std::optional<std::string> const& subname)
{
    auto manager = HVQDataManager::sharedDataManager();
    // The narrower feed is tried first: "sports" with "soccer" looks up the translation of
    // "sports.soccer", then that of "sports" when no section has the first name.
    if (subname && !subname->empty()) {
        if (auto section = manager->sectionByFeedName(feedNameForWebName(fmt::format("{}.{}", name, *subname))))
            return section;
    }
    return manager->sectionByFeedName(feedNameForWebName(name));
}

std::shared_ptr<HVQSection> HVQDeepLinkRouter::sectionForURL(std::optional<core::URL> const& url)
{
    if (!url || !hostIsHovaquinForURL(url))
        return nullptr;
    auto fallback = fallbackURLForURL(url);
    if (!fallback)
        return nullptr;
    auto components = fallback->pathComponents();
    auto count = components.size();
    if (count < 2)
        return nullptr;
    // Goes from left to right, pairing each component with the next, and the first section found
    // wins. With "world", "asia" and "story" after component 0, the names tried are world.asia,
    // world, asia.story, asia and story.
    for (std::size_t i = 1; i < count; ++i) {
        std::optional<std::string> subname;
        if (count >= 3 && i + 1 < count)
            subname = components[i + 1];
        if (auto section = sectionForSectionName(components[i], subname))
            return section;
    }
    return nullptr;
}

// --- Lookups

void HVQDeepLinkRouter::deepLinkArticleForURL(
    std::optional<core::URL> const& url, bool checkLocally, Completion completion)
{
    if (!completion)
        return;
    std::optional<core::URL> fetchURL;
    // A widget link carries the article's address inside it, and that address is what gets
    // fetched. The tests in the operation below still look at url itself.
    if (url && isTodayWidgetDeepLinkURL(*url)) {
        if (auto article = todayWidgetDeepLinkArticleURLString(*url))
            fetchURL = core::URL::parse(*article);
    } else {
        fetchURL = fallbackURLForURL(url);
    }
    // Must be taken before the work moves to the deep link queue: inside the operation the current
    // queue would be the router's, and the completion would run there.
    auto queue = callersQueue();
    // Being offline ends the lookup only when checkLocally is false; otherwise the provider is
    // still asked, with the flag passed on.
    if (!checkLocally && HVQNetworkReachability::isOffline()) {
        runCompletionBlock(completion, nullptr, fetchURL, offlineError(), queue);
        return;
    }
    // The operation keeps the router alive until it has run.
    deepLinkQueue()->addOperation(
        [self = shared_from_this(), url, fetchURL, checkLocally, completion = std::move(completion), queue]() mutable {
            if (!url) {
                runCompletionBlock(completion, nullptr, std::nullopt, nilParameterError(), queue);
                return;
            }
            if (!hostIsWhitelistedForURL(url)) {
                runCompletionBlock(completion, nullptr, fetchURL, requestURLWhitelistedError(), queue);
                return;
            }
            if (!shouldDisplayNativelyForURL(url)) {
                runCompletionBlock(completion, nullptr, fetchURL, requestURLNonNativeError(), queue);
                return;
            }
            auto section = sectionForURL(url);
            // The completion is moved away only here, after the early exits that still need it;
            // the lambda is mutable to allow the move.
            auto block = self->articleProviderCompletionBlockWithURL(fetchURL, std::move(completion), queue);
            // The callback holds self as well, so the router also outlives the operation for as
            // long as the provider keeps the callback.
            self->articleProvider()->articleWithURL(fetchURL, section, checkLocally,
                [self, block = std::move(block)](
                    std::shared_ptr<HVQAsset> const& asset, core::Error const* error) { block(asset, error); });
        });
}

void HVQDeepLinkRouter::deepLinkArticleForID(
    std::optional<std::int64_t> assetID, bool checkLocally, Completion completion)
{
    if (!completion)
        return;
    auto queue = callersQueue();
    if (!assetID) {
        // Offline outranks the missing id at delivery.
        runCompletionBlock(completion, nullptr, std::nullopt, nilParameterError(), queue);
        return;
    }
    if (!checkLocally && HVQNetworkReachability::isOffline()) {
        runCompletionBlock(completion, nullptr, std::nullopt, offlineError(), queue);
        return;
    }
    deepLinkQueue()->addOperation(
        [self = shared_from_this(), assetID, checkLocally, completion = std::move(completion), queue]() mutable {
            // With no URL there is no section to derive and no address to report, so both go in
            // empty. The asset's type is still checked when the answer comes.
            auto block = self->articleProviderCompletionBlockWithURL(std::nullopt, std::move(completion), queue);
            self->articleProvider()->articleWithID(assetID, nullptr, checkLocally,
                [self, block = std::move(block)](
                    std::shared_ptr<HVQAsset> const& asset, core::Error const* error) { block(asset, error); });
        });
}

HVQDeepLinkRouter::ProviderCompletion HVQDeepLinkRouter::articleProviderCompletionBlockWithURL(
    std::optional<core::URL> const& url, Completion completionHandler,
    std::shared_ptr<core::OperationQueue> completionQueue)
{
    // The lambda owns copies of the URL, the completion and the queue and does not capture this;
    // keeping the router alive is left to the wrappers in the two lookups.
    return [url, completionHandler = std::move(completionHandler), completionQueue](
               std::shared_ptr<HVQAsset> const& asset, core::Error const* error) {
        // An error skips the type test. The provider's offline code becomes the router's offline
        // error, and any other is wrapped as a fetch error. The asset is passed on here too, so a
        // completion can get both an asset and an error.
        if (error) {
            auto routed = error->code() == HVQArticleProviderErrorOffline ? offlineError()
                                                                          : routerErrorWithUnderlyingError(error);
            runCompletionBlock(completionHandler, asset, url, std::move(routed), completionQueue);
            return;
        }
        // A null asset that came without an error ends here as well.
        if (!assetTypeIsSupportedForArticle(asset.get())) {
            // After an id lookup url is empty, so the refused asset's own address is reported
            // instead.
            auto address = url;
            if (!address && asset)
                address = core::URL::parse(asset->url());
            runCompletionBlock(completionHandler, nullptr, address, assetTypeUnsupportedError(), completionQueue);
            return;
        }
        runCompletionBlock(completionHandler, asset, url, std::nullopt, completionQueue);
    };
}

void HVQDeepLinkRouter::runCompletionBlock(Completion const& completion, std::shared_ptr<HVQAsset> const& asset,
    std::optional<core::URL> const& url, std::optional<core::Error> error,
    std::shared_ptr<core::OperationQueue> const& queue)
{
    if (!completion)
        return;
    // With no asset and no network, the offline error replaces whatever error came in, even a
    // whitelist refusal. An asset that did arrive keeps its error.
    if (!asset && HVQNetworkReachability::isOffline())
        error = offlineError();
    auto target = queue ? queue : core::OperationQueue::mainQueue();
    // The operation owns copies of everything because it can run after this call has returned. The
    // error pointer refers to the operation's copy, so a completion must not keep it.
    target->addOperation(
        [completion, asset, url, error = std::move(error)] { completion(asset, url, error ? &*error : nullptr); });
}
