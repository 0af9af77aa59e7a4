#include "NetworkTestSupport.h"

#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "demo/Backend.h"
#include "network/HVQCookie.h"
#include "network/HVQCookieFactory.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/Date.h"
#include "platform/security/Digest.h"

#include <fmt/format.h>

using namespace networktest;

namespace {

class Cookies : public NetworkTest {
protected:
    Cookies()
    {
        core::Clock::setMode(core::Clock::Mode::Virtual);
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'800'000'000));
        HVQDefaults::saveFeedBaseURL("http://127.0.0.1:8123/cms/mobile/v5/json/ipad");
        HVQNetworkSettings::setCDNCookieSecret("shared-secret");
    }
};

std::string md5Hex(std::string const& text) { return security::Digest::hex(security::Digest::md5(text)); }

}

TEST_F(Cookies, TheAccessCookieSignsExpiryAndPathWithTheSecret)
{
    auto cookie = HVQCookieFactory::akamaiCookieWithAccessPath(std::optional<std::string>("/a/b"), false);
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->name(), "auth");
    EXPECT_EQ(cookie->domain(), "127.0.0.1");
    EXPECT_EQ(cookie->path(), "/a/b");
    std::string const signedPart = "expires=1800000900~access=/a/b~";
    EXPECT_EQ(cookie->value(), signedPart + "md5=" + md5Hex(signedPart + "shared-secret"));
    EXPECT_EQ(cookie->expiresDate()->timeIntervalSince1970(), 1'800'000'900);

    // The server runs 100 seconds ahead: the expiry follows its clock.
    HVQDefaults::setServerTimeDifference(100);
    auto ahead = HVQCookieFactory::akamaiCookieWithAccessPath(std::optional<std::string>("/a/b"), false);
    EXPECT_EQ(ahead->value().rfind("expires=1800001000~", 0), 0u) << ahead->value();

    EXPECT_FALSE(HVQCookieFactory::akamaiCookieWithAccessPath(std::nullopt, true));
    HVQNetworkSettings::setCDNCookieSecret("");
    EXPECT_FALSE(HVQCookieFactory::akamaiCookieWithAccessPath(std::optional<std::string>("/a/b"), false))
        << "no secret, no cookie";
}

TEST_F(Cookies, TheDefaultPathReusesOneCookieUntilThirtySecondsBeforeItExpires)
{
    auto first = HVQCookieFactory::akamaiCookieWithAccessPath(std::string());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path(), HVQNewsRouter::dataFeedPath());
    core::Clock::advanceForTesting(60);
    EXPECT_EQ(HVQCookieFactory::akamaiCookieWithAccessPath(std::string())->value(), first->value());
    EXPECT_EQ(HVQCookieFactory::akamaiCookieWithAccessPath(HVQNewsRouter::dataFeedPath())->value(), first->value());
    EXPECT_NE(
        HVQCookieFactory::akamaiCookieWithAccessPath(std::optional<std::string>(HVQNewsRouter::dataFeedPath()), false)
            ->value(),
        first->value())
        << "without the flag every call makes a fresh cookie";
    core::Clock::advanceForTesting(900 - 60 - 30);
    auto renewed = HVQCookieFactory::akamaiCookieWithAccessPath(std::string());
    EXPECT_NE(renewed->value(), first->value());
    EXPECT_EQ(renewed->value().rfind("expires=1800001770~", 0), 0u) << renewed->value();
    core::Clock::advanceForTesting(1);
    EXPECT_EQ(HVQCookieFactory::akamaiCookieWithAccessPath(std::string())->value(), renewed->value());
    HVQCookieFactory::clearCachedCookie();
    EXPECT_NE(HVQCookieFactory::akamaiCookieWithAccessPath(std::string())->value(), renewed->value());
}

TEST_F(Cookies, TheContentServiceAcceptsTheCookieAndRefusesAWrongOne)
{
    core::Clock::resetForTesting();
    demo::Backend::Options options;
    options.cdnCookieSecret = "shared-secret";
    options.requireCDNCookie = true;
    demo::Backend backend(options);
    ASSERT_TRUE(backend.start());
    HVQDefaults::saveFeedBaseURL(backend.feedBaseURL("ipad"));
    auto client = std::make_shared<HVQNetworkClient>();

    auto load = [&](std::optional<net::HTTPCookie> const& cookie) {
        net::URLRequest request = HVQURLRequestWithURL(*core::URL::parse(backend.sectionListURL("ipad")));
        request.setHTTPShouldHandleCookies(false);
        if (cookie) {
            net::HTTPHeaders const fields = net::HTTPCookie::requestHeaderFieldsWithCookies({ *cookie });
            for (auto const& [name, value] : fields.fields())
                request.setValue(value, name);
        }
        auto item = HVQNetworkRequestItem::requestItemWithURLRequest(request);
        item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializer());
        Responses responses;
        client->enqueueRequest(item, responses.handler());
        EXPECT_TRUE(responses.waitFor(1));
        return responses.at(0);
    };
    auto accepted = load(HVQCookieFactory::akamaiCookieWithAccessPath(std::string()));
    EXPECT_EQ(accepted->error(), nullptr);
    EXPECT_EQ(accepted->URLResponse()->statusCode(), 200);
    EXPECT_TRUE(accepted->responseObject().isDictionary());

    HVQNetworkSettings::setCDNCookieSecret("another-secret");
    auto refused = load(
        HVQCookieFactory::akamaiCookieWithAccessPath(std::optional<std::string>(HVQNewsRouter::dataFeedPath()), false));
    ASSERT_NE(refused->error(), nullptr);
    EXPECT_EQ(refused->URLResponse()->statusCode(), 403);
    EXPECT_EQ(refused->error()->code(), HVQHTTPResponseDeserializerErrorUnacceptableStatusCode);

    HVQNetworkSettings::setCDNCookieSecret("shared-secret");
    auto otherPath = load(
        HVQCookieFactory::akamaiCookieWithAccessPath(std::optional<std::string>("/cms/mobile/v5/json/iphone"), false));
    EXPECT_EQ(otherPath->URLResponse()->statusCode(), 403);
    auto missing = load(std::nullopt);
    EXPECT_EQ(missing->URLResponse()->statusCode(), 403);
}

TEST_F(Cookies, AccountCookieTypesNamesAndRequests)
{
    struct Case {
        char const* name;
        std::uint64_t type;
    } const cases[] = { { "HVQ-S", 0 }, { "HVQ-MPS", 1 }, { "hvq-d", 2 }, { "hvq-s", HVQCookie::unknownCookieType },
        { "other", HVQCookie::unknownCookieType } };
    for (auto const& test : cases) {
        auto cookie = net::HTTPCookie::make({ test.name, "v", "example.com" });
        ASSERT_TRUE(cookie);
        EXPECT_EQ(HVQCookie::cookieTypeForHTTPCookie(*cookie), test.type) << test.name;
    }

    auto url = *core::URL::parse("http://www.example.com/glogin");
    std::optional<core::Error> error;
    auto without = HVQCookie::requestWithURL(
        url, net::URLRequestCachePolicy::ReloadIgnoringLocalAndRemoteCacheData, 60, 0, "GET", 0, "iPhone 15", &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "HVQCookie");
    EXPECT_EQ(error->code(), 404);
    EXPECT_EQ(error->localizedDescription(), "No cookie found for the specified type.");
    EXPECT_FALSE(without.valueForHTTPHeaderField("Cookie"));
    EXPECT_EQ(without.valueForHTTPHeaderField("HVQ-App-Type"), "0");
    EXPECT_EQ(without.valueForHTTPHeaderField("HVQ-Device-Type"), "iPhone 15");

    HVQCookie::setCookieValue("first", 0);
    HVQCookie::setCookieValue("second", 0);
    HVQCookie::setCookieValue("mps", 1);
    error.reset();
    auto with = HVQCookie::requestWithURL(
        url, net::URLRequestCachePolicy::ReloadIgnoringLocalAndRemoteCacheData, 60, 0, "POST", 1, "iPad", &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(with.valueForHTTPHeaderField("Cookie"), "HVQ-S=second");
    EXPECT_EQ(with.HTTPMethod(), "POST");
    EXPECT_EQ(with.cachePolicy(), net::URLRequestCachePolicy::ReloadIgnoringLocalAndRemoteCacheData);
    EXPECT_EQ(HVQCookie::cookieValueForCookieType(1), "mps");
    EXPECT_TRUE(core::UserDefaults::standard().objectForKey("CookieKey").isNull())
        << "credentials stay out of the defaults";

    // A fresh keychain over the same store still holds the value.
    security::Keychain::resetForTesting();
    EXPECT_EQ(HVQCookie::cookieValueForCookieType(0), "second");
    HVQCookie::setCookieValue(std::nullopt, 0);
    EXPECT_FALSE(HVQCookie::cookieValueForCookieType(0));
}
