/*
 * Fetches assets for lists of URLs or ids in batches, following the pages each answer names.
 * Identifiers are cut into request items, which are asked one after another; each response is read
 * on a serial queue that appends to one list per item until no further page is named. Results then
 * travel to the caller's queue, captured at the start, where a lock-guarded record gathers them
 * and a countdown decides who delivers the overall result. Single fetches are batches of one.
 * Completions for lists get assets, an error or both, never neither.
 */
#include "data/HVQAssetFetcher.h"

#include "parsing/HVQAssetParser.h"
#include "parsing/HVQParserConfiguration.h"

#include "model/HVQAsset.h"

#include "platform/core/Bundle.h"

#include <mutex>
#include <stdexcept>

namespace {

core::Error fetcherError(
    HVQAssetFetcherErrorCode code, std::string_view text, core::Error const* underlyingError = nullptr)
{
    std::shared_ptr<core::Error const> underlying;
    if (underlyingError)
        underlying = std::make_shared<core::Error const>(*underlyingError);
    return core::Error(std::string(HVQAssetFetcherErrorDomain), code, core::Bundle::main().localizedString(text, ""),
        {}, std::move(underlying));
}

std::shared_ptr<core::OperationQueue> callersQueue()
{
    // There is no current queue on a thread that is not running an operation, and the main queue
    // then stands in.
    if (auto queue = core::OperationQueue::currentQueue())
        return queue;
    return core::OperationQueue::mainQueue();
}

// The overall result of one batch fetch, filled by operations of the
// caller's completion queue. That queue may run several at once, so the
// result has its own lock, and the final completion is delivered by
// whichever finishes last of the items' batch completions and the end of
// the chain of requests.
struct BatchResult {
    // Guards the members below.
    std::mutex mutex;
    HVQAssetFetcher::Assets assets;
    std::optional<core::Error> firstError;
    std::size_t unfinished = 0;
};

// Copies an error out of a callback's pointer, so that it can travel into a later operation.
std::optional<core::Error> optionalError(core::Error const* error)
{
    return error ? std::optional<core::Error>(*error) : std::nullopt;
}

}

HVQAssetFetcher::HVQAssetFetcher(std::shared_ptr<HVQNetworkClient> networkClient,
    std::shared_ptr<HVQAssetFetcherConfiguration> fetcherConfiguration, std::shared_ptr<HVQAssetParser> assetParser,
    std::shared_ptr<HVQParserConfiguration> parserConfiguration)
    : m_networkClient(std::move(networkClient))
    , m_responseParsingQueue(core::OperationQueue::make(std::string(HVQAssetFetcherParsingQueueName)))
    , m_fetcherConfiguration(std::move(fetcherConfiguration))
    , m_assetParser(std::move(assetParser))
    , m_parserConfiguration(std::move(parserConfiguration))
{
    // The member is tested because the parameter has already been moved from.
    if (!m_networkClient)
        throw std::invalid_argument("HVQAssetFetcher needs a network client");
    // One operation at a time is what lets a chain's pages and articles go without a lock.
    m_responseParsingQueue->setMaxConcurrentOperationCount(1);
}

// The default is made on first use and kept. The caller gets its own shared_ptr, so a
// configuration replaced meanwhile stays alive for whoever still uses it.
std::shared_ptr<HVQAssetFetcherConfiguration> HVQAssetFetcher::fetcherConfiguration()
{
    std::lock_guard lock(m_mutex);
    if (!m_fetcherConfiguration)
        m_fetcherConfiguration = HVQAssetFetcherConfiguration::kestovaConfiguration();
    return m_fetcherConfiguration;
}

void HVQAssetFetcher::setFetcherConfiguration(std::shared_ptr<HVQAssetFetcherConfiguration> configuration)
{
    // Setting null is allowed: the next read creates the default again.
    std::lock_guard lock(m_mutex);
    m_fetcherConfiguration = std::move(configuration);
}

std::shared_ptr<HVQAssetParser> HVQAssetFetcher::assetParser()
{
    std::lock_guard lock(m_mutex);
    if (!m_assetParser)
        m_assetParser = std::make_shared<HVQAssetParser>();
    return m_assetParser;
}

void HVQAssetFetcher::setAssetParser(std::shared_ptr<HVQAssetParser> parser)
{
    std::lock_guard lock(m_mutex);
    m_assetParser = std::move(parser);
}

std::shared_ptr<HVQParserConfiguration> HVQAssetFetcher::parserConfiguration()
{
    std::lock_guard lock(m_mutex);
    if (!m_parserConfiguration)
        m_parserConfiguration = HVQParserConfiguration::vestralConfiguration();
    return m_parserConfiguration;
}

void HVQAssetFetcher::setParserConfiguration(std::shared_ptr<HVQParserConfiguration> configuration)
{
    std::lock_guard lock(m_mutex);
    m_parserConfiguration = std::move(configuration);
}

// --- single assets and lists ---

namespace {

HVQAssetFetcher::MultipleAssetCompletion firstAssetOf(HVQAssetFetcher::SingleAssetCompletion completion)
{
    return [completion = std::move(completion)](HVQAssetFetcher::Assets const& assets, core::Error const* error) {
        // Later assets of the answer are dropped, and the error goes along unchanged, so an asset
        // and an error can arrive together.
        completion(assets.empty() ? nullptr : assets.front(), error);
    };
}

}

void HVQAssetFetcher::fetchAssetWithURL(std::optional<core::URL> const& URL, SingleAssetCompletion completion)
{
    if (!completion)
        return;
    // Answered at once on the caller's thread; the empty list further down is answered through the
    // queue instead.
    if (!URL) {
        auto const error = nilParameterError();
        completion(nullptr, &error);
        return;
    }
    batchFetchAssetsWithURLs({ *URL }, nullptr, firstAssetOf(std::move(completion)));
}

void HVQAssetFetcher::fetchAssetWithID(std::optional<std::int64_t> assetID, SingleAssetCompletion completion)
{
    if (!completion)
        return;
    if (!assetID) {
        auto const error = nilParameterError();
        completion(nullptr, &error);
        return;
    }
    batchFetchAssetsWithIDs({ *assetID }, nullptr, firstAssetOf(std::move(completion)));
}

void HVQAssetFetcher::fetchAssetsWithURLs(std::vector<core::URL> URLs, MultipleAssetCompletion completion)
{
    batchFetchAssetsWithURLs(std::move(URLs), nullptr, std::move(completion));
}

void HVQAssetFetcher::fetchAssetsWithIDs(std::vector<std::int64_t> IDs, MultipleAssetCompletion completion)
{
    batchFetchAssetsWithIDs(std::move(IDs), nullptr, std::move(completion));
}

void HVQAssetFetcher::batchFetchAssetsWithURLs(
    std::vector<core::URL> URLs, MultipleAssetCompletion batchFetchCompletion, MultipleAssetCompletion completion)
{
    // Stays empty without a serializer. Otherwise it holds the serializer of this moment, so
    // replacing the configuration later does not alter the requests of this fetch.
    RequestItemCreationBlock<core::URL> creation;
    if (auto serializer = fetcherConfiguration()->networkRequestItemSerializer())
        creation = [serializer](std::vector<core::URL> const& batch) { return serializer->requestItemWithURLs(batch); };
    batchFetchAssetsWithAssetIdentifiers(
        std::move(URLs), std::move(creation), std::move(batchFetchCompletion), std::move(completion));
}

void HVQAssetFetcher::batchFetchAssetsWithIDs(
    std::vector<std::int64_t> IDs, MultipleAssetCompletion batchFetchCompletion, MultipleAssetCompletion completion)
{
    RequestItemCreationBlock<std::int64_t> creation;
    if (auto serializer = fetcherConfiguration()->networkRequestItemSerializer())
        creation
            = [serializer](std::vector<std::int64_t> const& batch) { return serializer->requestItemWithIDs(batch); };
    batchFetchAssetsWithAssetIdentifiers(
        std::move(IDs), std::move(creation), std::move(batchFetchCompletion), std::move(completion));
}

// --- the batch operation ---

bool HVQAssetFetcher::shouldCreateRequestItemForIdentifiers(
    std::size_t batchCount, std::size_t sourceCount, std::size_t index)
{
    // If the maximum were 20, 45 identifiers would be cut at indices 19, 39 and 44, giving batches
    // of 20, 20 and 5. The last test catches the remainder, without which the final 5 would never
    // be asked for.
    return batchCount == sourceCount || batchCount == maximumIdentifiersPerRequest || index + 1 == sourceCount;
}

void HVQAssetFetcher::batchFetchAssets(std::size_t count, BatchRequestItemCreation creation,
    MultipleAssetCompletion batchCompletion, MultipleAssetCompletion completion)
{
    // Must be taken here: inside the operation below, the current queue would be the parsing
    // queue.
    auto queue = callersQueue();
    if (!batchCompletion && !completion)
        return;
    // The batch completion is not called for an empty list, only the overall one, with the
    // nil-parameter error.
    if (count == 0) {
        safelyRunMultipleAssetCompletionBlock(completion, queue, {}, nilParameterError());
        return;
    }
    // Keeps the fetcher alive until the operation has run. It throws std::bad_weak_ptr unless a
    // shared_ptr owns the fetcher.
    auto self = shared_from_this();
    m_responseParsingQueue->addOperation([self, count, creation = std::move(creation),
                                             batchCompletion = std::move(batchCompletion),
                                             completion = std::move(completion), queue] {
        RequestItems items;
        std::size_t begin = 0;
        for (std::size_t index = 0; index < count; ++index) {
            if (!shouldCreateRequestItemForIdentifiers(index + 1 - begin, count, index))
                continue;
            // A batch for which no item is made is left out; begin still moves on, so its
            // identifiers are not merged into the next batch.
            if (auto item = creation ? creation(begin, index + 1) : nullptr)
                items.push_back(std::move(item));
            begin = index + 1;
        }
        auto result = std::make_shared<BatchResult>();
        // One for each item and one for the end of the chain. Three items start at 4; no items
        // start at 1, and the chain's end alone then delivers an empty result, which becomes the
        // no-results error.
        result->unfinished = items.size() + 1;
        auto finishOne = [completion, queue, result] {
            HVQAssetFetcher::Assets assets;
            std::optional<core::Error> firstError;
            {
                std::lock_guard lock(result->mutex);
                // Everyone but the last leaves here, so moving the results out below happens once.
                if (--result->unfinished > 0)
                    return;
                assets = std::move(result->assets);
                firstError = std::move(result->firstError);
            }
            safelyRunMultipleAssetCompletionBlock(completion, queue, std::move(assets), std::move(firstError));
        };
        auto batchBlock = [batchCompletion, queue, result, finishOne](Assets const& assets, core::Error const* error) {
            // Recorded before the batch completion can run and finish.
            {
                std::lock_guard lock(result->mutex);
                result->assets.insert(result->assets.end(), assets.begin(), assets.end());
                // The first error is kept although later batches may succeed: if one of three
                // batches fails with nothing to show, the completion gets the assets of the other
                // two together with an interrupted error.
                if (error && !result->firstError)
                    result->firstError = *error;
            }
            if (!batchCompletion) {
                finishOne();
                return;
            }
            safelyRunMultipleAssetCompletionBlock(
                [batchCompletion, finishOne](Assets const& delivered, core::Error const* deliveredError) {
                    // Counting down after the call makes sure the overall completion is queued
                    // only when each batch completion has returned.
                    batchCompletion(delivered, deliveredError);
                    finishOne();
                },
                queue, assets, optionalError(error));
        };
        auto finalBlock = finishOne;
        self->fetchAssetsWithRequestItems(items, 0, std::nullopt, queue, std::move(batchBlock), std::move(finalBlock));
    });
}

void HVQAssetFetcher::fetchAssetsWithRequestItems(RequestItems const& requestItems, std::size_t index,
    std::optional<core::Error> error, std::shared_ptr<core::OperationQueue> completionQueue,
    MultipleAssetCompletion batchCompletionBlock, std::function<void()> completionBlock)
{
    (void)error;
    if (!batchCompletionBlock)
        return;
    // For a chain begun at 0 this is the case of an empty list; otherwise the callback below
    // notices the end.
    if (index >= requestItems.size()) {
        safelyRunCompletionBlock(std::move(completionBlock), completionQueue);
        return;
    }
    auto self = shared_from_this();
    auto item = requestItems[index];
    // The next item is requested from this callback, so items go out in turn, and an item that
    // fails does not stop those after it.
    fetchAssetsWithRequestItem(item, completionQueue,
        [self, requestItems, index, completionQueue, batchCompletionBlock, completionBlock](
            Assets const& assets, core::Error const* itemError) {
            safelyRunMultipleAssetCompletionBlock(
                batchCompletionBlock, completionQueue, assets, optionalError(itemError));
            if (index + 1 >= requestItems.size())
                safelyRunCompletionBlock(completionBlock, completionQueue);
            else
                self->fetchAssetsWithRequestItems(requestItems, index + 1, optionalError(itemError), completionQueue,
                    batchCompletionBlock, completionBlock);
        });
}

void HVQAssetFetcher::fetchAssetsWithRequestItem(std::shared_ptr<HVQNetworkRequestItem> const& requestItem,
    std::shared_ptr<core::OperationQueue> completionQueue, MultipleAssetCompletion completion)
{
    if (!completion)
        return;
    if (!requestItem) {
        safelyRunMultipleAssetCompletionBlock(completion, completionQueue, {}, requestItemNilError());
        return;
    }
    // Each item starts with its own article list and its own record of asked pages, so a page
    // repeated across items is not taken for a loop.
    enqueuePage(requestItem, std::make_shared<Assets>(), std::move(completionQueue), std::move(completion),
        std::make_shared<AskedPages>());
}

void HVQAssetFetcher::enqueuePage(std::shared_ptr<HVQNetworkRequestItem> const& requestItem,
    std::shared_ptr<Assets> articles, std::shared_ptr<core::OperationQueue> completionQueue,
    MultipleAssetCompletion completion, std::shared_ptr<AskedPages> asked)
{
    // Only the parsing queue touches a chain's pages, one page at a time.
    asked->insert(requestItem->URLRequest().URL().absoluteString());
    auto self = shared_from_this();
    m_networkClient->enqueueRequest(requestItem,
        [self, articles = std::move(articles), completionQueue = std::move(completionQueue),
            completion = std::move(completion),
            asked = std::move(asked)](std::shared_ptr<HVQNetworkResponse const> const& response) {
            self->readPage(response, articles, completionQueue, completion, asked);
        });
}

void HVQAssetFetcher::addArticlesFromDownloadResponse(std::shared_ptr<HVQNetworkResponse const> response,
    std::shared_ptr<Assets> articles, std::shared_ptr<core::OperationQueue> completionQueue,
    MultipleAssetCompletion completion)
{
    readPage(std::move(response), std::move(articles), std::move(completionQueue), std::move(completion),
        std::make_shared<AskedPages>());
}

void HVQAssetFetcher::readPage(std::shared_ptr<HVQNetworkResponse const> response, std::shared_ptr<Assets> articles,
    std::shared_ptr<core::OperationQueue> completionQueue, MultipleAssetCompletion completion,
    std::shared_ptr<AskedPages> asked)
{
    auto self = shared_from_this();
    m_responseParsingQueue->addOperation([self, response = std::move(response), articles = std::move(articles),
                                             completionQueue = std::move(completionQueue),
                                             completion = std::move(completion), asked = std::move(asked)] {
        if (!completion)
            return;
        // A refused answer is a failure even when its body decoded: the JSON
        // of an error page is no batch, and reading it as an empty one would
        // hide the failure behind "No results".
        if (!response || !response->hasResponseObject() || response->error()) {
            // The response's own error wins over the unknown one. Articles of earlier pages are
            // still handed over, so a failure on page 3 yields the articles of pages 1 and 2 with
            // an interrupted error.
            auto error = response && response->error() ? *response->error() : unknownError();
            safelyRunMultipleAssetCompletionBlock(completion, completionQueue, *articles, std::move(error));
            return;
        }
        // Read anew for each page, as are the parser and its settings, so a replacement takes
        // effect from the next page on.
        auto configuration = self->fetcherConfiguration();
        auto const& parser = configuration->responseParser();
        auto page = parser ? parser->responseWithDictionary(response->responseObject()) : nullptr;
        if (page) {
            auto assetParser = self->assetParser();
            auto parserConfiguration = self->parserConfiguration();
            for (auto const& dictionary : page->articleDictionaries()) {
                if (auto asset = assetParser->assetWithDictionary(dictionary, parserConfiguration.get()))
                    articles->push_back(std::move(asset));
            }
            if (auto const& next = page->additionalArticlesRequestItem()) {
                // Without this check, pages that name each other would go on for ever. If A names
                // B and B names A, the record holds A and B, and the second A ends the chain with
                // an error and the articles of both.
                if (!asked->contains(next->URLRequest().URL().absoluteString())) {
                    self->enqueuePage(next, articles, completionQueue, completion, asked);
                    // The completion now belongs to the next page; it must run once per chain.
                    return;
                }
                safelyRunMultipleAssetCompletionBlock(
                    completion, completionQueue, *articles, repeatedNextBatchError(*next));
                return;
            }
        }
        // The page's own next-batch error, if it has one, goes along with the articles gathered so
        // far.
        safelyRunMultipleAssetCompletionBlock(
            completion, completionQueue, *articles, page ? optionalError(page->nextBatchError()) : std::nullopt);
    });
}

core::Error HVQAssetFetcher::repeatedNextBatchError(HVQNetworkRequestItem const& next)
{
    constexpr std::string_view description = "The article service named a batch it had already sent.";
    // Uses the response's error domain, not the fetcher's, and puts the repeated address under the
    // next-batch key.
    return core::Error(std::string(HVQArticleAPIResponseErrorDomain), HVQArticleAPIResponseErrorNextBatchRefused,
        core::Bundle::main().localizedString(description, description),
        core::Value::dictionary(
            { { std::string(HVQArticleAPIResponseNextBatchKey), next.URLRequest().URL().absoluteString() } }));
}

// --- delivery ---

void HVQAssetFetcher::safelyRunMultipleAssetCompletionBlock(MultipleAssetCompletion const& completion,
    std::shared_ptr<core::OperationQueue> const& queue, Assets articles, std::optional<core::Error> error)
{
    if (!completion)
        return;
    auto target = queue ? queue : core::OperationQueue::mainQueue();
    // The operation owns copies of the articles and the error; the pointers handed to the
    // completion are valid only while it runs.
    target->addOperation([completion, articles = std::move(articles), error = std::move(error)] {
        // Three assets without an error arrive with a null error; three with one arrive with that
        // error beneath an interrupted error. Results pass here more than once on their way, so
        // the first cause may lie several levels down.
        if (!articles.empty()) {
            if (!error) {
                completion(articles, nullptr);
                return;
            }
            auto const interrupted = fetchingInterruptedErrorWithUnderlyingError(&*error);
            completion(articles, &interrupted);
            return;
        }
        // Nothing found counts as a failure, so an empty list never comes with a null error.
        auto const failure = error ? *error : noResultsError();
        completion({}, &failure);
    });
}

void HVQAssetFetcher::safelyRunCompletionBlock(
    std::function<void()> block, std::shared_ptr<core::OperationQueue> const& queue)
{
    if (!block)
        return;
    (queue ? queue : core::OperationQueue::mainQueue())->addOperation(std::move(block));
}

// --- errors ---

core::Error HVQAssetFetcher::unknownError()
{
    return fetcherError(HVQAssetFetcherErrorUnknown, "Unknown error fetching articles");
}

core::Error HVQAssetFetcher::fetchingInterruptedErrorWithUnderlyingError(core::Error const* underlyingError)
{
    return fetcherError(HVQAssetFetcherErrorFetchingInterrupted, "Article fetching interrupted.", underlyingError);
}

// Stands for a missing single identifier as well as for an empty list.
core::Error HVQAssetFetcher::nilParameterError()
{
    return fetcherError(HVQAssetFetcherErrorNilParameter, "Empty parameter");
}

core::Error HVQAssetFetcher::requestItemNilError()
{
    return fetcherError(HVQAssetFetcherErrorRequestItemNil, "Request Item Nil");
}

core::Error HVQAssetFetcher::noResultsError() { return fetcherError(HVQAssetFetcherErrorNoResults, "No results"); }
