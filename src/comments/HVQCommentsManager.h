#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class HVQNetworkClient;

// One article's comment metadata.
struct HVQCommentMetadata {
    int commentCount = 0;
    bool commentsEnabled = false;
};

// The comments service's metadata per article URL. Until the comments
// client exists, the service calls are stand-ins that record themselves
// (sdk::CallLog, "comments") and answer with what is stored.
class HVQCommentsManager {
public:
    static HVQCommentsManager& sharedManager();
    static void resetForTesting();

    void setNetworkClient(std::shared_ptr<HVQNetworkClient> client) { m_networkClient = std::move(client); }
    void setEnvironment(std::int64_t environment);
    std::int64_t environment() const { return m_environment; }
    void fetchCommentsData();

    // 0 when nothing is stored for the URL.
    int commentCountForURL(std::string const& url) const;
    // NO when nothing is stored for the URL.
    bool isCommentEnabledForURL(std::string const& url) const;
    void setCommentMetadata(std::string const& url, HVQCommentMetadata metadata);
    // Nothing without a handler; otherwise the handler runs on the main
    // queue once the URL's summary is in.
    void commentSummaryForArticle(std::string const& url, std::function<void()> handler);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, HVQCommentMetadata> m_metadata;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::int64_t m_environment = 0;
};

class HVQComment {
public:
    static std::string commentsUnavailableOfflineMessage();
};
