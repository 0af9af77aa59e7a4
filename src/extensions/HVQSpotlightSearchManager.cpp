/*
 * Filters a list of assets down to those whose address carries the publisher's host and a dated
 * path, turns each into a search item and hands the batch to the system index. Refusals on the
 * way, such as an old system or nothing left to index, are reported at once through the same
 * completion that later receives the index's own result. Thumbnails are not waited for: an item
 * gets the cache path, and a missing picture may be fetched alongside.
 */
#include "extensions/HVQSpotlightSearchManager.h"

#include "config/HVQRouter.h"
#include "data/HVQMediaLoader.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQAsset.h"
#include "model/HVQImage.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Strings.h"
#include "platform/core/URL.h"
#include "platform/system/SearchableIndex.h"

std::string HVQSpotlightSearchManager::publisherWebHost()
{
    auto url = core::URL::parse(HVQRouter::webSiteBaseURLString());
    if (!url || url->host().empty())
        return {};
    // The port is kept because addresses are matched as text: host "h" with port 8080 gives
    // "h:8080".
    auto port = url->port();
    return port ? url->host() + ":" + std::to_string(*port) : url->host();
}

core::Error HVQSpotlightSearchManager::noValidAssetsError()
{
    return core::Error(std::string(HVQSpotlightSearchManagerErrorDomain), 1, "No valid assets.");
}

core::Error HVQSpotlightSearchManager::invalidOperatingSystemError()
{
    return core::Error(
        std::string(HVQSpotlightSearchManagerErrorDomain), 2, "Invalid operating system. Must be iOS9 or greater.");
}

std::optional<core::Error> HVQSpotlightSearchManager::assetIndexingErrorWithUnderlyingError(
    core::Error const* underlying)
{
    // No underlying error means success, so there is nothing to wrap. Otherwise the error is
    // copied, since the caller's pointer need not outlive the callback.
    if (!underlying)
        return std::nullopt;
    return core::Error(std::string(HVQSpotlightSearchManagerErrorDomain), 0, "Error indexing asset.", {},
        std::make_shared<core::Error const>(*underlying));
}

void HVQSpotlightSearchManager::indexAssets(std::vector<std::shared_ptr<HVQAsset>> const& assets,
    std::string const& domainIdentifier, Completion completionHandler)
{
    // Used for the early refusals, which call back on the caller's thread before this method
    // returns. The error lives only for the call, so a handler must copy what it keeps.
    auto run = [&completionHandler](core::Error const& error) {
        if (completionHandler)
            completionHandler(&error);
    };
    if (!isiOS9OrGreater()) {
        run(invalidOperatingSystemError());
        return;
    }
    if (assets.empty()) {
        run(noValidAssetsError());
        return;
    }
    auto host = HVQSpotlightSearchManager::publisherWebHost();
    // Host "h" gives "h/20", which matches an address containing "h/2016/03/05". Both sides are
    // lowercased, so case does not matter.
    auto datedMarker = core::lowercased(host + "/20");
    auto loader = HVQMediaLoader::sharedLoader();
    std::vector<sys::SearchableItem> items;
    for (auto const& asset : assets) {
        // The empty host has to be refused here, as the marker would shrink to "/20" and match
        // dated addresses of other sites.
        if (!asset || host.empty() || core::lowercased(asset->url()).find(datedMarker) == std::string::npos)
            continue;
        sys::SearchableItem item;
        item.uniqueIdentifier = asset->url();
        item.domainIdentifier = domainIdentifier;
        item.contentType = "public.data";
        item.title = asset->headline();
        // Assets that are not articles are still indexed, only without a description.
        if (auto article = std::dynamic_pointer_cast<HVQArticle>(asset))
            item.contentDescription = article->summary();
        auto thumbnail = asset->promotionalMediaSquareThumbnail() ? asset->promotionalMediaSquareThumbnail()
                                                                  : asset->promotionalMediaWideThumbnail();
        std::string source;
        if (thumbnail && !thumbnail->url().empty()) {
            source = thumbnail->url();
            // Started on Wi-Fi only and without a completion; the item does not depend on its
            // outcome.
            if (!thumbnail->isDownloaded() && HVQNetworkReachability::isWifi() && loader)
                loader->downloadImage(*thumbnail, nullptr);
        }
        if (loader)
            item.thumbnailURL = core::URL::fileURL(loader->pathForImageWithURLString(source)).absoluteString();
        items.push_back(std::move(item));
    }
    // A list whose entries were all skipped ends with the same error as an empty one.
    if (items.empty()) {
        run(noValidAssetsError());
        return;
    }
    // The handler is captured by copy, because the index may answer after this method has
    // returned.
    sys::SearchableIndex::defaultSearchableIndex().indexSearchableItems(
        std::move(items), [completionHandler](core::Error const* error) {
            if (!completionHandler)
                return;
            auto wrapped = assetIndexingErrorWithUnderlyingError(error);
            completionHandler(wrapped ? &*wrapped : nullptr);
        });
}
