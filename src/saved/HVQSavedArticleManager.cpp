/*
 * Keeps the articles saved for later in a local section and brings them in line with the reader's
 * list on the reading-list service. A save or removal is first noted in a set of pending URLs,
 * then made in the local section, then sent; the URL leaves its set once the service confirms it,
 * and start() and a return of the connection send what is left. A fetch goes the other way: it
 * asks for the active and the archived list, merges both into the section and ends when both
 * halves are done. m_setsMutex guards the pending sets only. The manager must be owned by a
 * shared_ptr, since its callbacks hold weak pointers to it.
 */
#include "saved/HVQSavedArticleManager.h"

#include "saved/HVQReadingListAPIClient.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQSCookieRefresher.h"
#include "analytics/HVQAnalytics.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "data/HVQAssetFetcher.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQHookStore.h"
#include "foundation/ImageAdditions.h"
#include "foundation/NotificationCenterAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace {

std::mutex& sharedMutex()
{
    // Guards the shared manager in sharedSlot().
    static std::mutex mutex;
    return mutex;
}

// Empty until the first sharedManager() and again after resetForTesting(); read or change it only
// with sharedMutex() held.
std::shared_ptr<HVQSavedArticleManager>& sharedSlot()
{
    static std::shared_ptr<HVQSavedArticleManager> manager;
    return manager;
}

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

std::int64_t wholeSecondsNow() { return static_cast<std::int64_t>(core::Clock::now().timeIntervalSince1970()); }

// The saved section keeps its own copy: adding an article to a section makes
// it that section's, and the original stays in the one it was read in.
std::shared_ptr<HVQArticle> savedCopyOfArticle(std::shared_ptr<HVQArticle const> const& article)
{
    // A round trip through the archiver gives a copy that shares no objects with the original; the
    // result is null when either direction fails.
    auto bytes = core::KeyedArchiver::archivedData(article);
    if (!bytes)
        return nullptr;
    auto copy = core::KeyedUnarchiver::unarchiveObject<HVQArticle>(*bytes);
    if (!copy || !*copy)
        return nullptr;
    return *copy;
}

std::optional<std::string> archivedStrings(std::set<std::string> const& strings)
{
    core::KeyedArchiver archiver;
    archiver.encodeStrings(core::KeyedArchiver::rootKey, std::vector<std::string>(strings.begin(), strings.end()));
    auto bytes = archiver.finishEncoding();
    // No value tells the caller to leave what is stored alone, which is not the same as an empty
    // set.
    if (!bytes)
        return std::nullopt;
    return *bytes;
}

// Data that is missing, damaged or of another form reads as an empty set.
std::set<std::string> storedStrings(std::string_view key)
{
    auto value = core::UserDefaults::standard().objectForKey(key);
    auto const* data = value.asData();
    if (!data)
        return {};
    // The view points into value, which has to stay alive as long as the coder reads from it.
    auto coder
        = core::KeyedUnarchiver::make(std::string_view(reinterpret_cast<char const*>(data->data()), data->size()));
    if (!coder || !(*coder)->containsValue(core::KeyedArchiver::rootKey))
        return {};
    auto strings = (*coder)->decodeStrings(core::KeyedArchiver::rootKey);
    // A decoding error drops the strings read before it too, so a set is not taken over half read.
    if ((*coder)->error())
        return {};
    return std::set<std::string>(strings.begin(), strings.end());
}

bool applicationIsActive() { return ui::Application::shared().applicationState() == ui::ApplicationState::Active; }

bool applicationIsInBackground()
{
    return ui::Application::shared().applicationState() == ui::ApplicationState::Background;
}

core::Value stringArray(std::vector<std::string> const& strings)
{
    core::Array array;
    for (auto const& each : strings)
        array.emplace_back(each);
    return core::Value(std::move(array));
}

}

HVQSavedArticleHooks HVQSavedArticleHooks::current()
{
    auto hooks = HVQHookStore<HVQSavedArticleHooks>::copy();
    // The fallback answers 0 at once. loginUserAndSaveArticle goes on only with 1, so with the
    // fallback nothing is saved and nothing waits.
    fillHook(hooks.presentLoginWithDismissCompletion, [](std::function<void(int)> done) {
        if (done)
            done(0);
    });
    return hooks;
}

void HVQSavedArticleHooks::install(std::function<void(HVQSavedArticleHooks&)> const& change)
{
    HVQHookStore<HVQSavedArticleHooks>::install(change);
}

void HVQSavedArticleHooks::resetForTesting() { HVQHookStore<HVQSavedArticleHooks>::reset(); }

HVQSavedArticleHooks HVQSavedArticleHooks::installedForTesting() { return HVQHookStore<HVQSavedArticleHooks>::copy(); }

// The first call makes the manager and starts it. The reference relies on sharedSlot() holding the
// object, so it must not be kept across resetForTesting().
HVQSavedArticleManager& HVQSavedArticleManager::sharedManager()
{
    std::shared_ptr<HVQSavedArticleManager> made;
    {
        std::lock_guard lock(sharedMutex());
        if (sharedSlot())
            return *sharedSlot();
        auto client = HVQNetworkClient::sharedClient();
        made = std::make_shared<HVQSavedArticleManager>(
            std::make_shared<HVQReadingListAPIClient>(client, HVQAuth::authController()),
            std::make_shared<HVQAssetFetcher>(client));
        sharedSlot() = made;
    }
    // Outside the lock: the replay may ask for the shared manager.
    made->start();
    return *made;
}

void HVQSavedArticleManager::resetForTesting()
{
    std::shared_ptr<HVQSavedArticleManager> old;
    {
        std::lock_guard lock(sharedMutex());
        // Moved out so that the slot's reference goes at the end of the function, when the lock is
        // free, and the destructor does not run under it.
        old = std::move(sharedSlot());
    }
}

void HVQSavedArticleManager::updateReadingList()
{
    auto& manager = sharedManager();
    if (manager.userCanSync())
        manager.fetchReadingListFromCloud();
}

// Only loads state; observers and requests wait for start(), because weak_from_this() is empty
// until a shared_ptr owns the object.
HVQSavedArticleManager::HVQSavedArticleManager(
    std::shared_ptr<HVQReadingListAPIClient> readingListClient, std::shared_ptr<HVQAssetFetcher> assetFetcher)
    : m_readingListClient(std::move(readingListClient))
    , m_assetFetcher(std::move(assetFetcher))
{
    auto stored = core::UserDefaults::standard().objectForKey(HVQSavedArticleManagerNewCountKey);
    if (stored.isNumber())
        m_newCount = static_cast<long>(stored.integerValue());
    // The starting point for currentUserDidChange(), which acts on the difference between this and
    // the new state.
    m_wasUserLoggedIn = HVQAuth::isCurrentUserLoggedIn();
    retrieveURLSetsFromUserDefaults();
}

HVQSavedArticleManager::~HVQSavedArticleManager() = default;

void HVQSavedArticleManager::start()
{
    // Weak, so the observers registered here do not keep the manager alive.
    std::weak_ptr<HVQSavedArticleManager> weakSelf = weak_from_this();
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(
        center.addObserver(HVQAuthCurrentUserDidChangeNotification, nullptr, [weakSelf](core::Notification const&) {
            if (auto self = weakSelf.lock())
                self->currentUserDidChange();
        }));
    m_observers.push_back(
        center.addObserver(HVQReachabilityChangedNotification, nullptr, [weakSelf](core::Notification const&) {
            if (auto self = weakSelf.lock())
                self->handleReachabilityChanged();
        }));
    syncPendingURLsToCloud();
}

std::shared_ptr<HVQSection> HVQSavedArticleManager::savedSection() const
{
    return HVQDataManager::sharedDataManager()->sectionByFeedName(HVQSavedSectionFeedName);
}

// --- who may save ---

bool HVQSavedArticleManager::isSyncEnabled() const
{
    return !HVQDefaults::feedToggleIsDisabledForKey(HVQSavedSectionNetworkingDisabledKey);
}

// With sync off, anyone may save on the device. With sync on, a logged-out reader can neither save
// nor sync, and saveArticle asks for a login first.
bool HVQSavedArticleManager::userCanSave() const { return !isSyncEnabled() || HVQAuth::isCurrentUserLoggedIn(); }

bool HVQSavedArticleManager::userCanSync() const { return isSyncEnabled() && HVQAuth::isCurrentUserLoggedIn(); }

// --- questions ---

std::optional<std::string> HVQSavedArticleManager::urlStringForArticle(HVQArticle const& article)
{
    // This string is the article's key in the section, in the pending sets and towards the
    // service, so all of them must get it from here. The canonical URL comes first; an article
    // with neither URL has no key and cannot be saved.
    if (!article.canonicalURLString().empty())
        return article.canonicalURLString();
    if (!article.url().empty())
        return article.url();
    return std::nullopt;
}

bool HVQSavedArticleManager::articleURLIsSaved(std::string const& urlString) const
{
    auto section = savedSection();
    if (!section || urlString.empty())
        return false;
    auto const& articles = section->articleSet();
    // A saved article without a key compares unequal to any string and is passed over.
    return std::any_of(articles.begin(), articles.end(),
        [&](auto const& saved) { return saved && urlStringForArticle(*saved) == urlString; });
}

bool HVQSavedArticleManager::articleIsSaved(HVQArticle const& article) const
{
    auto key = urlStringForArticle(article);
    return key && articleURLIsSaved(*key);
}

bool HVQSavedArticleManager::articleURLIsPendingSaved(std::string const& urlString) const
{
    std::lock_guard lock(m_setsMutex);
    return m_pendingSaved.contains(urlString);
}

std::vector<std::shared_ptr<HVQArticle>> HVQSavedArticleManager::savedArticles() const
{
    auto section = savedSection();
    return section ? section->articles() : std::vector<std::shared_ptr<HVQArticle>> {};
}

std::set<std::string> HVQSavedArticleManager::persistedArticleURLs() const
{
    std::set<std::string> urls;
    if (auto section = savedSection()) {
        auto articles = section->articleSet();
        for (auto const& article : articles) {
            if (auto key = article ? urlStringForArticle(*article) : std::nullopt)
                urls.insert(*key);
        }
    }
    return urls;
}

std::set<std::string> HVQSavedArticleManager::pendingSavedArticleURLSet() const
{
    // Returned as a copy, so callers can walk it without the lock while answers change the set.
    std::lock_guard lock(m_setsMutex);
    return m_pendingSaved;
}

std::set<std::string> HVQSavedArticleManager::pendingArchivedArticleURLSet() const
{
    std::lock_guard lock(m_setsMutex);
    return m_pendingArchived;
}

std::set<std::string> HVQSavedArticleManager::pendingSavedBreakingNewsAlertSet() const
{
    std::lock_guard lock(m_setsMutex);
    return m_pendingBreakingNews;
}

void HVQSavedArticleManager::removeArticleWithURLString(HVQSection& section, std::string const& urlString)
{
    // A copy is walked because removeArticle changes the section's own set. Every match goes, not
    // just the first.
    auto articles = section.articleSet();
    for (auto const& article : articles) {
        if (article && urlStringForArticle(*article) == urlString)
            section.removeArticle(*article);
    }
}

// --- persistence ---

void HVQSavedArticleManager::retrieveURLSetsFromUserDefaults()
{
    // Read and decoded before the lock is taken, so it is held just for the moves.
    auto saved = storedStrings(HVQDefaultsReadingListPendingSet);
    auto breaking = storedStrings(HVQDefaultsReadingListPendingBreakingNewsSet);
    auto archived = storedStrings(HVQDefaultsReadingListArchivedPendingSetV2);
    std::lock_guard lock(m_setsMutex);
    m_pendingSaved = std::move(saved);
    m_pendingBreakingNews = std::move(breaking);
    m_pendingArchived = std::move(archived);
}

void HVQSavedArticleManager::writeURLSetsToUserDefaults()
{
    std::optional<std::string> saved, breaking, archived;
    {
        std::lock_guard lock(m_setsMutex);
        // Encoded under the lock so the three sets fit together; the slower writing is done after
        // it is released.
        saved = archivedStrings(m_pendingSaved);
        breaking = archivedStrings(m_pendingBreakingNews);
        archived = archivedStrings(m_pendingArchived);
    }
    auto& defaults = core::UserDefaults::standard();
    auto store = [&](std::string_view key, std::optional<std::string> const& bytes) {
        // A set that could not be encoded keeps its last stored value instead of being emptied.
        if (bytes)
            defaults.set(key, core::Value(core::Data(bytes->begin(), bytes->end())));
    };
    store(HVQDefaultsReadingListPendingSet, saved);
    store(HVQDefaultsReadingListPendingBreakingNewsSet, breaking);
    store(HVQDefaultsReadingListArchivedPendingSetV2, archived);
    // On disk now: a process killed right after a save still has it pending.
    if (!defaults.synchronize())
        core::log::warning("The pending saved articles could not be written to the settings file");
}

void HVQSavedArticleManager::persistSavedInformation() { writeURLSetsToUserDefaults(); }

void HVQSavedArticleManager::persistSavedSection()
{
    if (auto section = savedSection()) {
        HVQDataManager::sharedDataManager()->saveSection(section);
        // The archive is written on the store's write queue; wait for it, so
        // a save is on disk when the reader's action returns.
        HVQQueueManager::feedsWriteQueue()->sync([] {});
    }
    m_hasChanges = false;
}

// --- saving ---

void HVQSavedArticleManager::saveArticle(std::shared_ptr<HVQArticle> const& article, bool notify)
{
    // The other saveArticle overloads end up here. The order matters: pending set on disk, then
    // the local section, then the request, so a process that ends halfway still knows what to
    // send.
    if (!article)
        return;
    if (!userCanSave()) {
        loginUserAndSaveArticle(article, {});
        return;
    }
    auto key = urlStringForArticle(*article);
    if (!key)
        return;
    auto section = savedSection();
    auto copy = savedCopyOfArticle(article);
    if (!copy)
        return;
    auto now = wholeSecondsNow();
    // Both objects get the same date, so the caller's article agrees with the saved copy.
    article->setSavedDateInteger(now);
    copy->setSavedDateInteger(now);
    // Asked before addArticle below, after which the answer would be yes. An article that is
    // already saved is not made pending again.
    if (!articleURLIsSaved(*key)) {
        std::lock_guard lock(m_setsMutex);
        m_pendingSaved.insert(*key);
    }
    writeURLSetsToUserDefaults();
    // Without a section there is no local copy, but the URL is pending and is still sent.
    if (section) {
        // The old copy goes first, so saving twice leaves one entry with the newer date.
        removeArticleWithURLString(*section, *key);
        section->addArticle(copy);
        m_hasChanges = true;
        persistSavedSection();
    }
    // Also sent for an article saved before, since a handler waiting in m_completionHandlers is
    // run from there.
    saveArticleToCloudWithURL(*key);
    if (shouldShowSavedIntroAlert())
        showSavedIntroAlert();
    if (notify)
        postSectionUpdatedNotification();
}

void HVQSavedArticleManager::saveArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    HVQAnalytics::logArticleSaveWithArticle(article, section, true);
    saveArticle(article, true);
}

void HVQSavedArticleManager::saveArticle(
    std::shared_ptr<HVQArticle> const& article, bool withAlertView, Completion completion)
{
    // Stored under the article's key before the save, because without a current user
    // saveArticleToCloudWithURL() runs it inside the call. A second save of the same URL replaces
    // a handler that still waits.
    if (completion && article) {
        if (auto key = urlStringForArticle(*article))
            m_completionHandlers[*key] = std::move(completion);
    }
    saveArticle(article, std::shared_ptr<HVQSection>());
    // The intro alert, when due, already tells the reader about the save, so the short
    // confirmation is left out.
    if (withAlertView && !shouldShowSavedIntroAlert()) {
        std::weak_ptr<HVQSavedArticleManager> weakSelf = weak_from_this();
        core::DispatchQueue::main().async([weakSelf] {
            if (auto self = weakSelf.lock())
                self->showHUD("Article Saved", "AlertAddToSaved");
        });
    }
}

void HVQSavedArticleManager::unsaveArticle(std::shared_ptr<HVQArticle> const& article, bool notify)
{
    if (!article)
        return;
    auto key = urlStringForArticle(*article);
    if (key) {
        std::lock_guard lock(m_setsMutex);
        // A save not yet confirmed is taken back here, so that a replay does not save the article
        // again after the reader removed it.
        m_pendingSaved.erase(*key);
        if (isSyncEnabled())
            m_pendingArchived.insert(*key);
    }
    writeURLSetsToUserDefaults();
    if (auto section = savedSection()) {
        if (key)
            removeArticleWithURLString(*section, *key);
        else
            section->removeArticle(*article);
        m_hasChanges = true;
        persistSavedSection();
    }
    if (notify)
        postSectionUpdatedNotification();
    if (key)
        deleteArticleFromCloudWithURL(*key);
}

void HVQSavedArticleManager::unsaveArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    unsaveArticle(article, true);
    HVQAnalytics::logArticleSaveWithArticle(article, section, false);
}

void HVQSavedArticleManager::toggleSavedArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> section, bool withAlertView, Completion completion)
{
    if (!article)
        return;
    if (!section)
        section = HVQDataManager::sharedDataManager()->lastViewedSection();
    // The article is not looked up first: a reader who may not save is asked to log in, and the
    // toggle becomes a save once that succeeds.
    if (!userCanSave()) {
        loginUserAndSaveArticle(article, std::move(completion));
        return;
    }
    if (!articleIsSaved(*article)) {
        saveArticle(article, section);
        // Still answers yes right after the save if the alert is due, as that is marked as seen
        // only when dismissed.
        if (withAlertView && !shouldShowSavedIntroAlert())
            showHUD("Article Saved", "AlertAddToSaved");
    } else {
        unsaveArticle(article, section);
        if (withAlertView)
            showHUD("Removed From Saved", "AlertRemoveFromSaved");
    }
    // Runs at once, without waiting for the service, unlike a completion given to saveArticle(),
    // which gets the outcome of the request.
    if (completion)
        completion(true);
}

void HVQSavedArticleManager::loginUserAndSaveArticle(std::shared_ptr<HVQArticle> const& article, Completion completion)
{
    std::weak_ptr<HVQSavedArticleManager> weakSelf = weak_from_this();
    HVQSavedArticleHooks::current().presentLoginWithDismissCompletion(
        [weakSelf, article, completion = std::move(completion)](int result) {
            // The manager may be gone by the time the login screen closes. Only result 1 goes on
            // to save; another result leaves the saved articles as they were.
            auto self = weakSelf.lock();
            if (self && result == 1)
                self->saveArticle(article, isiPadUserInterface(), completion);
        });
}

void HVQSavedArticleManager::addBreakingNewsAlertToPendingSavedSet(std::string const& alertArticleURL)
{
    if (alertArticleURL.empty())
        return;
    // Held in memory until the sets are next written. The alert brings only a URL, so the article
    // is fetched and saved in syncPendingURLsToCloud().
    std::lock_guard lock(m_setsMutex);
    m_pendingBreakingNews.insert(alertArticleURL);
}

// --- the new-saved count ---

void HVQSavedArticleManager::setSavedArticleNewCount(std::optional<long> count)
{
    m_newCount = count;
    auto& defaults = core::UserDefaults::standard();
    // No count and a count of 0 are stored differently: without a count the key is removed, and
    // the next start finds nothing.
    if (count)
        defaults.set(HVQSavedArticleManagerNewCountKey, core::Value(static_cast<std::int64_t>(*count)));
    else
        defaults.remove(HVQSavedArticleManagerNewCountKey);
    defaults.synchronize();
    postNotificationOnMainQueueWithName(HVQSavedArticleNewCountChagedNotification, nullptr);
}

void HVQSavedArticleManager::resetSavedArticleNewCount() { setSavedArticleNewCount(std::nullopt); }

void HVQSavedArticleManager::incrementSavedArticleNewCountIfNecessary()
{
    // Counts only saves confirmed while the app is in the background: from no count, two of them
    // give 1 and then 2.
    if (applicationIsInBackground())
        setSavedArticleNewCount(m_newCount.value_or(0) + 1);
}

std::int64_t HVQSavedArticleManager::savedDateIntegerFromAssetDictionary(core::Value const& dictionary)
{
    // Without a number under this key the date is 0, the value setArticleSavedMetadataForArticle()
    // treats as not set.
    auto const* number = numberForKey(dictionary, "savedDate");
    return number ? number->integerValue() : 0;
}

// --- accounts ---

void HVQSavedArticleManager::currentUserDidChange()
{
    resetSavedArticleNewCount();
    bool loggedIn = HVQAuth::isCurrentUserLoggedIn();
    // Acts only on a change between logged out and logged in: logging in fetches the list, logging
    // out clears it. A notice that changes neither just resets the count.
    if (loggedIn && !m_wasUserLoggedIn)
        updateReadingList();
    else if (!loggedIn && m_wasUserLoggedIn)
        clearPersistedSavedSection();
    m_wasUserLoggedIn = HVQAuth::isCurrentUserLoggedIn();
}

void HVQSavedArticleManager::clearPersistedSavedSection() { clearPersistedSavedSectionIncludingURLSets(true); }

void HVQSavedArticleManager::clearPersistedSavedSectionIncludingURLSets(bool includingSets)
{
    // With sync off the saved articles live on this device alone, so clearing them for an account
    // change would lose them.
    if (!isSyncEnabled())
        return;
    // The pending URLs go too, or the next replay would send one reader's saves and removals under
    // another's account.
    if (includingSets) {
        {
            std::lock_guard lock(m_setsMutex);
            m_pendingSaved.clear();
            m_pendingArchived.clear();
            m_pendingBreakingNews.clear();
        }
        writeURLSetsToUserDefaults();
    }
    if (auto section = savedSection())
        section->removeAllArticles();
    persistSavedSection();
    postNotificationOnMainQueueWithName(HVQSavedSectionUpdateDidFinishNotification, nullptr);
    postSectionUpdatedNotification();
}

// --- notifications and confirmations ---

void HVQSavedArticleManager::postSectionUpdatedNotification()
{
    auto section = savedSection();
    postNotificationOnMainQueueWithName(HVQSectionUpdatedNotification, section.get(),
        core::Value::dictionary({ { HVQSavedSectionUpdatedKey, core::Value(true) } }));
}

void HVQSavedArticleManager::postInProgress(std::string_view key, std::vector<std::string> const& urlStrings)
{
    core::Notification notification;
    notification.name = std::string(HVQSavedSectionUpdateInProgressNotification);
    notification.userInfo = core::Value::dictionary({ { key, stringArray(urlStrings) } });
    core::NotificationCenter::defaultCenter().post(notification);
}

void HVQSavedArticleManager::showHUD(std::string const& message, std::string const& imageName)
{
    HVQAlertView::displayCompletedWithMessage(localized(message), templateImageNamed(imageName));
}

bool HVQSavedArticleManager::shouldShowSavedIntroAlert() const
{
    return applicationIsActive()
        && !core::UserDefaults::standard().boolForKey(HVQSavedArticleManagerKeyViewedSavedIntroAlert);
}

void HVQSavedArticleManager::showSavedIntroAlert()
{
    // A strong reference: the alert is handed the manager, which must live at least until the
    // block has run.
    auto self = shared_from_this();
    core::DispatchQueue::main().async([self] {
        auto message = localized("You can find saved articles in the Saved for Later section.") + "\n\n"
            + localized("Saved articles are available on your phone, tablet or computer if you\u2019re logged in with "
                        "an Hovaquin account.");
        HVQAlertView::alertWithTitle(localized("Article Saved"), message, self, "OK", std::nullopt, 0)->show();
    });
}

void HVQSavedArticleManager::didDismissWithButtonIndex(ui::AlertView& alertView, long)
{
    // Set on dismissal and not on showing, so an alert the reader never closed can come back at a
    // later save.
    if (alertView.tag() == 0)
        core::UserDefaults::standard().set(HVQSavedArticleManagerKeyViewedSavedIntroAlert, core::Value(true));
}

// --- the exchange with the service ---

void HVQSavedArticleManager::handleReachabilityChanged()
{
    // A lost connection is ignored; the pending sets keep what could not be sent.
    if (HVQNetworkReachability::isOnline())
        syncPendingURLsToCloud();
}

void HVQSavedArticleManager::checkErrorForHVQS(core::Error const* error)
{
    if (!error || !HVQReadingListErrorIsUnauthorized(*error))
        return;
    // The entry stays pending; the next replay sends it with the fresh session.
    HVQSCookieRefresher::sharedInstance()->refreshHVQSCookieForAppType(appTypeForCurrentDevice(), typeOfDeviceString());
}

void HVQSavedArticleManager::runCompletionHandlerByURLString(std::string const& urlString, bool success)
{
    auto found = m_completionHandlers.find(urlString);
    if (found == m_completionHandlers.end())
        return;
    // Taken out of the map before it is called, so it runs once and may itself register a handler
    // for the same URL.
    auto completion = std::move(found->second);
    m_completionHandlers.erase(found);
    if (completion)
        completion(success);
}

void HVQSavedArticleManager::saveArticleToCloudWithURL(std::string const& urlString)
{
    auto user = HVQAuth::currentUser();
    // The URL stays pending if it was, and a waiting handler still gets its answer, here inside
    // the call.
    if (!user || !m_readingListClient) {
        runCompletionHandlerByURLString(urlString, false);
        return;
    }
    std::weak_ptr<HVQSavedArticleManager> weakSelf = weak_from_this();
    m_readingListClient->addAssetToReadingList(
        urlString, user, [weakSelf, urlString](HVQReadingListResponsePtr const& response) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            bool success = !response->error();
            if (!success) {
                self->checkErrorForHVQS(response->error());
            } else {
                {
                    std::lock_guard lock(self->m_setsMutex);
                    // Only a confirmed save is erased here; after an error the URL stays and the
                    // next replay sends it again.
                    self->m_pendingSaved.erase(urlString);
                }
                // Stored at once, or the next start would repeat a save already made.
                self->writeURLSetsToUserDefaults();
                self->incrementSavedArticleNewCountIfNecessary();
            }
            self->runCompletionHandlerByURLString(urlString, success);
        });
}

void HVQSavedArticleManager::deleteArticleFromCloudWithURL(std::string const& urlString)
{
    auto user = HVQAuth::currentUser();
    // Without a user the URL stays in m_pendingArchived until a replay can send it.
    if (!user || !m_readingListClient)
        return;
    std::weak_ptr<HVQSavedArticleManager> weakSelf = weak_from_this();
    m_readingListClient->removeAssetFromReadingList(
        urlString, user, [weakSelf, urlString](HVQReadingListResponsePtr const& response) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (response->error()) {
                self->checkErrorForHVQS(response->error());
                return;
            }
            {
                std::lock_guard lock(self->m_setsMutex);
                self->m_pendingArchived.erase(urlString);
            }
            self->writeURLSetsToUserDefaults();
        });
}

void HVQSavedArticleManager::syncPendingURLsToCloud()
{
    // Walks a copy, because an answer that comes during the loop erases from the set itself.
    for (auto const& url : pendingSavedArticleURLSet())
        saveArticleToCloudWithURL(url);
    std::weak_ptr<HVQSavedArticleManager> weakSelf = weak_from_this();
    for (auto const& alertURL : pendingSavedBreakingNewsAlertSet()) {
        auto url = core::URL::parse(alertURL);
        if (!url || !m_assetFetcher)
            continue;
        m_assetFetcher->fetchAssetWithURL(
            *url, [weakSelf, alertURL](std::shared_ptr<HVQAsset> const& asset, core::Error const* error) {
                auto article = std::dynamic_pointer_cast<HVQArticle>(asset);
                // Nothing is erased, so the alert is tried again at the next replay.
                if (error || !article)
                    return;
                core::DispatchQueue::main().async([weakSelf, alertURL, article] {
                    auto self = weakSelf.lock();
                    if (!self)
                        return;
                    // The result is ignored because the alert has done its part: a newly saved
                    // article is now pending under its own key, and that entry carries any retry.
                    self->saveArticle(article, false, [weakSelf, alertURL](bool) {
                        auto self = weakSelf.lock();
                        if (!self)
                            return;
                        {
                            std::lock_guard lock(self->m_setsMutex);
                            self->m_pendingBreakingNews.erase(alertURL);
                        }
                        self->writeURLSetsToUserDefaults();
                    });
                });
            });
    }
    for (auto const& url : pendingArchivedArticleURLSet())
        deleteArticleFromCloudWithURL(url);
}

void HVQSavedArticleManager::fetchReadingListFromCloud()
{
    // One fetch at a time, as the two progress flags are shared; a request made meanwhile is
    // dropped, not queued.
    if (m_fetchingReadingLists)
        return;
    m_fetchingReadingLists = true;
    postNotificationOnMainQueueWithName(HVQSavedSectionUpdateBeganNotification, nullptr);
    requestSavedAndUnsavedArticles();
}

void HVQSavedArticleManager::requestSavedAndUnsavedArticles()
{
    auto user = HVQAuth::currentUser();
    if (!user || !m_readingListClient) {
        // Nothing will answer: end the fetch now, or no later one could start.
        m_fetchingReadingLists = false;
        doneFetching();
        return;
    }
    // Both flags are set before either request goes out. Otherwise an early answer to the first
    // would find the other flag clear and end the fetch with half the work open.
    m_isFetching = true;
    m_isFetchingArchived = true;
    std::weak_ptr<HVQSavedArticleManager> weakSelf = weak_from_this();
    for (auto [listType, limit] : { std::pair<std::int64_t, std::int64_t> { HVQReadingListTypeActive, 300 },
             std::pair<std::int64_t, std::int64_t> { HVQReadingListTypeArchive, 100 } }) {
        std::int64_t type = listType; // a lambda can't capture a structured binding in every compiler
        m_readingListClient->fetchReadingListForUser(
            user, 0, limit, type, [weakSelf, type](HVQReadingListResponsePtr const& response) {
                auto self = weakSelf.lock();
                if (!self)
                    return;
                auto const& list = response->readingList();
                self->runQuicklistRequestCompletion(
                    type, response->error(), list ? list->assets() : HVQReadingListItems {});
            });
    }
}

void HVQSavedArticleManager::runQuicklistRequestCompletion(
    std::int64_t type, core::Error const* error, std::vector<std::shared_ptr<HVQReadingListItem const>> const& items)
{
    if (!userCanSync())
        doneFetching();
    if (error) {
        readingListRequestTypeDidFail(type, error);
        return;
    }
    if (type == HVQReadingListTypeArchive)
        processUnsavedQuickListAssets(items);
    else if (type == HVQReadingListTypeActive)
        processSavedQuickListAssets(items);
}

void HVQSavedArticleManager::readingListRequestTypeDidFail(std::int64_t type, core::Error const* error)
{
    // A failed list still counts as finished, or the fetch would stay open and block later ones.
    // The articles stored locally are left as they are.
    checkErrorForHVQS(error);
    if (type == HVQReadingListTypeActive) {
        m_isFetching = false;
        addFetchCompletion();
    } else if (type == HVQReadingListTypeArchive) {
        m_isFetchingArchived = false;
        addArchiveFetchCompletion();
    }
}

void HVQSavedArticleManager::processSavedQuickListAssets(
    std::vector<std::shared_ptr<HVQReadingListItem const>> const& items)
{
    std::vector<std::string> toFetch;
    auto pendingSaved = pendingSavedArticleURLSet();
    auto pendingArchived = pendingArchivedArticleURLSet();
    for (auto const& item : items) {
        auto const& url = item->URLString();
        // An un-save on this device that the service has not confirmed yet
        // wins over the list the service still has.
        if (pendingArchived.contains(url))
            continue;
        // Already here and confirmed, so there is nothing to fetch. An entry that is here but
        // still pending is fetched once more, and its arrival clears it from the pending set.
        if (persistedArticleURLs().contains(url) && !pendingSaved.contains(url))
            continue;
        // requestAssetsWithURLs() takes the parse result without a check, so a string that does
        // not parse must be dropped here.
        if (!core::URL::parse(url))
            continue;
        toFetch.push_back(url);
        // Kept for setArticleSavedMetadataForArticle(), which runs when the article itself
        // arrives.
        if (item->createdDate())
            m_articleSavedDates[url] = *item->createdDate();
    }
    // Nothing to fetch means no answer will come, so this half is closed here.
    if (toFetch.empty())
        addFetchCompletion();
    else
        requestAssetsWithURLs(toFetch);
}

void HVQSavedArticleManager::requestAssetsWithURLs(std::vector<std::string> const& urlStrings)
{
    if (urlStrings.empty() || !m_assetFetcher)
        return;
    postInProgress(HVQSavedSectionSavedURLsKey, urlStrings);
    std::vector<core::URL> urls;
    for (auto const& each : urlStrings)
        urls.push_back(*core::URL::parse(each));
    std::weak_ptr<HVQSavedArticleManager> weakSelf = weak_from_this();
    auto batch = [weakSelf](HVQAssetFetcher::Assets const& assets, core::Error const* error) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // The reader may have logged out while the articles were on their way, and they must not
        // go into the section that was just cleared.
        if (!assets.empty() && HVQAuth::isCurrentUserLoggedIn()) {
            auto section = self->savedSection();
            for (auto const& asset : assets) {
                auto article = std::dynamic_pointer_cast<HVQArticle>(asset);
                if (!article) {
                    if (auto interactive = std::dynamic_pointer_cast<HVQArticleInteractive>(asset))
                        article = interactive->article();
                }
                if (!article)
                    continue;
                self->setArticleSavedMetadataForArticle(*article);
                auto key = urlStringForArticle(*article);
                if (section) {
                    // The fetched article replaces a local one with the same key, so the list gets
                    // no second entry.
                    if (key)
                        self->removeArticleWithURLString(*section, *key);
                    section->addArticle(article);
                }
                if (key) {
                    std::lock_guard lock(self->m_setsMutex);
                    // The service listed this article, so its save counts as confirmed.
                    self->m_pendingSaved.erase(*key);
                }
            }
        } else {
            self->checkErrorForHVQS(error);
        }
        // Called on the error path too, since the fetch must end either way.
        self->addFetchCompletion();
    };
    auto completion = [weakSelf](HVQAssetFetcher::Assets const& assets, core::Error const*) {
        auto self = weakSelf.lock();
        if (!self || assets.empty())
            return;
        self->persistSavedSection();
        self->writeURLSetsToUserDefaults();
    };
    // The fetcher answers on its own threads; the merge belongs on the main queue.
    m_assetFetcher->batchFetchAssetsWithURLs(
        std::move(urls),
        [batch](HVQAssetFetcher::Assets const& assets, core::Error const* error) {
            // The block runs after this call has returned, when the error pointer may no longer be
            // valid, so a copy goes along.
            std::optional<core::Error> copy = error ? std::optional(*error) : std::nullopt;
            core::DispatchQueue::main().async([batch, assets, copy] { batch(assets, copy ? &*copy : nullptr); });
        },
        [completion](HVQAssetFetcher::Assets const& assets, core::Error const* error) {
            std::optional<core::Error> copy = error ? std::optional(*error) : std::nullopt;
            core::DispatchQueue::main().async(
                [completion, assets, copy] { completion(assets, copy ? &*copy : nullptr); });
        });
}

void HVQSavedArticleManager::setArticleSavedMetadataForArticle(HVQArticle& article)
{
    // Fills in just what is missing: a value already set is kept.
    if (article.savedFrom() == 0)
        article.setSavedFrom(4);
    if (article.savedDateInteger() != 0)
        return;
    std::optional<core::Date> date;
    // Found when the article's key equals the URL the service listed; otherwise the publication
    // date stands in. A listed date of 1700000000 wins over a publication date of 1690000000.
    if (auto key = urlStringForArticle(article)) {
        if (auto found = m_articleSavedDates.find(*key); found != m_articleSavedDates.end())
            date = found->second;
    }
    if (!date)
        date = article.pubDate();
    article.setSavedDateInteger(date ? static_cast<std::int64_t>(date->timeIntervalSince1970()) : 0);
}

void HVQSavedArticleManager::processUnsavedQuickListAssets(
    std::vector<std::shared_ptr<HVQReadingListItem const>> const& items)
{
    auto persisted = persistedArticleURLs();
    auto pendingSaved = pendingSavedArticleURLSet();
    auto pendingArchived = pendingArchivedArticleURLSet();
    std::vector<std::string> toRemove;
    for (auto const& item : items) {
        auto const& url = item->URLString();
        // A removal made here is carried out whether or not the article is still in the section.
        // The URL stays pending, as only the service's answer to the delete request confirms it.
        if (pendingArchived.contains(url)) {
            toRemove.push_back(url);
        } else if (persisted.contains(url) && !pendingSaved.contains(url)) {
            // A save on this device the service has not confirmed yet is
            // newer than the archive list: it stays.
            toRemove.push_back(url);
        }
    }
    if (toRemove.empty())
        addArchiveFetchCompletion();
    else
        removeArticleURLsInArrayFromPersistedSavedSection(toRemove, true);
}

void HVQSavedArticleManager::removeArticleURLsInArrayFromPersistedSavedSection(
    std::vector<std::string> const& urlStrings, bool notify)
{
    if (auto section = savedSection()) {
        for (auto const& url : urlStrings)
            removeArticleWithURLString(*section, url);
    }
    // Written before observers are told, so they hear of the removal only after the section has
    // been saved.
    persistSavedSection();
    if (notify)
        postInProgress(HVQSavedSectionArchivedURLsKey, urlStrings);
    // Part of the fetch: a call from elsewhere would mark the archive half as done too early.
    addArchiveFetchCompletion();
}

void HVQSavedArticleManager::addFetchCompletion()
{
    m_isFetching = false;
    readingListFetchCompletion();
}

void HVQSavedArticleManager::addArchiveFetchCompletion()
{
    m_isFetchingArchived = false;
    readingListFetchCompletion();
}

void HVQSavedArticleManager::readingListFetchCompletion()
{
    // The first half to end returns here and the second goes on, so the two lists may finish in
    // either order.
    if (m_isFetching || m_isFetchingArchived)
        return;
    // Cleared before the notice, so a fetch started in answer to it is not turned away.
    m_fetchingReadingLists = false;
    doneFetching();
    postSectionUpdatedNotification();
}

void HVQSavedArticleManager::doneFetching()
{
    postNotificationOnMainQueueWithName(HVQSavedSectionUpdateDidFinishNotification, nullptr);
}
