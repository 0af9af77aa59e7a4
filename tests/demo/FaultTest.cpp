// The fault switches, per request and global, as the app's failure paths
// will meet them.

#include "DemoTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

using demo::Fault;

namespace {

// Sends one request on a fresh connection and reads until the server
// closes: the raw bytes tell an answer from none at all.
std::string rawExchange(int port, std::string const& path)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // "Connection: close" asks the server to close after its answer, and that close is what ends
    // the read loop below.
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string received;
    char buffer[65536];
    for (;;) {
        // Zero means the peer closed and a negative value an error such as a reset. Either way the
        // bytes received so far are the result, possibly none.
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return received;
}

class FaultTest : public demotest::BackendTest {
protected:
    void SetUp() override { startBackend(); }

    // Initialised while the fixture is constructed, before SetUp. That works because feedPath only
    // joins strings and needs no running backend.
    std::string const path = feedPath("world.json");
};

// One fault with its name as a request spells it and its value as setFault takes it, followed by
// the expected outcome. With transportError set there is no response, so status and bodyIsJSON are
// not looked at.
struct Expectation {
    char const* name;
    Fault fault;
    // What a client sees.
    bool transportError;
    int status;
    bool bodyIsJSON;
};

std::vector<Expectation> const expectations = {
    { "500", Fault::ServerError, false, 500, true },
    { "404", Fault::NotFound, false, 404, true },
    { "slow", Fault::Slow, false, 200, true },
    { "truncate", Fault::Truncated, true, 0, false },
    { "invalid-json", Fault::InvalidJSON, false, 200, false },
    { "drop", Fault::DropConnection, true, 0, false },
};

}

TEST_F(FaultTest, EachSwitchBendsTheAnswerPerRequestAndGlobally)
{
    for (auto const& e : expectations) {
        // Six faults in three ways make 18 rounds, each with one bent request and one normal
        // request after it.
        for (int how = 0; how < 3; ++how) {
            SCOPED_TRACE(std::string(e.name) + (how == 0 ? " by query" : how == 1 ? " by header" : " globally"));
            // The count of 1 is used up by the request below. A rule that lived longer would show
            // in the follow-up request.
            if (how == 2)
                backend->setFault(e.fault, "/world.json", 1, 0.01);
            auto res = how == 0 ? get(path + "?" + std::string(demo::faultQueryParameter) + "=" + e.name + "&"
                           + std::string(demo::delayQueryParameter) + "=0.01")
                : how == 1
                ? get(path, { { std::string(demo::faultHeader), e.name }, { std::string(demo::delayHeader), "0.01" } })
                : get(path);
            // A truncated answer is a transport error like a dropped one: the client was promised
            // more bytes by Content-Length than arrive.
            if (e.transportError) {
                EXPECT_FALSE(res);
            } else {
                ASSERT_TRUE(res);
                EXPECT_EQ(res->status, e.status);
                EXPECT_EQ(core::Json::parse(res->body).ok(), e.bodyIsJSON);
                if (e.status >= 400) {
                    // Error answers repeat their status inside the JSON body, and the two have to
                    // agree.
                    EXPECT_EQ(core::Json::parse(res->body).value()["status"].integerValue(), e.status);
                }
            }
            // The next request is answered normally again.
            auto after = get(path);
            ASSERT_TRUE(after);
            EXPECT_EQ(after->status, 200);
            EXPECT_TRUE(core::Json::parse(after->body).ok());
        }
    }
    // A dropped request is logged although the client got nothing. The count is 3, one for each
    // way of switching, so no follow-up request was logged with that fault.
    auto log = backend->requests();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto const& r) { return r.fault == Fault::DropConnection; }), 3);
}

TEST_F(FaultTest, ATruncatedAnswerStopsHalfWayAndADroppedOneSendsNothing)
{
    std::string full = get(path)->body;
    std::string truncated = rawExchange(backend->port(), path + "?hvqDemoFault=truncate");
    size_t headerEnd = truncated.find("\r\n\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    // The header announces the full length while half the body follows, rounded down: of 10001
    // bytes, 5000 are sent. The 4 taken off below is the blank line that ends the headers.
    EXPECT_NE(truncated.find("Content-Length: " + std::to_string(full.size())), std::string::npos);
    EXPECT_EQ(truncated.size() - headerEnd - 4, full.size() / 2);

    EXPECT_EQ(rawExchange(backend->port(), path + "?hvqDemoFault=drop"), "");
}

TEST_F(FaultTest, BadGzipIsLabelledGzipButDoesNotInflate)
{
    // Three ways to meet gzip: asked for by header, not asked for at all, and as a .gz file. The
    // fault has to give a gzip-labelled answer in the second case too.
    for (auto const& [file, headers] : std::vector<std::pair<std::string, httplib::Headers>> {
             { "world.json", { { "Accept-Encoding", "gzip" } } }, { "world.json", {} }, { "world.json.gz", {} } }) {
        SCOPED_TRACE(file);
        auto good = get(feedPath(file), headers);
        ASSERT_TRUE(good);
        auto res = get(feedPath(file) + "?hvqDemoFault=bad-gzip", headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // A feed sent compressed is labelled by Content-Encoding, a .gz file by its Content-Type,
        // so either one will do.
        bool labelled = res->get_header_value("Content-Encoding") == "gzip"
            || res->get_header_value("Content-Type") == "application/x-gzip";
        EXPECT_TRUE(labelled);
        // The two gzip magic bytes are intact, so looking at the start of the body does not reveal
        // the damage; inflating it does.
        EXPECT_EQ(res->body.substr(0, 2), "\x1f\x8b");
        EXPECT_FALSE(demotest::gunzip(res->body));
    }
    // An invalid-JSON answer of a gzip file is still gzip, of broken JSON.
    auto res = get(feedPath("world.json.gz") + "?hvqDemoFault=invalid-json");
    ASSERT_TRUE(res);
    auto inflated = demotest::gunzip(res->body);
    ASSERT_TRUE(inflated);
    EXPECT_FALSE(core::Json::parse(*inflated).ok());
}

TEST_F(FaultTest, HeldRequestsWaitForTheTest)
{
    // The count of 2 matches the two threads below, one held request for each.
    backend->setFault(Fault::Hold, "/world.json", 2);
    int first = -1, second = -1;
    // Each thread uses its own client, as both requests have to be open at the same time. A failed
    // request gives 0, which differs from the initial -1.
    auto fetch = [this](int& status) {
        auto res = httplib::Client("127.0.0.1", backend->port()).Get(path.c_str());
        status = res ? res->status : 0;
    };
    std::thread a(fetch, std::ref(first));
    std::thread b(fetch, std::ref(second));
    // Without this wait the release could run before the requests have arrived.
    ASSERT_TRUE(backend->waitForHeldRequests(2, 60));
    EXPECT_EQ(backend->heldRequestCount(), 2u);
    // Other paths are not held meanwhile.
    auto other = get(feedPath("us.json"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    // The release has to come before the joins, since both threads are blocked in their requests
    // until then. The statuses are read after the joins, when no thread writes them any more.
    backend->releaseHeldRequests();
    a.join();
    b.join();
    EXPECT_EQ(first, 200);
    EXPECT_EQ(second, 200);
    EXPECT_EQ(backend->heldRequestCount(), 0u);
}

TEST_F(FaultTest, GlobalRulesMatchTheirPathAndCount)
{
    // The request for world.json does not match and uses up nothing, so both counts go to us.json:
    // 500, 500, then 200.
    backend->setFault(Fault::ServerError, "/us.json", 2);
    EXPECT_EQ(get(path)->status, 200);
    EXPECT_EQ(get(feedPath("us.json"))->status, 500);
    EXPECT_EQ(get(feedPath("us.json"))->status, 500);
    EXPECT_EQ(get(feedPath("us.json"))->status, 200);

    // Given neither path nor count, the rule hits both feeds asked for here and lasts until
    // clearFaults.
    backend->setFault(Fault::NotFound);
    EXPECT_EQ(get(path)->status, 404);
    EXPECT_EQ(get(feedPath("latestfeed.json"))->status, 404);
    backend->clearFaults();
    EXPECT_EQ(get(path)->status, 200);

    // Unknown switch names leave the answer alone.
    EXPECT_EQ(get(path + "?hvqDemoFault=nonsense")->status, 200);
}

TEST_F(FaultTest, EveryRequestIsRecorded)
{
    get(path, { { "HVQ-App-Type", "1" } });
    get("/nowhere");
    auto log = backend->requests();
    // The size is asserted first because the entries are indexed below. Requests are logged in
    // order, including one that finds nothing.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, path);
    EXPECT_EQ(log[0].status, 200);
    // The header was sent as "HVQ-App-Type", so this lookup also shows that case does not matter.
    EXPECT_EQ(log[0].header("hvq-app-type"), "1");
    EXPECT_GT(log[0].bytes, 1000u);
    EXPECT_EQ(log[1].status, 404);
    backend->clearRequests();
    EXPECT_TRUE(backend->requests().empty());
}
