/*
 * Joins the feeds base and the list name as text, parses the result and hands it to the feed
 * request serializer; text that does not parse is logged and gives null.
 */
#include "parsing/HVQSectionMetadataRequestItemSerializer.h"

#include "parsing/HVQNewsFeedRequestSerializer.h"

#include "config/HVQNewsRouter.h"

#include "platform/core/Log.h"

#include <fmt/format.h>

std::shared_ptr<HVQNetworkRequestItem>
HVQSectionMetadataRequestItemSerializer::requestItemForSectionMetadataList() const
{
    std::string const string = fmt::format("{}/{}.json", HVQNewsRouter::feedsURLString(), HVQSectionListFeedName);
    auto url = core::URL::parse(string);
    if (!url) {
        core::log::error("the section-list URL \"{}\" is no URL", string);
        return nullptr;
    }
    return HVQNewsFeedRequestSerializer().requestItemForURL(*url);
}
