/*
 * Turns requests, answers and errors into core::Value dictionaries and back. Each encoder has a
 * decoder that reads the same string keys, so a key changed on one side must change on the other,
 * and values already stored under the old key lose that field. The decoders insist on one field,
 * the URL or the error domain, and give nothing without it; other fields may be absent or of the
 * wrong type.
 */
#include "platform/net/URLCoding.h"

#include "platform/core/Base64.h"
#include "platform/net/URLError.h"

namespace net {

namespace {

    // Fields become an array of pairs, such as [["Accept", "text/html"]], because a dictionary
    // would lose their order and could not hold one name twice.
    core::Value headersValue(HTTPHeaders const& headers)
    {
        core::Array fields;
        for (auto const& [name, value] : headers.fields())
            fields.push_back(core::Value::array({ name, value }));
        return core::Value(std::move(fields));
    }

    // Anything but an array gives empty headers, and a pair whose name or value is not a string is
    // skipped while the rest are kept.
    HTTPHeaders headersFrom(core::Value const& value)
    {
        HTTPHeaders headers;
        if (auto const* fields = value.asArray())
            for (auto const& field : *fields)
                if (auto const* name = field[0].asString(); name && field[1].asString())
                    headers.add(std::string(*name), std::string(*field[1].asString()));
        return headers;
    }

}

core::Value encodeRequest(URLRequest const& request)
{
    // The body may hold arbitrary bytes, so it is stored as base64 text. The cache policy is
    // stored as its number, which makes the enum's numbering part of the stored form.
    return core::Value::dictionary({
        { "url", request.URL().absoluteString() },
        { "method", request.HTTPMethod() },
        { "headers", headersValue(request.allHTTPHeaderFields()) },
        { "body", core::base64Encode(request.HTTPBody()) },
        { "timeout", request.timeoutInterval() },
        { "cachePolicy", static_cast<int>(request.cachePolicy()) },
        { "handleCookies", request.HTTPShouldHandleCookies() },
    });
}

std::optional<URLRequest> decodeRequest(core::Value const& value)
{
    auto const* text = value["url"].asString();
    if (!text)
        return std::nullopt;
    auto url = core::URL::parse(*text);
    if (!url)
        return std::nullopt;
    URLRequest request(*url);
    if (auto const* method = value["method"].asString())
        request.setHTTPMethod(std::string(*method));
    request.setAllHTTPHeaderFields(headersFrom(value["headers"]));
    // A body that is not valid base64 does not fail the request.
    if (auto const* body = value["body"].asString())
        request.setHTTPBody(core::base64Decode(*body).value_or(""));
    // This tests whether a number is present, not its size: a stored 0 is set too.
    if (auto timeout = value["timeout"].asDouble())
        request.setTimeoutInterval(*timeout);
    auto policy = value["cachePolicy"].integerValue();
    // The check comes before the cast, so a stored 7 leaves the new request's own policy in place.
    if (policy >= 0 && policy <= 4)
        request.setCachePolicy(static_cast<URLRequestCachePolicy>(policy));
    // Tells a missing key from a stored false; without the test a missing key would overwrite the
    // request's default.
    if (!value["handleCookies"].isNull())
        request.setHTTPShouldHandleCookies(value["handleCookies"].boolValue());
    return request;
}

core::Value encodeResponse(HTTPURLResponse const& response)
{
    return core::Value::dictionary({
        { "url", response.URL().absoluteString() },
        { "status", response.statusCode() },
        { "version", response.HTTPVersion() },
        { "headers", headersValue(response.allHeaderFields()) },
    });
}

std::shared_ptr<HTTPURLResponse const> decodeResponse(core::Value const& value)
{
    auto const* text = value["url"].asString();
    // A missing URL and one that does not parse both end as null here.
    auto url = text ? core::URL::parse(*text) : std::nullopt;
    if (!url)
        return nullptr;
    return std::make_shared<HTTPURLResponse const>(*url, static_cast<int>(value["status"].integerValue()),
        std::string(value["version"].stringView()), headersFrom(value["headers"]));
}

core::Value encodeError(core::Error const& error)
{
    // Of the userInfo, just the failing URL is kept; other entries, such as the debug description,
    // are lost.
    auto const* failing = error.userInfo()[URLErrorFailingURLStringErrorKey].asString();
    return core::Value::dictionary({
        { "domain", error.domain() },
        { "code", static_cast<long long>(error.code()) },
        { "description", error.localizedDescription() },
        { "failingURL", failing ? std::string_view(*failing) : std::string_view() },
    });
}

std::optional<core::Error> decodeError(core::Value const& value)
{
    auto const* domain = value["domain"].asString();
    if (!domain)
        return std::nullopt;
    auto const* failing = value["failingURL"].asString();
    // In this domain the error is rebuilt from its code, which restores the userInfo keys; the
    // stored description goes unused.
    if (*domain == URLErrorDomain)
        return makeURLError(value["code"].integerValue(), failing ? *failing : "");
    return core::Error(
        std::string(*domain), value["code"].integerValue(), std::string(value["description"].stringView()));
}

}
