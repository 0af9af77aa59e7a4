#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQImageResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"

#include "platform/core/Json.h"
#include "platform/net/URLError.h"

#include <gtest/gtest.h>

namespace {

net::HTTPURLResponse answer(int status, std::string contentType)
{
    net::HTTPHeaders headers;
    if (!contentType.empty())
        headers.set("Content-Type", contentType);
    return net::HTTPURLResponse(*core::URL::parse("http://127.0.0.1:9/x"), status, "HTTP/1.1", headers);
}

std::string const png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

}

TEST(ResponseDeserializers, ImagesAreCheckedByTypeAndSignature)
{
    auto images = HVQImageResponseDeserializer::deserializer();
    struct Case {
        char const* name;
        int status;
        char const* type;
        std::string body;
        std::optional<std::pair<std::string_view, std::int64_t>> error;
    } const cases[] = {
        { "png", 200, "image/png", png, std::nullopt },
        { "jpeg", 200, "image/jpeg", "\xff\xd8\xff\xe0rest", std::nullopt },
        { "gif", 200, "image/gif", "GIF89a....", std::nullopt },
        { "html", 200, "text/html", "<html>",
            std::pair {
                HVQHTTPResponseDeserializerErrorDomain, HVQHTTPResponseDeserializerErrorUnacceptableContentType } },
        { "not an image", 200, "image/png", "hello",
            std::pair { HVQImageResponseDeserializerErrorDomain, HVQImageResponseDeserializerErrorUndecodableImage } },
        { "missing", 404, "image/png", png,
            std::pair {
                HVQHTTPResponseDeserializerErrorDomain, HVQHTTPResponseDeserializerErrorUnacceptableStatusCode } },
    };
    for (auto const& test : cases) {
        auto response = answer(test.status, test.type);
        auto result = images->responseObjectForResponse(&response, &test.body, nullptr);
        if (!test.error) {
            EXPECT_FALSE(result.error) << test.name;
            ASSERT_TRUE(result.responseObject.isData()) << test.name;
            EXPECT_EQ(result.responseObject.asData()->size(), test.body.size());
        } else {
            ASSERT_TRUE(result.error) << test.name;
            EXPECT_TRUE(result.error->is(test.error->first, test.error->second))
                << test.name << ": " << result.error->domain();
            EXPECT_TRUE(result.responseObject.isNull()) << test.name;
        }
    }
}

TEST(ResponseDeserializers, JSONKeepsTheObjectOfARefusedStatusAndTheTransportErrorWins)
{
    auto json = HVQJSONResponseDeserializer::deserializer();
    auto refused = answer(500, "application/json; charset=utf-8");
    std::string const body = R"({"error":"busy"})";
    auto result = json->responseObjectForResponse(&refused, &body, nullptr);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->userInfo()[HVQHTTPResponseDeserializerStatusCodeKey].integerValue(), 500);
    EXPECT_EQ(result.responseObject["error"], core::Value("busy"));

    auto ok = answer(200, "text/javascript");
    auto transport = net::makeURLError(net::URLError::NetworkConnectionLost, "http://127.0.0.1:9/x");
    auto lost = json->responseObjectForResponse(&ok, &body, &transport);
    EXPECT_TRUE(lost.error->is(net::URLErrorDomain, net::URLError::NetworkConnectionLost));
    EXPECT_TRUE(lost.responseObject.isNull());

    auto fragments = HVQJSONResponseDeserializer::deserializerWithReadingOptions(HVQJSONReadingAllowFragments);
    std::string const number = "42";
    EXPECT_EQ(fragments->responseObjectForResponse(&ok, &number, nullptr).responseObject.integerValue(), 42);

    auto plain = HVQHTTPResponseDeserializer::deserializer();
    plain->setAcceptableContentTypes(std::set<std::string> { "text/plain" });
    auto text = answer(200, "text/plain");
    std::string const words = "hello";
    EXPECT_FALSE(plain->responseObjectForResponse(&text, &words, nullptr).error);
    EXPECT_NE(plain->equivalenceKey(), HVQHTTPResponseDeserializer::deserializer()->equivalenceKey());
    EXPECT_NE(json->equivalenceKey(), fragments->equivalenceKey());
}
