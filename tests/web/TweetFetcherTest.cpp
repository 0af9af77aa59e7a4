/*
 * Runs HVQTwitterTweetFetcher against a local demo backend and checks the request URL, the HTML
 * that comes back and the error codes of failed fetches. The fixture starts the backend first,
 * because its base URL then goes into the user defaults that the fetcher's URLs are built from.
 * fetch() turns the fetcher's callback into a return value by running the main loop until the
 * answer is there.
 */
#include "web/HVQTwitterTweetFetcher.h"

#include "network/NetworkTestSupport.h"

#include "demo/Backend.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"

#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

class TweetFetcherTest : public networktest::NetworkTest {
protected:
    TweetFetcherTest()
    {
        // A fixed status keeps the outcome independent of the network state of the machine that
        // runs the tests.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        demo::Backend::Options options;
        options.requestLogger = [this](demo::RequestRecord const& record) {
            // A request may be logged on a thread other than the test's, so writer and reader of
            // `queries` take the same lock.
            std::lock_guard lock(mutex);
            queries.push_back(record.query);
        };
        backend = std::make_unique<demo::Backend>(options);
        EXPECT_TRUE(backend->start());
        core::UserDefaults::standard().set(HVQTwitterAPIBaseURLKey, core::Value(backend->baseURL()));
        fetcher = std::make_unique<HVQTwitterTweetFetcher>(std::make_shared<HVQNetworkClient>());
    }
    // Stops the backend while `queries` and `mutex` still exist. Both are declared after it and so
    // are destroyed before it, yet its logger uses them. A test that has already stopped it makes
    // this a second stop().
    ~TweetFetcherTest() override { backend->stop(); }

    struct Answer {
        std::optional<std::string> html;
        std::optional<core::Error> error;
    };
    Answer fetch(std::string const& id, bool hideMedia)
    {
        std::mutex done;
        std::optional<Answer> answer;
        fetcher->fetchTweetWithID(
            id, hideMedia, [&](std::optional<std::string> html, std::optional<core::Error> error) {
                std::lock_guard lock(done);
                answer = Answer { std::move(html), std::move(error) };
            });
        core::RunLoop::main().runUntil([&] {
            std::lock_guard lock(done);
            return answer.has_value();
        });
        std::lock_guard lock(done);
        EXPECT_TRUE(answer);
        return answer.value_or(Answer {});
    }

    std::unique_ptr<demo::Backend> backend;
    std::unique_ptr<HVQTwitterTweetFetcher> fetcher;
    std::mutex mutex;
    std::vector<std::string> queries;
};

TEST_F(TweetFetcherTest, AsksForTheTweetWithOrWithoutMediaAndEscapesTheID)
{
    EXPECT_EQ(
        HVQTwitterTweetFetcher::URLWithTweetID("123", false), backend->baseURL() + "/1/statuses/oembed.json?id=123");
    EXPECT_EQ(HVQTwitterTweetFetcher::URLWithTweetID("123", true),
        backend->baseURL() + "/1/statuses/oembed.json?id=123&hide_media=true");
    // An id from a feed can add no parameter of its own.
    EXPECT_EQ(HVQTwitterTweetFetcher::URLWithTweetID("1&hide_media=false#x", false),
        backend->baseURL() + "/1/statuses/oembed.json?id=1%26hide%5Fmedia%3Dfalse%23x");
    auto item = HVQTwitterTweetFetcher::requestItemWithTweetID("123", true);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->priority(), 0);
    EXPECT_EQ(item->URLRequest().timeoutInterval(), 30);
    EXPECT_TRUE(item->responseDeserializer());

    auto answer = fetch("5551234", true);
    ASSERT_TRUE(answer.html) << (answer.error ? answer.error->localizedDescription() : "");
    EXPECT_FALSE(answer.error);
    // The hidden cards in the markup show that hideMedia reached the backend and shaped its
    // answer.
    EXPECT_NE(answer.html->find("<blockquote class=\"twitter-tweet\" data-cards=\"hidden\">"), std::string::npos);
    EXPECT_NE(answer.html->find("(status 5551234)"), std::string::npos);
    std::lock_guard lock(mutex);
    ASSERT_FALSE(queries.empty());
    // The record lists hide_media before id, although the URL puts id first, so the expected text
    // follows the backend's form and not the URL's.
    EXPECT_EQ(queries.back(), "hide_media=true&id=5551234");
}

TEST_F(TweetFetcherTest, EachFailureHasItsCode)
{
    // Each row pairs an id with the error it must end in, so a caller can tell a missing parameter
    // (code 2) from a missing result (code 4).
    struct Case {
        std::string id;
        std::int64_t code;
        std::string description;
    } const cases[] = {
        { "", 2, "Empty parameter" },
        { "nohtml", 4, "No results" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        auto answer = fetch(c.id, false);
        EXPECT_FALSE(answer.html);
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->domain(), HVQTwitterTweetFetcherErrorDomain);
        EXPECT_EQ(answer.error->code(), c.code);
        EXPECT_EQ(answer.error->localizedDescription(), c.description);
    }
    // A service that is not there: the network's error under code 1.
    backend->stop();
    auto answer = fetch("123", false);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code(), 1);
    EXPECT_EQ(answer.error->localizedDescription(), "Unknown error fetching articles");
    // The description for code 1 is general, so the cause is kept only in the underlying error.
    EXPECT_TRUE(answer.error->underlyingError());
    // Without a completion nothing is asked.
    fetcher->fetchTweetWithID("123", false, {});
}

}
