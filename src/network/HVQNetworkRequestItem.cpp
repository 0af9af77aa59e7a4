#include "network/HVQNetworkRequestItem.h"

std::shared_ptr<HVQNetworkRequestItem> HVQNetworkRequestItem::requestItemWithURLRequest(
    std::optional<net::URLRequest> request, std::int64_t priority)
{
    if (!request)
        return nullptr;
    return std::make_shared<HVQNetworkRequestItem>(std::move(*request), priority);
}

HVQNetworkRequestItem::HVQNetworkRequestItem(net::URLRequest request, std::int64_t priority)
    : m_request(std::move(request))
    , m_priority(priority)
{
}
