/*
 * Builds request items with the HTTP and the JSON serializer and checks the finished URL, headers
 * and body, or the error that takes their place. The method decides where parameters go: into the
 * query for GET, into the body for POST, where the serializer picks the encoding. A result is
 * either an item or an error, so the tests assert which one it is before they read it.
 */
#include "NetworkTestSupport.h"

#include "network/HVQRequestItemSerializer.h"
#include "network/HVQServiceProtocol.h"

#include "platform/core/Json.h"

using namespace networktest;

class RequestItemSerializers : public NetworkTest { };

TEST_F(RequestItemSerializers, GetParametersGoIntoTheQueryAndBodiesFollowTheSerializer)
{
    auto http = HVQHTTPRequestItemSerializer::serializer();
    // The query already in the address stays in front and the parameters follow in their given
    // order, so lang=en comes before q and page. The ampersand inside the value becomes %26 and
    // cannot split it.
    auto item = http->requestItemWithMethod("GET", std::string_view("http://a.com/search?lang=en"),
        core::Value::dictionary({ { "q", "red & blue" }, { "page", 2 } }));
    ASSERT_TRUE(item);
    EXPECT_EQ((*item)->URLRequest().URL().absoluteString(), "http://a.com/search?lang=en&q=red%20%26%20blue&page=2");
    EXPECT_EQ((*item)->URLRequest().valueForHTTPHeaderField(HVQServiceProtocol::appTypeHeader), "1");
    EXPECT_NE((*item)->responseDeserializer(), nullptr);
    EXPECT_EQ((*item)->priority(), 0);

    auto form = http->requestItemWithMethod(
        "POST", std::string_view("http://a.com/x"), core::Value::dictionary({ { "a", "1 2" } }));
    ASSERT_TRUE(form);
    // A space in a form body is written as %20, not as a plus sign.
    EXPECT_EQ((*form)->URLRequest().HTTPBody(), "a=1%202");
    EXPECT_EQ((*form)->URLRequest().valueForHTTPHeaderField("Content-Type"),
        "application/x-www-form-urlencoded; charset=utf-8");

    auto json = HVQJSONRequestItemSerializer::serializer();
    auto posted = json->requestItemWithMethod("POST", std::string_view("http://a.com/x"),
        core::Value::dictionary({ { "ids", core::Value::array({ 1, 2 }) } }));
    ASSERT_TRUE(posted);
    EXPECT_EQ((*posted)->URLRequest().valueForHTTPHeaderField("Content-Type"), "application/json");
    // Parsing the body instead of comparing its text leaves spacing and number formatting open.
    EXPECT_EQ(core::Json::parse((*posted)->URLRequest().HTTPBody()).value()["ids"].size(), 2u);

    // A null value stands for no parameters here. The JSON serializer must then add nothing of its
    // own, such as a content type.
    auto plainGet = json->requestItemWithMethod("GET", std::string_view("http://a.com/x"), core::Value());
    auto superGet = http->requestItemWithMethod("GET", std::string_view("http://a.com/x"), core::Value());
    ASSERT_TRUE(plainGet && superGet);
    EXPECT_EQ((*plainGet)->URLRequest(), (*superGet)->URLRequest()) << "a GET without parameters is the plain request";
}

TEST_F(RequestItemSerializers, AddressesThatAreNoURLAndUnwritableBodiesGiveErrors)
{
    auto http = HVQHTTPRequestItemSerializer::serializer();
    // The last address is a well-formed relative reference, yet it is refused too, because it
    // names no scheme or host.
    for (auto const* address : { "not a url", "", "/relative/path" }) {
        auto item = http->requestItemWithMethod("GET", std::string_view(address), core::Value());
        ASSERT_FALSE(item) << address;
        EXPECT_TRUE(item.error().is(HVQRequestItemSerializerErrorDomain, HVQRequestItemSerializerErrorInvalidURL));
    }
    auto json = HVQJSONRequestItemSerializer::serializer();
    // JSON has no notation for infinity, so this body cannot be written and the failure must come
    // back as an error value.
    auto bad = json->requestItemWithMethod("POST", std::string_view("http://a.com/x"),
        core::Value::dictionary({ { "n", std::numeric_limits<double>::infinity() } }));
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().is(HVQRequestItemSerializerErrorDomain, HVQRequestItemSerializerErrorInvalidParameters));
}
