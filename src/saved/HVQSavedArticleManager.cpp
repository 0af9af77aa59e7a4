#include "saved/HVQSavedArticleManager.h"

#include "foundation/HVQSharedInstance.h"

#include "data/HVQDataManager.h"
#include "foundation/HVQHUD.h"
#include "foundation/HVQHookStore.h"
#include "foundation/NotificationCenterAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Clock.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>
#include <cctype>

namespace {

std::shared_ptr<HVQArticle> savedCopyOfArticle(std::shared_ptr<HVQArticle const> const& article)
{
    auto bytes = core::KeyedArchiver::archivedData(article);
    if (!bytes)
        return nullptr;
    auto copy = core::KeyedUnarchiver::unarchiveObject<HVQArticle>(*bytes);
    if (!copy || !*copy)
        return nullptr;
    (*copy)->setSavedDateInteger(static_cast<std::int64_t>(core::Clock::now().timeIntervalSince1970()));
    return *copy;
}

bool sameURL(std::string const& a, std::string const& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

core::Value stringArray(std::set<std::string> const& strings)
{
    core::Array array;
    for (auto const& s : strings)
        array.push_back(core::Value(s));
    return core::Value(std::move(array));
}

std::set<std::string> storedSet(std::string_view key)
{
    std::set<std::string> result;
    if (auto array = core::UserDefaults::standard().arrayForKey(key)) {
        for (auto const& value : *array) {
            if (auto const* text = value.asString())
                result.insert(std::string(*text));
        }
    }
    return result;
}

}

HVQSavedArticleHooks HVQSavedArticleHooks::current()
{
    auto hooks = HVQHookStore<HVQSavedArticleHooks>::copy();
    fillHook(hooks.canSaveArticles, [] { return true; });
    fillHook(hooks.presentLogin, [](std::function<void(bool)> done) {
        if (done)
            done(false);
    });
    return hooks;
}

void HVQSavedArticleHooks::install(std::function<void(HVQSavedArticleHooks&)> const& change)
{
    HVQHookStore<HVQSavedArticleHooks>::install(change);
}

void HVQSavedArticleHooks::resetForTesting() { HVQHookStore<HVQSavedArticleHooks>::reset(); }

HVQSavedArticleManager& HVQSavedArticleManager::sharedManager()
{
    return HVQSharedInstance<HVQSavedArticleManager>::get();
}

void HVQSavedArticleManager::resetForTesting() { HVQSharedInstance<HVQSavedArticleManager>::reset(); }

HVQSavedArticleManager::HVQSavedArticleManager()
    : m_pendingSaved(storedSet(HVQSavedArticlePendingSavedURLsDefaultsKey))
    , m_pendingRemoved(storedSet(HVQSavedArticlePendingRemovedURLsDefaultsKey))
{
}

std::shared_ptr<HVQSection> HVQSavedArticleManager::savedSection() const
{
    return HVQDataManager::sharedDataManager()->sectionByFeedName(HVQSavedSectionFeedName);
}

bool HVQSavedArticleManager::articleIsSaved(HVQArticle const& article) const
{
    auto section = savedSection();
    if (!section || article.url().empty())
        return false;
    auto articles = section->articles();
    return std::any_of(
        articles.begin(), articles.end(), [&](auto const& saved) { return sameURL(saved->url(), article.url()); });
}

void HVQSavedArticleManager::changed(std::string const& url, bool saved)
{
    m_hasChanges = true;
    (saved ? m_pendingSaved : m_pendingRemoved).insert(url);
    (saved ? m_pendingRemoved : m_pendingSaved).erase(url);
    postNotificationOnMainQueueWithName(HVQSectionUpdatedNotification, nullptr,
        core::Value::dictionary({ { HVQSavedSectionUpdatedKey, core::Value(true) } }));
}

void HVQSavedArticleManager::saveArticle(
    std::shared_ptr<HVQArticle> const& article, bool withAlertView, Completion completion)
{
    auto section = savedSection();
    if (!article || !section) {
        if (completion)
            completion(false);
        return;
    }
    if (!articleIsSaved(*article)) {
        // The saved section keeps its own copy: adding an article to a
        // section makes it that section's, and the original stays in its own.
        auto copy = savedCopyOfArticle(article);
        if (!copy) {
            if (completion)
                completion(false);
            return;
        }
        section->addArticle(copy);
        m_newCount = m_newCount.value_or(0) + 1;
        postNotificationOnMainQueueWithName(HVQSavedArticleNewCountChagedNotification, nullptr);
        changed(article->url(), true);
    }
    if (withAlertView)
        HVQHUD::showWithMessage("Article Saved", 0);
    if (completion)
        completion(true);
}

void HVQSavedArticleManager::removeArticle(
    std::shared_ptr<HVQArticle> const& article, bool withAlertView, Completion completion)
{
    auto section = savedSection();
    if (!article || !section) {
        if (completion)
            completion(false);
        return;
    }
    for (auto const& saved : section->articles()) {
        if (sameURL(saved->url(), article->url()))
            section->removeArticle(*saved);
    }
    changed(article->url(), false);
    if (withAlertView)
        HVQHUD::showWithMessage("Removed From Saved", 0);
    if (completion)
        completion(true);
}

void HVQSavedArticleManager::toggleSavedArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> const&, bool withAlertView, Completion completion)
{
    if (!article)
        return;
    auto hooks = HVQSavedArticleHooks::current();
    if (!hooks.canSaveArticles()) {
        hooks.presentLogin([article, withAlertView, completion](bool loggedIn) {
            if (loggedIn)
                sharedManager().toggleSavedArticle(article, nullptr, withAlertView, completion);
            else if (completion)
                completion(false);
        });
        return;
    }
    if (articleIsSaved(*article))
        removeArticle(article, withAlertView, completion);
    else
        saveArticle(article, withAlertView, completion);
}

void HVQSavedArticleManager::addBreakingNewsAlertToPendingSavedSet(std::string const& articleURL)
{
    if (articleURL.empty())
        return;
    m_pendingSaved.insert(articleURL);
    m_pendingRemoved.erase(articleURL);
    persistSavedInformation();
}

std::set<std::string> HVQSavedArticleManager::pendingSavedURLs() const { return m_pendingSaved; }

std::optional<long> HVQSavedArticleManager::savedArticleNewCount() const { return m_newCount; }

void HVQSavedArticleManager::resetSavedArticleNewCount()
{
    m_newCount.reset();
    postNotificationOnMainQueueWithName(HVQSavedArticleNewCountChagedNotification, nullptr);
}

void HVQSavedArticleManager::persistSavedInformation() const
{
    auto& defaults = core::UserDefaults::standard();
    defaults.set(HVQSavedArticlePendingSavedURLsDefaultsKey, stringArray(m_pendingSaved));
    defaults.set(HVQSavedArticlePendingRemovedURLsDefaultsKey, stringArray(m_pendingRemoved));
}

void HVQSavedArticleManager::persistSavedSection()
{
    if (auto section = savedSection())
        HVQDataManager::sharedDataManager()->saveSection(section);
    m_hasChanges = false;
}
