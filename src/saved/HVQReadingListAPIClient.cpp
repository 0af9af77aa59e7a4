/*
 * Carries reading-list requests from the caller to the service and back. The performer
 * authenticates a request, sends it, builds the response on its parsing queue and delivers it on
 * the caller's queue, with one retry after a session refresh. On top of it, the client turns a
 * fetch into a chain of page requests that share one accumulator, and turns adds, removes and read
 * marks into single requests. Callbacks in the performer hold it weakly, while the paging chain
 * holds it strongly, so a fetch goes on after its client is gone.
 */
#include "saved/HVQReadingListAPIClient.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQSCookieRefresher.h"
#include "foundation/DeviceAdditions.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/OperationQueue.h"

// A null builder is replaced by a default one, so an explicit null works like leaving the argument
// out.
HVQReadingListRequestPerformer::HVQReadingListRequestPerformer(std::shared_ptr<HVQNetworkClient> networkClient,
    std::shared_ptr<HVQAuth> auth, std::shared_ptr<HVQReadingListResponseBuilder> responseBuilder)
    : m_networkClient(std::move(networkClient))
    , m_auth(std::move(auth))
    , m_parsingQueue(core::OperationQueue::make("com.hovaquin.HVQReadingList.ParsingQueue"))
    , m_responseBuilder(
          responseBuilder ? std::move(responseBuilder) : std::make_shared<HVQReadingListResponseBuilder>())
{
}

void HVQReadingListRequestPerformer::runCompletion(HVQReadingListCompletion const& completion,
    HVQReadingListResponsePtr const& response, std::shared_ptr<core::OperationQueue> const& queue)
{
    if (!completion)
        return;
    // A null queue means the main queue.
    auto target = queue ? queue : core::OperationQueue::mainQueue();
    // Completion and response are captured by copy, because the operation can run after this call
    // has returned.
    target->addOperation([completion, response] { completion(response); });
}

void HVQReadingListRequestPerformer::executeRequest(
    std::shared_ptr<HVQReadingListRequest const> const& request, HVQReadingListCompletion completion)
{
    // The caller's queue has to be read here, before the first asynchronous step, since later
    // callbacks can run on other queues.
    auto callbackQueue = core::OperationQueue::currentQueue();
    if (!callbackQueue)
        callbackQueue = core::OperationQueue::mainQueue();
    if (!request)
        return;
    // The true allows this first attempt one session refresh.
    performRequest(request, std::move(completion), std::move(callbackQueue), true);
}

void HVQReadingListRequestPerformer::performRequest(std::shared_ptr<HVQReadingListRequest const> const& request,
    HVQReadingListCompletion completion, std::shared_ptr<core::OperationQueue> callbackQueue, bool mayRefreshSession)
{
    // Needs the performer to be owned by a shared_ptr, otherwise shared_from_this() throws. The
    // weak pointer keeps a pending request from prolonging the performer's life by itself.
    std::weak_ptr<HVQReadingListRequestPerformer> weakSelf = shared_from_this();
    // The callbacks share this builder, so replacing the member later does not affect an attempt
    // already started.
    auto builder = m_responseBuilder;
    // A refused session is refreshed once and the request sent once more
    // with the fresh cookie; any other answer, or the second one, stands.
    auto finish
        = [weakSelf, request, completion, callbackQueue, mayRefreshSession](HVQReadingListResponsePtr const& response) {
              auto const* error = response ? response->error() : nullptr;
              // Only an unauthorized error on the first attempt gets past this test. A success,
              // another kind of error or a second refusal goes straight to the caller.
              if (!mayRefreshSession || !error || !HVQReadingListErrorIsUnauthorized(*error)) {
                  runCompletion(completion, response, callbackQueue);
                  return;
              }
              // The refused response is captured too, so the caller still gets it if the refresh
              // fails or the performer is gone by then.
              HVQSCookieRefresher::sharedInstance()->refreshHVQSCookieForAppType(appTypeForCurrentDevice(),
                  typeOfDeviceString(), [weakSelf, request, completion, callbackQueue, response](bool refreshed) {
                      auto self = weakSelf.lock();
                      if (!refreshed || !self) {
                          runCompletion(completion, response, callbackQueue);
                          return;
                      }
                      // Starts over from the unauthenticated request, so that authentication runs
                      // again after the refresh. The false ends the cycle: refused, refreshed,
                      // refused again delivers the second refusal.
                      self->performRequest(request, completion, callbackQueue, false);
                  });
          };
    if (!m_auth || !m_networkClient) {
        // Uses runCompletion and not finish, so that a missing collaborator is reported at once
        // without a session refresh.
        runCompletion(completion, builder->responseWithAuthenticationError(nullptr), callbackQueue);
        return;
    }
    auto type = request->type();
    m_auth->authenticatedTokenizedRequestFromRequest(request->URLRequest(), 1, request->user(),
        [weakSelf, finish, builder, type](std::optional<net::URLRequest> authentic, std::optional<core::Error> error) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // An error counts even if a request came with it. This goes through finish, so an
            // error that counts as unauthorized can still lead to the refresh.
            if (!authentic || error) {
                finish(builder->responseWithAuthenticationError(error ? &*error : nullptr));
                return;
            }
            auto item = HVQNetworkRequestItem::requestItemWithURLRequest(*authentic);
            auto deserializer = HVQJSONResponseDeserializer::deserializer();
            // Asks for an object at the root of the JSON, the shape that the list parser also
            // requires.
            deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
            item->setResponseDeserializer(deserializer);
            self->m_networkClient->enqueueRequest(
                item, [weakSelf, finish, builder, type](std::shared_ptr<HVQNetworkResponse const> const& response) {
                    auto self = weakSelf.lock();
                    if (!self || !response)
                        return;
                    // Building the response moves off the network callback here. The captured
                    // shared pointer keeps the network response alive until the operation has run.
                    self->m_parsingQueue->addOperation([finish, builder, type, response] {
                        finish(builder->responseWithNetworkResponse(*response, type));
                    });
                });
        });
}

// One paged fetch in flight: its accumulator and running offset and limit,
// touched only by its page completions, which run one after the other.
struct HVQReadingListAPIClient::PagedFetch {
    HVQUserPtr user;
    std::int64_t type = 0;
    // The range the caller asked for stays unchanged during paging. The last-page test and the
    // merged list both need it, while offset and limit below move on with each page.
    std::int64_t firstOffset = 0;
    std::int64_t firstLimit = 0;
    std::int64_t offset = 0;
    std::int64_t limit = 0;
    HVQReadingListItems items;
    HVQReadingListCompletion completion;
};

HVQReadingListAPIClient::HVQReadingListAPIClient(
    std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQAuth> auth)
    : m_requestPerformer(std::make_shared<HVQReadingListRequestPerformer>(std::move(networkClient), std::move(auth)))
{
}

HVQReadingListAPIClient::HVQReadingListAPIClient(std::shared_ptr<HVQReadingListRequestPerformer> requestPerformer)
    : m_requestPerformer(std::move(requestPerformer))
{
}

void HVQReadingListAPIClient::fetchReadingListForUser(HVQUserPtr const& user, HVQReadingListCompletion completion)
{
    // Asks for up to 1000 active items from the start of the list.
    fetchReadingListForUser(user, 0, 1000, HVQReadingListTypeActive, std::move(completion));
}

void HVQReadingListAPIClient::fetchReadingListForUser(HVQUserPtr const& user, std::int64_t offset, std::int64_t limit,
    std::int64_t readingListType, HVQReadingListCompletion completion)
{
    // Shared ownership lets the state outlive this call; each page's completion passes it on to
    // the next.
    auto fetch = std::make_shared<PagedFetch>();
    fetch->user = user;
    fetch->type = readingListType;
    fetch->firstOffset = fetch->offset = offset;
    fetch->firstLimit = fetch->limit = limit;
    fetch->completion = std::move(completion);
    recursiveFetchReadingListForUser(fetch);
}

void HVQReadingListAPIClient::recursiveFetchReadingListForUser(std::shared_ptr<PagedFetch> const& fetch)
{
    recursiveFetch(m_requestPerformer, fetch);
}

// Each page is asked for from the completion of the one before, so every
// page and the final completion run on the caller's queue. The performer is
// held, not the client, which may go away meanwhile.
void HVQReadingListAPIClient::recursiveFetch(
    std::shared_ptr<HVQReadingListRequestPerformer> const& performer, std::shared_ptr<PagedFetch> const& fetch)
{
    if (!performer)
        return;
    // Asks for all that remains of the range. The page size in the answer decides how far the next
    // step moves.
    auto request
        = std::make_shared<HVQReadingListFetchRequest const>(fetch->type, fetch->limit, fetch->offset, fetch->user);
    // Capturing the performer strongly also keeps its own weak pointers valid while a page is in
    // flight.
    performer->executeRequest(request, [performer, fetch](HVQReadingListResponsePtr const& response) {
        auto const& list = response->readingList();
        // Items are added before the last-page test, because that test takes the running total.
        if (list)
            fetch->items.insert(fetch->items.end(), list->assets().begin(), list->assets().end());
        auto retrieved = static_cast<std::int64_t>(fetch->items.size());
        bool last = response->isLastPageForOffset(fetch->firstOffset, fetch->firstLimit, retrieved);
        // Copied so that a stalled fetch can put its own error in place of the response's.
        std::optional<core::Error> error = response->error() ? std::optional(*response->error()) : std::nullopt;
        if (!last && (list->pageSize() <= 0 || list->assets().empty())) {
            // The same page would come again and again: stop with an error.
            error = core::Error(std::string(HVQReadingListErrorDomain), HVQReadingListErrorCodeStalledPaging);
            // Ending this way still hands over the items gathered so far, with the error beside
            // them.
            last = true;
        }
        if (!last) {
            // Moves by the reported page size, not by the number of items kept, since the parser
            // can skip malformed assets. With offset 0, limit 1000 and page size 200, the next
            // request has offset 200 and limit 800. The stall check above guarantees that the step
            // is positive.
            fetch->offset += list->pageSize();
            fetch->limit -= list->pageSize();
            recursiveFetch(performer, fetch);
            return;
        }
        if (!fetch->completion)
            return;
        // Offset and size are the caller's own, while totals and dates come from the last answer,
        // or are zero and absent if it has no list.
        auto merged = std::make_shared<HVQReadingList const>(fetch->firstOffset, fetch->firstLimit,
            list ? list->count() : 0, list ? list->readCount() : 0, list ? list->archiveCount() : 0,
            list ? list->createdDate() : std::nullopt, list ? list->updatedDate() : std::nullopt,
            std::move(fetch->items));
        // Taken out of the shared state first, so the fetch no longer holds the caller's function
        // while it runs.
        auto completion = std::move(fetch->completion);
        // The response is rebuilt around the merged list, because the last one holds only its own
        // page.
        completion(std::make_shared<HVQReadingListResponse const>(
            response->URLResponse(), merged, response->updatedAsset(), std::move(error)));
    });
}

void HVQReadingListAPIClient::addAssetToReadingList(
    std::string const& assetURLString, HVQUserPtr const& user, HVQReadingListCompletion completion)
{
    performUpdateAction(HVQReadingListUpdateActionAdd, user, assetURLString, std::move(completion));
}

void HVQReadingListAPIClient::removeAssetFromReadingList(
    std::string const& assetURLString, HVQUserPtr const& user, HVQReadingListCompletion completion)
{
    performUpdateAction(HVQReadingListUpdateActionRemove, user, assetURLString, std::move(completion));
}

void HVQReadingListAPIClient::markAssetAsReadToReadingList(
    std::string const& assetURLString, HVQUserPtr const& user, HVQReadingListCompletion completion)
{
    performUpdateAction(HVQReadingListUpdateActionMarkRead, user, assetURLString, std::move(completion));
}

void HVQReadingListAPIClient::performUpdateAction(HVQReadingListUpdateAction action, HVQUserPtr const& user,
    std::string const& assetURLString, HVQReadingListCompletion completion)
{
    // An update is one request with one answer, so it skips the paging state.
    performRequest(
        std::make_shared<HVQReadingListUpdateRequest const>(action, assetURLString, user), std::move(completion));
}

void HVQReadingListAPIClient::performRequest(
    std::shared_ptr<HVQReadingListRequest const> const& request, HVQReadingListCompletion completion)
{
    if (!m_requestPerformer)
        return;
    // The wrapper is never empty itself, so the caller's completion is tested inside it.
    m_requestPerformer->executeRequest(request, [completion = std::move(completion)](auto const& response) {
        if (completion)
            completion(response);
    });
}
