/*
 * Feeds hand-made HTTP responses and bodies to the plain, image and JSON deserializers and checks
 * the object, image or error in the result. The status and content type are judged as well as the
 * body, and a transport error passed in takes precedence over both. Deserializers also carry an
 * equivalence key, which has to differ whenever their settings would decode the same bytes
 * differently. The screen scale is static state, so the image tests reset it before they rely on
 * its default.
 */
#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQImageResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"

#include "platform/core/Json.h"
#include "platform/gfx/Image.h"
#include "platform/net/URLError.h"

#include <gtest/gtest.h>

namespace {

// An empty content type leaves the header out altogether instead of sending it blank.
net::HTTPURLResponse answer(int status, std::string contentType)
{
    net::HTTPHeaders headers;
    if (!contentType.empty())
        headers.set("Content-Type", contentType);
    return net::HTTPURLResponse(*core::URL::parse("http://127.0.0.1:9/x"), status, "HTTP/1.1", headers);
}

// A failed encoding is recorded as a test failure and gives an empty string, so the bytes are not
// read from a failed result.
std::string encoded(core::Result<core::Data> bytes)
{
    EXPECT_TRUE(bytes);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Real images, 6 by 4 pixels.
std::string const png = encoded(gfx::Image::filled({ 6, 4 }, gfx::Color(1, 0, 0))->encodePNG());
std::string const jpeg = encoded(gfx::Image::filled({ 6, 4 }, gfx::Color(0, 0, 1))->encodeJPEG(0.9));

}

TEST(ResponseDeserializers, ImagesDecodeAtTheScreenScaleAndDamagedOnesAreErrors)
{
    // Another test may have changed the static scale; the expected 2 below is the value after a
    // reset.
    HVQImageResponseDeserializer::resetForTesting();
    auto images = HVQImageResponseDeserializer::deserializer();
    EXPECT_EQ(images->imageScale(), 2);
    // Shared by the rows whose status and type are accepted but whose bytes do not decode.
    std::pair<std::string_view, std::int64_t> const undecodable { HVQImageResponseDeserializerErrorDomain,
        HVQImageResponseDeserializerErrorUndecodableImage };
    // A row without an error expects the 6 by 4 image. A JPEG labelled image/png still decodes,
    // since the bytes decide the format once the type is acceptable. The 16 bytes of the signature
    // row hold the 8-byte PNG signature and the length and type of the first chunk, but no
    // dimensions yet. The 404 row carries a valid PNG to show that the status alone refuses it.
    struct Case {
        char const* name;
        int status;
        char const* type;
        std::string body;
        std::optional<std::pair<std::string_view, std::int64_t>> error;
    } const cases[] = {
        { "png", 200, "image/png", png, std::nullopt },
        { "jpeg", 200, "image/jpeg", jpeg, std::nullopt },
        { "jpeg named png", 200, "image/png", jpeg, std::nullopt },
        { "html", 200, "text/html", "<html>",
            std::pair {
                HVQHTTPResponseDeserializerErrorDomain, HVQHTTPResponseDeserializerErrorUnacceptableContentType } },
        { "not an image", 200, "image/png", "hello", undecodable },
        { "png cut short", 200, "image/png", png.substr(0, png.size() / 2), undecodable },
        { "png signature only", 200, "image/png", png.substr(0, 16), undecodable },
        { "jpeg cut short", 200, "image/jpeg", jpeg.substr(0, 20), undecodable },
        { "gif header only", 200, "image/gif", "GIF89a....", undecodable },
        { "missing", 404, "image/png", png,
            std::pair {
                HVQHTTPResponseDeserializerErrorDomain, HVQHTTPResponseDeserializerErrorUnacceptableStatusCode } },
    };
    for (auto const& test : cases) {
        auto response = answer(test.status, test.type);
        auto result = images->responseObjectForResponse(&response, &test.body, nullptr);
        // Images come back in responseImage, so the object stays null on success as well as on
        // failure.
        EXPECT_TRUE(result.responseObject.isNull()) << test.name;
        if (!test.error) {
            EXPECT_FALSE(result.error) << test.name;
            ASSERT_TRUE(result.responseImage) << test.name;
            EXPECT_EQ(result.responseImage->pixelSize(), (gfx::PixelSize { 6, 4 })) << test.name;
            EXPECT_EQ(result.responseImage->scale(), 2) << test.name;
            // Size is in points, pixels divided by scale: 6 pixels at scale 2 give a width of 3.
            EXPECT_EQ(result.responseImage->size().width, 3) << test.name;
        } else {
            ASSERT_TRUE(result.error) << test.name;
            EXPECT_TRUE(result.error->is(test.error->first, test.error->second))
                << test.name << ": " << result.error->domain();
            EXPECT_FALSE(result.responseImage) << test.name;
        }
    }
}

TEST(ResponseDeserializers, ImagesTakeTheScreenScaleCurrentWhenTheDeserializerIsMade)
{
    HVQImageResponseDeserializer::resetForTesting();
    auto atTwo = HVQImageResponseDeserializer::deserializer();
    HVQImageResponseDeserializer::setScreenScale(3);
    auto atThree = HVQImageResponseDeserializer::deserializer();
    // The scale was 3 just before this, so zero brings back the default 2 and does not leave the
    // last value in place.
    HVQImageResponseDeserializer::setScreenScale(0); // nonsense keeps the default
    EXPECT_EQ(HVQImageResponseDeserializer::screenScale(), 2);
    // Resetting before anything is decoded shows that atThree kept its own 3 and does not look up
    // the static scale while decoding.
    HVQImageResponseDeserializer::resetForTesting();

    auto response = answer(200, "image/png");
    EXPECT_EQ(atThree->responseObjectForResponse(&response, &png, nullptr).responseImage->scale(), 3);
    EXPECT_EQ(atTwo->responseObjectForResponse(&response, &png, nullptr).responseImage->scale(), 2);
    // Equal requests decoded at different scales must not share one answer.
    EXPECT_NE(atTwo->equivalenceKey(), atThree->equivalenceKey());
    // A separately made deserializer with the same scale has the same key: the key follows the
    // settings, not the object.
    EXPECT_EQ(atTwo->equivalenceKey(), HVQImageResponseDeserializer::deserializer()->equivalenceKey());
}

TEST(ResponseDeserializers, JSONKeepsTheObjectOfARefusedStatusAndTheTransportErrorWins)
{
    auto json = HVQJSONResponseDeserializer::deserializer();
    auto refused = answer(500, "application/json; charset=utf-8");
    std::string const body = R"({"error":"busy"})";
    auto result = json->responseObjectForResponse(&refused, &body, nullptr);
    ASSERT_TRUE(result.error);
    // The refused status travels in the error's user info, while the parsed body stays available
    // beside it, so a caller can read the server's own explanation.
    EXPECT_EQ(result.error->userInfo()[HVQHTTPResponseDeserializerStatusCodeKey].integerValue(), 500);
    EXPECT_EQ(result.responseObject["error"], core::Value("busy"));

    auto ok = answer(200, "text/javascript");
    auto transport = net::makeURLError(net::URLError::NetworkConnectionLost, "http://127.0.0.1:9/x");
    // The response and body are good on their own; the transport error still wins, and here the
    // object is dropped, unlike with a refused status.
    auto lost = json->responseObjectForResponse(&ok, &body, &transport);
    EXPECT_TRUE(lost.error->is(net::URLErrorDomain, net::URLError::NetworkConnectionLost));
    EXPECT_TRUE(lost.responseObject.isNull());

    // A bare number is neither an object nor an array at the top level, which is why this reading
    // option is set.
    auto fragments = HVQJSONResponseDeserializer::deserializerWithReadingOptions(HVQJSONReadingAllowFragments);
    std::string const number = "42";
    EXPECT_EQ(fragments->responseObjectForResponse(&ok, &number, nullptr).responseObject.integerValue(), 42);

    auto plain = HVQHTTPResponseDeserializer::deserializer();
    // Changing the accepted types must change the key too, as checked below against a deserializer
    // left at its defaults.
    plain->setAcceptableContentTypes(std::set<std::string> { "text/plain" });
    auto text = answer(200, "text/plain");
    std::string const words = "hello";
    EXPECT_FALSE(plain->responseObjectForResponse(&text, &words, nullptr).error);
    EXPECT_NE(plain->equivalenceKey(), HVQHTTPResponseDeserializer::deserializer()->equivalenceKey());
    EXPECT_NE(json->equivalenceKey(), fragments->equivalenceKey());
}
