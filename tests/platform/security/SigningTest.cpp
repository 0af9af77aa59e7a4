/*
 * Tests RSA signing, key parsing and PKCS#12 import with a key and certificate generated for each
 * test. The fixture's OpenSSL objects are turned into DER or PKCS#12 bytes, which go through the
 * security classes; results are then checked against each other, and one signature also against
 * OpenSSL itself. Failures come back as result objects, so tests assert ok() or its opposite
 * before they touch the value or the error code.
 */
#include "TestIdentity.h"

#include "platform/security/Key.h"
#include "platform/security/PKCS12.h"
#include "platform/security/RSASigner.h"
#include "platform/security/SecurityError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace security;
using namespace testing_identity;

namespace {

// Owns both OpenSSL objects, which the tests only borrow. The two aliases below give one fixture
// two suite names.
struct TestIdentityFixture : ::testing::Test {
    void SetUp() override
    {
        key = makeRSAKey();
        ASSERT_NE(key, nullptr);
        certificate = makeSelfSignedCertificate(key, "Signing Test");
    }
    void TearDown() override
    {
        // GoogleTest calls this even when the assertion in SetUp failed. The pointers start as
        // null and both free functions accept null, so a half-finished setup is released
        // correctly.
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
};

using RSASigning = TestIdentityFixture;
using PKCS12Import = TestIdentityFixture;

TEST_F(RSASigning, SignsAndVerifiesWithSHA256)
{
    auto privateKey = Key::privateKeyFromData(privateKeyDER(key));
    ASSERT_TRUE(privateKey.ok());
    EXPECT_TRUE(privateKey->isPrivate());
    EXPECT_EQ(privateKey->bits(), 2048);

    auto signature = RSASigner::signSHA256(*privateKey, "1\n4.2\n1700000000");
    ASSERT_TRUE(signature.ok());
    // An RSA signature is as long as the modulus: 2048 / 8 = 256 bytes.
    EXPECT_EQ(signature->size(), 256u);
    // PKCS#1 v1.5 is deterministic.
    EXPECT_EQ(*RSASigner::signSHA256(*privateKey, "1\n4.2\n1700000000"), *signature);

    Key publicKey = privateKey->publicKey();
    EXPECT_FALSE(publicKey.isPrivate());
    EXPECT_TRUE(RSASigner::verifySHA256(publicKey, "1\n4.2\n1700000000", *signature));
    // From here each check spoils one thing: the last digit of the message, then a single bit of
    // the signature, then the whole signature by leaving it empty.
    EXPECT_FALSE(RSASigner::verifySHA256(publicKey, "1\n4.2\n1700000001", *signature));
    std::string tampered = *signature;
    tampered[10] ^= 1;
    EXPECT_FALSE(RSASigner::verifySHA256(publicKey, "1\n4.2\n1700000000", tampered));
    EXPECT_FALSE(RSASigner::verifySHA256(publicKey, "1\n4.2\n1700000000", ""));

    // The signature is the standard one: OpenSSL's own verifier accepts it.
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ASSERT_EQ(EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key), 1);
    // 16 is the length of the message: "1", a newline, "4.2", a newline and ten digits, or 1 + 1 +
    // 3 + 1 + 10.
    EXPECT_EQ(EVP_DigestVerify(context, reinterpret_cast<unsigned char const*>(signature->data()), signature->size(),
                  reinterpret_cast<unsigned char const*>("1\n4.2\n1700000000"), 16),
        1);
    EVP_MD_CTX_free(context);
}

TEST_F(RSASigning, RefusesAPublicKeyOrDamagedKeyData)
{
    auto privateKey = Key::privateKeyFromData(privateKeyDER(key));
    ASSERT_TRUE(privateKey.ok());
    auto result = RSASigner::signSHA256(privateKey->publicKey(), "x");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code(), SecStatus::Param);

    auto damaged = Key::privateKeyFromData("not a key");
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.error().domain(), OSStatusErrorDomain);
    EXPECT_EQ(damaged.error().code(), SecStatus::Decode);
    // The PEM frame is well formed, so the refusal has to come from what it contains.
    EXPECT_FALSE(Key::publicKeyFromData("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n").ok());
}

TEST_F(PKCS12Import, RoundTripGivesTheKeyAndCertificate)
{
    std::string store = makePKCS12(key, certificate, "s3cret");
    auto identity = security::PKCS12::import(store, "s3cret");
    ASSERT_TRUE(identity.ok()) << identity.error().localizedDescription();
    EXPECT_TRUE(identity->privateKey.isPrivate());
    EXPECT_EQ(identity->certificate.subjectSummary(), "Signing Test");
    // Equal public halves show that the imported key and certificate belong together.
    EXPECT_EQ(identity->certificate.publicKey().publicKeyDER(), identity->privateKey.publicKeyDER());

    // What the imported key signs, the certificate's key verifies.
    auto signature = RSASigner::signSHA256(identity->privateKey, "payload");
    ASSERT_TRUE(signature.ok());
    EXPECT_TRUE(RSASigner::verifySHA256(identity->certificate.publicKey(), "payload", *signature));

    auto certificateAgain = Certificate::fromData(identity->certificate.der());
    ASSERT_TRUE(certificateAgain.ok());
    EXPECT_EQ(certificateAgain->subjectSummary(), "Signing Test");
}

TEST_F(PKCS12Import, FromAFileGivenByPathAndPassword)
{
    // The process id keeps test runs that share the temporary folder from using the same file.
    auto path = std::filesystem::temp_directory_path() / ("hvq-pkcs12-" + std::to_string(::getpid()) + ".p12");
    {
        // The enclosing block destroys the stream, which flushes and closes the file before it is
        // imported.
        std::ofstream file(path, std::ios::binary);
        file << makePKCS12(key, certificate, "pw");
    }
    auto identity = security::PKCS12::importFile(path.string(), "pw");
    // Removed before the assertion, so a failed import leaves no file behind. The same path then
    // serves as the missing file below.
    std::filesystem::remove(path);
    ASSERT_TRUE(identity.ok());
    EXPECT_EQ(identity->certificate.subjectSummary(), "Signing Test");

    auto missing = security::PKCS12::importFile(path.string(), "pw");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code(), SecStatus::IO);
}

TEST_F(PKCS12Import, WrongPasswordAndDamagedDataAreErrors)
{
    std::string store = makePKCS12(key, certificate, "right");
    auto wrong = security::PKCS12::import(store, "wrong");
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().code(), SecStatus::AuthFailed);
    // An empty password for a protected store counts as a wrong one, not as damaged data.
    auto empty = security::PKCS12::import(store, "");
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().code(), SecStatus::AuthFailed);

    // Empty, meaningless and cut-off input, each with the right password, so that only the data
    // can be the reason for the Decode error.
    for (std::string damaged : { std::string(), std::string("garbage"), store.substr(0, store.size() / 2) }) {
        auto result = security::PKCS12::import(damaged, "right");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code(), SecStatus::Decode);
    }
}

TEST_F(PKCS12Import, StoreWithEmptyPassword)
{
    // PKCS#12 treats an empty password and an absent one differently when it derives keys, so a
    // store made with "" needs its own check that "" opens it.
    std::string store = makePKCS12(key, certificate, "");
    auto identity = security::PKCS12::import(store, "");
    ASSERT_TRUE(identity.ok()) << identity.error().localizedDescription();
    EXPECT_EQ(identity->certificate.subjectSummary(), "Signing Test");
}

}
