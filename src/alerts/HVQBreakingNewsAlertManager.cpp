#include "alerts/HVQBreakingNewsAlertManager.h"

#include "foundation/HVQSharedInstance.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "foundation/NotificationCenterAdditions.h"
#include "model/HVQArticle.h"

#include <algorithm>

HVQBreakingNewsAlertManager& HVQBreakingNewsAlertManager::sharedManager()
{
    return HVQSharedInstance<HVQBreakingNewsAlertManager>::get();
}

void HVQBreakingNewsAlertManager::resetForTesting() { HVQSharedInstance<HVQBreakingNewsAlertManager>::reset(); }

void HVQBreakingNewsAlertManager::addActiveAlert(std::shared_ptr<HVQBreakingNewsAlert> alert)
{
    if (!alert)
        return;
    std::lock_guard lock(m_mutex);
    m_alerts.push_back(std::move(alert));
}

std::vector<std::shared_ptr<HVQBreakingNewsAlert>> HVQBreakingNewsAlertManager::activeAlerts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<HVQBreakingNewsAlert>> active;
    std::copy_if(
        m_alerts.begin(), m_alerts.end(), std::back_inserter(active), [](auto const& a) { return a->isActive(); });
    return active;
}

std::shared_ptr<HVQBreakingNewsAlert> HVQBreakingNewsAlertManager::activeAlertForArticle(
    HVQArticle const& article) const
{
    for (auto const& alert : activeAlerts()) {
        auto const& shown = alert->article();
        if ((shown && shown->url() == article.url())
            || (!article.url().empty() && alert->articleURL()
                && alert->articleURL()->absoluteString() == article.url()))
            return alert;
    }
    return nullptr;
}

void HVQBreakingNewsAlertManager::setLatestArticleFetch(Fetch fetch)
{
    std::lock_guard lock(m_mutex);
    m_fetch = std::move(fetch);
}

void HVQBreakingNewsAlertManager::updateBreakingNewsArticle(
    std::shared_ptr<HVQArticle> const& article, ArticleCompletion completion)
{
    auto alert = article ? activeAlertForArticle(*article) : nullptr;
    if (!alert) {
        if (completion)
            completion(nullptr);
        return;
    }
    Fetch fetch;
    {
        std::lock_guard lock(m_mutex);
        fetch = m_fetch;
    }
    auto done = [alert, completion](std::shared_ptr<HVQArticle> const& latest) {
        if (latest) {
            alert->setArticle(latest);
            postNotificationOnMainQueueWithName(HVQBreakingNewsAlertArticleUpdateNotification, alert.get());
        }
        if (completion)
            completion(latest);
    };
    if (fetch)
        fetch(alert, done);
    else
        done(alert->article());
}

void HVQBreakingNewsAlertManager::fetchLatestArticleForBreakingNewsAlert(
    std::shared_ptr<HVQBreakingNewsAlert> const& alert, ArticleCompletion completion)
{
    Fetch fetch;
    {
        std::lock_guard lock(m_mutex);
        fetch = m_fetch;
    }
    if (!alert || !alert->isValid() || !fetch) {
        if (completion)
            completion(nullptr);
        return;
    }
    fetch(alert, [alert, completion](std::shared_ptr<HVQArticle> const& latest) {
        if (latest) {
            alert->setArticle(latest);
            postNotificationOnMainQueueWithName(HVQBreakingNewsAlertArticleUpdateNotification, alert.get());
        }
        if (completion)
            completion(latest);
    });
}
