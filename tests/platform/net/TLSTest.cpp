/*
 * Checks that a session refuses an HTTPS server with a self-signed certificate, ending in a
 * certificate error without data or response, and that the request never gets as far as the
 * server's handler.
 */
#include "SessionTestSupport.h"

#include "platform/net/URLError.h"
#include "platform/security/TestIdentity.h"

#include <atomic>

using namespace net;

namespace {

// An HTTPS server on 127.0.0.1 whose certificate no authority signed.
struct SelfSignedServer {
    SelfSignedServer()
        : key(testing_identity::makeRSAKey())
        , certificate(testing_identity::makeSelfSignedCertificate(key, "127.0.0.1"))
        , server(certificate, key)
    {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~SelfSignedServer()
    {
        // A test that ends early can get here before the listening has begun; stop() would then
        // end nothing and join() would wait for ever.
        while (!server.is_running())
            std::this_thread::yield();
        server.stop();
        thread.join();
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    // The order of these members is the order they are built in: the certificate needs the key,
    // and the server needs both.
    EVP_PKEY* key;
    X509* certificate;
    httplib::SSLServer server;
    int port { 0 };
    std::thread thread;
};

using TLS = nettest::SessionTest;

TEST_F(TLS, AnUntrustedCertificateIsRefusedAlways)
{
    SelfSignedServer tls;
    ASSERT_TRUE(tls.server.is_valid());
    // Written on a server thread and read on the test's, hence atomic.
    std::atomic<bool> reached { false };
    tls.server.Get("/secret", [&](httplib::Request const&, httplib::Response& response) {
        reached = true;
        response.set_content("secret", "text/plain");
    });
    auto answer = load(URLRequest(*core::URL::parse("https://127.0.0.1:" + std::to_string(tls.port) + "/secret")));
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->domain(), URLErrorDomain);
    EXPECT_EQ(answer.error->code(), URLError::ServerCertificateUntrusted);
    EXPECT_FALSE(answer.data);
    EXPECT_FALSE(answer.response);
    EXPECT_FALSE(reached.load());
}

}
