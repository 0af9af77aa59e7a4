/*
 * Declares the two layers of reading-list access: a performer that runs a single request from
 * authentication to delivery, and a client that offers fetches and updates built on it. The client
 * does no network work itself, so a different performer changes how all of its requests are run.
 * Results arrive through a completion taking a shared response, which carries the list or updated
 * asset and any error.
 */
#pragma once

#include "saved/HVQReadingListRequest.h"
#include "saved/HVQReadingListResponse.h"

#include <functional>
#include <memory>

class HVQAuth;
class HVQNetworkClient;
namespace core {
class OperationQueue;
}

using HVQReadingListCompletion = std::function<void(HVQReadingListResponsePtr const&)>;

// Runs one request: the account facade makes it authentic, the network
// client sends it, the answer is read on the parsing queue and delivered on
// the operation queue the caller ran on (the main queue when none).
class HVQReadingListRequestPerformer : public std::enable_shared_from_this<HVQReadingListRequestPerformer> {
public:
    HVQReadingListRequestPerformer(std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQAuth> auth,
        std::shared_ptr<HVQReadingListResponseBuilder> responseBuilder
        = std::make_shared<HVQReadingListResponseBuilder>());
    virtual ~HVQReadingListRequestPerformer() = default;

    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    // The member is read again once authentication ends, so a new client also serves a request
    // that was still being authenticated.
    void setNetworkClient(std::shared_ptr<HVQNetworkClient> client) { m_networkClient = std::move(client); }
    std::shared_ptr<HVQAuth> const& auth() const { return m_auth; }
    void setAuth(std::shared_ptr<HVQAuth> auth) { m_auth = std::move(auth); }
    std::shared_ptr<core::OperationQueue> const& parsingQueue() const { return m_parsingQueue; }
    std::shared_ptr<HVQReadingListResponseBuilder> const& responseBuilder() const { return m_responseBuilder; }
    // Each attempt takes its builder at the start, so a replacement applies from the next request
    // or retry.
    void setResponseBuilder(std::shared_ptr<HVQReadingListResponseBuilder> builder)
    {
        m_responseBuilder = std::move(builder);
    }

    // Virtual, so a subclass can stand in for the network path. The client sends both pages and
    // updates through here.
    virtual void executeRequest(
        std::shared_ptr<HVQReadingListRequest const> const& request, HVQReadingListCompletion completion);
    static void runCompletion(HVQReadingListCompletion const& completion, HVQReadingListResponsePtr const& response,
        std::shared_ptr<core::OperationQueue> const& queue);

private:
    // mayRefreshSession is true for the first attempt and false for the retry, which limits a
    // request to two attempts.
    void performRequest(std::shared_ptr<HVQReadingListRequest const> const& request,
        HVQReadingListCompletion completion, std::shared_ptr<core::OperationQueue> callbackQueue,
        bool mayRefreshSession);

    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::shared_ptr<HVQAuth> m_auth;
    // Concurrent: builds the responses with the response builder (thread-safe);
    // touches no other member: each response goes to the caller's queue.
    std::shared_ptr<core::OperationQueue> m_parsingQueue;
    std::shared_ptr<HVQReadingListResponseBuilder> m_responseBuilder;
};

// The reading-list service's client: paged fetches merged into one list,
// adds, removes and read marks. Completions may be empty.
class HVQReadingListAPIClient {
public:
    // Builds a performer of its own from the two collaborators, with the default response builder.
    HVQReadingListAPIClient(std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQAuth> auth);
    explicit HVQReadingListAPIClient(std::shared_ptr<HVQReadingListRequestPerformer> requestPerformer);

    std::shared_ptr<HVQReadingListRequestPerformer> const& requestPerformer() const { return m_requestPerformer; }
    // Applies to requests made afterwards; a paged fetch under way keeps the performer it began
    // with.
    void setRequestPerformer(std::shared_ptr<HVQReadingListRequestPerformer> performer)
    {
        m_requestPerformer = std::move(performer);
    }

    void fetchReadingListForUser(HVQUserPtr const& user, HVQReadingListCompletion completion);
    // The limit covers the whole fetch, not one page. The completion gets a single merged list
    // instead of one call per page.
    void fetchReadingListForUser(HVQUserPtr const& user, std::int64_t offset, std::int64_t limit,
        std::int64_t readingListType, HVQReadingListCompletion completion);
    void addAssetToReadingList(
        std::string const& assetURLString, HVQUserPtr const& user, HVQReadingListCompletion completion);
    void removeAssetFromReadingList(
        std::string const& assetURLString, HVQUserPtr const& user, HVQReadingListCompletion completion);
    void markAssetAsReadToReadingList(
        std::string const& assetURLString, HVQUserPtr const& user, HVQReadingListCompletion completion);

private:
    // Defined in the source file, since only the paging code there needs its layout.
    struct PagedFetch;
    void recursiveFetchReadingListForUser(std::shared_ptr<PagedFetch> const& fetch);
    // Static so that page completions cannot depend on the client, which may be destroyed between
    // two pages.
    static void recursiveFetch(
        std::shared_ptr<HVQReadingListRequestPerformer> const& performer, std::shared_ptr<PagedFetch> const& fetch);
    void performUpdateAction(HVQReadingListUpdateAction action, HVQUserPtr const& user,
        std::string const& assetURLString, HVQReadingListCompletion completion);
    // For requests answered in one go; fetches go through recursiveFetch.
    void performRequest(
        std::shared_ptr<HVQReadingListRequest const> const& request, HVQReadingListCompletion completion);

    std::shared_ptr<HVQReadingListRequestPerformer> m_requestPerformer;
};
