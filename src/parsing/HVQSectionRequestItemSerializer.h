#pragma once

#include "model/HVQSectionMetadata.h"
#include "network/HVQDownloader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Download items of the older downloader for section feeds under the content
// service's fixed mobile path, whatever feed environment is chosen. Stateless.
class HVQSectionRequestItemSerializer {
public:
    // "http://<content host>/cms/mobile/v5/json".
    static std::string baseURLString();

    // ".../<device>/<feed>.json", blogs under ".../<device>/blogs/"; none
    // when the record's name makes no URL.
    std::optional<core::URL> sectionURLForSectionMetadata(HVQSectionMetadata const& record) const;
    std::shared_ptr<HVQDownloadRequestItem> requestItemForSectionMetadata(HVQSectionMetadata const& record) const;
    // One item per record, in order; records without one are skipped.
    std::vector<std::shared_ptr<HVQDownloadRequestItem>> requestItemsForMetadataArray(
        std::vector<std::shared_ptr<HVQSectionMetadata>> const& records) const;
};
