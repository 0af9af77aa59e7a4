/*
 * Keeps the list of breaking-news alerts in arrival order and decides when each one leaves it. An
 * alert drops out once it is too old or its article turns up in the current edition's top news.
 * Fetch results flow back through a callback that stores the article in the alert, announces it
 * and then calls the caller's completion. The mutex covers the alert list and the installed fetch
 * only. It is not recursive, so the methods copy what they need under it and run checks, fetches
 * and callbacks after releasing it.
 */
#include "alerts/HVQBreakingNewsAlertManager.h"

#include "foundation/HVQSharedInstance.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "data/HVQDataManager.h"
#include "foundation/NotificationCenterAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include <algorithm>

HVQBreakingNewsAlertManager& HVQBreakingNewsAlertManager::sharedManager()
{
    return HVQSharedInstance<HVQBreakingNewsAlertManager>::get();
}

void HVQBreakingNewsAlertManager::resetForTesting() { HVQSharedInstance<HVQBreakingNewsAlertManager>::reset(); }

// Appends without looking for an equal alert, whereas keepAlert adds only an alert that has no
// equal in the list.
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

bool HVQBreakingNewsAlertManager::breakingNewsAlertShouldRemainActive(HVQBreakingNewsAlert const& alert)
{
    if (!alert.ageIsWithinExpirationPeriod())
        return false;
    // Without an article there is nothing to compare with the top news, so age alone decides. The
    // same holds below when no top-news section is available.
    auto const& article = alert.article();
    if (!article)
        return true;
    auto top = HVQDataManager::sharedDataManager()->topNewsSectionForCurrentEdition();
    if (!top)
        return true;
    for (auto const& item : top->articlesWithPackageArticlesExcludingInteractives(true)) {
        if (item && item->isEqual(*article))
            return false;
    }
    return true;
}

void HVQBreakingNewsAlertManager::updateActiveStateForBreakingNewsAlerts()
{
    std::vector<std::shared_ptr<HVQBreakingNewsAlert>> alerts;
    {
        // The check reaches into the data manager, so it runs on a copy of the list with the mutex
        // free. The copy also keeps the alerts alive while gone holds bare pointers to them.
        std::lock_guard lock(m_mutex);
        alerts = m_alerts;
    }
    std::vector<HVQBreakingNewsAlert const*> gone;
    for (auto const& alert : alerts) {
        if (breakingNewsAlertShouldRemainActive(*alert))
            continue;
        // Others may still hold this alert after the list drops it, so the flag tells them too.
        alert->setActive(false);
        gone.push_back(alert.get());
    }
    if (gone.empty())
        return;
    // The list may have changed since the copy was taken. Erasing by address removes just the
    // alerts judged above and leaves any added meanwhile.
    std::lock_guard lock(m_mutex);
    std::erase_if(
        m_alerts, [&](auto const& alert) { return std::find(gone.begin(), gone.end(), alert.get()) != gone.end(); });
}

void HVQBreakingNewsAlertManager::keepAlert(std::shared_ptr<HVQBreakingNewsAlert> const& alert, bool active)
{
    std::lock_guard lock(m_mutex);
    // Adding compares by asset id, so a second alert object for a story already listed is not
    // appended. Removing compares by pointer, so an expired duplicate cannot take the kept alert
    // out with it.
    bool known = std::any_of(m_alerts.begin(), m_alerts.end(), [&](auto const& kept) { return kept->isEqual(*alert); });
    if (active && !known)
        m_alerts.push_back(alert);
    else if (!active)
        std::erase_if(m_alerts, [&](auto const& kept) { return kept == alert; });
}

bool HVQBreakingNewsAlertManager::hasActiveBreakingNews()
{
    updateActiveStateForBreakingNewsAlerts();
    return !activeAlerts().empty();
}

std::shared_ptr<HVQBreakingNewsAlert> HVQBreakingNewsAlertManager::latestBreakingNewsAlert()
{
    // Must come before the lock, because the update takes the same mutex and would deadlock under
    // it. Erasing preserves order, so the last element is the most recently added one left.
    updateActiveStateForBreakingNewsAlerts();
    std::lock_guard lock(m_mutex);
    return m_alerts.empty() ? nullptr : m_alerts.back();
}

std::shared_ptr<HVQBreakingNewsAlert> HVQBreakingNewsAlertManager::activeAlertForArticle(
    HVQArticle const& article) const
{
    // An alert matches through its fetched article or, before that has arrived, through the URL it
    // was delivered with. With several matches the earliest added wins.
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
        // Copied so that the fetch runs unlocked, and a later setLatestArticleFetch does not
        // affect the call under way.
        std::lock_guard lock(m_mutex);
        fetch = m_fetch;
    }
    // Holds the alert by shared pointer, so it outlives a slow fetch even if the list drops it.
    // Unlike fetchLatestArticleForBreakingNewsAlert, this path leaves the alert's active state and
    // its place in the list alone.
    auto done = [alert, completion](
                    std::shared_ptr<HVQArticle> const& latest, std::optional<core::URL> const&, core::Error const*) {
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
        done(alert->article(), std::nullopt, nullptr);
}

void HVQBreakingNewsAlertManager::fetchLatestArticleForBreakingNewsAlert(
    std::shared_ptr<HVQBreakingNewsAlert> const& alert, FetchCompletion completion)
{
    Fetch fetch;
    {
        std::lock_guard lock(m_mutex);
        fetch = m_fetch;
    }
    if (!alert || !alert->isValid() || !fetch) {
        if (completion)
            completion(nullptr, std::nullopt, nullptr);
        return;
    }
    fetch(alert,
        [alert, completion](
            std::shared_ptr<HVQArticle> const& latest, std::optional<core::URL> const& url, core::Error const* error) {
            // The article has to be stored before the check below, which compares the alert's own
            // article with the top news. If the fetch brought none, the alert is judged with
            // whatever article it already had.
            if (latest)
                alert->setArticle(latest);
            // Kept while fresh; a second alert for the same article leaves the
            // first in the set.
            bool remains = breakingNewsAlertShouldRemainActive(*alert);
            alert->setActive(remains);
            sharedManager().keepAlert(alert, remains);
            if (latest)
                postNotificationOnMainQueueWithName(HVQBreakingNewsAlertArticleUpdateNotification, alert.get());
            if (completion)
                completion(latest, url, error);
        });
}

void HVQBreakingNewsAlertManager::fetchLatestBreakingNewsArticles()
{
    updateActiveStateForBreakingNewsAlerts();
    std::vector<std::shared_ptr<HVQBreakingNewsAlert>> alerts;
    {
        // Each finished fetch can add to or erase from the list through keepAlert, so the loop
        // walks a copy.
        std::lock_guard lock(m_mutex);
        alerts = m_alerts;
    }
    for (auto const& alert : alerts)
        fetchLatestArticleForBreakingNewsAlert(alert, nullptr);
}
