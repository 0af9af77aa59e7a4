/*
 * Holds the request setters with a rule of their own: an empty method falls back to GET, and a
 * header field can be replaced, removed or extended.
 */
#include "platform/net/URLRequest.h"

namespace net {

URLRequest::URLRequest(core::URL url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : m_url(std::move(url))
    , m_cachePolicy(cachePolicy)
    , m_timeoutInterval(timeoutInterval)
{
}

void URLRequest::setHTTPMethod(std::string method) { m_method = method.empty() ? "GET" : std::move(method); }

void URLRequest::setValue(std::optional<std::string> value, std::string_view field)
{
    if (value)
        m_headers.set(field, std::move(*value));
    else
        m_headers.remove(field);
}

void URLRequest::addValue(std::string value, std::string_view field)
{
    // A field holding a, given b, becomes a,b with no space.
    if (auto existing = m_headers.value(field))
        m_headers.set(field, *existing + "," + value);
    else
        m_headers.set(field, std::move(value));
}

}
