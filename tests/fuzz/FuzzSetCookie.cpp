// Set-Cookie fields, cookie dates and Content-Type fields come from any
// server: their readers may not crash on any bytes, and what they accept
// must be a cookie the rules allow (no public-suffix domain, within the
// size limit, a finite expiry).
#include "platform/net/HTTPCookie.h"
#include "platform/net/URLResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    static auto const page = core::URL::parse("https://www.example.com/news/story.html");
    if (auto cookie = net::HTTPCookie::parseSetCookie(text, *page)) {
        if (cookie->name().empty() || cookie->domain().empty() || cookie->path().empty() || cookie->path()[0] != '/')
            std::abort();
        if (cookie->name().size() + cookie->value().size() > net::HTTPCookie::maximumNameAndValueBytes)
            std::abort();
        if (!cookie->isHostOnly() && net::isPublicSuffix(std::string_view(cookie->domain()).substr(1)))
            std::abort();
        if (cookie->expiresDate() && !(cookie->expiresDate()->timeIntervalSince1970() < 1e12))
            std::abort();
        (void)cookie->matches(*page);
        (void)net::HTTPCookie::requestHeaderFieldsWithCookies({ *cookie });
    }
    (void)net::HTTPCookie::parseCookieDate(text);
    net::HTTPHeaders headers { { "Content-Type", std::string(text) }, { "Content-Length", std::string(text) },
        { "Set-Cookie", std::string(text) } };
    net::HTTPURLResponse response(*page, 200, "HTTP/1.1", headers);
    (void)response.MIMEType();
    (void)response.textEncodingName();
    (void)net::HTTPCookie::cookiesWithResponseHeaderFields(headers, *page);
    return 0;
}
