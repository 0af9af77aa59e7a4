/*
 * Builds the comment service's read requests, sends them and turns the JSON answers into comments,
 * counts, metadata or a summary. A request starts from the host configured for environment 0 or 1,
 * may get the user's session, and goes through the network manager; a missing host travels on as
 * an empty optional and ends as an ordinary failure. The list calls share
 * fetchCommentsWithRequest, which parses in the background and answers on the main queue.
 * Metadata, replies and summary answer straight from the network handler and report failure as an
 * empty result.
 */
#include "comments/HVQCommentsFetcher.h"

#include "accounts/HVQAuth.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/HTMLProcessing.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/OperationQueue.h"

#include <fmt/format.h>

#include <mutex>

namespace {

std::mutex& hostsMutex()
{
    // Guards the comment hosts.
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to shared state, so callers must hold hostsMutex() for as long as they use
// it.
HVQCommentsEnvironment::Hosts& hosts()
{
    static HVQCommentsEnvironment::Hosts value;
    return value;
}

// Comment answers are small; an answer that keeps coming is cut off here
// and reported as a failed read.
constexpr std::uint64_t maximumAnswerBytes = 8u << 20;

core::Error readError(std::int64_t code, core::Error const* underlying)
{
    // The underlying error is copied, because the pointer given to a handler may not outlive that
    // call.
    return core::Error(std::string(HVQCommentsReadErrorDomain), code, {}, {},
        underlying ? std::make_shared<core::Error const>(*underlying) : nullptr);
}

}

// Requests already built keep their old host; the new ones apply from the next lookup.
void HVQCommentsEnvironment::setHosts(Hosts value)
{
    std::lock_guard lock(hostsMutex());
    hosts() = std::move(value);
}

void HVQCommentsEnvironment::resetForTesting() { setHosts({}); }

std::optional<std::string> HVQCommentsEnvironment::hostNameForEnvironment(std::int32_t environment)
{
    // The value indexes a two-environment table, so anything but 0 and 1 has to be turned away
    // first.
    if (environment != 0 && environment != 1)
        return std::nullopt;
    std::lock_guard lock(hostsMutex());
    // The return value is copied while the lock is still held, so a concurrent setHosts cannot
    // change it under the caller.
    return hosts().requests[environment];
}

std::optional<std::string> HVQCommentsEnvironment::metaDataHostNameForEnvironment(std::int32_t environment)
{
    if (environment != 0 && environment != 1)
        return std::nullopt;
    std::lock_guard lock(hostsMutex());
    return hosts().metadata[environment];
}

HVQCommentsNetworkManager::HVQCommentsNetworkManager(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
{
}

// With a handler, an unusable request is answered synchronously, before this method returns, so
// callers must not hold a lock that the handler also needs. Without a handler nothing is sent.
void HVQCommentsNetworkManager::sendAsynchronousRequest(
    std::optional<net::URLRequest> const& request, Handler handler) const
{
    if (!handler)
        return;
    if (!request || !m_networkClient) {
        // An environment without hosts makes no request: a failure at once.
        core::Error failure(std::string(HVQCommentsReadErrorDomain), HVQCommentsReadErrorRequestFailed);
        // The error lives on this stack frame; a handler that needs it later must copy it.
        handler(core::Value(), &failure);
        return;
    }
    // The limit is set on a copy, which leaves the caller's request as it was. It comes to 8 *
    // 1,048,576 = 8,388,608 bytes.
    net::URLRequest limited = *request;
    limited.setMaximumResponseBodyBytes(maximumAnswerBytes);
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(limited, HVQNetworkRequestItem::normalPriority);
    item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializerWithReadingOptions(0));
    // The closure captures the handler and not this, so the manager may be destroyed while a
    // request is under way.
    m_networkClient->enqueueRequest(item, [handler](std::shared_ptr<HVQNetworkResponse const> const& response) {
        if (!response) {
            core::Error failure(std::string(HVQCommentsReadErrorDomain), HVQCommentsReadErrorRequestFailed);
            handler(core::Value(), &failure);
            return;
        }
        // The object and the error are passed on together; the callers decide which of them
        // counts.
        handler(response->responseObject(), response->error());
    });
}

// Both collaborators may be null: without a client each request fails at once, and without an auth
// controller requests go out without a session.
HVQCommentsFetcher::HVQCommentsFetcher(
    std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQAuth> authController)
    : m_networkManager(std::make_shared<HVQCommentsNetworkManager>(std::move(networkClient)))
    , m_authController(std::move(authController))
{
}

std::optional<net::URLRequest> HVQCommentsFetcher::requestForCommentsDataWithEnvironment(std::int32_t environment)
{
    auto host = HVQCommentsEnvironment::metaDataHostNameForEnvironment(environment);
    if (!host)
        return std::nullopt;
    // Host and path are simply joined, so a configured host has to include its scheme.
    auto url = core::URL::parse(*host + std::string(HVQCommentsMetadataPath));
    if (!url)
        return std::nullopt;
    net::URLRequest request(*url);
    request.setHTTPShouldHandleCookies(false);
    return request;
}

// queryParameters is appended verbatim: it must already be escaped and begin with "&", as the
// query builders below make it.
std::optional<net::URLRequest> HVQCommentsFetcher::encodedRequestForCommand(
    std::string_view command, std::int32_t environment, std::string const& queryParameters, std::string_view method)
{
    auto host = HVQCommentsEnvironment::hostNameForEnvironment(environment);
    if (!host)
        return std::nullopt;
    // Every value is escaped on its own, so an article URL's own query stays
    // inside "path" instead of becoming parameters of the service.
    auto url = core::URL::parse(fmt::format("{}{}?method={}&cmd={}{}", *host, HVQCommentsRequestHandlerPath,
        stringByEscapingUnsafeURIComponents(method), stringByEscapingUnsafeURIComponents(command), queryParameters));
    if (!url)
        return std::nullopt;
    net::URLRequest request(*url);
    // The session goes only where the fetcher puts it (authenticatedRequest).
    request.setHTTPShouldHandleCookies(false);
    return request;
}

std::string HVQCommentsFetcher::queryStringForArticle(std::string const& articleURL, long offset)
{
    // An offset of 25 ends the string with "&offset=25"; the number needs no escaping.
    return fmt::format("&path={}&offset={}", stringByEscapingUnsafeURIComponents(articleURL), offset);
}

std::string HVQCommentsFetcher::queryStringForArticle(
    std::string const& articleURL, long offset, std::optional<std::string> const& sortOrder)
{
    // No sort order means "newest". An empty string is not replaced and gives "&sort=".
    return queryStringForArticle(articleURL, offset)
        + fmt::format("&sort={}", stringByEscapingUnsafeURIComponents(sortOrder.value_or("newest")));
}

// Adds the session when there is a request, a user and an auth controller. In other cases the
// request comes back unchanged, so a reader who is not signed in still gets the list, and an empty
// request goes on to fail in the manager.
std::optional<net::URLRequest> HVQCommentsFetcher::authenticatedRequest(
    std::optional<net::URLRequest> const& request, HVQUserPtr const& user) const
{
    if (!request || !user || !m_authController)
        return request;
    // The session cookie never travels in the clear.
    if (request->URL().scheme() != "https")
        return request;
    return m_authController->authenticatedRequestFromRequest(*request, user);
}

// A missing list and an empty one both give no comments, so a caller that must tell them apart has
// to check the answer itself.
HVQComments HVQCommentsFetcher::commentsFromDictionary(core::Value const& answer)
{
    HVQComments comments;
    auto const* results = dictionaryForKey(answer, "results");
    if (!results)
        return comments;
    auto const* list = arrayForKey(*results, "comments");
    if (!list)
        return comments;
    for (auto const& item : *list) {
        // Entries of another type are skipped, so the result can be shorter than the answer's
        // array.
        if (item.isDictionary())
            comments.push_back(std::make_shared<HVQComment>(item));
    }
    return comments;
}

// Common path of the four list calls. countKey names the field of "results" that holds the total,
// which differs by command.
void HVQCommentsFetcher::fetchCommentsWithRequest(
    std::optional<net::URLRequest> const& request, std::string countKey, ListCompletion completion)
{
    if (!completion)
        return;
    // Everything needed later is captured by value, so the fetcher may go away before the answer
    // arrives.
    m_networkManager->sendAsynchronousRequest(request,
        [completion = std::move(completion), countKey = std::move(countKey)](
            core::Value const& object, core::Error const* error) {
            // Holds the failure by value because the handler's error pointer cannot be carried
            // across two queues.
            std::optional<core::Error> failure;
            if (error)
                failure = readError(HVQCommentsReadErrorRequestFailed, error);
            else if (!dictionaryForKey(object, "results") || !arrayForKey(object["results"], "comments"))
                failure = readError(HVQCommentsReadErrorMalformedAnswer, nullptr);
            // Building the comment objects is moved off the thread that delivered the answer, so a
            // long list does not hold it up.
            core::DispatchQueue::global().async([completion, countKey, object, failure] {
                HVQComments comments;
                std::int32_t total = 0;
                if (!failure) {
                    comments = commentsFromDictionary(object);
                    // The total stays 0 when the field is missing, even if comments were found.
                    // Clamping before the cast prevents overflow: -5 becomes 0 and 3,000,000,000
                    // becomes 2,147,483,647.
                    if (auto const* number = numberForKey(object["results"], countKey))
                        total
                            = static_cast<std::int32_t>(std::clamp<std::int64_t>(number->integerValue(), 0, INT32_MAX));
                }
                // Completion comes on the main queue even for a request that failed at once, so
                // list callers do not see it run inside their own call.
                core::OperationQueue::mainQueue()->addOperation([completion, comments, total, failure] {
                    // The pointer refers to the block's own copy of the failure and is valid
                    // during the completion only.
                    completion(comments, total, failure ? &*failure : nullptr);
                });
            });
        });
}

// Unlike the list calls, this one does not move to the main queue: the completion runs wherever
// the handler does, and before this method returns if the environment has no host.
void HVQCommentsFetcher::fetchCommentsMetadataForAllSectionsWithEnvironment(
    std::int32_t environment, MetadataCompletion completion)
{
    if (!completion)
        return;
    // The error is ignored; a failed read and an answer without assets both produce an empty
    // table.
    m_networkManager->sendAsynchronousRequest(requestForCommentsDataWithEnvironment(environment),
        [completion = std::move(completion)](core::Value const& object, core::Error const*) {
            std::map<std::string, HVQCommentMetadata> table;
            if (auto const* results = dictionaryForKey(object, "results")) {
                if (auto const* assets = arrayForKey(*results, "assets")) {
                    for (auto const& asset : *assets) {
                        if (!asset.isDictionary())
                            continue;
                        HVQCommentMetadata metadata(asset);
                        // Assets without an article URL are dropped, since the URL is the key. If
                        // a URL appears twice, the later asset wins.
                        if (metadata.articleURL)
                            table[*metadata.articleURL] = metadata;
                    }
                }
            }
            completion(table);
        });
}

// The one list call that sends a sort order; the three that follow use the shorter query.
void HVQCommentsFetcher::fetchCommentsForArticle(std::string const& articleURL, long offset,
    std::optional<std::string> const& sortBy, std::int32_t environment, HVQUserPtr const& user,
    ListCompletion completion)
{
    fetchCommentsWithRequest(authenticatedRequest(encodedRequestForCommand("GetCommentsAll", environment,
                                                      queryStringForArticle(articleURL, offset, sortBy)),
                                 user),
        "totalParentCommentsFound", std::move(completion));
}

void HVQCommentsFetcher::readersRecommendedCommentsForArticleURL(std::string const& articleURL, long offset,
    std::int32_t environment, HVQUserPtr const& user, ListCompletion completion)
{
    // Without a sort parameter the order is left to the service.
    fetchCommentsWithRequest(authenticatedRequest(encodedRequestForCommand("GetCommentsReadersPicks", environment,
                                                      queryStringForArticle(articleURL, offset)),
                                 user),
        "totalRecommendationsFound", std::move(completion));
}

void HVQCommentsFetcher::reporterRepliesCommentsForArticleURL(std::string const& articleURL, long offset,
    std::int32_t environment, HVQUserPtr const& user, ListCompletion completion)
{
    fetchCommentsWithRequest(authenticatedRequest(encodedRequestForCommand("GetCommentsHVQReplies", environment,
                                                      queryStringForArticle(articleURL, offset)),
                                 user),
        "totalReporterReplyCommentsFound", std::move(completion));
}

void HVQCommentsFetcher::hvqPicksForArticleURL(std::string const& articleURL, long offset, std::int32_t environment,
    HVQUserPtr const& user, ListCompletion completion)
{
    fetchCommentsWithRequest(authenticatedRequest(encodedRequestForCommand("GetCommentsHVQPicks", environment,
                                                      queryStringForArticle(articleURL, offset)),
                                 user),
        "totalEditorsSelectionFound", std::move(completion));
}

// The completion gets no error, so a failed request looks the same as a comment without replies.
void HVQCommentsFetcher::repliesForCommentWithPermID(std::int64_t permID, std::string const& articleURL,
    std::int32_t environment, HVQUserPtr const& user, RepliesCompletion completion)
{
    if (!completion)
        return;
    // The sequence number takes the place of the offset here; the request asks about a single
    // comment, not a page.
    auto request = authenticatedRequest(
        encodedRequestForCommand("GetRepliesBySequence", environment,
            fmt::format("&path={}&commentSequence={}", stringByEscapingUnsafeURIComponents(articleURL), permID)),
        user);
    m_networkManager->sendAsynchronousRequest(
        request, [completion = std::move(completion)](core::Value const& object, core::Error const*) {
            HVQComments replies;
            if (auto const* results = dictionaryForKey(object, "results")) {
                // The replies are nested in the comment asked for, which is expected as the first
                // entry; later entries are not read. The empty check must precede front(), which
                // is undefined on an empty list.
                if (auto const* list = arrayForKey(*results, "comments");
                    list && !list->empty() && list->front().isDictionary())
                    replies = HVQComment(list->front()).replies;
            }
            completion(replies);
        });
}

// Takes no user and skips authenticatedRequest, so the summary is asked for without a session.
void HVQCommentsFetcher::commentSummaryForArticle(
    std::string const& articleURL, std::int32_t environment, SummaryCompletion completion)
{
    if (!completion)
        return;
    auto request = encodedRequestForCommand(
        "GetCommentSummary", environment, fmt::format("&path={}", stringByEscapingUnsafeURIComponents(articleURL)));
    m_networkManager->sendAsynchronousRequest(
        request, [completion = std::move(completion)](core::Value const& object, core::Error const*) {
            auto const* results = objectOrNilForKey(object, "results");
            // A failed request or a missing "results" arrives as a default Value, so callers must
            // be ready for an empty summary.
            completion(results ? *results : core::Value());
        });
}
