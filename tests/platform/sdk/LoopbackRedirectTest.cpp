// The loopback listener a sign-in waits on: only its path, only GET, and
// gone once the handler has its answer.

#include "platform/sdk/LoopbackRedirect.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using sdk::LoopbackRedirectListener;

namespace {

// Sends raw bytes and reads the whole answer (until the listener closes).
std::string rawExchange(int port, std::string const& bytes)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // A failed connect gives this word in place of an HTTP answer, which lets the tests check that
    // the port is closed.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "refused";
    }
    // MSG_NOSIGNAL turns a connection the listener has already closed into a failed send instead
    // of a SIGPIPE that would end the test program. With no bytes to send, the listener sees only
    // the half-close that follows.
    if (!bytes.empty())
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[1024];
    // An answer can arrive in pieces. recv gives 0 when the listener closes and a negative number
    // on an error, and both end the loop.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

}

TEST(LoopbackRedirectTest, OnlyAGetOnItsPathReachesTheHandlerAndItsAnswerEndsTheWait)
{
    std::mutex mutex;
    std::vector<std::map<std::string, std::string>> seen;
    auto started = LoopbackRedirectListener::start("/callback", [&](auto const& query) {
        std::lock_guard lock(mutex);
        seen.push_back(query);
        // A code in the query is what completes the sign-in; the answer's last field then tells
        // the listener to stop waiting.
        bool done = query.count("code") > 0;
        return LoopbackRedirectListener::Answer { done ? 200 : 400, done ? "<p>done</p>" : "<p>no</p>", done };
    });
    ASSERT_TRUE(started);
    auto listener = *started;
    ASSERT_GT(listener->port(), 0);
    EXPECT_EQ(listener->redirectURI(), "http://127.0.0.1:" + std::to_string(listener->port()) + "/callback");

    httplib::Client client("127.0.0.1", listener->port());
    // These rejected requests carry a code, so one that slipped through to the handler would end
    // the wait early.
    EXPECT_EQ(client.Get("/elsewhere?code=1")->status, 404);
    EXPECT_EQ(client.Get("/callback/more?code=1")->status, 404);
    EXPECT_EQ(client.Post("/callback?code=1", "", "text/plain")->status, 400);
    EXPECT_NE(rawExchange(listener->port(), "").find("400"), std::string::npos) << "silent client";
    EXPECT_NE(rawExchange(listener->port(), "GARBAGE\r\n\r\n").find("400"), std::string::npos);
    // Here the 400 is the handler's own: without a code it answers "not done", and the listener
    // stays open for the next request.
    EXPECT_EQ(client.Get("/callback?state=a")->status, 400);
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(seen.size(), 1u) << "only the GET on the path was handed on";
    }

    // Raw bytes: the client library would escape the escapes again.
    auto done = rawExchange(listener->port(), "GET /callback?code=a%2Bb+c&state=s%20t HTTP/1.1\r\n\r\n");
    EXPECT_EQ(done.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << done;
    EXPECT_NE(done.find("\r\nCache-Control: no-store\r\n"), std::string::npos);
    EXPECT_TRUE(done.ends_with("\r\n\r\n<p>done</p>"));
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(seen.size(), 2u);
        // A plain plus becomes a space before the escapes are decoded: "a%2Bb+c" gives "a+b c". In
        // the other order, the plus from %2B would be lost too.
        EXPECT_EQ(seen[1].at("code"), "a+b c");
        EXPECT_EQ(seen[1].at("state"), "s t");
    }
    listener->stop();
    EXPECT_EQ(rawExchange(listener->port(), "GET /callback?code=x HTTP/1.1\r\n\r\n"), "refused");
}

TEST(LoopbackRedirectTest, StoppingWhileNobodyCameEndsTheListener)
{
    std::atomic<int> calls = 0;
    auto started = LoopbackRedirectListener::start("/callback", [&](auto const&) {
        ++calls;
        return LoopbackRedirectListener::Answer {};
    });
    ASSERT_TRUE(started);
    // Read now, as the listener is gone after the next step.
    int port = (*started)->port();
    // Lets go of the listener without calling stop(), so its destruction alone has to end the wait
    // and close the port.
    started->reset();
    EXPECT_EQ(rawExchange(port, "GET /callback HTTP/1.1\r\n\r\n"), "refused");
    EXPECT_EQ(calls.load(), 0);
}
