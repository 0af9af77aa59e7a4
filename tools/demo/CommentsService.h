#pragma once

#include "demo/ContentGenerator.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

namespace sql {
    class Database;
}

// The publisher's comments service, as the app's comments client speaks to it.
//
//   GET  /ugc/comments/commentData.json (content server, plain HTTP)
//        {"results": {"assets": [{"assetURL", "assetID", "commentCount", "canSubmit", ...}]}}
//   GET  /services/community/V3/requestHandler?method=get&cmd=<command>&path=<article
//   URL>&offset=<n>[&sort=newest|oldest]
//        (account server, HTTPS) commands GetCommentsAll, GetCommentsHVQPicks, GetCommentsReadersPicks,
//        GetCommentsHVQReplies (25 top-level comments a page, each with its replies), GetRepliesBySequence
//        (&commentSequence=<perm id>) and GetCommentSummary; the reader of the session sees what they
//        recommended and flagged.
//   POST /services/community/V3/requestHandler?cmd=PostComment|FlagComment|PostRecommend&method=post
//        body "postdata=<escaped JSON>", only with a session: 401 without. Refusals answer
//        {"status": "ERROR", "results": {"error": ...}}.
//
// Every article of the newspaper gets generated comments, the same for a
// seed; about one in four is closed to new ones. Comments, recommendations
// and flags live in SQLite (the file given, or memory). Thread-safe.
class CommentsService {
public:
    static constexpr std::string_view metadataPath = "/ugc/comments/commentData.json";
    static constexpr std::string_view requestHandlerPath = "/services/community/V3/requestHandler";
    static constexpr int pageSize = 25;
    static constexpr std::size_t maximumBodyLength = 1500; // UTF-16 units, as the write form counts
    static constexpr std::size_t maximumNameLength = 100;
    // Comments one account may post in a window, on all articles together.
    static constexpr int postsPerWindow = 5;
    static constexpr double postingWindowSeconds = 600;
    static constexpr int readersPickThreshold = 10;

    struct Answer {
        int status = 200;
        std::string body; // JSON
        // Promise more body than is sent, then close.
        bool cutShort = false;
    };

    CommentsService(std::uint64_t seed, std::string const& databasePath,
        std::function<std::shared_ptr<ContentSet const>()> content);
    ~CommentsService();
    CommentsService(CommentsService const&) = delete;
    CommentsService& operator=(CommentsService const&) = delete;

    Answer metadataFile();
    // A request on the request handler: method "GET" or "POST", the query's
    // parameters, the body, and the account of the session, if any.
    Answer handle(std::string_view method, std::multimap<std::string, std::string> const& query, std::string_view body,
        std::optional<std::int64_t> account);

    // The next `count` request-handler answers (-1: until cleared with a
    // count of 0), for a client's bad-answer paths.
    void setCannedAnswer(Answer answer, int count = 1);

    // What tests read back.
    int commentCount(std::string_view articleURL);
    bool isOpen(std::string_view articleURL);
    // The first article closed to comments, and the first open one with at
    // least the given number of top-level comments.
    std::optional<std::string> closedArticleURL();
    std::optional<std::string> openArticleURL(int minimumTopLevelComments = 1);
    std::optional<std::string> openArticleWithoutComments();

private:
    void seedArticles();
    core::Value commentJSON(std::int64_t id, std::optional<std::int64_t> account, bool withReplies);
    core::Value metadataJSON(std::string const& url, std::int64_t assetID);
    Answer list(std::string const& command, std::string const& url, long offset, std::string const& sort,
        std::optional<std::int64_t> account);
    Answer post(std::string const& command, core::Value const& data, std::int64_t account);

    std::uint64_t m_seed;
    std::function<std::shared_ptr<ContentSet const>()> m_content;
    std::mutex m_mutex; // guards the database and the posting times
    // When each account posted lately, by the clock.
    std::map<std::int64_t, std::deque<double>> m_recentPosts;
    std::unique_ptr<sql::Database> m_db;
    std::optional<Answer> m_canned;
    int m_cannedCount = 0;
};

}
