/*
 * Keeps the reading history: which articles were read or dismissed and which media were viewed,
 * each with a date, plus a short list of the latest ones for display. Callers can use the static
 * methods, which find the section through the data manager and do nothing, or answer false, while
 * it is not there. A change is made under the lock; once the lock is released, the section is
 * saved and, where the visible list may change, observers are told. Records and lists are
 * separate: an item pushed off the list keeps its record and still counts as read.
 */
#include "saved/HVQRecentlyViewedSection.h"

#include "config/HVQConfiguration.h"
#include "data/HVQDataManager.h"
#include "model/HVQArticle.h"
#include "model/HVQMultimedia.h"

#include "platform/core/Clock.h"
#include "platform/core/Coding.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace {

// These keys are part of the archive format; under a changed key, records already on disk would no
// longer be found.
constexpr std::string_view readArticlesKey = "allReadArticleURLsDictionary";
constexpr std::string_view dismissedArticlesKey = "allDismissedArticleURLsDictionary";
constexpr std::string_view readMultimediaKey = "allReadMultimediaURLsDictionary";

// The class's Records type is private, so the helpers here take it as a template parameter.
template<typename Records> core::Value recordsValue(Records const& records)
{
    core::Dictionary dictionary;
    for (auto const& [url, date] : records)
        dictionary.set(url, core::Value(date));
    return core::Value(std::move(dictionary));
}

template<typename Records> Records recordsFrom(core::Value const& value)
{
    Records records;
    if (auto const* dictionary = value.asDictionary()) {
        for (auto const& entry : *dictionary) {
            // An entry whose value is not a date is left out; the rest of the dictionary is still
            // read.
            if (auto date = entry.second.asDate())
                records.emplace(std::string(entry.first), *date);
        }
    }
    return records;
}

template<typename Records> std::optional<core::Date> recordOf(Records const& records, std::string const& url)
{
    auto found = records.find(url);
    return found == records.end() ? std::nullopt : std::optional(found->second);
}

void postReload(std::shared_ptr<HVQArticle const> article)
{
    // Posting is put off to the main queue, so observers run there whatever thread made the
    // change, and the captured pointer keeps the article alive until then.
    core::DispatchQueue::main().async([article = std::move(article)] {
        core::Notification notification;
        notification.name = std::string(HVQReloadRecentlyViewedSectionNotification);
        if (article) {
            notification.userInfo = core::Value::dictionary(
                { { HVQRecentlyViewedSectionChangedArticleKey, core::Value(article->url()) } });
            notification.setPayload(article);
        }
        core::NotificationCenter::defaultCenter().post(notification);
    });
}

// Newest first; items without a record (unmarked) after every dated one.
template<typename Item, typename DateOf>
std::vector<std::shared_ptr<Item>> newestFirst(std::vector<std::shared_ptr<Item>> items, DateOf const& dateOf)
{
    std::stable_sort(items.begin(), items.end(), [&](auto const& a, auto const& b) {
        auto da = dateOf(*a), db = dateOf(*b);
        // Two undated items compare equal, which a valid sort order needs, and the stable sort
        // leaves them in their order. Dates 100, none, 300 come out as 300, 100, none.
        if (!da || !db)
            return da.has_value() && !db.has_value();
        return da->timeIntervalSince1970() > db->timeIntervalSince1970();
    });
    return items;
}

}

void HVQRecentlyViewedSection::registerArchiveClass()
{
    core::ArchiveClassRegistry::registerClass<HVQRecentlyViewedSection>(std::string(archiveName));
}

std::vector<std::string> HVQRecentlyViewedSection::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQSection::archiveName), "NSObject" };
}

void HVQRecentlyViewedSection::initWithCoder(core::KeyedUnarchiver& coder)
{
    std::lock_guard lock(m_mutex);
    HVQSection::initWithCoder(coder);
    m_read = recordsFrom<Records>(coder.decodeValue(readArticlesKey));
    m_dismissed = recordsFrom<Records>(coder.decodeValue(dismissedArticlesKey));
    m_viewed = recordsFrom<Records>(coder.decodeValue(readMultimediaKey));
}

void HVQRecentlyViewedSection::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // Held over the whole encoding, so the lists and the records in one archive match.
    std::lock_guard lock(m_mutex);
    HVQSection::encodeWithCoder(coder);
    coder.encodeValue(readArticlesKey, recordsValue(m_read));
    coder.encodeValue(dismissedArticlesKey, recordsValue(m_dismissed));
    coder.encodeValue(readMultimediaKey, recordsValue(m_viewed));
}

std::shared_ptr<HVQRecentlyViewedSection> HVQRecentlyViewedSection::section()
{
    // Null when the data manager has no such section or it is of another class.
    return std::dynamic_pointer_cast<HVQRecentlyViewedSection>(
        HVQDataManager::sharedDataManager()->sectionByFeedName(HVQRecentlyViewedSectionFeedName));
}

void HVQRecentlyViewedSection::postReloadForArticle(std::shared_ptr<HVQArticle const> article)
{
    postReload(std::move(article));
}

// Works only on a section held by a shared_ptr, since shared_from_this throws otherwise.
void HVQRecentlyViewedSection::save()
{
    // Encoded now, under the lock, with the change in it; written behind on
    // the store's write queue.
    HVQDataManager::sharedDataManager()->saveSection(std::static_pointer_cast<HVQSection>(shared_from_this()));
}

// --- the facade ---

void HVQRecentlyViewedSection::markArticleAsRead(std::shared_ptr<HVQArticle> const& article)
{
    if (auto history = section(); history && article)
        history->addArticle(article);
}

void HVQRecentlyViewedSection::markArticleAsUnread(std::shared_ptr<HVQArticle> const& article)
{
    if (auto history = section(); history && article)
        history->removeArticle(*article);
}

bool HVQRecentlyViewedSection::articleIsRead(HVQArticle const& article)
{
    auto history = section();
    return history && history->isArticleRead(article);
}

void HVQRecentlyViewedSection::markArticleAsDismissed(std::shared_ptr<HVQArticle> const& article)
{
    if (auto history = section(); history && article)
        history->addDismissedArticle(*article);
}

void HVQRecentlyViewedSection::markArticleAsUndismissed(std::shared_ptr<HVQArticle> const& article)
{
    if (auto history = section(); history && article)
        history->removeDismissedArticle(*article);
}

bool HVQRecentlyViewedSection::articleIsDismissed(HVQArticle const& article)
{
    auto history = section();
    return history && history->isArticleDismissed(article);
}

void HVQRecentlyViewedSection::markMultimediaAsRead(std::shared_ptr<HVQMultimedia> const& multimedia)
{
    if (auto history = section(); history && multimedia)
        history->addMultimedia(multimedia);
}

void HVQRecentlyViewedSection::markMultimediaAsUnread(std::shared_ptr<HVQMultimedia> const& multimedia)
{
    if (auto history = section(); history && multimedia)
        history->removeMultimedia(*multimedia);
}

bool HVQRecentlyViewedSection::multimediaIsRead(HVQMultimedia const& multimedia)
{
    auto history = section();
    return history && history->isMultimediaRead(multimedia);
}

// --- questions ---

bool HVQRecentlyViewedSection::isArticleRead(HVQArticle const& article) const
{
    std::lock_guard lock(m_mutex);
    // The record decides, not the list, so an article that fell off the list is still read.
    return m_read.contains(article.url());
}

bool HVQRecentlyViewedSection::isArticleDismissed(HVQArticle const& article) const
{
    std::lock_guard lock(m_mutex);
    return m_dismissed.contains(article.url());
}

bool HVQRecentlyViewedSection::isMultimediaRead(HVQMultimedia const& multimedia) const
{
    std::lock_guard lock(m_mutex);
    return m_viewed.contains(multimedia.url());
}

std::optional<core::Date> HVQRecentlyViewedSection::readDateForArticle(HVQArticle const& article) const
{
    std::lock_guard lock(m_mutex);
    return recordOf(m_read, article.url());
}

std::optional<core::Date> HVQRecentlyViewedSection::readDateForMultimedia(HVQMultimedia const& multimedia) const
{
    std::lock_guard lock(m_mutex);
    return recordOf(m_viewed, multimedia.url());
}

// The caller must hold m_mutex, as for multimediaLocked. The sorted result is a copy, so the
// section can be changed while walking it.
std::vector<std::shared_ptr<HVQArticle>> HVQRecentlyViewedSection::articlesLocked() const
{
    return newestFirst(articleSet(), [&](HVQArticle const& a) { return recordOf(m_read, a.url()); });
}

std::vector<std::shared_ptr<HVQMultimedia>> HVQRecentlyViewedSection::multimediaLocked() const
{
    return newestFirst(multimediaSet(), [&](HVQMultimedia const& m) { return recordOf(m_viewed, m.url()); });
}

std::vector<std::shared_ptr<HVQArticle>> HVQRecentlyViewedSection::articles() const
{
    std::lock_guard lock(m_mutex);
    return articlesLocked();
}

std::vector<std::shared_ptr<HVQMultimedia>> HVQRecentlyViewedSection::multimedia() const
{
    std::lock_guard lock(m_mutex);
    return multimediaLocked();
}

// --- changes ---

void HVQRecentlyViewedSection::addArticle(std::shared_ptr<HVQArticle> const& article)
{
    if (!article || HVQConfiguration::isAppleDemoConfiguration())
        return;
    bool listed = false;
    {
        std::lock_guard lock(m_mutex);
        // The first reading keeps its date: opening the article again neither moves it up nor
        // saves anything.
        if (m_read.contains(article->url()))
            return;
        m_read.emplace(article->url(), core::Clock::now());
        // An article with an active breaking-news alert gets its record but is not listed, so no
        // reload is posted for it below.
        if (!article->hasActiveBreakingNewsAlert()) {
            // Makes room before adding: with 20 listed, the oldest goes, leaving 19, and the new
            // one makes 20. Articles without a record sort last and so go first. The base class
            // must be named here, because this class's removeArticle erases the read record and
            // leaves the list alone.
            for (auto list = articlesLocked(); list.size() >= maximumListedItems; list.pop_back())
                HVQSection::removeArticle(*list.back());
            HVQSection::addArticle(article);
            listed = true;
        }
    }
    if (listed)
        postReload(article);
    save();
}

void HVQRecentlyViewedSection::removeArticle(HVQArticle const& article)
{
    {
        std::lock_guard lock(m_mutex);
        // Only the record goes. The article stays in the section and sorts after the dated ones.
        m_read.erase(article.url());
    }
    postReload(nullptr);
    save();
}

void HVQRecentlyViewedSection::addDismissedArticle(HVQArticle const& article)
{
    if (HVQConfiguration::isAppleDemoConfiguration())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_dismissed.contains(article.url()))
            return;
        m_dismissed.emplace(article.url(), core::Clock::now());
    }
    // No reload is posted, as a dismissal does not affect the list.
    save();
}

void HVQRecentlyViewedSection::removeDismissedArticle(HVQArticle const& article)
{
    {
        std::lock_guard lock(m_mutex);
        m_dismissed.erase(article.url());
    }
    save();
}

void HVQRecentlyViewedSection::addMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia)
{
    // An empty url would give all such items one shared record, so they are ignored.
    if (!multimedia || multimedia->url().empty() || HVQConfiguration::isAppleDemoConfiguration())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_viewed.contains(multimedia->url()))
            return;
        m_viewed.emplace(multimedia->url(), core::Clock::now());
        auto list = multimediaLocked();
        while (list.size() >= maximumListedItems) {
            auto oldest = list.back();
            list.pop_back();
            // The list is changed by taking a copy of the set, erasing this one pointer and
            // putting the set back; the item's record in m_viewed stays.
            auto kept = multimediaSet();
            std::erase(kept, oldest);
            setMultimediaSet(std::move(kept));
        }
        // The base method adds to the list; an unqualified call would come back to this method and
        // stop at the record just made.
        HVQSection::addMultimedia(multimedia);
    }
    postReload(nullptr);
    save();
}

void HVQRecentlyViewedSection::removeMultimedia(HVQMultimedia const& multimedia)
{
    {
        std::lock_guard lock(m_mutex);
        m_viewed.erase(multimedia.url());
    }
    postReload(nullptr);
    save();
}

void HVQRecentlyViewedSection::clearArticles()
{
    {
        std::lock_guard lock(m_mutex);
        // List and records go together, so no listed article is left without its date; dismissals
        // are kept.
        removeAllArticles();
        m_read.clear();
    }
    save();
    // Posted from the caller's thread after the lock is released, with this section as the object,
    // unlike the queued notices of postReload.
    core::Notification notification;
    notification.name = std::string(HVQReloadRecentlyViewedSectionNotification);
    notification.object = this;
    core::NotificationCenter::defaultCenter().post(notification);
}

void HVQRecentlyViewedSection::clearMultimedia()
{
    {
        std::lock_guard lock(m_mutex);
        // Media have their own list and records; the articles' history is untouched.
        setMultimediaSet({});
        m_viewed.clear();
    }
    save();
    core::Notification notification;
    notification.name = std::string(HVQReloadRecentlyViewedSectionNotification);
    notification.object = this;
    core::NotificationCenter::defaultCenter().post(notification);
}
