#pragma once

#include "saved/HVQReadingList.h"
#include "saved/HVQReadingListParser.h"

#include "platform/core/Error.h"
#include "platform/net/URLResponse.h"

#include <memory>
#include <optional>

class HVQNetworkResponse;

inline constexpr std::string_view HVQReadingListErrorDomain = "com.hovaquin.HVQReadingListErrorDomain";
enum HVQReadingListErrorCode : std::int64_t {
    // No decoded body: transport failure, no body, or not JSON.
    HVQReadingListErrorCodeNoResponseObject = 100,
    // A body the parser for the request's kind read nothing from.
    HVQReadingListErrorCodeUnreadableResponse = 200,
    // The account facade made no authentic request.
    HVQReadingListErrorCodeAuthentication = 300,
    // The service refused the request: a status outside 200-299, whatever
    // the body; the status is under HVQReadingListHTTPStatusCodeKey.
    HVQReadingListErrorCodeHTTPStatus = 400,
    // A page that moves the fetch no further (a page size of 0 or less, or
    // no assets) while more is announced: the fetch stops here.
    HVQReadingListErrorCodeStalledPaging = 500,
};
inline constexpr std::string_view HVQReadingListHTTPStatusCodeKey = "HVQReadingListHTTPStatusCode";

// Whether the error says the session was not accepted: an error of code
// 401, or an HTTP status 401 of the service or of the token request, on the
// error or on one of its causes.
bool HVQReadingListErrorIsUnauthorized(core::Error const& error);

// The outcome of one request or of one paged fetch.
class HVQReadingListResponse {
public:
    HVQReadingListResponse(std::shared_ptr<net::HTTPURLResponse const> URLResponse,
        std::shared_ptr<HVQReadingList const> readingList, std::shared_ptr<HVQReadingListItem const> updatedAsset,
        std::optional<core::Error> error);

    std::shared_ptr<net::HTTPURLResponse const> const& URLResponse() const { return m_URLResponse; }
    std::shared_ptr<HVQReadingList const> const& readingList() const { return m_readingList; }
    std::shared_ptr<HVQReadingListItem const> const& updatedAsset() const { return m_updatedAsset; }
    core::Error const* error() const { return m_error ? &*m_error : nullptr; }

    bool isLastPageForOffset(std::int64_t offset, std::int64_t limit) const;
    bool isLastPageForOffset(std::int64_t offset, std::int64_t limit, std::int64_t retrievedAssetsCount) const;

private:
    std::shared_ptr<net::HTTPURLResponse const> m_URLResponse;
    std::shared_ptr<HVQReadingList const> m_readingList;
    std::shared_ptr<HVQReadingListItem const> m_updatedAsset;
    std::optional<core::Error> m_error;
};

using HVQReadingListResponsePtr = std::shared_ptr<HVQReadingListResponse const>;

// Turns a network answer into a response. Thread-safe.
class HVQReadingListResponseBuilder {
public:
    HVQReadingListResponseBuilder() = default;
    HVQReadingListResponseBuilder(std::shared_ptr<HVQReadingListParser const> readingListParser,
        std::shared_ptr<HVQReadingListItemParser const> readingListItemParser);

    std::shared_ptr<HVQReadingListParser const> const& readingListParser() const { return m_readingListParser; }
    void setReadingListParser(std::shared_ptr<HVQReadingListParser const> parser)
    {
        m_readingListParser = std::move(parser);
    }
    std::shared_ptr<HVQReadingListItemParser const> const& readingListItemParser() const
    {
        return m_readingListItemParser;
    }
    void setReadingListItemParser(std::shared_ptr<HVQReadingListItemParser const> parser)
    {
        m_readingListItemParser = std::move(parser);
    }

    HVQReadingListResponsePtr responseWithNetworkResponse(
        HVQNetworkResponse const& networkResponse, HVQReadingListRequestType requestType) const;
    HVQReadingListResponsePtr responseWithAuthenticationError(core::Error const* error) const;

private:
    std::shared_ptr<HVQReadingListParser const> m_readingListParser = std::make_shared<HVQReadingListParser const>();
    std::shared_ptr<HVQReadingListItemParser const> m_readingListItemParser
        = std::make_shared<HVQReadingListItemParser const>();
};
