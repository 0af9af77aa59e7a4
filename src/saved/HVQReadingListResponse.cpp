/*
 * Turns what the network returned into one response object that holds a list, an updated item or
 * an error. The builder checks the HTTP status first, then the body, and runs just the parser that
 * fits the kind of request. A paged fetch can ask the finished response whether another page is
 * needed, and error handling can ask whether the session was refused anywhere in the chain of
 * causes.
 */
#include "saved/HVQReadingListResponse.h"

#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQNetworkResponse.h"

#include "foundation/DictionaryAdditions.h"

namespace {

core::Error readingListError(std::int64_t code, core::Error const* underlying, core::Value userInfo = {})
{
    core::Error error(std::string(HVQReadingListErrorDomain), code, {}, std::move(userInfo));
    return underlying ? error.withUnderlying(*underlying) : error;
}

}

bool HVQReadingListErrorIsUnauthorized(core::Error const& error)
{
    // A stale session cookie fails the token request before the service is
    // asked: its 401 is the cause of the client's authentication error.
    for (auto const* each = &error; each; each = each->underlyingError()) {
        if (each->code() == 401)
            return true;
        // A refusal by the service carries code 400 whatever its status, so its 401 is found here,
        // under the status key, and not by the code check above.
        for (auto key : { HVQReadingListHTTPStatusCodeKey, HVQHTTPResponseDeserializerStatusCodeKey }) {
            auto const* status = numberForKey(each->userInfo(), key);
            if (status && status->integerValue() == 401)
                return true;
        }
    }
    return false;
}

HVQReadingListResponse::HVQReadingListResponse(std::shared_ptr<net::HTTPURLResponse const> URLResponse,
    std::shared_ptr<HVQReadingList const> readingList, std::shared_ptr<HVQReadingListItem const> updatedAsset,
    std::optional<core::Error> error)
    : m_URLResponse(std::move(URLResponse))
    , m_readingList(std::move(readingList))
    , m_updatedAsset(std::move(updatedAsset))
    , m_error(std::move(error))
{
}

bool HVQReadingListResponse::isLastPageForOffset(std::int64_t offset, std::int64_t limit) const
{
    // With nothing to page through, the answer is yes, which ends the paging.
    if (m_error || !m_readingList)
        return true;
    // For offset 0 and limit 300, a page at 0 of size 100 out of 120 ends at 100, below both 120
    // and 300, so more is needed; the page at 100 ends at 200 and is the last.
    auto end = m_readingList->offset() + m_readingList->pageSize();
    return end >= m_readingList->count() || end >= offset + limit;
}

bool HVQReadingListResponse::isLastPageForOffset(
    std::int64_t offset, std::int64_t limit, std::int64_t retrievedAssetsCount) const
{
    // Enough assets in hand end the fetch even when the page arithmetic would go on.
    if (retrievedAssetsCount >= limit || m_error)
        return true;
    return isLastPageForOffset(offset, limit);
}

HVQReadingListResponseBuilder::HVQReadingListResponseBuilder(
    std::shared_ptr<HVQReadingListParser const> readingListParser,
    std::shared_ptr<HVQReadingListItemParser const> readingListItemParser)
    : m_readingListParser(std::move(readingListParser))
    , m_readingListItemParser(std::move(readingListItemParser))
{
}

HVQReadingListResponsePtr HVQReadingListResponseBuilder::responseWithNetworkResponse(
    HVQNetworkResponse const& networkResponse, HVQReadingListRequestType requestType) const
{
    std::shared_ptr<HVQReadingList const> list;
    std::shared_ptr<HVQReadingListItem const> asset;
    std::optional<core::Error> error;
    auto const& body = networkResponse.responseObject();
    auto const& http = networkResponse.URLResponse();
    if (http && (http->statusCode() < 200 || http->statusCode() > 299)) {
        // A refusal is a failure even when its body reads as a list or an
        // asset: taking it for success would drop a pending change.
        error = readingListError(HVQReadingListErrorCodeHTTPStatus, networkResponse.error(),
            core::Value::dictionary(
                { { HVQReadingListHTTPStatusCodeKey, core::Value(static_cast<std::int64_t>(http->statusCode())) } }));
    } else if (!body.isNull()) {
        // A null parser leaves both results null, so the body counts as unreadable.
        if (requestType == HVQReadingListRequestTypeUpdate && m_readingListItemParser)
            asset = m_readingListItemParser->parse(body);
        else if (requestType == HVQReadingListRequestTypeFetch && m_readingListParser)
            list = m_readingListParser->parse(body);
        if (!list && !asset)
            error = readingListError(HVQReadingListErrorCodeUnreadableResponse, nullptr);
    } else {
        // An answer with a good status but no decoded body is an error too; the network's own
        // error, if there is one, becomes the cause.
        error = readingListError(HVQReadingListErrorCodeNoResponseObject, networkResponse.error());
    }
    return std::make_shared<HVQReadingListResponse const>(http, std::move(list), std::move(asset), std::move(error));
}

HVQReadingListResponsePtr HVQReadingListResponseBuilder::responseWithAuthenticationError(core::Error const* error) const
{
    return std::make_shared<HVQReadingListResponse const>(
        nullptr, nullptr, nullptr, readingListError(HVQReadingListErrorCodeAuthentication, error));
}
