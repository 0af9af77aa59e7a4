#pragma once

#include "comments/HVQComment.h"
#include "comments/HVQCommentUpdater.h"
#include "comments/HVQCommentsDraftController.h"
#include "comments/HVQCommentsFetcher.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class HVQAuth;
class HVQNetworkClient;

// The figures the article bars read, as tests set them directly.
struct HVQCommentFigures {
    int commentCount = 0;
    bool commentsEnabled = false;
};

// The app's one entry point into the comments service: the metadata table
// by article URL (read and written on the main thread only; answers from
// the network are merged there), lists, replies, writes, flags,
// recommendations and drafts, each with the current environment.
class HVQCommentsManager {
public:
    using ListCompletion = HVQCommentsFetcher::ListCompletion;

    static HVQCommentsManager& sharedManager();
    static void resetForTesting();

    void setNetworkClient(std::shared_ptr<HVQNetworkClient> client, std::shared_ptr<HVQAuth> authController);
    void setEnvironment(std::int32_t environment) { m_environment = environment; }
    std::int32_t environment() const { return m_environment; }
    void fetchCommentsData();

    HVQCommentMetadata const* commentMetadataForArticle(std::string const& url) const;
    // 0 (or NO) when nothing is stored for the URL.
    int commentCountForURL(std::string const& url) const;
    bool isCommentEnabledForURL(std::string const& url) const;
    int recommendationCountForURL(std::string const& url) const;
    int editorSelectionCountForURL(std::string const& url) const;
    int reporterReplyCountForURL(std::string const& url) const;
    void setCommentMetadata(std::string const& url, HVQCommentMetadata metadata);
    void setCommentMetadata(std::string const& url, HVQCommentFigures figures);
    // Nothing without a handler; otherwise the handler runs on the main
    // queue once the URL's summary is in (or failed).
    void commentSummaryForArticle(std::string const& url, std::function<void()> handler);

    static std::string sortOrderEnumToOrderString(int sortOrder);
    void commentsFor(std::string const& url, long offset, int sortedBy, HVQUserPtr const& user, ListCompletion);
    void readersRecommendedCommentsForArticleURL(
        std::string const& url, long offset, HVQUserPtr const& user, ListCompletion);
    void reporterRepliesCommentsForArticleURL(
        std::string const& url, long offset, HVQUserPtr const& user, ListCompletion);
    void hvqPicksForArticleURL(std::string const& url, long offset, HVQUserPtr const& user, ListCompletion);
    void repliesForCommentWithPermID(
        std::int64_t permID, std::string const& url, HVQUserPtr const& user, HVQCommentsFetcher::RepliesCompletion);

    void writeComment(HVQCommentWriteRequest const& request, HVQCommentUpdater::Completion completion);
    void flagComment(HVQCommentFlagRequest const& request, HVQCommentUpdater::Completion completion);
    void recommendComment(HVQCommentRecommendationRequest const& request, HVQCommentUpdater::Completion completion);

    void addCommentDraft(HVQCommentsDraftController::Draft draft, std::string const& articleURLString,
        std::optional<std::int64_t> parentCommentID);
    void removeCommentDraftForArticleURLString(
        std::string const& articleURLString, std::optional<std::int64_t> parentCommentID);
    HVQCommentsDraftController::Draft commentDraftForArticleURLString(
        std::string const& articleURLString, std::optional<std::int64_t> parentCommentID);

private:
    HVQCommentsDraftController& draftController();
    static void notSetUp(ListCompletion const& completion);

    std::map<std::string, HVQCommentMetadata> m_commentsMetadataForAllArticles;
    std::shared_ptr<HVQCommentsFetcher> m_commentsFetcher;
    std::unique_ptr<HVQCommentsDraftController> m_commentsDraftController;
    std::shared_ptr<HVQCommentUpdater> m_commentUpdater;
    std::int32_t m_environment = 0;
};
