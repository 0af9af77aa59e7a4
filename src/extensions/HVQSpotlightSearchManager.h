#pragma once

#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQAsset;

inline constexpr std::string_view HVQSpotlightSearchManagerErrorDomain = "com.hovaquin.HVQSpotlightSearchManager";

// Puts the dated articles of a section front into the device's search index,
// with headline, summary and the cached thumbnail's path; a picked result
// comes back through the search continuation as the article's address.
class HVQSpotlightSearchManager {
public:
    using Completion = std::function<void(core::Error const* error)>;

    // Error 2 below OS 9, 1 with no dated article, 0 wrapping the index's
    // error; none on success. The callback runs on the index's queue.
    static void indexAssets(std::vector<std::shared_ptr<HVQAsset>> const& assets, std::string const& domainIdentifier,
        Completion completionHandler);

    static core::Error noValidAssetsError();
    static core::Error invalidOperatingSystemError();
    static std::optional<core::Error> assetIndexingErrorWithUnderlyingError(core::Error const* underlying);
    // Scheme-less host (and port) of the publisher's web site, which dated
    // article addresses carry before "/20".
    static std::string publisherWebHost();
};
