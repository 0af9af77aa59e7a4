#pragma once

#include "comments/HVQComment.h"

#include "accounts/HVQUser.h"

#include "platform/core/Error.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class HVQAuth;
class HVQNetworkClient;

inline constexpr std::string_view HVQCommentsRequestHandlerPath = "/services/community/V3/requestHandler";
inline constexpr std::string_view HVQCommentsMetadataPath = "/ugc/comments/commentData.json";
inline constexpr std::string_view HVQCommentsReadErrorDomain = "com.hovaquin.HVQComments.readCommentsErrorDomain";
// 101: the answer is not a list; 102: the request failed.
inline constexpr std::int64_t HVQCommentsReadErrorMalformedAnswer = 101;
inline constexpr std::int64_t HVQCommentsReadErrorRequestFailed = 102;

// The hosts of the two comments environments (0 production, 1 staging):
// settings, scheme and host without a trailing slash. Requests that carry
// the reader's session go only to HTTPS hosts. Safe from any thread.
class HVQCommentsEnvironment {
public:
    struct Hosts {
        std::string requests[2] = { "https://www.hovaquin.example", "https://www.stg.hovaquin.example" };
        std::string metadata[2] = { "https://static01.hovaquin.example", "https://static.stg.hovaquin.example" };
    };
    static void setHosts(Hosts hosts);
    static void resetForTesting();
    // None for an environment without hosts.
    static std::optional<std::string> hostNameForEnvironment(std::int32_t environment);
    static std::optional<std::string> metaDataHostNameForEnvironment(std::int32_t environment);
};

// Sends one request through the network client and hands back the parsed
// JSON, or the failure.
class HVQCommentsNetworkManager {
public:
    using Handler = std::function<void(core::Value const& object, core::Error const* error)>;
    explicit HVQCommentsNetworkManager(std::shared_ptr<HVQNetworkClient> networkClient);
    void sendAsynchronousRequest(std::optional<net::URLRequest> const& request, Handler handler) const;

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
};

// The comments service's reads: the metadata file, lists by filter and page,
// replies and summaries. Lists complete on the main queue; a failed or
// unreadable answer is reported with an error of HVQCommentsReadErrorDomain.
class HVQCommentsFetcher : public std::enable_shared_from_this<HVQCommentsFetcher> {
public:
    using ListCompletion = std::function<void(HVQComments const& comments, std::int32_t total, core::Error const*)>;
    using RepliesCompletion = std::function<void(HVQComments const& replies)>;
    using SummaryCompletion = std::function<void(core::Value const& results)>;
    using MetadataCompletion = std::function<void(std::map<std::string, HVQCommentMetadata> const&)>;

    HVQCommentsFetcher(std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQAuth> authController);

    void fetchCommentsMetadataForAllSectionsWithEnvironment(std::int32_t environment, MetadataCompletion completion);
    void fetchCommentsForArticle(std::string const& articleURL, long offset, std::optional<std::string> const& sortBy,
        std::int32_t environment, HVQUserPtr const& user, ListCompletion completion);
    void readersRecommendedCommentsForArticleURL(std::string const& articleURL, long offset, std::int32_t environment,
        HVQUserPtr const& user, ListCompletion completion);
    void reporterRepliesCommentsForArticleURL(std::string const& articleURL, long offset, std::int32_t environment,
        HVQUserPtr const& user, ListCompletion completion);
    void hvqPicksForArticleURL(std::string const& articleURL, long offset, std::int32_t environment,
        HVQUserPtr const& user, ListCompletion completion);
    void repliesForCommentWithPermID(std::int64_t permID, std::string const& articleURL, std::int32_t environment,
        HVQUserPtr const& user, RepliesCompletion completion);
    void commentSummaryForArticle(
        std::string const& articleURL, std::int32_t environment, SummaryCompletion completion);

    // Request builders.
    static std::optional<net::URLRequest> requestForCommentsDataWithEnvironment(std::int32_t environment);
    static std::optional<net::URLRequest> encodedRequestForCommand(std::string_view command, std::int32_t environment,
        std::string const& queryParameters, std::string_view method = "get");
    static std::string queryStringForArticle(std::string const& articleURL, long offset);
    static std::string queryStringForArticle(
        std::string const& articleURL, long offset, std::optional<std::string> const& sortOrder);
    // The request with the user's session cookies, only over HTTPS; else as it was.
    std::optional<net::URLRequest> authenticatedRequest(
        std::optional<net::URLRequest> const& request, HVQUserPtr const& user) const;

    static HVQComments commentsFromDictionary(core::Value const& answer);

private:
    void fetchCommentsWithRequest(
        std::optional<net::URLRequest> const& request, std::string countKey, ListCompletion completion);

    std::shared_ptr<HVQCommentsNetworkManager> m_networkManager;
    std::shared_ptr<HVQAuth> m_authController;
};
