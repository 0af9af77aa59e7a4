// The backend checks the request signature and the CDN access cookie
// exactly as src/network/HVQServiceProtocol.h writes them down.

#include "DemoTestSupport.h"

#include "network/HVQServiceProtocol.h"

#include "platform/core/Clock.h"
#include "platform/core/Date.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace protocol = HVQServiceProtocol;

namespace {

// A key made for the test; no key is ever committed.
struct TestKey {
    // Generated anew for each object, which owns it and frees it. Pass a TestKey by reference: a
    // copy would share the pointer and free it twice.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    ~TestKey() { EVP_PKEY_free(key); }

    std::string publicPEM() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char* data = nullptr;
        // The data still belongs to the BIO and has no terminator, so it is copied by length
        // before the BIO is freed.
        long length = BIO_get_mem_data(bio, &data);
        std::string pem(data, static_cast<size_t>(length));
        BIO_free(bio);
        return pem;
    }

    // Makes an RSA signature over the SHA-256 of the text and returns it in base64 on a single
    // line, fit for a header.
    std::string sign(std::string const& text) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t length = 0;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
        // With no output buffer this only asks how much room the signature needs: 256 bytes for a
        // 2048-bit key.
        EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<unsigned char const*>(text.data()), text.size());
        std::string signature(length, '\0');
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
            reinterpret_cast<unsigned char const*>(text.data()), text.size());
        EVP_MD_CTX_free(ctx);
        signature.resize(length);
        // Base64 takes four characters for every three bytes, rounded up, and EVP_EncodeBlock adds
        // a terminator. For 256 bytes that is 4 * 86 + 1 = 345; the returned count of 344 leaves
        // the terminator out, and the resize below drops it.
        std::string base64(4 * ((signature.size() + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
            reinterpret_cast<unsigned char const*>(signature.data()), static_cast<int>(signature.size()));
        base64.resize(static_cast<size_t>(n));
        return base64;
    }
};

std::string md5Hex(std::string const& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two digits for each byte, so a byte of 10 gives 0a and the sixteen bytes of an MD5 always
    // give 32 characters.
    for (unsigned i = 0; i < length; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

// The secret goes into the digest but never into the cookie. The digest covers everything up to
// and including the tilde after the access path, followed directly by the secret, so a change to
// the expiry or the path breaks it.
std::string cookieValue(long long expires, std::string const& access, std::string const& secret)
{
    std::string signedPart = fmt::format("expires={}~access={}~", expires, access);
    return fmt::format("{}md5={};", signedPart, md5Hex(signedPart + secret));
}

// Adds signed headers and clock handling to the common backend fixture. The test clock is shared
// by the whole process, so it is reset after each test; otherwise a time fixed by one would leak
// into the tests that read the current time.
class ProtocolTest : public demotest::BackendTest {
protected:
    void TearDown() override
    {
        BackendTest::TearDown();
        core::Clock::resetForTesting();
    }

    // Signs type, version and timestamp in that order, parted by newlines, as in
    // "1\n1.0\n1800000000". A header changed afterwards no longer matches its signature.
    httplib::Headers signedHeaders(TestKey const& key, std::string appType, std::string version, long long timestamp)
    {
        std::string ts = std::to_string(timestamp);
        return {
            { std::string(protocol::appTypeHeader), appType },
            { std::string(protocol::appVersionHeader), version },
            { std::string(protocol::timestampHeader), ts },
            { std::string(protocol::signatureHeader), key.sign(appType + "\n" + version + "\n" + ts) },
        };
    }

    std::string articlePath() const { return std::string(demo::articleAPIServicePath) + "/batch/publish/1,"; }
};

}

TEST_F(ProtocolTest, SignedArticleRequestsAreVerifiedWithThePublicKey)
{
    TestKey key, otherKey;
    // A fixed clock makes the ages below exact, however slowly the test runs.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1800000000));
    startBackend({ .signingPublicKeyPEM = key.publicPEM() });
    long long now = 1'800'000'000;

    struct Case {
        char const* name;
        httplib::Headers headers;
        int status;
    };
    auto tampered = signedHeaders(key, "1", "1.0", now);
    tampered.find(std::string(protocol::appVersionHeader))->second = "2.0";
    auto garbled = signedHeaders(key, "1", "1.0", now);
    garbled.find(std::string(protocol::signatureHeader))->second = "not base64!";
    auto noTimestamp = signedHeaders(key, "1", "1.0", now);
    noTimestamp.erase(std::string(protocol::timestampHeader));
    // No signature is required here, so an unsigned request passes, but one that is present must
    // be right. A timestamp 200 seconds old is still accepted; 301 seconds off in either direction
    // is refused.
    for (auto const& c : std::vector<Case> {
             { "signed", signedHeaders(key, "1", "1.0", now), 200 },
             { "signed a little late", signedHeaders(key, "0", "1.0", now - 200), 200 },
             { "unsigned", {}, 200 },
             { "another key", signedHeaders(otherKey, "1", "1.0", now), 403 },
             { "tampered header", tampered, 403 },
             { "not base64", garbled, 403 },
             { "no timestamp", noTimestamp, 403 },
             { "too old", signedHeaders(key, "1", "1.0", now - 301), 403 },
             { "from the future", signedHeaders(key, "1", "1.0", now + 301), 403 },
         }) {
        auto res = get(articlePath(), c.headers);
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, c.status) << c.name;
        if (c.status == 403) {
            auto body = core::Json::parse(res->body);
            ASSERT_TRUE(body.ok()) << c.name;
            EXPECT_TRUE(body.value()["error"].isString()) << c.name;
        }
    }
    // Feeds are not signed requests.
    EXPECT_EQ(get(feedPath("latestfeed.json"), tampered)->status, 200);
}

TEST_F(ProtocolTest, ASignatureCanBeRequired)
{
    TestKey key;
    startBackend({ .signingPublicKeyPEM = key.publicPEM(), .requireSignature = true });
    // The clock is not fixed in this test, so the timestamp has to come from the current time to
    // fall within the accepted age.
    long long now = static_cast<long long>(core::Clock::nowSeconds());
    EXPECT_EQ(get(articlePath())->status, 403);
    EXPECT_EQ(get(articlePath(), signedHeaders(key, "1", "1.0", now))->status, 200);
}

TEST_F(ProtocolTest, FeedRequestsCheckTheCDNCookie)
{
    std::string const secret = "a secret made for this test";
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1800000000));
    startBackend({ .cdnCookieSecret = secret });
    long long later = 1'800'000'000 + 900;
    std::string access = std::string(demo::dataFeedPath) + "/ipad";
    struct Case {
        char const* name;
        std::string cookie;
        std::string file;
        int status;
    };
    std::string const name(protocol::cdnCookieName);
    // A missing cookie passes because none is required, while a bad one is refused. Access covers
    // whole path segments: the feed folder covers its ipad folder, but a path ending in "/ipa"
    // does not cover "/ipad". The cookie value ends in its own semicolon, so the second case also
    // has an empty piece between cookies.
    for (auto const& c : std::vector<Case> {
             { "valid", name + "=" + cookieValue(later, access, secret), "world.json", 200 },
             { "valid among others", "other=1; " + name + "=" + cookieValue(later, access, secret) + " ; last=2",
                 "blogs/fieldnotes.json", 200 },
             { "valid for a parent path", name + "=" + cookieValue(later, std::string(demo::dataFeedPath), secret),
                 "world.json", 200 },
             { "no cookie", "", "world.json", 200 },
             { "wrong secret", name + "=" + cookieValue(later, access, "guess"), "world.json", 403 },
             { "expired", name + "=" + cookieValue(1'800'000'000 - 1, access, secret), "world.json", 403 },
             { "other device", name + "=" + cookieValue(later, std::string(demo::dataFeedPath) + "/iphone", secret),
                 "world.json", 403 },
             { "a path that only starts alike",
                 name + "=" + cookieValue(later, access.substr(0, access.size() - 1), secret), "world.json", 403 },
             { "no digest", name + "=expires=" + std::to_string(later) + "~access=" + access + "~", "world.json", 403 },
         }) {
        httplib::Headers headers;
        // An empty string stands for a request without the header, not for one with an empty
        // cookie.
        if (!c.cookie.empty())
            headers.emplace("Cookie", c.cookie);
        auto res = get(feedPath(c.file), headers);
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, c.status) << c.name;
    }
    // Once the clock passes the expiry, the same cookie is refused.
    std::string cookie = name + "=" + cookieValue(later, access, secret);
    // The cookie runs out 900 seconds after the fixed time, so 901 puts the clock one second past
    // it.
    core::Clock::advanceForTesting(901);
    EXPECT_EQ(get(feedPath("world.json"), { { "Cookie", cookie } })->status, 403);
}

TEST_F(ProtocolTest, ACookieCanBeRequired)
{
    std::string const secret = "another test secret";
    startBackend({ .cdnCookieSecret = secret, .requireCDNCookie = true });
    EXPECT_EQ(get(feedPath("latestfeed.json"))->status, 403);
    long long later = static_cast<long long>(core::Clock::nowSeconds()) + 900;
    std::string cookie = std::string(protocol::cdnCookieName) + "="
        + cookieValue(later, std::string(demo::dataFeedPath) + "/ipad", secret);
    EXPECT_EQ(get(feedPath("latestfeed.json"), { { "Cookie", cookie } })->status, 200);
    // The digest is right and the cookie has not expired; only its path, which ends in "/ipad",
    // rules out the iphone feed.
    EXPECT_EQ(get(feedPath("latestfeed.json", "iphone"), { { "Cookie", cookie } })->status, 403);
    // Images are not behind the cookie.
    auto content = backend->content();
    // Takes whichever image comes first, so the generated content must hold at least one.
    EXPECT_EQ(get(content->images.begin()->first)->status, 200);
}
