/*
 * Checks the identity headers and the RSA signature that HVQKestovaURLRequestSerializer puts on
 * requests. A helper makes RSA keys and writes each as a PKCS#12 store; the serializer signs
 * through the store registered in HVQNetworkSettings, and the public half verifies the result,
 * first directly and then inside a demo backend. The store must be registered before a request is
 * serialized, because the signature header is filled in at that point.
 */
#include "NetworkTestSupport.h"

#include "demo/Backend.h"
#include "network/HVQServiceProtocol.h"

#include "platform/core/Base64.h"
#include "platform/core/FileManager.h"
#include "platform/security/Key.h"
#include "platform/security/RSASigner.h"
#include "platform/security/TestIdentity.h"

#include <openssl/pem.h>

using namespace networktest;

namespace {

// A signing key made for this test, as a key store file and a public PEM.
struct SigningKey {
    std::string storePath;
    std::string publicPEM;
    std::string publicDER;
};

// The result holds only copies and a path, so the key, the certificate and the OpenSSL buffers are
// all freed before returning.
SigningKey makeSigningKey(std::string const& folder, char const* name, char const* password)
{
    EVP_PKEY* key = testing_identity::makeRSAKey(2048);
    X509* certificate = testing_identity::makeSelfSignedCertificate(key, "request signing");
    SigningKey result;
    result.storePath = folder + "/" + name + ".p12";
    EXPECT_TRUE(
        core::writeFileAtomically(result.storePath, testing_identity::makePKCS12(key, certificate, password)).ok());
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    // data points into the BIO's own memory and has no terminator, so it is copied by length
    // before BIO_free.
    long length = BIO_get_mem_data(bio, &data);
    result.publicPEM.assign(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    unsigned char* der = nullptr;
    // With der null, i2d_PUBKEY allocates the buffer itself, which is why OPENSSL_free follows the
    // copy.
    int derLength = i2d_PUBKEY(key, &der);
    result.publicDER.assign(reinterpret_cast<char*>(der), static_cast<std::size_t>(derLength));
    OPENSSL_free(der);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return result;
}

class Signing : public NetworkTest { };

}

TEST_F(Signing, RequestsCarryIdentityBuildTypeAndAVerifiableSignature)
{
    auto key = makeSigningKey(container.root(), "signing", "store-password");
    HVQNetworkSettings::setSigningKeyStore(key.storePath, "store-password");
    core::Clock::setMode(core::Clock::Mode::Virtual);
    // The .75 shows that the timestamp is cut, not rounded: rounding would give 1800000001.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'800'000'000.75));

    auto request = HVQKestovaURLRequestSerializer().requestForURL(*core::URL::parse("http://127.0.0.1:1/services/x"));
    EXPECT_EQ(request.valueForHTTPHeaderField(HVQServiceProtocol::buildTypeHeader),
        HVQConfiguration::isDebugConfiguration() ? "debug" : "release");
    EXPECT_EQ(request.valueForHTTPHeaderField(HVQServiceProtocol::appTypeHeader), "1");
    EXPECT_EQ(request.valueForHTTPHeaderField(HVQServiceProtocol::timestampHeader), "1800000000");
    auto signature
        = core::base64Decode(request.valueForHTTPHeaderField(HVQServiceProtocol::signatureHeader).value_or(""));
    ASSERT_TRUE(signature);
    auto publicKey = security::Key::publicKeyFromData(key.publicDER);
    ASSERT_TRUE(publicKey);
    // The signed text is app type, version and timestamp joined by newlines, and it must match
    // byte for byte.
    EXPECT_TRUE(security::RSASigner::verifySHA256(*publicKey, "1\n1.0\n1800000000", *signature));

    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_EQ(HVQKestovaURLRequestSerializer()
                  .requestForURL(*core::URL::parse("http://127.0.0.1:1/x"))
                  .valueForHTTPHeaderField(HVQServiceProtocol::buildTypeHeader),
        "release");
}

TEST_F(Signing, TheContentServiceVerifiesSignedRequestsWithThePublicKey)
{
    auto key = makeSigningKey(container.root(), "signing", "pw");
    auto stranger = makeSigningKey(container.root(), "stranger", "pw");
    demo::Backend::Options options;
    options.signingPublicKeyPEM = key.publicPEM;
    options.requireSignature = true;
    demo::Backend backend(options);
    ASSERT_TRUE(backend.start());
    auto client = std::make_shared<HVQNetworkClient>();
    // Serializes a new request on each call, so it picks up the key store set just before. Gives 0
    // if no HTTP response came, which matches neither expected status.
    auto status = [&] {
        auto url = *core::URL::parse(backend.articleAPIBaseURL() + "/nothing");
        auto item
            = HVQNetworkRequestItem::requestItemWithURLRequest(HVQKestovaURLRequestSerializer().requestForURL(url));
        Responses responses;
        client->enqueueRequest(item, responses.handler());
        EXPECT_TRUE(responses.waitFor(1));
        auto response = responses.at(0);
        return response->URLResponse() ? response->URLResponse()->statusCode() : 0;
    };

    EXPECT_EQ(status(), 403) << "no key store: unsigned, refused";
    HVQNetworkSettings::setSigningKeyStore(key.storePath, "wrong password");
    EXPECT_EQ(status(), 403) << "a store that will not open signs nothing";
    HVQNetworkSettings::setSigningKeyStore(stranger.storePath, "pw");
    EXPECT_EQ(status(), 403) << "another key's signature does not verify";
    HVQNetworkSettings::setSigningKeyStore(key.storePath, "pw");
    // Backend and URL are the same as in the refused calls, so only the key store explains the
    // change.
    EXPECT_EQ(status(), 200);
}
