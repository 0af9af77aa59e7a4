/*
 * Checks the URL helpers, which read, merge and compare query parameters, and the request helpers
 * built around them, which add the app's headers and answer questions about a request or a
 * server's date. The URL tests are pure functions of their input and need no fixture. The request
 * tests depend on the configured device, so they run under NetworkTest, whose teardown removes the
 * hooks they install.
 */
#include "NetworkTestSupport.h"

#include "network/HVQServiceProtocol.h"
#include "network/HVQURLParameterHandling.h"
#include "network/HVQURLRequestAdditions.h"

using namespace networktest;

namespace {
// For literals known to parse; the result is dereferenced without a check.
core::URL url(std::string_view text) { return *core::URL::parse(text); }
}

TEST(URLParameterHandling, ParametersDictionarySplitsDecodesAndKeepsTheLastKey)
{
    // A pair is split at its equals signs and the second piece is the value, so a=1=2 gives 1. A
    // name without an equals sign is dropped, while c= keeps an empty string. Names and values are
    // both percent-decoded as UTF-8, and since %FF is not valid UTF-8 that pair disappears without
    // affecting its neighbour.
    struct Case {
        char const* url;
        core::Value expected;
    } const cases[] = {
        { "http://a.com/x", core::Value(core::Dictionary {}) },
        { "http://a.com/x?a=1&b=hello%20world", core::Value::dictionary({ { "a", "1" }, { "b", "hello world" } }) },
        { "http://a.com/x?a=1=2&flag&c=", core::Value::dictionary({ { "a", "1" }, { "c", "" } }) },
        { "http://a.com/x?k=1&k=2", core::Value::dictionary({ { "k", "2" } }) },
        { "http://a.com/x?%C3%A9t%C3%A9=%E2%9C%93", core::Value::dictionary({ { "été", "✓" } }) },
        { "http://a.com/x?bad=%FF&ok=1", core::Value::dictionary({ { "ok", "1" } }) },
    };
    for (auto const& test : cases)
        EXPECT_EQ(core::Value(parametersDictionary(url(test.url))), test.expected) << test.url;
}

TEST(URLParameterHandling, URLWithURLMergesEscapesAndKeepsTheURLWithoutParameters)
{
    // Without a URL there is nothing to add to, so the parameters do not matter.
    EXPECT_FALSE(URLWithURL(std::nullopt, core::Value::dictionary({ { "a", "1" } })).has_value());
    EXPECT_EQ(URLWithURL(url("http://a.com/x?q=1"), core::Value(core::Dictionary {}))->absoluteString(),
        "http://a.com/x?q=1");
    EXPECT_EQ(
        URLWithURL(url("http://a.com/x"), core::Value::dictionary({ { "n", 5 } }))->absoluteString(), "http://a.com/x")
        << "numbers are not string parameters";
    // An existing key is replaced where it stands, so q=2 stays ahead of keep=yes, and the new key
    // s goes to the end of the query, still before the fragment. Reserved characters in the value
    // are escaped, even ones such as the exclamation mark and brackets, and é becomes its two
    // UTF-8 bytes, %C3%A9.
    auto merged = URLWithURL(url("http://a.com/x?q=1&keep=yes#top"),
        core::Value::dictionary({ { "q", "2" }, { "s", "a b&c=d/é!*'();:@+$,?%#[]" } }));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->absoluteString(),
        "http://a.com/x?q=2&keep=yes&s=a%20b%26c%3Dd%2F%C3%A9%21%2A%27%28%29%3B%3A%40%2B%24%2C%3F%25%23%5B%5D#top");
    // The round trip proves that the escaping loses nothing and adds no extra pairs.
    EXPECT_EQ(parametersDictionary(*merged)["s"], core::Value("a b&c=d/é!*'();:@+$,?%#[]"));
}

TEST(URLParameterHandling, SchemesAndComparisonWithoutParameters)
{
    // Schemes are compared without regard to case.
    EXPECT_TRUE(usesHTTP(url("HTTPS://a.com/")));
    EXPECT_TRUE(usesHTTP(url("http://a.com/")));
    EXPECT_FALSE(usesHTTP(url("hvqinteractive://x")));
    EXPECT_FALSE(usesHTTP(url("mailto:a@b.com")));
    // The port is ignored along with the query and the fragment; scheme, host and path are what
    // count.
    EXPECT_TRUE(isEqualToURLIgnoringParameters(url("http://a.com:8080/x/y?q=1#f"), url("http://a.com/x/y?z=2")));
    EXPECT_FALSE(isEqualToURLIgnoringParameters(url("http://a.com/x"), url("https://a.com/x")));
    EXPECT_FALSE(isEqualToURLIgnoringParameters(url("http://a.com/x"), url("http://a.com/y")));
    // Even identical addresses are unequal when a part needed for the comparison is absent, so
    // this is not a general equality test.
    EXPECT_FALSE(isEqualToURLIgnoringParameters(url("http://a.com"), url("http://a.com"))) << "no path equals nothing";
    EXPECT_FALSE(isEqualToURLIgnoringParameters(url("file:///x"), url("file:///x"))) << "no host equals nothing";
}

class RequestAdditions : public NetworkTest { };

TEST_F(RequestAdditions, AppRequestsCarryTheIdentityHeadersOfTheDevice)
{
    auto request = HVQURLRequestWithURL(url("http://a.com/feed.json"));
    EXPECT_EQ(request.HTTPMethod(), "GET");
    EXPECT_EQ(request.valueForHTTPHeaderField(HVQServiceProtocol::appTypeHeader), "1");
    EXPECT_EQ(request.valueForHTTPHeaderField(HVQServiceProtocol::deviceTypeHeader), "ipad");
    EXPECT_EQ(request.valueForHTTPHeaderField(HVQServiceProtocol::appVersionHeader), "1.0");
    // Compression is not requested by default; the caller has to ask for it on the request.
    EXPECT_FALSE(request.valueForHTTPHeaderField("Accept-Encoding"));
    enableGZIPEncoding(request);
    EXPECT_EQ(request.valueForHTTPHeaderField("Accept-Encoding"), "gzip");

    // From here to the end of the test the device is a phone. The hook is consulted anew, so the
    // app type changes from 1 to 0 without any reset.
    HVQConfigHooks::install(
        [](HVQConfigHooks& hooks) { hooks.interfaceIdiom = [] { return HVQInterfaceIdiom::Phone; }; });
    EXPECT_EQ(appTypeForCurrentDevice(), 0);
    auto section = HVQURLRequestWithURL(url("http://a.com/x"), "homepage");
    EXPECT_EQ(section.valueForHTTPHeaderField(HVQServiceProtocol::appTypeHeader), "0");
    EXPECT_EQ(section.valueForHTTPHeaderField(HVQServiceProtocol::deviceTypeHeader), "iphone");
    EXPECT_EQ(section.valueForHTTPHeaderField(HVQServiceProtocol::sectionHeader), "homepage");

    net::URLRequest plain(url("http://a.com/story.html"));
    plain.setValue("keep", "X-Other");
    // No request in gives no request out, hence the optional result that is asserted for the next
    // call.
    EXPECT_FALSE(HVQURLRequestWithRequest(std::nullopt));
    // The article's address goes into a header, and headers already on the original request are
    // carried over.
    auto article = HVQURLRequestWithRequest(plain, url("http://a.com/2026/story.html"), "world");
    ASSERT_TRUE(article);
    EXPECT_EQ(article->valueForHTTPHeaderField("X-Other"), "keep");
    EXPECT_EQ(article->valueForHTTPHeaderField(HVQServiceProtocol::articleURLHeader), "http://a.com/2026/story.html");
    EXPECT_EQ(article->valueForHTTPHeaderField(HVQServiceProtocol::sectionHeader), "world");

    auto timed
        = HVQURLRequestWithURL(url("http://a.com/x"), net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 30);
    EXPECT_EQ(timed.cachePolicy(), net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(timed.timeoutInterval(), 30);
    EXPECT_TRUE(timed.valueForHTTPHeaderField(HVQServiceProtocol::appTypeHeader));
}

TEST_F(RequestAdditions, RequestQueriesAndServerDates)
{
    // The interactive scheme is found inside the query, although the request's own scheme is http.
    net::URLRequest request(url("http://a.com/embed?x=hvqinteractive://open"));
    EXPECT_TRUE(isInteractiveScheme(request));
    EXPECT_FALSE(isInteractiveScheme(net::URLRequest(url("http://a.com/"))));
    EXPECT_FALSE(referrer(request));
    // Referer, with its single r, is the spelling the HTTP standard uses.
    request.setValue("http://ref.com/", "Referer");
    EXPECT_EQ(referrer(request), "http://ref.com/");
    // A request counts as a frame's when its URL differs from that of the main document; once the
    // two are equal it is the page itself.
    request.setMainDocumentURL(url("http://a.com/page"));
    EXPECT_TRUE(isForIFrame(request));
    request.setMainDocumentURL(request.URL());
    EXPECT_FALSE(isForIFrame(request));

    auto answer = [](std::string date) {
        net::HTTPHeaders headers;
        if (!date.empty())
            headers.set("Date", date);
        return net::HTTPURLResponse(*core::URL::parse("http://a.com/"), 200, "HTTP/1.1", headers);
    };
    // The three date forms HTTP allows, all naming one moment. The second has a two-digit year, so
    // 94 has to be read as 1994, and the third names no zone and has to be taken as GMT.
    for (auto const* text :
        { "Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994" }) {
        auto response = answer(text);
        auto date = dateFromServerResponse(&response);
        ASSERT_TRUE(date) << text;
        EXPECT_EQ(date->timeIntervalSince1970(), 784111777) << text;
    }
    // An unreadable date, an absent header and a null response all give no date, not an error.
    auto garbled = answer("yesterday");
    EXPECT_FALSE(dateFromServerResponse(&garbled));
    auto none = answer("");
    EXPECT_FALSE(dateFromServerResponse(&none));
    EXPECT_FALSE(dateFromServerResponse(nullptr));
}
