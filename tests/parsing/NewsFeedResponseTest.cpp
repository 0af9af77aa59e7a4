/*
 * Tests wrap a made-up HTTP answer, a body and an optional error in an HVQNewsFeedResponse and
 * check that it ends with either a feed dictionary or an error. The body comes as a decoded value
 * or as raw bytes, which may be plain, gzip or zlib. A failed status or a client error wins over a
 * readable body. causeOf reads the cause from the error's user info, while the failure beneath it,
 * if there is one, is the underlying error.
 */
#include "parsing/HVQNewsFeedResponse.h"

#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"

#include "platform/core/Gzip.h"

#include <gtest/gtest.h>

namespace {

using core::Value;

constexpr std::string_view feedText = R"({"sectionName": "world", "assets": [1, 2]})";

std::shared_ptr<net::HTTPURLResponse const> answer(int status, std::optional<std::string> contentType)
{
    net::HTTPHeaders headers;
    if (contentType)
        headers.set("Content-Type", *contentType);
    // A later test compares this exact address with the one in the error, so the two must change
    // together.
    return std::make_shared<net::HTTPURLResponse const>(
        *core::URL::parse("http://127.0.0.1:9/cms/mobile/v5/json/ipad/world.json"), status, "HTTP/1.1", headers);
}

// Wraps the text as raw data rather than as a string value, so the response has to parse it
// itself.
Value bytes(std::string_view text) { return Value(core::Data(text.begin(), text.end())); }

// Passing false asks for zlib framing in place of the default gzip framing.
std::string zlibStream(std::string_view text) { return core::gzip::deflate(text, false); }

std::string causeOf(HVQNewsFeedResponse const& response)
{
    // Empty means no error at all. An error without the cause key gives "(no cause)" instead, so
    // it cannot pass for a feed that was read.
    if (!response.error())
        return {};
    auto const* cause = response.error()->userInfo()[HVQNewsFeedResponseErrorKey].asString();
    return cause ? std::string(*cause) : std::string("(no cause)");
}

// Both the code and the text are compared below.
core::Error networkError() { return core::Error("NSURLErrorDomain", -1005, "The network connection was lost."); }

TEST(NewsFeedResponse, TheBodyIsReadIntoADictionaryOrACause)
{
    std::string const gzip = core::gzip::deflate(feedText);
    std::string damaged = gzip;
    // Changes a byte in the middle and then cuts six bytes from the end. A gzip trailer is eight
    // bytes long, so the checksum and length are cut short as well.
    damaged[damaged.size() / 2] ^= 0x55;
    damaged.resize(damaged.size() - 6);
    struct Case {
        char const* name;
        std::optional<std::string> contentType;
        Value object;
        std::string_view cause; // empty: the feed is read
    };
    // Unpacking hangs on the content type being exactly "application/x-gzip": the same gzip bytes
    // fail under another type or with parameters added. The label alone does no harm, since plain
    // bytes that carry it are still read. An empty body has the decompression cause even as JSON,
    // while a gzip file of nothing fails as JSON. Valid JSON that is an array fails too, because a
    // feed must be a dictionary.
    Case const cases[] = {
        { "a decoded object", "application/json", Value::dictionary({ { "sectionName", "world" } }), {} },
        { "plain bytes", "application/json", bytes(feedText), {} },
        { "a gzip file", "application/x-gzip", bytes(gzip), {} },
        { "a zlib stream labelled gzip", "application/x-gzip", bytes(zlibStream(feedText)), {} },
        { "plain bytes labelled gzip", "application/x-gzip", bytes(feedText), {} },
        { "gzip bytes of another type", "application/octet-stream", bytes(gzip),
            HVQNewsFeedResponseNSJSONSerializationError },
        { "gzip with parameters", "application/x-gzip; charset=binary", bytes(gzip),
            HVQNewsFeedResponseNSJSONSerializationError },
        { "a damaged gzip file", "application/x-gzip", bytes(damaged), HVQNewsFeedResponseNSJSONSerializationError },
        { "no bytes", "application/json", bytes(""), HVQNewsFeedResponseDecompressionDataError },
        { "a gzip file of nothing", "application/x-gzip", bytes(core::gzip::deflate("")),
            HVQNewsFeedResponseNSJSONSerializationError },
        { "broken JSON", "application/json", bytes(R"({"a": )"), HVQNewsFeedResponseNSJSONSerializationError },
        { "a JSON array", "application/json", bytes("[1, 2]"), HVQNewsFeedResponseNSJSONSerializationError },
        { "a decoded array", "application/json", Value::array({ 1 }), HVQNewsFeedResponseNSJSONSerializationError },
        { "no body", "application/json", Value(), HVQNewsFeedResponseHVQDownloadResponseNoData },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HVQNewsFeedResponse response(HVQNetworkResponse(answer(200, c.contentType), c.object, std::nullopt));
        EXPECT_EQ(causeOf(response), c.cause);
        if (c.cause.empty()) {
            ASSERT_TRUE(response.responseDictionary());
            EXPECT_EQ((*response.responseDictionary())["sectionName"], Value("world"));
        } else {
            EXPECT_FALSE(response.responseDictionary());
            ASSERT_TRUE(response.error());
            // Domain and code are the same for each failing row, so only the cause in the user
            // info tells them apart.
            EXPECT_TRUE(response.error()->is(HVQNewsFeedResponseErrorDomain, 1));
        }
        ASSERT_TRUE(response.URLResponse());
    }
}

// An error page is not the feed, even when it is JSON.
TEST(NewsFeedResponse, AFailedAnswerNeverYieldsAFeed)
{
    auto const errorPage = Value::dictionary({ { "status", 404 }, { "error", "no such feed" } });
    // Made by the real deserializer, so the first row carries the error a client would pass along.
    // The dereference relies on a 404 being refused.
    auto const statusError
        = *HVQHTTPResponseDeserializer().validateResponse(answer(404, "application/json").get(), nullptr);
    struct Case {
        char const* name;
        int status;
        Value object;
        std::optional<core::Error> error;
        std::string_view cause;
        std::int64_t underlyingCode;
    };
    // The second row brings no client error, so the response must check the status itself to find
    // the underlying one. The third has a whole, valid feed with status 200, yet the network error
    // decides. Whether a body is present picks between the causes with and without data.
    Case const cases[] = {
        { "a 404 with a JSON body", 404, errorPage, statusError, HVQNewsFeedResponseHVQDownloadResponseErrorWithData,
            HVQHTTPResponseDeserializerErrorUnacceptableStatusCode },
        { "a 500 as bytes without a client error", 500, bytes(R"({"status": 500})"), std::nullopt,
            HVQNewsFeedResponseHVQDownloadResponseErrorWithData,
            HVQHTTPResponseDeserializerErrorUnacceptableStatusCode },
        { "a cut-off body", 200, bytes(R"({"sectionName": "world"})"), networkError(),
            HVQNewsFeedResponseHVQDownloadResponseErrorWithData, -1005 },
        { "no body after an error", 200, Value(), networkError(),
            HVQNewsFeedResponseHVQDownloadResponseErrorWithoutData, -1005 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HVQNewsFeedResponse response(HVQNetworkResponse(answer(c.status, "application/json"), c.object, c.error));
        EXPECT_FALSE(response.responseDictionary());
        EXPECT_EQ(causeOf(response), c.cause);
        // Both are asserted because the next line dereferences them.
        ASSERT_TRUE(response.error() && response.error()->underlyingError());
        EXPECT_EQ(response.error()->underlyingError()->code(), c.underlyingCode);
    }
}

TEST(NewsFeedResponse, ErrorsNameTheAnswerAndTheirCause)
{
    HVQNewsFeedResponse withAnswer(HVQNetworkResponse(answer(200, "application/json"), Value(), networkError()));
    ASSERT_TRUE(withAnswer.error());
    auto const& info = withAnswer.error()->userInfo();
    EXPECT_EQ(info[HVQDownloadResponseURLKey], Value("http://127.0.0.1:9/cms/mobile/v5/json/ipad/world.json"));
    EXPECT_EQ(info[HVQErrorLocalizedDescriptionKey], Value("The network connection was lost."));
    EXPECT_EQ(withAnswer.error()->underlyingError()->domain(), "NSURLErrorDomain");

    // With no answer, body or error there is nothing to describe, so the keys for the address and
    // the description are absent, which contains can tell from keys holding null. The cause is
    // then simply that no data came.
    HVQNewsFeedResponse withoutAnswer(HVQNetworkResponse(nullptr, Value(), std::nullopt));
    ASSERT_TRUE(withoutAnswer.error());
    EXPECT_FALSE(withoutAnswer.URLResponse());
    EXPECT_FALSE(withoutAnswer.error()->userInfo().asDictionary()->contains(HVQDownloadResponseURLKey));
    EXPECT_FALSE(withoutAnswer.error()->userInfo().asDictionary()->contains(HVQErrorLocalizedDescriptionKey));
    EXPECT_FALSE(withoutAnswer.error()->underlyingError());
    EXPECT_EQ(causeOf(withoutAnswer), HVQNewsFeedResponseHVQDownloadResponseNoData);

    // The parser's own error lies beneath a JSON failure.
    HVQNewsFeedResponse broken(HVQNetworkResponse(answer(200, "application/json"), bytes("{"), std::nullopt));
    ASSERT_TRUE(broken.error() && broken.error()->underlyingError());
    EXPECT_EQ(broken.error()->underlyingError()->domain(), "NSCocoaErrorDomain");
}

}
