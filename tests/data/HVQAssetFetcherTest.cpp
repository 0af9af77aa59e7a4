/*
 * Runs batch and single asset fetches against a local article server and checks what arrives, in
 * which order, on which queue and with which errors. A batch test hands the fetcher the two
 * completions of a Recorder, turns the main run loop until the final one has been called, and
 * compares the recorded calls with the ids asked for and the requests the server logged.
 * Completions may come from several threads, so the Recorder keeps its state under a mutex. Its
 * completions hold a plain pointer to it, so it has to outlive the fetch.
 */
#include "data/HVQAssetFetcher.h"

#include "parsing/ArticleAPITestSupport.h"
#include "parsing/HVQKestovaArticleAPINetworkRequestItemSerializer.h"

#include "model/HVQArticle.h"
#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/NetworkTestSupport.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Json.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/URLError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Assets = HVQAssetFetcher::Assets;

// One completion as it was called.
struct Call {
    std::vector<std::int64_t> ids;
    std::optional<core::Error> error;
    bool onMainThread = false;
    // The operation queue current during the call, kept as a shared pointer so that a test can
    // compare it with the queue it fetched from.
    std::shared_ptr<core::OperationQueue> queue;
};

// The batch and final completions of one fetch; callable from any queue.
class Recorder {
public:
    // Passing m_batches by reference takes no lock yet; record() locks just before it appends.
    HVQAssetFetcher::MultipleAssetCompletion batch()
    {
        return [this](Assets const& assets, core::Error const* error) { record(m_batches, assets, error); };
    }
    HVQAssetFetcher::MultipleAssetCompletion final()
    {
        return [this](Assets const& assets, core::Error const* error) {
            // record() takes m_mutex itself and has released it again before the lock below.
            // Locking first would deadlock, since std::mutex is not recursive.
            std::vector<Call> finals;
            record(finals, assets, error);
            std::lock_guard lock(m_mutex);
            m_final = finals.front();
        };
    }
    // Gives a copy made under the lock, so a test can go through it while further completions are
    // still being recorded.
    std::vector<Call> batches() const
    {
        std::lock_guard lock(m_mutex);
        return m_batches;
    }
    // Stays empty until the final completion has run, which is what finished() polls.
    std::optional<Call> finalCall() const
    {
        std::lock_guard lock(m_mutex);
        return m_final;
    }
    bool finished() const { return finalCall().has_value(); }

private:
    void record(std::vector<Call>& calls, Assets const& assets, core::Error const* error)
    {
        Call call;
        // Two marks stand in for missing ids: -1 for an asset that has no id, -2 for a null asset.
        // Either one makes a comparison with the expected ids fail instead of passing unnoticed.
        for (auto const& asset : assets)
            call.ids.push_back(asset ? asset->assetID().value_or(-1) : -2);
        if (error)
            call.error = *error;
        // Thread and queue have to be read here, within the completion; a test looking later would
        // see its own.
        call.onMainThread = core::RunLoop::isMainThread();
        call.queue = core::OperationQueue::currentQueue();
        std::lock_guard lock(m_mutex);
        calls.push_back(std::move(call));
    }

    // Mutable because the const readers lock it too.
    mutable std::mutex m_mutex;
    std::vector<Call> m_batches;
    std::optional<Call> m_final;
};

// The errors from the top down: each one's domain and code.
std::vector<std::pair<std::string, std::int64_t>> chain(core::Error const* error)
{
    std::vector<std::pair<std::string, std::int64_t>> links;
    // A null error gives an empty list, so a test can compare "no error" with an empty expected
    // chain without a case of its own.
    for (; error; error = error->underlyingError())
        links.emplace_back(error->domain(), error->code());
    return links;
}

// The half-open range from begin to end: slice(ids, 20, 25) holds the elements 20 to 24. Both
// bounds must lie within the vector, as nothing checks them.
std::vector<std::int64_t> slice(std::vector<std::int64_t> const& ids, std::size_t begin, std::size_t end)
{
    return { ids.begin() + static_cast<std::ptrdiff_t>(begin), ids.begin() + static_cast<std::ptrdiff_t>(end) };
}

// The fixture gives each test an article server, a client and a fetcher using that client. The
// clock is virtual and set to a fixed time, so the code under test does not see the time of the
// machine.
class HVQAssetFetcherTest : public networktest::NetworkTest {
protected:
    HVQAssetFetcherTest()
    {
        core::Clock::setMode(core::Clock::Mode::Virtual);
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'798'000'000));
    }
    // The fixture lets go of its fetcher while the client and the server members still exist.
    ~HVQAssetFetcherTest() override { fetcher.reset(); }

    // The ids come in the order in which the server lists its articles; the tests use that order
    // as both the request order and the expected result order.
    std::vector<std::int64_t> articleIDs(std::size_t count) const
    {
        std::vector<std::int64_t> ids;
        for (auto const& article : server.articles(count))
            ids.push_back(article["data_id"].integerValue());
        return ids;
    }
    // Turns the main run loop instead of blocking, because completions delivered on the main
    // thread could not run while the test sleeps on it. The result is false if the final
    // completion did not come, so callers assert it.
    static bool waitFor(Recorder const& recorder)
    {
        return core::RunLoop::main().runUntil([&] { return recorder.finished(); }, 60, 60);
    }
    // The batch requests in the order the backend logged them. Requests for other paths are left
    // out.
    std::vector<std::string> articleAPIPaths() const
    {
        std::vector<std::string> paths;
        for (auto const& record : server.backend().requests()) {
            if (record.path.starts_with("/services/asset/v1/batch/"))
                paths.push_back(record.path);
        }
        return paths;
    }
    // Each item in a batch path is followed by a comma, the last one too, so counting commas
    // counts items: ".../publish/1,2," has two.
    static std::size_t itemCount(std::string const& path)
    {
        return static_cast<std::size_t>(std::count(path.begin(), path.end(), ','));
    }

    articleapitest::ArticleAPIServer server { container.root() };
    // The client has to be declared before the fetcher, whose initialiser reads it.
    std::shared_ptr<HVQNetworkClient> client = std::make_shared<HVQNetworkClient>();
    std::shared_ptr<HVQAssetFetcher> fetcher = std::make_shared<HVQAssetFetcher>(client);
};

// 25 ids make batches of 10, 10 and 5. Each batch gets its own completion, and the final
// completion gets the 25 assets joined in request order.
TEST_F(HVQAssetFetcherTest, TwentyFiveIDsGoAsTenTenAndFiveSignedRequestsOneAfterAnother)
{
    auto ids = articleIDs(25);
    Recorder recorder;
    fetcher->batchFetchAssetsWithIDs(ids, recorder.batch(), recorder.final());
    ASSERT_TRUE(waitFor(recorder));

    auto batches = recorder.batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].ids, slice(ids, 0, 10));
    EXPECT_EQ(batches[1].ids, slice(ids, 10, 20));
    EXPECT_EQ(batches[2].ids, slice(ids, 20, 25));
    for (auto const& batch : batches) {
        EXPECT_FALSE(batch.error);
        EXPECT_TRUE(batch.onMainThread);
    }
    auto final = *recorder.finalCall();
    EXPECT_EQ(final.ids, ids);
    EXPECT_FALSE(final.error);
    EXPECT_TRUE(final.onMainThread);

    // One logged request per batch shows that the batches were not split further or asked for
    // twice.
    auto paths = articleAPIPaths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(itemCount(paths[0]), 10u);
    EXPECT_EQ(itemCount(paths[1]), 10u);
    EXPECT_EQ(itemCount(paths[2]), 5u);
    // Looks at the whole log and not just at the batch paths, so a refused request of another kind
    // fails the test as well.
    for (auto const& record : server.backend().requests())
        EXPECT_EQ(record.status, 200) << "signed and accepted: " << record.path;
}

// 12 ids make two batches, but the first one names 20 items and is answered in two pages. That
// gives three requests and still two batch completions, because the second page is joined to the
// first before the batch is reported. The assets add up to 20 + 4 = 24.
TEST_F(HVQAssetFetcherTest, NextBatchesArePagesOfTheSameBatch)
{
    auto ids = articleIDs(12);
    // Each id twice, so each request names twice as many items as ids.
    auto serializer = std::make_shared<HVQKestovaArticleAPINetworkRequestItemSerializer>();
    Recorder recorder;
    fetcher->batchFetchAssetsWithAssetIdentifiers<std::int64_t>(
        ids,
        [serializer](std::vector<std::int64_t> const& batch) {
            std::vector<std::string> items;
            // The whole batch is listed and then listed again (1, 2, 1, 2 and not 1, 1, 2, 2), so
            // the second page of ten repeats the ids of the first in the same order.
            for (int round = 0; round < 2; ++round) {
                for (auto id : batch)
                    items.push_back(std::to_string(id));
            }
            return serializer->requestItemWithPathArray(items);
        },
        recorder.batch(), recorder.final());
    ASSERT_TRUE(waitFor(recorder));

    auto twice = [](std::vector<std::int64_t> half) {
        // The copy is needed because inserting a vector's own range into itself is undefined:
        // growing may move the elements that the iterators point to.
        auto copy = half;
        half.insert(half.end(), copy.begin(), copy.end());
        return half;
    };
    auto batches = recorder.batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].ids, twice(slice(ids, 0, 10))) << "two pages, the first first";
    EXPECT_EQ(batches[1].ids, twice(slice(ids, 10, 12)));
    EXPECT_FALSE(recorder.finalCall()->error);
    EXPECT_EQ(recorder.finalCall()->ids.size(), 24u);
    auto paths = articleAPIPaths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(itemCount(paths[0]), 20u);
    EXPECT_EQ(itemCount(paths[1]), 10u) << "the next batch the service named";
    EXPECT_EQ(itemCount(paths[2]), 4u);
}

// Each row breaks the second of three batches in a different way. The batch reports an error and
// no assets, and the final completion still has the 10 + 5 assets of the other two, together with
// an error.
TEST_F(HVQAssetFetcherTest, AFailingSecondBatchIsReportedAndTheOthersStillArrive)
{
    struct Row {
        demo::Fault fault;
        std::string_view domain;
    };
    Row const rows[] = {
        { demo::Fault::ServerError, HVQHTTPResponseDeserializerErrorDomain },
        { demo::Fault::NotFound, HVQHTTPResponseDeserializerErrorDomain },
        { demo::Fault::InvalidJSON, core::Json::errorDomain },
        { demo::Fault::DropConnection, net::URLErrorDomain },
    };
    auto ids = articleIDs(25);
    for (auto const& row : rows) {
        SCOPED_TRACE(std::string(demo::faultName(row.fault)));
        // Removes the fault of the previous row, which would otherwise stay beside the new one.
        server.backend().clearFaults();
        // The fragment names the first id of the second batch directly after "/publish/". The
        // other batches begin with ids[0] and ids[20], so their paths do not contain it.
        server.backend().setFault(row.fault, "/publish/" + std::to_string(ids[10]) + ",");
        Recorder recorder;
        fetcher->batchFetchAssetsWithIDs(ids, recorder.batch(), recorder.final());
        ASSERT_TRUE(waitFor(recorder));

        auto batches = recorder.batches();
        ASSERT_EQ(batches.size(), 3u);
        EXPECT_EQ(batches[0].ids, slice(ids, 0, 10));
        EXPECT_FALSE(batches[0].error);
        EXPECT_TRUE(batches[1].ids.empty());
        // Asserted, not just expected, because the next line reads the error.
        ASSERT_TRUE(batches[1].error);
        EXPECT_EQ(batches[1].error->domain(), row.domain) << batches[1].error->localizedDescription();
        EXPECT_EQ(batches[2].ids, slice(ids, 20, 25));

        auto final = *recorder.finalCall();
        // The assets of batches one and three close up; nothing marks the gap left by the ten ids
        // of the second.
        auto expected = slice(ids, 0, 10);
        auto third = slice(ids, 20, 25);
        expected.insert(expected.end(), third.begin(), third.end());
        EXPECT_EQ(final.ids, expected);
        ASSERT_TRUE(final.error);
        auto links = chain(&*final.error);
        // The final error is the batch's own error with one fetcher error of code 1 on top, so its
        // chain is longer by exactly one link.
        ASSERT_EQ(links.size(), 1 + chain(&*batches[1].error).size());
        EXPECT_EQ(links[0], std::make_pair(std::string(HVQAssetFetcherErrorDomain), std::int64_t(1)));
        EXPECT_EQ(links[1], std::make_pair(batches[1].error->domain(), batches[1].error->code()));
    }
}

// Answers of a server of the test's own: broken or unexpected documents and
// next batches, each for a fetch of the ids 1 and 2 in one batch.
TEST_F(HVQAssetFetcherTest, AnswersThatDoNotReadGiveErrorsOrSkipsAndNeverLeaveTheService)
{
    // The answers below are built around this one article, so the id expected back is the
    // article's own and not the 1 or 2 that was asked for.
    std::string const article = core::Json::write(server.articles(1)[0]);
    std::int64_t const articleID = server.articles(1)[0]["data_id"].integerValue();
    struct Page {
        int status;
        std::string body;
    };
    struct Row {
        char const* name;
        Page first; // for ".../publish/1,2,"
        std::optional<Page> next; // for ".../publish/3,"
        // How many times the article is expected in the final assets.
        std::size_t assets;
        // Expected errors from the outermost to the cause; empty when the fetch has to succeed.
        std::vector<std::pair<std::string, std::int64_t>> finalChain;
        // Requests that may reach the loopback server. With 1, the next batch was never asked for,
        // even where the answer named one.
        int requests;
    };
    auto fetcherError = [](std::int64_t code) { return std::make_pair(std::string(HVQAssetFetcherErrorDomain), code); };
    auto const statusError = std::make_pair(std::string(HVQHTTPResponseDeserializerErrorDomain),
        std::int64_t(HVQHTTPResponseDeserializerErrorUnacceptableStatusCode));
    auto const refused = std::make_pair(
        std::string(HVQArticleAPIResponseErrorDomain), std::int64_t(HVQArticleAPIResponseErrorNextBatchRefused));
    // When the single page fails, its error arrives unwrapped. When a first page gave assets and
    // the next batch then failed or was refused, the assets are kept and the cause lies under
    // three fetcher errors of code 1. An empty page is an error, code 4, just when no further page
    // brings an asset. The last row's second page names itself: following it would go on without
    // end, so it is refused after two requests and two assets.
    Row const rows[] = {
        { "broken JSON", { 200, R"({"assets":[)" }, {}, 0,
            { { std::string(core::Json::errorDomain), core::Json::errorCode } }, 1 },
        { "a root that is no object", { 200, "[" + article + "]" }, {}, 0,
            { { std::string(HVQJSONResponseDeserializerErrorDomain),
                HVQJSONResponseDeserializerErrorUnexpectedRootObject } },
            1 },
        { "an error status with a JSON body", { 500, R"({"status":500,"assets":[)" + article + "]}" }, {}, 0,
            { statusError }, 1 },
        { "no assets", { 200, R"({"assets":[]})" }, {}, 0, { fetcherError(4) }, 1 },
        { "documents that do not read are skipped",
            { 200, R"({"assets":[{"data_type":"nonsense"},7,)" + article + "]}" }, {}, 1, {}, 1 },
        { "a next batch on another host",
            { 200, R"({"assets":[)" + article + R"(],"next_batch":"http://127.0.0.2/services/asset/v1/3,"})" }, {}, 1,
            { fetcherError(1), fetcherError(1), fetcherError(1), refused }, 1 },
        { "a next batch above the service",
            { 200, R"({"assets":[)" + article + R"(],"next_batch":"/services/asset/v1/..%2F..%2F..%2Fcms,"})" }, {}, 1,
            { fetcherError(1), fetcherError(1), fetcherError(1), refused }, 1 },
        { "a next batch that fails", { 200, R"({"assets":[)" + article + R"(],"next_batch":"/services/asset/v1/3,"})" },
            Page { 503, R"({"status":503})" }, 1, { fetcherError(1), fetcherError(1), fetcherError(1), statusError },
            2 },
        { "a next batch that reads", { 200, R"({"assets":[],"next_batch":"/services/asset/v1/3,"})" },
            Page { 200, R"({"assets":[)" + article + "]}" }, 1, {}, 2 },
        { "a next batch that names itself again",
            { 200, R"({"assets":[)" + article + R"(],"next_batch":"/services/asset/v1/3,"})" },
            Page { 200, R"({"assets":[)" + article + R"(],"next_batch":"/services/asset/v1/3,"})" }, 2,
            { fetcherError(1), fetcherError(1), fetcherError(1), refused }, 2 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new server for each row, so the targets counted at the end belong to this row alone.
        nettest::LoopbackServer loopback;
        std::mutex mutex;
        std::vector<std::string> targets;
        // Answers any GET. The handler does not run on the test's thread, so the targets are noted
        // under the mutex.
        loopback.server.Get(".*", [&](httplib::Request const& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                targets.push_back(request.target);
            }
            // Matches the end of the target. A next batch given as "/services/asset/v1/3," is
            // asked for as ".../batch/publish/3,", so it is looked for in that form. Anything
            // else, and a next request in a row that has no next page, gets a 404.
            Page const* page = request.target.ends_with("/batch/publish/1,2,") ? &row.first
                : request.target.ends_with("/batch/publish/3,") && row.next    ? &*row.next
                                                                               : nullptr;
            response.status = page ? page->status : 404;
            response.set_content(page ? page->body : R"({"status":404})", "application/json");
        });
        articleapitest::pointArticleAPIAt(loopback.url(""), container.root() + "/loopback-" + row.name);
        Recorder recorder;
        fetcher->batchFetchAssetsWithIDs({ 1, 2 }, recorder.batch(), recorder.final());
        ASSERT_TRUE(waitFor(recorder));
        auto final = *recorder.finalCall();
        // Parentheses make this a count and a value: with 2 assets it is the article's id twice.
        EXPECT_EQ(final.ids, std::vector<std::int64_t>(row.assets, articleID));
        EXPECT_EQ(chain(final.error ? &*final.error : nullptr), row.finalChain);
        std::lock_guard lock(mutex);
        EXPECT_EQ(targets.size(), static_cast<std::size_t>(row.requests));
    }
}

// Watches the splitting itself, through the function that makes the request items, without any
// network traffic.
TEST_F(HVQAssetFetcherTest, IdentifiersAreSplitIntoRequestsOfAtMostTen)
{
    struct Row {
        std::size_t count;
        std::vector<std::size_t> batches;
    };
    Row const rows[] = {
        { 1, { 1 } },
        { 10, { 10 } },
        { 11, { 10, 1 } },
        { 25, { 10, 10, 5 } },
    };
    for (auto const& row : rows) {
        std::vector<std::int64_t> ids(row.count);
        std::iota(ids.begin(), ids.end(), 1);
        // The request maker need not be called on the test's thread, so what it is given is
        // collected under a mutex.
        std::mutex mutex;
        std::vector<std::vector<std::int64_t>> asked;
        Recorder recorder;
        // No request is made for any batch: nothing to fetch, and no batch completion.
        fetcher->batchFetchAssetsWithAssetIdentifiers<std::int64_t>(
            ids,
            [&](std::vector<std::int64_t> const& batch) {
                std::lock_guard lock(mutex);
                asked.push_back(batch);
                // A null item means that the batch has no request. The batch is passed over
                // without a completion, and the next one is still offered.
                return std::shared_ptr<HVQNetworkRequestItem>();
            },
            recorder.batch(), recorder.final());
        ASSERT_TRUE(waitFor(recorder));
        std::vector<std::size_t> sizes;
        std::vector<std::int64_t> all;
        for (auto const& batch : asked) {
            sizes.push_back(batch.size());
            all.insert(all.end(), batch.begin(), batch.end());
        }
        EXPECT_EQ(sizes, row.batches) << row.count;
        // The batches put end to end equal the ids, so none is lost, repeated or moved.
        EXPECT_EQ(all, ids) << row.count;
        EXPECT_TRUE(recorder.batches().empty());
        // With no batch fetched, the final error has the same code 4 as an answer without assets.
        EXPECT_EQ(chain(recorder.finalCall()->error ? &*recorder.finalCall()->error : nullptr),
            (std::vector<std::pair<std::string, std::int64_t>> { { std::string(HVQAssetFetcherErrorDomain), 4 } }));
    }
    EXPECT_TRUE(server.backend().requests().empty());
}

// Three kinds of missing input: an empty list gives an error later on the calling queue, a fetch
// without completions does nothing, and a missing URL gives an error within the call itself.
TEST_F(HVQAssetFetcherTest, EmptyAndMissingParameters)
{
    Recorder empty;
    fetcher->batchFetchAssetsWithURLs({}, empty.batch(), empty.final());
    EXPECT_FALSE(empty.finished()) << "delivered on the calling queue, not within the call";
    ASSERT_TRUE(waitFor(empty));
    EXPECT_TRUE(empty.finalCall()->onMainThread);
    EXPECT_EQ(chain(&*empty.finalCall()->error),
        (std::vector<std::pair<std::string, std::int64_t>> { { std::string(HVQAssetFetcherErrorDomain), 2 } }));
    EXPECT_EQ(empty.finalCall()->error->localizedDescription(), "Empty parameter");
    EXPECT_TRUE(empty.batches().empty());

    fetcher->batchFetchAssetsWithIDs(articleIDs(3), nullptr, nullptr);
    // Lets waiting main queue work and the parsing queue run out first; otherwise the empty
    // request log could just mean that a request had not been made yet.
    core::RunLoop::main().runUntilIdle();
    fetcher->responseParsingQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(server.backend().requests().empty()) << "nobody to tell, nothing asked";

    std::optional<core::Error> error;
    bool called = false;
    fetcher->fetchAssetWithURL(std::nullopt, [&](std::shared_ptr<HVQAsset> const& asset, core::Error const* e) {
        // True only if the asset is null and an error is given, so a call with the wrong pair of
        // arguments fails the assertion below.
        called = !asset && e;
        if (e)
            error = *e;
    });
    ASSERT_TRUE(called) << "at once";
    EXPECT_TRUE(error->is(HVQAssetFetcherErrorDomain, HVQAssetFetcherErrorNilParameter));
}

TEST_F(HVQAssetFetcherTest, OneAssetByURLOrByID)
{
    auto article = server.articles(1)[0];
    std::int64_t const id = article["data_id"].integerValue();
    std::string const url = std::string(*article["url"].asString());
    struct Result {
        std::shared_ptr<HVQAsset> asset;
        bool called = false;
        bool error = false;
    };
    // Makes a completion that fills the given Result. It holds a reference, so the Result must
    // live until the completion has run.
    auto completion = [](Result& result) {
        return [&result](std::shared_ptr<HVQAsset> const& asset, core::Error const* error) {
            result = { asset, true, error != nullptr };
        };
    };
    Result byURL, byID, unknown;
    fetcher->fetchAssetWithURL(core::URL::parse(url), completion(byURL));
    fetcher->fetchAssetWithID(id, completion(byID));
    // An id without an article on the server: the completion still has to be called, with an error
    // and no asset.
    fetcher->fetchAssetWithID(987654321, completion(unknown));
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return byURL.called && byID.called && unknown.called; }, 60, 60));
    for (auto const* result : { &byURL, &byID }) {
        // The cast gives null both for a missing asset and for one that is not an article, so one
        // assertion covers the two.
        auto fetched = std::dynamic_pointer_cast<HVQArticle>(result->asset);
        ASSERT_TRUE(fetched);
        EXPECT_FALSE(result->error);
        EXPECT_EQ(fetched->assetID(), id);
        EXPECT_EQ(fetched->url(), url);
    }
    EXPECT_FALSE(unknown.asset);
    EXPECT_TRUE(unknown.error);
}

// 11 ids make two batches, 10 and 1, so more than one batch completion is checked for its queue. A
// caller on an operation queue gets its completions there. A caller on a plain dispatch queue has
// no operation queue to return to and gets them on the main thread.
TEST_F(HVQAssetFetcherTest, CompletionsRunOnTheCallersOperationQueueElseOnTheMainQueue)
{
    auto ids = articleIDs(11);
    auto serial = core::OperationQueue::make("caller");
    serial->setMaxConcurrentOperationCount(1);
    Recorder fromOperation;
    serial->addOperation([&] { fetcher->batchFetchAssetsWithIDs(ids, fromOperation.batch(), fromOperation.final()); });
    auto dispatch = core::DispatchQueue::make("com.hovaquin.test.caller");
    Recorder fromDispatch;
    dispatch->async([&] { fetcher->batchFetchAssetsWithIDs(ids, fromDispatch.batch(), fromDispatch.final()); });
    // The main run loop has to turn here, since the completions of the dispatch caller are
    // delivered on it.
    ASSERT_TRUE(
        core::RunLoop::main().runUntil([&] { return fromOperation.finished() && fromDispatch.finished(); }, 60, 60));

    for (auto const& call : fromOperation.batches())
        EXPECT_EQ(call.queue, serial);
    EXPECT_EQ(fromOperation.finalCall()->queue, serial);
    EXPECT_EQ(fromOperation.finalCall()->ids, ids);
    for (auto const& call : fromDispatch.batches())
        EXPECT_TRUE(call.onMainThread);
    EXPECT_TRUE(fromDispatch.finalCall()->onMainThread);
    EXPECT_EQ(fromDispatch.finalCall()->ids, ids);
}

}

namespace {

// A caller's queue that runs several operations at once: the final
// completion still waits until every batch completion has returned, and
// has every batch's assets in request order.
TEST_F(HVQAssetFetcherTest, OnAQueueRunningSeveralAtOnceTheFinalCompletionWaitsForEveryBatchCompletion)
{
    auto ids = articleIDs(25);
    auto concurrent = core::OperationQueue::make("caller");
    // With a width of one the final completion could not run beside a batch completion, and the
    // test would pass without showing anything.
    ASSERT_NE(concurrent->maxConcurrentOperationCount(), 1);
    std::atomic<int> started { 0 };
    std::atomic<int> returned { 0 };
    std::atomic<bool> finalRanBesideABatch { false };
    // Starts at -1, so a final completion that never ran differs from one that ran before any
    // batch completion had returned.
    std::atomic<int> returnedBeforeFinal { -1 };
    Recorder recorder;
    auto batch = [&](Assets const&, core::Error const* error) {
        EXPECT_EQ(error, nullptr);
        // The last batch completion holds on until nothing else of its queue
        // runs or waits: a final completion delivered beside it has run by then.
        if (++started == 3) {
            // Uses the steady clock because the fixture has set core::Clock to virtual time. The
            // limit ends the loop if another operation stays in the queue. The count includes the
            // operation this completion runs in, so 1 means that it is alone.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (concurrent->operationCount() > 1 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        if (recorder.finished())
            finalRanBesideABatch = true;
        // Counted as the last step, so a value of 3 means that the three completions had done
        // their work.
        ++returned;
    };
    auto final = [&, record = recorder.final()](Assets const& assets, core::Error const* error) {
        // Read before recording: once the record is made, the test's wait may end and the value be
        // compared.
        returnedBeforeFinal = returned.load();
        record(assets, error);
    };
    concurrent->addOperation([&] { fetcher->batchFetchAssetsWithIDs(ids, batch, final); });
    ASSERT_TRUE(waitFor(recorder));

    EXPECT_FALSE(finalRanBesideABatch);
    EXPECT_EQ(returnedBeforeFinal, 3);
    EXPECT_EQ(recorder.finalCall()->ids, ids);
    EXPECT_FALSE(recorder.finalCall()->error);
    EXPECT_EQ(recorder.finalCall()->queue, concurrent);
}

}
