/*
 * Reads, writes and compares URLs by their parameters. Writing goes through escapeParameter for
 * names and values alike, and reading undoes it with percent-decoding, so a merged query can be
 * taken apart again. URLWithURL joins both directions: it reads the old query into a dictionary,
 * overlays the new strings and writes everything back between the base and the fragment.
 */
#include "network/HVQURLParameterHandling.h"

#include "platform/core/PercentEncoding.h"
#include "platform/net/HTTPCookie.h"

#include <fmt/format.h>

namespace {

// Escapes one name or value, never a whole query: the separators are escaped too, so "a&b" becomes
// "a%26b" and cannot split a pair.
std::string escapeParameter(std::string_view text)
{
    // The query's characters without the ones that separate or announce parts.
    static core::CharacterSet const allowed = core::queryAllowedMinus("!*'();:@&=+$,/?%#[]");
    return core::addingPercentEncoding(text, allowed);
}

// Yields text for strings only; queryStringFromParameters formats numbers itself.
std::optional<std::string> parameterText(core::Value const& value)
{
    if (auto const* string = value.asString())
        return std::string(*string);
    return std::nullopt;
}

}

core::Dictionary parametersDictionary(core::URL const& url)
{
    core::Dictionary result;
    auto const& query = url.query();
    if (!query)
        return result;
    std::string_view rest = *query;
    while (true) {
        auto const amp = rest.find('&');
        std::string_view piece = rest.substr(0, amp);
        auto const equals = piece.find('=');
        if (equals != std::string_view::npos) {
            std::string_view key = piece.substr(0, equals);
            std::string_view value = piece.substr(equals + 1);
            // Cuts at a second "=": for "k=a=b" the value becomes "a".
            value = value.substr(0, value.find('='));
            auto decodedKey = core::removingPercentEncoding(key);
            auto decodedValue = core::removingPercentEncoding(value);
            // A pair is dropped whole when either half does not decode.
            if (decodedKey && decodedValue)
                result.set(*decodedKey, *decodedValue);
        }
        if (amp == std::string_view::npos)
            break;
        // After a trailing "&" the rest is empty; one more round finds no "=" and ends the loop.
        rest = rest.substr(amp + 1);
    }
    return result;
}

std::string queryStringFromParameters(core::Value const& parameters)
{
    std::string query;
    auto const* dictionary = parameters.asDictionary();
    if (!dictionary)
        return query;
    for (auto const& [key, value] : *dictionary) {
        std::optional<std::string> text = parameterText(value);
        if (!text && value.isNumber())
            text = value.isInteger() ? fmt::format("{}", value.integerValue()) : fmt::format("{}", value.doubleValue());
        if (!text)
            continue;
        // Testing the output rather than the position keeps skipped values from leaving a stray
        // "&".
        if (!query.empty())
            query += '&';
        query += escapeParameter(key) + "=" + escapeParameter(*text);
    }
    return query;
}

std::optional<core::URL> URLWithURL(std::optional<core::URL> const& url, core::Value const& additionalParameters)
{
    if (!url)
        return std::nullopt;
    auto const* added = additionalParameters.asDictionary();
    if (!added)
        return url;
    bool anyString = false;
    for (auto const& [key, value] : *added)
        anyString = anyString || value.isString();
    // Returning early keeps the original query byte for byte; the rebuild below would lose pieces
    // without "=" and change escapes.
    if (!anyString)
        return url;

    // The given strings are set over the URL's own: "a=1&b=2" with b="3" holds a=1 and b=3.
    core::Dictionary merged = parametersDictionary(*url);
    for (auto const& [key, value] : *added) {
        if (value.isString())
            merged.set(key, value);
    }
    std::string query;
    for (auto const& [key, value] : merged) {
        if (!value.isString())
            continue;
        if (!query.empty())
            query += '&';
        query += escapeParameter(key) + "=" + escapeParameter(*value.asString());
    }
    std::string const& whole = url->absoluteString();
    // Without "?" or "#" the search gives npos, and substr then takes the whole address.
    std::string base = whole.substr(0, whole.find_first_of("?#"));
    std::string rebuilt = base + "?" + query;
    if (url->fragment())
        rebuilt += "#" + *url->fragment();
    auto result = core::URL::parse(rebuilt);
    // If the rebuilt text does not parse, the caller gets the original URL without the added
    // parameters.
    return result ? result : url;
}

bool usesHTTP(core::URL const& url)
{
    std::string const scheme = net::lowercased(url.scheme());
    return scheme == "http" || scheme == "https";
}

static std::optional<std::string> withoutParameters(core::URL const& url)
{
    // An empty path also yields none, so such a URL does not even equal itself.
    if (url.scheme().empty() || url.host().empty() || url.percentEncodedPath().empty())
        return std::nullopt;
    return fmt::format("{}://{}{}", url.scheme(), url.host(), url.percentEncodedPath());
}

bool isEqualToURLIgnoringParameters(core::URL const& url, core::URL const& other)
{
    auto a = withoutParameters(url);
    auto b = withoutParameters(other);
    // Both must exist before they are compared; two missing results do not count as equal.
    return a && b && *a == *b;
}
