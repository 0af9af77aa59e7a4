#pragma once

#include "network/HVQNetworkRequestItem.h"

#include <memory>
#include <string_view>

inline constexpr std::string_view HVQSectionListFeedName = "latestfeed";

// The request of the section list, under the section-list feed URL of the
// selected content environment. Stateless.
class HVQSectionMetadataRequestItemSerializer {
public:
    virtual ~HVQSectionMetadataRequestItemSerializer() = default;
    // A foreground feed request, priority 0; none when the feed URL is no URL.
    virtual std::shared_ptr<HVQNetworkRequestItem> requestItemForSectionMetadataList() const;
};
