#pragma once

#include "network/HVQNetworkResponseDeserializing.h"

#include "platform/net/URLRequest.h"

#include <cstdint>
#include <memory>
#include <optional>

// One request for the network client: the URL request (a copy), how urgent it
// is (higher runs first: 0 normal, -4 background, 4 account and top-news
// requests), which session carries it and how its answer is decoded.
class HVQNetworkRequestItem {
public:
    static constexpr std::int64_t normalPriority = 0;
    static constexpr std::int64_t backgroundPriority = -4;
    static constexpr std::int64_t highPriority = 4;

    // Null for no request.
    static std::shared_ptr<HVQNetworkRequestItem> requestItemWithURLRequest(
        std::optional<net::URLRequest> request, std::int64_t priority = normalPriority);
    explicit HVQNetworkRequestItem(net::URLRequest request, std::int64_t priority = normalPriority);

    net::URLRequest const& URLRequest() const { return m_request; }
    std::int64_t priority() const { return m_priority; }
    void setPriority(std::int64_t priority) { m_priority = priority; }

    // None: the client's plain HTTP check. Ignored on the background session.
    std::shared_ptr<HVQNetworkResponseDeserializing const> const& responseDeserializer() const
    {
        return m_responseDeserializer;
    }
    void setResponseDeserializer(std::shared_ptr<HVQNetworkResponseDeserializing const> deserializer)
    {
        m_responseDeserializer = std::move(deserializer);
    }

    bool usesBackgroundSession() const { return m_usesBackgroundSession; }
    void setUsesBackgroundSession(bool uses) { m_usesBackgroundSession = uses; }

private:
    net::URLRequest m_request;
    std::int64_t m_priority;
    std::shared_ptr<HVQNetworkResponseDeserializing const> m_responseDeserializer;
    bool m_usesBackgroundSession { false };
};
