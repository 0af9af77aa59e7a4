#pragma once

#include "data/HVQAssetFetcherConfiguration.h"

#include "network/HVQNetworkClient.h"

#include "platform/core/Error.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/URL.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

class HVQAsset;
class HVQAssetParser;
class HVQParserConfiguration;

inline constexpr std::string_view HVQAssetFetcherErrorDomain = "HVQAssetFetcher";
enum HVQAssetFetcherErrorCode : std::int64_t {
    // An answer with neither a response object nor an error.
    HVQAssetFetcherErrorUnknown = 0,
    // Assets arrived, but an error too; that error lies beneath.
    HVQAssetFetcherErrorFetchingInterrupted = 1,
    // No URL or id, or an empty list of them.
    HVQAssetFetcherErrorNilParameter = 2,
    HVQAssetFetcherErrorRequestItemNil = 3,
    // Neither an asset nor an error.
    HVQAssetFetcherErrorNoResults = 4,
};
inline constexpr std::string_view HVQAssetFetcherParsingQueueName = "com.hovaquin.HVQAssetFetcherParsingQueue";

// Fetches articles and media items from the content service's article API
// by article URL or asset id, outside the section feeds: splits long lists
// into requests of at most ten, sends them one after another, follows each
// answer's next batch and reads every asset document with the asset reader.
//
// Threads: splitting and reading run on the fetcher's own serial parsing
// queue; network answers only hand over to it. Every completion runs as an
// operation of the queue the call was made on (the main queue when the call
// was made on no operation queue). That queue may run several at once: a
// batch fetch's final completion still starts only after every batch
// completion of that fetch has returned.
// A started fetch holds the fetcher until its final completion has run.
class HVQAssetFetcher : public std::enable_shared_from_this<HVQAssetFetcher> {
public:
    using Assets = std::vector<std::shared_ptr<HVQAsset>>;
    using SingleAssetCompletion = std::function<void(std::shared_ptr<HVQAsset> const& asset, core::Error const* error)>;
    // No assets stands for none at all.
    using MultipleAssetCompletion = std::function<void(Assets const& assets, core::Error const* error)>;
    using RequestItems = std::vector<std::shared_ptr<HVQNetworkRequestItem>>;
    template<class Identifier>
    using RequestItemCreationBlock
        = std::function<std::shared_ptr<HVQNetworkRequestItem>(std::vector<Identifier> const& identifiers)>;

    static constexpr std::size_t maximumIdentifiersPerRequest = 10;

    // The client must be given (a missing one is a programming error); the
    // others are made on first use when not given.
    explicit HVQAssetFetcher(std::shared_ptr<HVQNetworkClient> networkClient,
        std::shared_ptr<HVQAssetFetcherConfiguration> fetcherConfiguration = nullptr,
        std::shared_ptr<HVQAssetParser> assetParser = nullptr,
        std::shared_ptr<HVQParserConfiguration> parserConfiguration = nullptr);

    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    std::shared_ptr<HVQAssetFetcherConfiguration> fetcherConfiguration();
    void setFetcherConfiguration(std::shared_ptr<HVQAssetFetcherConfiguration> configuration);
    std::shared_ptr<HVQAssetParser> assetParser();
    void setAssetParser(std::shared_ptr<HVQAssetParser> parser);
    std::shared_ptr<HVQParserConfiguration> parserConfiguration();
    void setParserConfiguration(std::shared_ptr<HVQParserConfiguration> configuration);
    std::shared_ptr<core::OperationQueue> const& responseParsingQueue() const { return m_responseParsingQueue; }

    // One asset. Without a URL or id the completion runs at once, on the
    // caller's thread, with the nil-parameter error.
    void fetchAssetWithURL(std::optional<core::URL> const& URL, SingleAssetCompletion completion);
    void fetchAssetWithID(std::optional<std::int64_t> assetID, SingleAssetCompletion completion);

    void fetchAssetsWithURLs(std::vector<core::URL> URLs, MultipleAssetCompletion completion);
    void fetchAssetsWithIDs(std::vector<std::int64_t> IDs, MultipleAssetCompletion completion);
    // The batch completion runs once per request with that request's
    // assets, the final completion once with all of them in request order.
    void batchFetchAssetsWithURLs(
        std::vector<core::URL> URLs, MultipleAssetCompletion batchFetchCompletion, MultipleAssetCompletion completion);
    void batchFetchAssetsWithIDs(std::vector<std::int64_t> IDs, MultipleAssetCompletion batchFetchCompletion,
        MultipleAssetCompletion completion);

    // The creation block gets up to ten identifiers at a time, in order, on
    // the parsing queue; a batch it makes no request for is dropped.
    template<class Identifier>
    void batchFetchAssetsWithAssetIdentifiers(std::vector<Identifier> identifiers,
        RequestItemCreationBlock<Identifier> requestItemCreationBlock, MultipleAssetCompletion batchCompletion,
        MultipleAssetCompletion completion)
    {
        auto source = std::make_shared<std::vector<Identifier> const>(std::move(identifiers));
        BatchRequestItemCreation creation;
        if (requestItemCreationBlock) {
            creation = [source, block = std::move(requestItemCreationBlock)](std::size_t begin, std::size_t end) {
                return block(std::vector<Identifier>(source->begin() + static_cast<std::ptrdiff_t>(begin),
                    source->begin() + static_cast<std::ptrdiff_t>(end)));
            };
        }
        batchFetchAssets(source->size(), std::move(creation), std::move(batchCompletion), std::move(completion));
    }

    // Steps of a batch fetch.
    // Whether the batch of batchCount identifiers, the last at index of
    // sourceCount, is complete.
    static bool shouldCreateRequestItemForIdentifiers(
        std::size_t batchCount, std::size_t sourceCount, std::size_t index);
    // Fetches the items from index on, one at a time; the error of the item
    // before is only passed along.
    void fetchAssetsWithRequestItems(RequestItems const& requestItems, std::size_t index,
        std::optional<core::Error> error, std::shared_ptr<core::OperationQueue> completionQueue,
        MultipleAssetCompletion batchCompletionBlock, std::function<void()> completionBlock);
    void fetchAssetsWithRequestItem(std::shared_ptr<HVQNetworkRequestItem> const& requestItem,
        std::shared_ptr<core::OperationQueue> completionQueue, MultipleAssetCompletion completion);
    // Reads one page into articles, then follows the next batch, if any.
    void addArticlesFromDownloadResponse(std::shared_ptr<HVQNetworkResponse const> response,
        std::shared_ptr<Assets> articles, std::shared_ptr<core::OperationQueue> completionQueue,
        MultipleAssetCompletion completion);
    // The pages one chain of next batches has asked for; a server naming one
    // of them again would page forever.
    using AskedPages = std::set<std::string>;
    // Runs the block on the queue: assets and no error, assets and the error
    // beneath a fetching-interrupted one, or none and the error (no results
    // when there is none).
    static void safelyRunMultipleAssetCompletionBlock(MultipleAssetCompletion const& completion,
        std::shared_ptr<core::OperationQueue> const& queue, Assets articles, std::optional<core::Error> error);
    static void safelyRunCompletionBlock(
        std::function<void()> block, std::shared_ptr<core::OperationQueue> const& queue);

    static core::Error unknownError();
    static core::Error fetchingInterruptedErrorWithUnderlyingError(core::Error const* underlyingError);
    static core::Error nilParameterError();
    static core::Error requestItemNilError();
    static core::Error noResultsError();
    // A chain of next batches that comes back to a page it asked for.
    static core::Error repeatedNextBatchError(HVQNetworkRequestItem const& next);

private:
    using BatchRequestItemCreation = std::function<std::shared_ptr<HVQNetworkRequestItem>(std::size_t, std::size_t)>;

    void batchFetchAssets(std::size_t count, BatchRequestItemCreation creation, MultipleAssetCompletion batchCompletion,
        MultipleAssetCompletion completion);
    void enqueuePage(std::shared_ptr<HVQNetworkRequestItem> const& requestItem, std::shared_ptr<Assets> articles,
        std::shared_ptr<core::OperationQueue> completionQueue, MultipleAssetCompletion completion,
        std::shared_ptr<AskedPages> asked);
    void readPage(std::shared_ptr<HVQNetworkResponse const> response, std::shared_ptr<Assets> articles,
        std::shared_ptr<core::OperationQueue> completionQueue, MultipleAssetCompletion completion,
        std::shared_ptr<AskedPages> asked);

    std::shared_ptr<HVQNetworkClient> const m_networkClient;
    // Serial: builds the request batches and reads the answers, one at a time off the main thread.
    std::shared_ptr<core::OperationQueue> const m_responseParsingQueue;
    // The collaborators made on first use; guarded by m_mutex.
    std::mutex m_mutex;
    std::shared_ptr<HVQAssetFetcherConfiguration> m_fetcherConfiguration;
    std::shared_ptr<HVQAssetParser> m_assetParser;
    std::shared_ptr<HVQParserConfiguration> m_parserConfiguration;
};
