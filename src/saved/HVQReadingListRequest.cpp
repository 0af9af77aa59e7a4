/*
 * Builds the HTTP requests for the reading-list service: a GET for one stretch of a list, and
 * POST, DELETE or PUT for a single article. Both request classes start from the base URL in the
 * account settings and go through requestFor, which sets the limit on the answer's size. The user
 * is only carried along: URLRequest reads nothing from it, and callers get it through user().
 */
#include "saved/HVQReadingListRequest.h"

#include "accounts/HVQAccountSettings.h"

#include "platform/core/Json.h"

#include <fmt/format.h>

std::string HVQReadingListBaseURLString()
{
    // The path brings its own leading slash and nothing is put between the parts, so the setting
    // must end without one.
    return HVQAccountSettings::values().siteBaseURL + std::string(HVQReadingListServicePath);
}

namespace {

net::URLRequest requestFor(std::string const& urlString)
{
    // A site setting that does not read as a URL goes nowhere real.
    auto url = core::URL::parse(urlString);
    net::URLRequest request(url ? *url : *core::URL::parse("https://invalid.hovaquin.example/"));
    request.setMaximumResponseBodyBytes(HVQReadingListMaximumAnswerBytes);
    return request;
}

}

HVQReadingListFetchRequest::HVQReadingListFetchRequest(
    std::int64_t readingListType, std::int64_t limit, std::int64_t offset, HVQUserPtr user)
    : m_readingListType(readingListType)
    , m_limit(limit)
    , m_offset(offset)
    , m_user(std::move(user))
{
}

std::string HVQReadingListFetchRequest::readingListTypeString() const
{
    switch (m_readingListType) {
    case HVQReadingListTypeArchive:
        return "archive";
    case HVQReadingListTypeRead:
        return "read";
    default:
        return "active";
    }
}

std::string HVQReadingListFetchRequest::requestURLString() const
{
    // Nothing here needs escaping: the numbers are integers and the status is one of three fixed
    // words. Limit 100, offset 200 and the archive type give ?limit=100&offset=200&status=archive.
    return fmt::format(
        "{}?limit={}&offset={}&status={}", HVQReadingListBaseURLString(), m_limit, m_offset, readingListTypeString());
}

net::URLRequest HVQReadingListFetchRequest::URLRequest() const
{
    auto request = requestFor(requestURLString());
    request.setHTTPMethod("GET");
    return request;
}

HVQReadingListUpdateRequest::HVQReadingListUpdateRequest(
    HVQReadingListUpdateAction action, std::string assetURLString, HVQUserPtr user)
    : m_action(action)
    , m_assetURLString(std::move(assetURLString))
    , m_user(std::move(user))
{
}

std::string HVQReadingListUpdateRequest::HTTPMethodString() const
{
    switch (m_action) {
    case HVQReadingListUpdateActionRemove:
        return "DELETE";
    case HVQReadingListUpdateActionMarkRead:
        return "PUT";
    // An action other than remove and mark read is sent as an add.
    default:
        return "POST";
    }
}

std::string HVQReadingListUpdateRequest::HTTPBodyString() const
{
    return core::Json::write(core::Value::dictionary({ { "URL", core::Value(m_assetURLString) } }));
}

net::URLRequest HVQReadingListUpdateRequest::URLRequest() const
{
    auto request = requestFor(HVQReadingListBaseURLString());
    request.setHTTPMethod(HTTPMethodString());
    request.setHTTPBody(HTTPBodyString());
    return request;
}
