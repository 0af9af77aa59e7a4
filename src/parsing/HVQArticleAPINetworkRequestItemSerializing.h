#pragma once

#include "network/HVQNetworkRequestItem.h"

#include "platform/core/URL.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Makes the request of one article-API batch: several articles named at
// once, by article URL or by asset id. Each builder answers none for a list
// it cannot ask for, and then no request is sent.
class HVQArticleAPINetworkRequestItemSerializing {
public:
    virtual ~HVQArticleAPINetworkRequestItemSerializing() = default;

    virtual std::shared_ptr<HVQNetworkRequestItem> requestItemWithURLs(std::vector<core::URL> const& URLs) const = 0;
    virtual std::shared_ptr<HVQNetworkRequestItem> requestItemWithIDs(std::vector<std::int64_t> const& IDs) const = 0;
    // The request of a whole batch path; a serializer that cannot make one
    // answers none, so a next batch is not followed.
    virtual std::shared_ptr<HVQNetworkRequestItem> requestItemWithPath(std::string_view path) const
    {
        (void)path;
        return nullptr;
    }
};
