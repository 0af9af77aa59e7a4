#include "comments/HVQCommentsManager.h"

#include "foundation/HVQSharedInstance.h"

#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/sdk/CallLog.h"

HVQCommentsManager& HVQCommentsManager::sharedManager() { return HVQSharedInstance<HVQCommentsManager>::get(); }

void HVQCommentsManager::resetForTesting() { HVQSharedInstance<HVQCommentsManager>::reset(); }

void HVQCommentsManager::setEnvironment(std::int64_t environment)
{
    m_environment = environment;
    sdk::CallLog::shared().record("comments", "setEnvironment", core::Value(environment));
}

void HVQCommentsManager::fetchCommentsData() { sdk::CallLog::shared().record("comments", "fetchCommentsData"); }

int HVQCommentsManager::commentCountForURL(std::string const& url) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_metadata.find(url);
    return found == m_metadata.end() ? 0 : found->second.commentCount;
}

bool HVQCommentsManager::isCommentEnabledForURL(std::string const& url) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_metadata.find(url);
    return found != m_metadata.end() && found->second.commentsEnabled;
}

void HVQCommentsManager::setCommentMetadata(std::string const& url, HVQCommentMetadata metadata)
{
    std::lock_guard lock(m_mutex);
    m_metadata[url] = metadata;
}

void HVQCommentsManager::commentSummaryForArticle(std::string const& url, std::function<void()> handler)
{
    if (!handler)
        return;
    sdk::CallLog::shared().record("comments", "commentSummaryForArticle", core::Value(url));
    core::DispatchQueue::main().async(std::move(handler));
}

std::string HVQComment::commentsUnavailableOfflineMessage()
{
    return core::Bundle::main().localizedString(
        "Comments are not available offline.", "Comments are not available offline.");
}
