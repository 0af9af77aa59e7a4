#pragma once

// The demo backend as the content service's article API, for the tests of
// the article-API batches, the asset fetcher and the article provider.

#include "demo/Backend.h"

#include "config/HVQFeatureFlagManager.h"
#include "config/HVQRouter.h"
#include "network/HVQKestovaURLRequestSerializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkSettings.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/PropertyList.h"
#include "platform/net/URLSession.h"
#include "platform/security/TestIdentity.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

namespace articleapitest {

// Points the article API of every environment at baseURL: a bundle folder of
// the test's own with the app's feature flags and its endpoints but those.
inline void pointArticleAPIAt(std::string const& baseURL, std::string const& folder)
{
    std::string const resources = HVQ_RESOURCES_DIR;
    ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true).ok());
    auto endpointsFile = core::readFile(resources + "/HVQEndpoints.plist");
    ASSERT_TRUE(endpointsFile.ok());
    auto endpoints = core::PropertyList::read(*endpointsFile);
    ASSERT_TRUE(endpoints.ok() && endpoints->isDictionary());
    core::Dictionary table = *endpoints->asDictionary();
    table.set("articleAPI",
        core::Value::dictionary({ { "production", baseURL }, { "staging", baseURL }, { "testStaging", baseURL } }));
    auto written = core::PropertyList::write(core::Value(std::move(table)), core::PropertyListFormat::Xml);
    ASSERT_TRUE(written.ok());
    ASSERT_TRUE(core::writeFileAtomically(folder + "/HVQEndpoints.plist", *written).ok());
    for (auto const* name : { "HVQFeatureFlags.plist", "Info.plist" }) {
        auto bytes = core::readFile(resources + "/" + name);
        ASSERT_TRUE(bytes.ok()) << name;
        ASSERT_TRUE(core::writeFileAtomically(folder + "/" + name, *bytes).ok());
    }
    core::Bundle::setResourcePathForTesting(folder);
    HVQRouter::resetForTesting();
    HVQFeatureFlagManager::resetForTesting();
}

// A request-signing key made for the test, installed as the app's key
// store; answers the public key in PEM for the backend.
inline std::string installSigningKey(std::string const& folder)
{
    EVP_PKEY* key = testing_identity::makeRSAKey(2048);
    X509* certificate = testing_identity::makeSelfSignedCertificate(key, "article API signing");
    std::string const path = folder + "/signing.p12";
    EXPECT_TRUE(core::writeFileAtomically(path, testing_identity::makePKCS12(key, certificate, "pw")).ok());
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    std::string publicPEM(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    HVQNetworkSettings::setSigningKeyStore(path, "pw");
    return publicPEM;
}

// The backend started on 127.0.0.1, refusing unsigned or badly signed
// article-API requests, and the article API pointed at it. Undone when it goes.
class ArticleAPIServer {
public:
    explicit ArticleAPIServer(std::string const& folder)
    {
        demo::Backend::Options options;
        options.signingPublicKeyPEM = installSigningKey(folder);
        options.requireSignature = true;
        options.requestLogger = [](demo::RequestRecord const&) {};
        m_backend = std::make_unique<demo::Backend>(std::move(options));
        auto port = m_backend->start(0);
        EXPECT_TRUE(port.ok()) << port.error().localizedDescription();
        pointArticleAPIAt(m_backend->baseURL(), folder + "/bundle");
    }
    ~ArticleAPIServer()
    {
        // The sessions go first, so no kept-alive connection holds the stop.
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
        m_backend->stop();
        HVQKestovaURLRequestSerializer::resetForTesting();
        HVQNetworkSettings::resetForTesting();
        HVQFeatureFlagManager::resetForTesting();
        HVQRouter::resetForTesting();
        core::Bundle::resetForTesting();
    }
    ArticleAPIServer(ArticleAPIServer const&) = delete;
    ArticleAPIServer& operator=(ArticleAPIServer const&) = delete;

    demo::Backend& backend() const { return *m_backend; }

    // The first count article documents the service holds, by asset id.
    std::vector<core::Value> articles(std::size_t count) const
    {
        std::vector<core::Value> found;
        for (auto const& [id, asset] : m_backend->content()->assets) {
            if (found.size() < count && asset["data_type"] == core::Value("article"))
                found.push_back(asset);
        }
        EXPECT_EQ(found.size(), count);
        return found;
    }

private:
    std::unique_ptr<demo::Backend> m_backend;
};

}
