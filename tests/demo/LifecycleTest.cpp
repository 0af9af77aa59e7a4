// Starting, stopping and restarting the backend.

#include "DemoTestSupport.h"
#include "demo/AccountService.h"
#include "support/TempContainer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

TEST(LifecycleTest, StartsStopsAndStartsAgainOnItsPort)
{
    demo::Backend backend({ .seed = 2 });
    EXPECT_FALSE(backend.isRunning());
    auto port = backend.start(0);
    ASSERT_TRUE(port.ok());
    EXPECT_GT(port.value(), 0);
    EXPECT_TRUE(backend.isRunning());
    EXPECT_EQ(backend.baseURL(), "http://127.0.0.1:" + std::to_string(port.value()));
    EXPECT_EQ(backend.sectionListURL(), backend.baseURL() + "/cms/mobile/v5/json/ipad/latestfeed.json");
    EXPECT_EQ(backend.articleAPIBaseURL(), backend.baseURL() + "/services/asset/v1/batch/publish");
    // A second start keeps the running server.
    EXPECT_EQ(backend.start(0).value(), port.value());

    // Another server cannot take the port.
    demo::Backend other({ .seed = 2 });
    EXPECT_FALSE(other.start(port.value()).ok());

    backend.stop();
    EXPECT_FALSE(backend.isRunning());
    httplib::Client client("127.0.0.1", port.value());
    EXPECT_FALSE(client.Get("/cms/mobile/v5/json/ipad/latestfeed.json"));

    auto again = backend.start(port.value());
    ASSERT_TRUE(again.ok()) << again.error().localizedDescription();
    EXPECT_EQ(again.value(), port.value());
    auto res = client.Get("/cms/mobile/v5/json/ipad/latestfeed.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    backend.stop();
    backend.stop();
}

TEST(LifecycleTest, StoppingReleasesHeldRequests)
{
    demo::Backend backend({});
    auto port = backend.start(0);
    ASSERT_TRUE(port.ok());
    backend.setFault(demo::Fault::Hold);
    int status = -1;
    std::thread waiting([&] {
        auto res = httplib::Client("127.0.0.1", port.value()).Get("/cms/mobile/v5/json/ipad/world.json");
        status = res ? res->status : 0;
    });
    ASSERT_TRUE(backend.waitForHeldRequests(1, 60));
    backend.stop();
    waiting.join();
    EXPECT_FALSE(backend.isRunning());
    EXPECT_NE(status, -1);
}

namespace {
int connectTo(int port)
{
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}
}

// A loaded machine may connect and only write its request a while later:
// the server must wait for it rather than hang up with nothing.
TEST(LifecycleTest, ARequestWrittenAWhileAfterConnectingIsAnswered)
{
    demo::Backend backend({ .seed = 2 });
    auto port = backend.start(0);
    ASSERT_TRUE(port.ok());
    int sock = connectTo(port.value());
    ASSERT_GE(sock, 0);
    // The while: the server takes and answers a whole other connection,
    // accepted after this one, before this one writes its request.
    httplib::Client other("127.0.0.1", port.value());
    auto answered = other.Get("/cms/mobile/v5/json/ipad/latestfeed.json");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
    std::string request = "GET /cms/mobile/v5/json/ipad/latestfeed.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(send(sock, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    char buffer[64] = {};
    auto got = recv(sock, buffer, sizeof buffer - 1, 0);
    close(sock);
    ASSERT_GT(got, 0);
    EXPECT_TRUE(std::string_view(buffer).starts_with("HTTP/1.1 200")) << buffer;
}

// A connection kept after its response would hold one of the server's
// workers, and a stop waits for every worker: the server hangs up once it
// has answered.
TEST(LifecycleTest, TheServerHangsUpOnceItHasAnswered)
{
    demo::Backend backend({ .seed = 2 });
    auto port = backend.start(0);
    ASSERT_TRUE(port.ok());
    int sock = connectTo(port.value());
    ASSERT_GE(sock, 0);
    timeval wait { .tv_sec = 10, .tv_usec = 0 };
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string request = "GET /cms/mobile/v5/json/ipad/latestfeed.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(send(sock, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string response;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(sock, buffer, sizeof buffer, 0)) > 0)
        response.append(buffer, static_cast<size_t>(got));
    close(sock);
    EXPECT_EQ(got, 0) << "the connection was not closed";
    EXPECT_TRUE(response.starts_with("HTTP/1.1 200"));
    EXPECT_NE(response.find("Connection: close"), std::string::npos);
}

// A body past the port's cap is refused before it is read: a client that
// says it sends a gigabyte is answered at once and nothing of it is kept.
TEST(LifecycleTest, EveryPortRefusesBodiesPastItsCap)
{
    hvq::testing::TempContainer container;
    demo::Backend backend({ .seed = 1, .accountDataFolder = container.root() + "/demo" });
    ASSERT_TRUE(backend.start(0).ok());
    for (char const* path : { "/demo/push/unknown", "/v1/checkin", "/v1/checkout" }) {
        SCOPED_TRACE(path);
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(backend.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        std::string request = std::string("POST ") + path
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n";
        ASSERT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        char answer[64] = {};
        ASSERT_GT(::read(fd, answer, sizeof answer - 1), 0);
        EXPECT_TRUE(std::string_view(answer).starts_with("HTTP/1.1 413")) << answer;
        ::close(fd);
    }
    httplib::SSLClient accounts("127.0.0.1", backend.accountService()->port());
    accounts.set_ca_cert_path(backend.accountService()->certificateAuthorityPath().c_str());
    auto res = accounts.Post("/services/profile/user/login.json", std::string(128 * 1024, 'x'), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    backend.stop();
}

// A service that cannot open its database (a full disk, here a folder in
// the file's place) is left out and says so; the backend and the other
// services run on, and what they keep is the owner's alone.
TEST(LifecycleTest, AServiceWithoutItsDatabaseIsLeftOutAndTheRestRunOn)
{
    hvq::testing::TempContainer container;
    auto folder = container.root() + "/demo";
    std::filesystem::create_directories(folder + "/push.sqlite");
    std::filesystem::create_directories(folder + "/events.sqlite");
    std::filesystem::create_directories(folder + "/comments.sqlite");
    ::umask(022);
    demo::Backend backend({ .seed = 1, .accountDataFolder = folder });
    auto started = backend.start(0);
    ASSERT_TRUE(started.ok()) << started.error().localizedDescription();
    EXPECT_EQ(backend.pushService(), nullptr);
    EXPECT_EQ(backend.eventCollector(), nullptr);
    EXPECT_EQ(backend.commentsService(), nullptr);
    ASSERT_NE(backend.readingListService(), nullptr);
    httplib::Client content("127.0.0.1", backend.port());
    auto list = content.Get("/cms/mobile/v5/json/ipad/latestfeed.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    for (char const* name : { "accounts.sqlite", "reading-list.sqlite", "audience.sqlite", "attribution.sqlite" }) {
        struct stat info { };
        ASSERT_EQ(::stat((folder + "/" + name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
        if (::stat((folder + "/" + name + "-wal").c_str(), &info) == 0) {
            EXPECT_EQ(info.st_mode & 0777, 0600u) << name << "-wal";
        }
    }
    backend.stop();
}
