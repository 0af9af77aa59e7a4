/*
 * Builds downloader items from section records: base URL, device type and feed name make the
 * address, and a record whose address does not parse yields no item.
 */
#include "parsing/HVQSectionRequestItemSerializer.h"

#include "config/HVQNewsRouter.h"

#include <fmt/format.h>

std::string HVQSectionRequestItemSerializer::baseURLString()
{
    // The production content host, always over plain HTTP.
    auto const production = core::URL::parse(HVQNewsRouter::kestovaBaseURLString(HVQNewsRouter::KestovaProduction));
    std::string host = production ? production->host() : std::string();
    // The port is carried over only when the configured URL names one: host "h" with port 8080
    // becomes "h:8080", without a port it stays "h".
    if (production && production->port())
        host += fmt::format(":{}", *production->port());
    return fmt::format("http://{}/cms/mobile/v5/json", host);
}

std::optional<core::URL> HVQSectionRequestItemSerializer::sectionURLForSectionMetadata(
    HVQSectionMetadata const& record) const
{
    std::string const format = record.isBlogSection() ? "{}/{}/blogs/{}.json" : "{}/{}/{}.json";
    // The format is chosen at run time, so fmt::runtime is needed to get past fmt's compile-time
    // check. Both forms take the same three arguments in the same order, and a new form must too.
    return core::URL::parse(
        fmt::format(fmt::runtime(format), baseURLString(), HVQRouter::deviceType(), record.uniqueFeedName()));
}

std::shared_ptr<HVQDownloadRequestItem> HVQSectionRequestItemSerializer::requestItemForSectionMetadata(
    HVQSectionMetadata const& record) const
{
    auto url = sectionURLForSectionMetadata(record);
    if (!url)
        return nullptr;
    return std::make_shared<HVQDownloadRequestItem>(*url);
}

std::vector<std::shared_ptr<HVQDownloadRequestItem>> HVQSectionRequestItemSerializer::requestItemsForMetadataArray(
    std::vector<std::shared_ptr<HVQSectionMetadata>> const& records) const
{
    std::vector<std::shared_ptr<HVQDownloadRequestItem>> items;
    for (auto const& record : records) {
        if (!record)
            continue;
        if (auto item = requestItemForSectionMetadata(*record))
            items.push_back(std::move(item));
    }
    return items;
}
