/*
 * Exercises HVQNetworkClient end to end against a loopback server: request items go into its
 * operation queue, a session transfers them, a deserializer turns the bytes into an object or an
 * error, and handlers, completions or a background delegate receive the response. Handlers run on
 * other threads, so the tests wait on Signal or Responses before reading what was captured. Gates
 * hold server handlers, and suspending the queue holds back requests, which fixes the order of
 * events without sleeping. A parameterized table covers the failures and the error domain and code
 * each must give.
 */
#include "NetworkTestSupport.h"

#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQImageResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/Gzip.h"
#include "platform/core/Json.h"
#include "platform/gfx/Image.h"
#include "platform/net/URLError.h"

#include <atomic>

using namespace networktest;

namespace {

// Builds the item most tests use. The JSON deserializer is part of what makes two items equal for
// merging, so tests that expect a merge build both items here.
std::shared_ptr<HVQNetworkRequestItem> jsonItem(core::URL const& url, std::int64_t priority = 0)
{
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(HVQURLRequestWithURL(url), priority);
    item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializer());
    return item;
}

// Gives an empty string when the response object is not raw data, so a decoded or absent object
// fails a text comparison instead of dereferencing null.
std::string bodyText(HVQNetworkResponse const& response)
{
    auto const* data = response.responseObject().asData();
    return data ? std::string(data->begin(), data->end()) : std::string();
}

class NetworkClient : public NetworkTest {
protected:
    // Each test gets its own client, so changes to its queue width or suspension do not reach the
    // next test. It is a shared pointer so that a test can also drop it early.
    std::shared_ptr<HVQNetworkClient> client = std::make_shared<HVQNetworkClient>();
};

}

TEST_F(NetworkClient, NewClientsRunFourOperationsAndSharedClientIsOne)
{
    EXPECT_EQ(client->operationQueue()->maxConcurrentOperationCount(), 4);
    EXPECT_NE(client->session(), nullptr);
    EXPECT_TRUE(client->backgroundSession()->configuration().isBackground());
    EXPECT_EQ(HVQNetworkClient::sharedClient(), HVQNetworkClient::sharedClient());
    EXPECT_NE(HVQNetworkClient::sharedClient(), client);
}

TEST_F(NetworkClient, DecodesJSONAndRunsTheHandlerOffTheMainThreadWithTheIdentityHeaders)
{
    LoopbackServer server;
    std::string appType, version;
    server.server.Get("/feed.json", [&](httplib::Request const& request, httplib::Response& response) {
        appType = request.get_header_value("HVQ-App-Type");
        version = request.get_header_value("HVQ-App-Version");
        response.set_content(R"({"sections":[1,2]})", "application/json");
    });
    Responses responses;
    // Starts as true so that the later check fails unless the handler really stored a value from
    // another thread.
    std::atomic<bool> onMain { true };
    client->enqueueRequest(jsonItem(server.makeURL("/feed.json")), [&](auto const& response) {
        // Stored before responses.add, because that call is what lets the waiting test go on and
        // read onMain.
        onMain = core::RunLoop::isMainThread();
        responses.add(response);
    });
    ASSERT_TRUE(responses.waitFor(1));
    auto response = responses.at(0);
    EXPECT_EQ(response->error(), nullptr);
    EXPECT_EQ(response->responseObject()["sections"].size(), 2u);
    EXPECT_EQ(response->URLResponse()->statusCode(), 200);
    EXPECT_EQ(response->URL()->absoluteString(), server.url("/feed.json"));
    EXPECT_FALSE(onMain.load());
    EXPECT_EQ(appType, "1");
    EXPECT_EQ(version, "1.0");
}

TEST_F(NetworkClient, RunsHigherPrioritiesFirstOnOneConnectionAndReportsInFinishingOrder)
{
    LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> order;
    server.server.Get(R"(/item/(\w+))", [&](httplib::Request const& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        order.push_back(request.matches[1]);
        response.set_content("{}", "application/json");
    });
    // With one operation at a time, the order in which the server sees requests is the order in
    // which the queue picked them.
    client->operationQueue()->setMaxConcurrentOperationCount(1);
    // Suspended until all four items are queued. Otherwise the first one added, which has the
    // lowest priority, could start before the others were there to compete.
    client->operationQueue()->setSuspended(true);
    std::vector<std::shared_ptr<HVQNetworkRequestItem>> items {
        jsonItem(server.makeURL("/item/background"), -4),
        jsonItem(server.makeURL("/item/normal"), 0),
        jsonItem(server.makeURL("/item/high"), 4),
        jsonItem(server.makeURL("/item/second"), 1),
    };
    Responses each;
    Signal finished;
    std::vector<std::string> finishingOrder;
    // The list is read as handed over, without sorting, to show that it follows finishing order
    // and not the order of the items passed in.
    client->enqueueRequestItems(items, each.handler(), [&](auto const& all, core::Error const* error) {
        EXPECT_EQ(error, nullptr);
        for (auto const& response : all)
            finishingOrder.push_back(response->URL()->lastPathComponent());
        finished.fire();
    });
    client->operationQueue()->setSuspended(false);
    ASSERT_TRUE(finished.waitFor());
    EXPECT_EQ(each.count(), 4u);
    // The items were added with priorities -4, 0, 4 and 1, so the queue runs them as 4, 1, 0, -4.
    // Insertion order would have put background first.
    std::vector<std::string> expected { "high", "second", "normal", "background" };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(finishingOrder, expected);
}

TEST_F(NetworkClient, MergesEqualRequestsIntoOneTransferAndCallsEveryHandlerOnce)
{
    LoopbackServer server;
    Gate gate;
    std::atomic<int> hits { 0 }, posts { 0 };
    server.server.Get("/shared.json", [&](httplib::Request const&, httplib::Response& response) {
        ++hits;
        gate.wait();
        response.set_content(R"({"n":1})", "application/json");
    });
    server.server.Post("/shared.json", [&](httplib::Request const&, httplib::Response& response) {
        ++posts;
        response.set_content(R"({"n":2})", "application/json");
    });
    // A single slot keeps everything enqueued after the first request waiting behind it while the
    // gate is closed.
    client->operationQueue()->setMaxConcurrentOperationCount(1);
    Responses first, second, third;
    client->enqueueRequest(jsonItem(server.makeURL("/shared.json"), -4), first.handler());
    // The first transfer must have reached the server before the next calls, so that they meet a
    // running request and not merely a queued one.
    gate.waitForWaiters(1);
    // One equal request while the first runs, one queued behind the first, all merged.
    client->enqueueRequest(jsonItem(server.makeURL("/shared.json"), 4), second.handler());
    // Two equal items in one call still count as two callers: both merge into the running
    // transfer, yet the handler is called twice, hence waitFor(2) below.
    client->enqueueRequestItems({ jsonItem(server.makeURL("/shared.json")), jsonItem(server.makeURL("/shared.json")) },
        third.handler(), nullptr);
    auto post = jsonItem(server.makeURL("/shared.json"));
    // This is a copy, so changing method and body leaves the item untouched and a new item has to
    // be built from it.
    net::URLRequest postRequest = post->URLRequest();
    postRequest.setHTTPMethod("POST");
    postRequest.setHTTPBody("x=1");
    auto postItem = HVQNetworkRequestItem::requestItemWithURLRequest(postRequest);
    Responses posted, postedAgain;
    client->enqueueRequest(postItem, posted.handler());
    // Even the very same item object is sent twice, because a request with a body may change
    // something on the server each time.
    client->enqueueRequest(postItem, postedAgain.handler());
    gate.open();
    ASSERT_TRUE(
        first.waitFor(1) && second.waitFor(1) && third.waitFor(2) && posted.waitFor(1) && postedAgain.waitFor(1));
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(posts.load(), 2) << "requests with a body never merge";
    // Compares pointers, not contents: one response object is decoded once and handed to each
    // merged caller.
    EXPECT_EQ(first.at(0), second.at(0)) << "merged callers share the one response";
    EXPECT_EQ(first.at(0), third.at(1));
    EXPECT_EQ(first.at(0)->responseObject()["n"].integerValue(), 1);

    // Once finished, the same request loads again.
    Responses later;
    client->enqueueRequest(jsonItem(server.makeURL("/shared.json")), later.handler());
    ASSERT_TRUE(later.waitFor(1));
    // The first load served four handler calls with one hit. This one finds nothing left to merge
    // with and makes the second hit; the gate is already open, so it is not held.
    EXPECT_EQ(hits.load(), 2);
    // One call each for first, second and later, plus two for third, makes five. A handler called
    // twice would raise the sum.
    EXPECT_EQ(first.count() + second.count() + third.count() + later.count(), 5u);
}

TEST_F(NetworkClient, RequestsThatDifferInHeadersOrDeserializerAreNotMerged)
{
    LoopbackServer server;
    Gate gate;
    std::atomic<int> hits { 0 };
    server.server.Get("/x.json", [&](httplib::Request const&, httplib::Response& response) {
        ++hits;
        gate.wait();
        response.set_content("[1]", "application/json");
    });
    Responses responses;
    auto plain = jsonItem(server.makeURL("/x.json"));
    // Same URL and headers as plain, but without the JSON deserializer. Merging the two would give
    // one caller an object decoded in a way it did not ask for.
    auto other = HVQNetworkRequestItem::requestItemWithURLRequest(HVQURLRequestWithURL(server.makeURL("/x.json")));
    auto gzipped = jsonItem(server.makeURL("/x.json"));
    net::URLRequest request = gzipped->URLRequest();
    enableGZIPEncoding(request);
    // Rebuilding the item leaves out the JSON deserializer, so this one differs from other by its
    // gzip header alone and from plain by both.
    gzipped = HVQNetworkRequestItem::requestItemWithURLRequest(request);
    client->enqueueRequestItems({ plain, other, gzipped }, responses.handler(), nullptr);
    // Three handlers held at the same moment can only come from three separate transfers. A merged
    // request would leave this short of three.
    gate.waitForWaiters(3);
    gate.open();
    ASSERT_TRUE(responses.waitFor(3));
    EXPECT_EQ(hits.load(), 3);
}

// A caller that takes each response as it comes and wants no completion
// (a large update) has every response let go once its handler is done, not
// kept until the last item of the call is in. One connection and the
// session's serial delivery make the first response's handler and release
// come before the second's handler.
TEST_F(NetworkClient, WithoutACompletionAResponseIsLetGoAfterItsHandler)
{
    LoopbackServer server;
    server.server.Get(R"(/feed/(\w+))", [&](httplib::Request const&, httplib::Response& response) {
        response.set_content(R"({"assets":[1,2,3]})", "application/json");
    });
    client->operationQueue()->setMaxConcurrentOperationCount(1);
    client->operationQueue()->setSuspended(true);
    std::mutex mutex;
    // A weak pointer watches the first response without keeping it alive, which a shared pointer
    // here would do.
    std::weak_ptr<HVQNetworkResponse const> first;
    // Stays empty until the second handler runs, so a missing measurement is told apart from a
    // measured false.
    std::optional<bool> firstKeptAtSecond;
    Signal done;
    client->enqueueRequestItems(
        { jsonItem(server.makeURL("/feed/first"), 4), jsonItem(server.makeURL("/feed/second"), 0) },
        [&](std::shared_ptr<HVQNetworkResponse const> const& response) {
            std::lock_guard lock(mutex);
            if (response->URL()->lastPathComponent() == "first") {
                first = response;
                return;
            }
            // By now the first handler has returned. If the client still held that response for a
            // completion, the pointer would not have expired and this would be true.
            firstKeptAtSecond = !first.expired();
            done.fire();
        },
        nullptr);
    client->operationQueue()->setSuspended(false);
    ASSERT_TRUE(done.waitFor());
    std::lock_guard lock(mutex);
    ASSERT_TRUE(firstKeptAtSecond.has_value());
    EXPECT_FALSE(*firstKeptAtSecond);
}

TEST_F(NetworkClient, DecodesGzipBodies)
{
    LoopbackServer server;
    std::string acceptEncoding;
    server.server.Get("/feed.json", [&](httplib::Request const& request, httplib::Response& response) {
        acceptEncoding = request.get_header_value("Accept-Encoding");
        response.set_header("Content-Encoding", "gzip");
        // The server compresses whatever the client asked for, so the decoded object proves
        // unpacking and the captured Accept-Encoding separately proves the request header.
        response.set_content(core::gzip::deflate(R"({"gzipped":true})"), "application/json");
    });
    net::URLRequest request = HVQURLRequestWithURL(server.makeURL("/feed.json"));
    enableGZIPEncoding(request);
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(request);
    item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializer());
    Responses responses;
    client->enqueueRequest(item, responses.handler());
    ASSERT_TRUE(responses.waitFor(1));
    EXPECT_EQ(responses.at(0)->error(), nullptr);
    EXPECT_TRUE(responses.at(0)->responseObject()["gzipped"].boolValue());
    EXPECT_EQ(acceptEncoding, "gzip");
}

TEST_F(NetworkClient, SendsAndStoresCookies)
{
    LoopbackServer server;
    std::string received;
    server.server.Get("/set", [&](httplib::Request const&, httplib::Response& response) {
        // Path=/ makes a cookie set by /set apply to /check as well. Without it, the default path
        // is taken from the request URL.
        response.set_header("Set-Cookie", "session=abc; Path=/; Max-Age=3600");
        response.set_content("ok", "text/plain");
    });
    server.server.Get("/check", [&](httplib::Request const& request, httplib::Response& response) {
        received = request.get_header_value("Cookie");
        response.set_content("ok", "text/plain");
    });
    Responses responses;
    client->enqueueRequest(
        HVQNetworkRequestItem::requestItemWithURLRequest(HVQURLRequestWithURL(server.makeURL("/set"))),
        responses.handler());
    ASSERT_TRUE(responses.waitFor(1));
    // Looks at the shared storage before the second request, so a failure shows whether storing or
    // sending the cookie went wrong.
    auto stored = net::HTTPCookieStorage::shared()->cookiesForURL(server.makeURL("/check"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value(), "abc");
    client->enqueueRequest(
        HVQNetworkRequestItem::requestItemWithURLRequest(HVQURLRequestWithURL(server.makeURL("/check"))),
        responses.handler());
    ASSERT_TRUE(responses.waitFor(2));
    // Only the name and value go back to the server; Path and Max-Age stay with the client.
    EXPECT_EQ(received, "session=abc");
    EXPECT_EQ(bodyText(*responses.at(1)), "ok");
}

// One row of the failure table: what to request, how to decode it, and the error expected in
// return.
struct FaultCase {
    char const* name;
    // A path on the loopback server, or the word down, which selects an address outside that
    // server.
    char const* path;
    // Whether the item gets the JSON deserializer. Without it, the item keeps the handling it was
    // created with.
    bool json;
    std::string domain;
    std::int64_t code;
    // Whether the response still carries an object beside its error, as with an HTTP error whose
    // body could be decoded.
    bool keepsObject;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of a dump of its
// bytes.
void PrintTo(FaultCase const& fault, std::ostream* out) { *out << fault.name; }

class NetworkClientFaults : public NetworkClient, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(NetworkClientFaults, GiveTheCallerAnErrorWithAClearDomainAndCode)
{
    LoopbackServer server;
    // Returns a handler that captures only the pointer. That holds because the texts passed in are
    // string literals, which live as long as the program.
    auto json = [](char const* text) {
        return [text](httplib::Request const&, httplib::Response& response) {
            response.set_content(text, "application/json");
        };
    };
    server.server.Get("/404", [](httplib::Request const&, httplib::Response& response) {
        response.status = 404;
        response.set_content(R"({"error":"not found"})", "application/json");
    });
    server.server.Get("/500", [](httplib::Request const&, httplib::Response& response) {
        response.status = 500;
        response.set_content("<html>oops</html>", "text/html");
    });
    server.server.Get("/invalid", json(R"({"sections": [1, 2)"));
    server.server.Get("/array", json("[1,2]"));
    server.server.Get("/fragment", json("42"));
    server.server.Get("/html", [](httplib::Request const&, httplib::Response& response) {
        response.set_content("<html></html>", "text/html");
    });
    server.server.Get("/empty", [](httplib::Request const&, httplib::Response& response) { response.status = 204; });
    server.server.Get("/badgzip", [](httplib::Request const&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        // The length is given because the fourth byte is zero: built from the pointer alone, the
        // string would end after three bytes. Four escaped bytes and 19 letters make 23.
        response.set_content(std::string("\x1f\x8b\x08\x00garbage-not-deflate", 23), "application/json");
    });
    server.server.Get("/truncated", [](httplib::Request const&, httplib::Response& response) {
        // Announces 1000 bytes, writes 5 and returns false, which ends the transfer early. The
        // client must report a lost connection and not try to parse the five bytes.
        response.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("{\"a\":", 5);
            return false;
        });
    });
    server.server.Get(
        "/loop", [](httplib::Request const&, httplib::Response& response) { response.set_redirect("/loop"); });
    Gate gate;
    server.server.Get("/slow", [&](httplib::Request const&, httplib::Response& response) {
        // Holds the answer back until the test opens the gate, so the client's timeout is certain
        // to come first.
        gate.wait();
        response.set_content("{}", "application/json");
    });

    FaultCase const& fault = GetParam();
    std::string url = fault.path == std::string("down") ? "http://127.0.0.1:1/down" : server.url(fault.path);
    net::URLRequest request = HVQURLRequestWithURL(*core::URL::parse(url));
    // Shortened for this row alone, so the other rows are not at risk of timing out on a busy
    // machine. The std::string makes this compare text and not pointers.
    if (fault.path == std::string("/slow"))
        request.setTimeoutInterval(0.3);
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(request);
    if (fault.json) {
        auto deserializer = HVQJSONResponseDeserializer::deserializer();
        // The body [1,2] is valid JSON, so it becomes an error only because a dictionary is
        // demanded as the root.
        if (fault.path == std::string("/array"))
            deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
        item->setResponseDeserializer(deserializer);
    }
    Responses responses;
    client->enqueueRequest(item, responses.handler());
    ASSERT_TRUE(responses.waitFor(1));
    // Opened only after the response is in. Earlier, the slow row could succeed; left closed, the
    // held handler would keep the server from finishing.
    gate.open();
    auto response = responses.at(0);
    ASSERT_NE(response->error(), nullptr) << fault.name;
    EXPECT_EQ(response->error()->domain(), fault.domain) << fault.name;
    EXPECT_EQ(response->error()->code(), fault.code) << fault.name << ": " << response->error()->localizedDescription();
    EXPECT_EQ(response->hasResponseObject(), fault.keepsObject) << fault.name;
    ASSERT_TRUE(response->URL().has_value()) << fault.name;
    // rfind with position 0 can match only at the start, so this is a prefix test. The port is
    // left out because the server's differs from the one used for down.
    EXPECT_EQ(response->URL()->absoluteString().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(responses.count(), 1u);
}

std::string const http(HVQHTTPResponseDeserializerErrorDomain);
std::string const jsonDomain(HVQJSONResponseDeserializerErrorDomain);
std::string const urlDomain(net::URLErrorDomain);
// Malformed text fails in the parser and carries this domain, while JSON that parses but has the
// wrong root carries jsonDomain from the deserializer.
std::string const parse(core::Json::errorDomain);
std::string const operation(HVQNetworkOperationErrorDomain);

// For HTTP errors the status outranks decoding trouble: the 404 keeps its body, raw or decoded,
// while the 500 reports the status too but has no object, since HTML is no JSON. With status 200,
// the same kind of HTML is refused for its content type.
INSTANTIATE_TEST_SUITE_P(Table, NetworkClientFaults,
    ::testing::Values(FaultCase { "server down", "down", true, urlDomain, net::URLError::CannotConnectToHost, false },
        FaultCase { "slow server", "/slow", true, urlDomain, net::URLError::TimedOut, false },
        FaultCase { "404 plain", "/404", false, http, HVQHTTPResponseDeserializerErrorUnacceptableStatusCode, true },
        FaultCase { "404 json keeps the decoded body", "/404", true, http,
            HVQHTTPResponseDeserializerErrorUnacceptableStatusCode, true },
        FaultCase { "500 html", "/500", true, http, HVQHTTPResponseDeserializerErrorUnacceptableStatusCode, false },
        FaultCase { "refused content type", "/html", true, http,
            HVQHTTPResponseDeserializerErrorUnacceptableContentType, false },
        FaultCase { "invalid json", "/invalid", true, parse, core::Json::errorCode, false },
        FaultCase { "fragment", "/fragment", true, parse, core::Json::errorCode, false },
        FaultCase {
            "wrong root", "/array", true, jsonDomain, HVQJSONResponseDeserializerErrorUnexpectedRootObject, false },
        FaultCase { "no body", "/empty", false, operation, HVQNetworkOperationErrorNoData, false },
        FaultCase { "bad gzip", "/badgzip", true, urlDomain, net::URLError::CannotDecodeRawData, false },
        FaultCase { "truncated", "/truncated", true, urlDomain, net::URLError::NetworkConnectionLost, false },
        FaultCase { "endless redirect", "/loop", true, urlDomain, net::URLError::HTTPTooManyRedirects, false }),
    [](auto const& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "bad gzip" becomes
        // "badgzip". The cast is needed because isalnum is undefined for negative char values.
        // Rows must stay distinct after this.
        for (char c : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    });

TEST_F(NetworkClient, NoDataErrorCarriesTheMessage)
{
    LoopbackServer server;
    // An empty body is an error even with status 200, not just with the 204 used in the table.
    server.server.Get("/empty", [](httplib::Request const&, httplib::Response& response) { response.status = 200; });
    Responses responses;
    client->enqueueRequest(
        HVQNetworkRequestItem::requestItemWithURLRequest(HVQURLRequestWithURL(server.makeURL("/empty"))),
        responses.handler());
    ASSERT_TRUE(responses.waitFor(1));
    ASSERT_NE(responses.at(0)->error(), nullptr);
    EXPECT_EQ(responses.at(0)->error()->localizedDescription(), "No data returned from request.");
}

TEST_F(NetworkClient, RunsHandlersOnTheGivenQueueAndIgnoresNullItems)
{
    LoopbackServer server;
    server.server.Get(
        "/a", [](httplib::Request const&, httplib::Response& response) { response.set_content("a", "text/plain"); });
    auto queue = core::OperationQueue::make("test.handlers");
    Signal done;
    std::shared_ptr<core::OperationQueue> ranOn;
    // Nothing is waited for here; should the handler ever run, it fails the test itself.
    client->enqueueRequest(nullptr, [&](auto const&) { ADD_FAILURE() << "a null item is ignored"; });
    client->enqueueRequest(HVQNetworkRequestItem::requestItemWithURLRequest(HVQURLRequestWithURL(server.makeURL("/a"))),
        queue, [&](auto const&) {
            // Written before done fires, so the test thread reads it only after the wait has
            // returned.
            ranOn = core::OperationQueue::currentQueue();
            done.fire();
        });
    ASSERT_TRUE(done.waitFor());
    EXPECT_EQ(ranOn, queue) << (ranOn ? ranOn->name() : "none");

    Signal empty;
    // An empty list has no last response to trigger the completion, yet it must still come, or a
    // caller waiting for it would hang.
    client->enqueueRequestItems({}, nullptr, [&](auto const& all, core::Error const* error) {
        EXPECT_TRUE(all.empty());
        EXPECT_EQ(error, nullptr);
        empty.fire();
    });
    EXPECT_TRUE(empty.waitFor());
    // A missing request yields a null item, which enqueueRequest ignores as shown above, so
    // callers can pass the result on without a check.
    EXPECT_EQ(HVQNetworkRequestItem::requestItemWithURLRequest(std::nullopt), nullptr);
}

namespace {
// Keeps what the client reports for background tasks. The longer callback comes for a finished
// task and stores its response; the shorter one, without a response, marks the session's events as
// done.
class RecordingDelegate : public HVQBackgroundDownloadDelegate {
public:
    void networkClient(std::shared_ptr<HVQNetworkClient> const&, std::shared_ptr<net::URLSessionTask> const&,
        std::shared_ptr<net::URLSession> const& session,
        std::shared_ptr<HVQNetworkResponse const> const& response) override
    {
        {
            // The inner block releases the lock before taskDone fires, so a woken test can take
            // the mutex at once.
            std::lock_guard lock(mutex);
            identifier = session->configuration().identifier().value_or("");
            responses.push_back(response);
        }
        taskDone.fire();
    }
    void networkClient(std::shared_ptr<HVQNetworkClient> const&, std::shared_ptr<net::URLSession> const&) override
    {
        allDone.fire();
    }
    // Guards identifier and responses, which are written on the client's threads and read by the
    // test.
    std::mutex mutex;
    std::string identifier;
    std::vector<std::shared_ptr<HVQNetworkResponse const>> responses;
    Signal taskDone, allDone;
};
}

TEST_F(NetworkClient, BackgroundItemsCompleteThroughTheDelegateAlsoAfterTheSessionIsMadeAgain)
{
    LoopbackServer server;
    Gate gate;
    std::atomic<int> hits { 0 };
    std::string appType;
    server.server.Get("/bg.json", [&](httplib::Request const& request, httplib::Response& response) {
        appType = request.get_header_value("HVQ-App-Type");
        ++hits;
        gate.wait();
        response.set_content(R"({"background":1})", "application/json");
    });
    // Both clients must use the same identifier, since it is what ties the new session to the
    // download begun by the old one.
    std::string const identifier = "HVQNewsFeedDownloaderBackgroundDownloadsSessionIdentifier";
    {
        auto delegate = std::make_shared<RecordingDelegate>();
        client->setDelegate(delegate);
        client->setBackgroundSessionConfiguration(
            net::URLSessionConfiguration::backgroundSessionConfiguration(identifier));
        // Built as a bare request, without the helper used elsewhere, so that the app type header
        // seen by the server can only come from the session.
        net::URLRequest request(server.makeURL("/bg.json"));
        auto item = HVQNetworkRequestItem::requestItemWithURLRequest(request, -4);
        item->setUsesBackgroundSession(true);
        item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializer());
        client->enqueueRequest(item, [](auto const&) {});
        // The download must be under way at the server before the process is said to end, or there
        // would be nothing to pick up later.
        gate.waitForWaiters(1);
        // The app goes away while the download runs.
        net::URLSession::simulateProcessTerminationForTesting();
        client.reset();
    }
    // Opened only after the first client is gone, so the answer arrives when just a new session
    // can report it.
    gate.open();

    auto relaunched = std::make_shared<HVQNetworkClient>();
    auto delegate = std::make_shared<RecordingDelegate>();
    // Set before the background session is made, because finished downloads may be reported as
    // soon as that session exists.
    relaunched->setDelegate(delegate);
    relaunched->setBackgroundSessionConfiguration(
        net::URLSessionConfiguration::backgroundSessionConfiguration(identifier));
    ASSERT_TRUE(delegate->allDone.waitFor());
    EXPECT_EQ(delegate->allDone.count(), 1);
    // A plain count is enough here: the task callback comes before the one that ends the session's
    // events, which has already been waited for.
    ASSERT_EQ(delegate->taskDone.count(), 1);
    std::lock_guard lock(delegate->mutex);
    EXPECT_EQ(delegate->identifier, identifier);
    auto const& response = delegate->responses.at(0);
    EXPECT_EQ(response->error(), nullptr);
    // The JSON deserializer belonged to the item of the first client and did not survive, so the
    // new client can offer only the raw data.
    ASSERT_TRUE(response->responseObject().isData()) << "background answers are handed over as bytes";
    EXPECT_EQ(response->URL()->lastPathComponent(), "bg.json");
    EXPECT_EQ(appType, "1") << "the background session carries the app's headers";
}

TEST_F(NetworkClient, BackgroundItemsAnswerTheirHandlerWhileTheAppRuns)
{
    LoopbackServer server;
    server.server.Get("/bg", [&](httplib::Request const&, httplib::Response& response) {
        response.status = 404;
        response.set_content("gone", "text/plain");
    });
    auto delegate = std::make_shared<RecordingDelegate>();
    client->setDelegate(delegate);
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(net::URLRequest(server.makeURL("/bg")), -4);
    item->setUsesBackgroundSession(true);
    Responses responses;
    client->enqueueRequest(item, responses.handler());
    ASSERT_TRUE(responses.waitFor(1));
    // The handler and the delegate are both told while the app runs, in no order this test relies
    // on, so each is waited for.
    ASSERT_TRUE(delegate->taskDone.waitFor());
    auto response = responses.at(0);
    ASSERT_NE(response->error(), nullptr);
    EXPECT_EQ(response->error()->code(), HVQHTTPResponseDeserializerErrorUnacceptableStatusCode);
    // As with ordinary requests, the error for the 404 does not discard the body.
    EXPECT_EQ(bodyText(*response), "gone");
}

TEST_F(NetworkClient, ImageItemsGiveTheDecodedImageOrAnErrorForDamagedBytes)
{
    HVQImageResponseDeserializer::resetForTesting();
    auto encoded = gfx::Image::filled({ 8, 6 }, gfx::Color(0, 1, 0))->encodePNG();
    ASSERT_TRUE(encoded);
    std::string const png(encoded->begin(), encoded->end());
    auto jpegBytes = gfx::Image::filled({ 8, 6 }, gfx::Color(0, 1, 0))->encodeJPEG(0.8);
    ASSERT_TRUE(jpegBytes);
    std::string const jpeg(jpegBytes->begin(), jpegBytes->end());
    LoopbackServer server;
    server.server.Get("/picture.png",
        [&](httplib::Request const&, httplib::Response& response) { response.set_content(png, "image/png"); });
    server.server.Get("/picture.jpg",
        [&](httplib::Request const&, httplib::Response& response) { response.set_content(jpeg, "image/jpeg"); });
    server.server.Get("/damaged.png", [&](httplib::Request const&, httplib::Response& response) {
        std::string damaged = png;
        // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes also damages the chunk before
        // it. The header stays whole, and the fault shows only when the picture is decoded.
        damaged.resize(damaged.size() - 20);
        response.set_content(damaged, "image/png");
    });
    for (auto const* path : { "/picture.png", "/picture.jpg", "/damaged.png" }) {
        auto item = HVQNetworkRequestItem::requestItemWithURLRequest(HVQURLRequestWithURL(server.makeURL(path)));
        item->setResponseDeserializer(HVQImageResponseDeserializer::deserializer());
        // Made anew for every path, so that waitFor(1) and at(0) refer to this request and not to
        // an earlier one.
        Responses responses;
        client->enqueueRequest(item, responses.handler());
        ASSERT_TRUE(responses.waitFor(1)) << path;
        auto response = responses.at(0);
        if (std::string_view(path) == "/damaged.png") {
            ASSERT_NE(response->error(), nullptr);
            EXPECT_TRUE(response->error()->is(
                HVQImageResponseDeserializerErrorDomain, HVQImageResponseDeserializerErrorUndecodableImage));
            EXPECT_FALSE(response->hasResponseObject());
            // The checks below expect an image, which the damaged file must not have.
            continue;
        }
        EXPECT_EQ(response->error(), nullptr) << path;
        ASSERT_NE(response->responseImage(), nullptr) << path;
        EXPECT_TRUE(response->hasResponseObject());
        EXPECT_EQ(response->responseImage()->pixelSize(), (gfx::PixelSize { 8, 6 })) << path;
        // Height is 3 for 6 pixels, so the decoded image has a scale of 2: pixelSize counts pixels
        // and size counts points.
        EXPECT_EQ(response->responseImage()->size().height, 3) << path;
    }
}
