/*
 * Keeps comment metadata by article URL and passes requests on to a fetcher, an updater and a
 * draft controller, adding the current environment to network requests. setNetworkClient() has to
 * come before any request, because it creates the fetcher and the updater; a list asked for
 * earlier fails on the main queue. Answers that change the table are moved to the main queue and
 * merged there through sharedManager(), so the getters need no lock when called on the main
 * thread. The getters read what the last merge or setCommentMetadata() left and ask the network
 * for nothing.
 */
#include "comments/HVQCommentsManager.h"

#include "foundation/HVQSharedInstance.h"

#include "platform/core/OperationQueue.h"

HVQCommentsManager& HVQCommentsManager::sharedManager() { return HVQSharedInstance<HVQCommentsManager>::get(); }

void HVQCommentsManager::resetForTesting() { HVQSharedInstance<HVQCommentsManager>::reset(); }

// Both helpers are rebuilt together so that they share one client and one auth controller. The
// environment is not handed over here: it goes with each request, so setEnvironment() takes effect
// on the next one without another call to this method.
void HVQCommentsManager::setNetworkClient(
    std::shared_ptr<HVQNetworkClient> client, std::shared_ptr<HVQAuth> authController)
{
    m_commentsFetcher = std::make_shared<HVQCommentsFetcher>(client, authController);
    m_commentUpdater = std::make_shared<HVQCommentUpdater>(client, authController);
}

void HVQCommentsManager::fetchCommentsData()
{
    if (!m_commentsFetcher)
        return;
    // The shared manager lives for the process; the merge runs on the main
    // queue, where the table is read.
    m_commentsFetcher->fetchCommentsMetadataForAllSectionsWithEnvironment(
        m_environment, [](std::map<std::string, HVQCommentMetadata> const& table) {
            if (table.empty())
                return;
            // The table arrives by reference, so the operation takes a copy that outlives this
            // callback.
            core::OperationQueue::mainQueue()->addOperation([table] {
                auto& manager = sharedManager();
                // Merged entry by entry: a URL in the answer replaces its old entry, and a URL
                // missing from it keeps what it had.
                for (auto const& [url, metadata] : table)
                    manager.m_commentsMetadataForAllArticles[url] = metadata;
            });
        });
}

// The pointer leads into the map. Adding other URLs leaves it valid, as std::map does not move its
// nodes, but a later merge for the same URL changes the entry behind it, so callers should read it
// at once and not keep it.
HVQCommentMetadata const* HVQCommentsManager::commentMetadataForArticle(std::string const& url) const
{
    auto found = m_commentsMetadataForAllArticles.find(url);
    return found == m_commentsMetadataForAllArticles.end() ? nullptr : &found->second;
}

int HVQCommentsManager::commentCountForURL(std::string const& url) const
{
    auto const* metadata = commentMetadataForArticle(url);
    return metadata ? metadata->count : 0;
}

bool HVQCommentsManager::isCommentEnabledForURL(std::string const& url) const
{
    auto const* metadata = commentMetadataForArticle(url);
    return metadata && metadata->commentsEnabled;
}

int HVQCommentsManager::recommendationCountForURL(std::string const& url) const
{
    auto const* metadata = commentMetadataForArticle(url);
    return metadata ? metadata->recommendationsCount : 0;
}

int HVQCommentsManager::editorSelectionCountForURL(std::string const& url) const
{
    auto const* metadata = commentMetadataForArticle(url);
    return metadata ? metadata->editorSelectionCount : 0;
}

int HVQCommentsManager::reporterReplyCountForURL(std::string const& url) const
{
    auto const* metadata = commentMetadataForArticle(url);
    return metadata ? metadata->reporterRepliesCount : 0;
}

void HVQCommentsManager::setCommentMetadata(std::string const& url, HVQCommentMetadata metadata)
{
    m_commentsMetadataForAllArticles[url] = std::move(metadata);
}

// Replaces the whole entry: the recommendation, editor selection and reporter reply counts fall
// back to the defaults of a new HVQCommentMetadata.
void HVQCommentsManager::setCommentMetadata(std::string const& url, HVQCommentFigures figures)
{
    HVQCommentMetadata metadata;
    metadata.articleURL = url;
    metadata.count = figures.commentCount;
    metadata.commentsEnabled = figures.commentsEnabled;
    setCommentMetadata(url, std::move(metadata));
}

void HVQCommentsManager::commentSummaryForArticle(std::string const& url, std::function<void()> handler)
{
    if (!handler)
        return;
    // Shared end for both paths below. The handler runs whether or not the table was changed, and
    // after the change if there was one, so it can read the new figures through the getters.
    auto finish = [url, handler = std::move(handler)](core::Value const& results) {
        core::OperationQueue::mainQueue()->addOperation([url, handler, results] {
            if (results.isDictionary()) {
                HVQCommentMetadata metadata(results);
                // An answer that names another article is not stored; the entry for this URL stays
                // as it was.
                if (metadata.articleURL == url)
                    sharedManager().m_commentsMetadataForAllArticles[url] = std::move(metadata);
            }
            handler();
        });
    };
    if (!m_commentsFetcher) {
        // Not set up yet: nothing to ask, the caller reads the table as it is.
        finish(core::Value());
        return;
    }
    m_commentsFetcher->commentSummaryForArticle(url, m_environment, std::move(finish));
}

// Only 1 gives the oldest first; 0 and any other number give the newest first, so an unknown value
// still yields an order.
std::string HVQCommentsManager::sortOrderEnumToOrderString(int sortOrder)
{
    return sortOrder == 1 ? "oldest" : "newest";
}

void HVQCommentsManager::notSetUp(ListCompletion const& completion)
{
    if (!completion)
        return;
    // Queued even though the failure is known already, so the completion does not run inside the
    // call that asked for the list. The error is local to the operation, and its pointer is valid
    // only during the completion.
    core::OperationQueue::mainQueue()->addOperation([completion] {
        core::Error failure(std::string(HVQCommentsReadErrorDomain), HVQCommentsReadErrorRequestFailed);
        completion({}, 0, &failure);
    });
}

void HVQCommentsManager::commentsFor(
    std::string const& url, long offset, int sortedBy, HVQUserPtr const& user, ListCompletion completion)
{
    if (!m_commentsFetcher)
        return notSetUp(completion);
    m_commentsFetcher->fetchCommentsForArticle(
        url, offset, sortOrderEnumToOrderString(sortedBy), m_environment, user, std::move(completion));
}

void HVQCommentsManager::readersRecommendedCommentsForArticleURL(
    std::string const& url, long offset, HVQUserPtr const& user, ListCompletion completion)
{
    if (!m_commentsFetcher)
        return notSetUp(completion);
    m_commentsFetcher->readersRecommendedCommentsForArticleURL(url, offset, m_environment, user, std::move(completion));
}

void HVQCommentsManager::reporterRepliesCommentsForArticleURL(
    std::string const& url, long offset, HVQUserPtr const& user, ListCompletion completion)
{
    if (!m_commentsFetcher)
        return notSetUp(completion);
    m_commentsFetcher->reporterRepliesCommentsForArticleURL(url, offset, m_environment, user, std::move(completion));
}

void HVQCommentsManager::hvqPicksForArticleURL(
    std::string const& url, long offset, HVQUserPtr const& user, ListCompletion completion)
{
    if (!m_commentsFetcher)
        return notSetUp(completion);
    m_commentsFetcher->hvqPicksForArticleURL(url, offset, m_environment, user, std::move(completion));
}

void HVQCommentsManager::repliesForCommentWithPermID(std::int64_t permID, std::string const& url,
    HVQUserPtr const& user, HVQCommentsFetcher::RepliesCompletion completion)
{
    if (m_commentsFetcher)
        m_commentsFetcher->repliesForCommentWithPermID(permID, url, m_environment, user, std::move(completion));
}

void HVQCommentsManager::writeComment(HVQCommentWriteRequest const& request, HVQCommentUpdater::Completion completion)
{
    if (m_commentUpdater)
        m_commentUpdater->submitWriteRequest(request, m_environment, std::move(completion));
}

void HVQCommentsManager::flagComment(HVQCommentFlagRequest const& request, HVQCommentUpdater::Completion completion)
{
    if (m_commentUpdater)
        m_commentUpdater->submitFlagRequest(request, m_environment, std::move(completion));
}

void HVQCommentsManager::recommendComment(
    HVQCommentRecommendationRequest const& request, HVQCommentUpdater::Completion completion)
{
    if (m_commentUpdater)
        m_commentUpdater->submitRecommendationRequest(request, m_environment, std::move(completion));
}

// Created on first use and then kept, so the three draft methods below work on the same
// controller, and nothing is built until one of them is called.
HVQCommentsDraftController& HVQCommentsManager::draftController()
{
    if (!m_commentsDraftController)
        m_commentsDraftController = std::make_unique<HVQCommentsDraftController>();
    return *m_commentsDraftController;
}

void HVQCommentsManager::addCommentDraft(HVQCommentsDraftController::Draft draft, std::string const& articleURLString,
    std::optional<std::int64_t> parentCommentID)
{
    draftController().addCommentDraft(std::move(draft), articleURLString, parentCommentID);
}

void HVQCommentsManager::removeCommentDraftForArticleURLString(
    std::string const& articleURLString, std::optional<std::int64_t> parentCommentID)
{
    draftController().removeCommentDraftForArticleURLString(articleURLString, parentCommentID);
}

HVQCommentsDraftController::Draft HVQCommentsManager::commentDraftForArticleURLString(
    std::string const& articleURLString, std::optional<std::int64_t> parentCommentID)
{
    return draftController().commentDraftForArticleURLString(articleURLString, parentCommentID);
}
