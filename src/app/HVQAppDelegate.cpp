/*
 * Launches the news app's long-lived services, follows its moves between foreground and
 * background, and answers the system's background fetches. Launch has to run first: it creates the
 * objects and the suspended interface queue that later calls dereference, and installs the hooks
 * through which the data layer reports back. A background fetch stores the system's completion
 * handler, arms a timer and starts an update; whichever finishes first takes the handler out under
 * one mutex and has it run on the main queue. Hooks, observers and queued blocks hold the delegate
 * weakly or not at all, so none of them keeps it alive.
 */
#include "app/HVQAppDelegate.h"

#include "app/HVQHockey.h"
#include "app/HVQLaunchTracker.h"
#include "app/HVQURLScheme.h"

#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "config/HVQRouter.h"
#include "data/HVQAssetsCleaner.h"
#include "data/HVQBackgroundMediaLoader.h"
#include "data/HVQDataHooks.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQNetworkActivityIndicator.h"
#include "model/HVQSection.h"
#include "network/HVQAB.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UUID.h"
#include "platform/sdk/AppIndexing.h"
#include "platform/sdk/AudienceMeasurement.h"
#include "platform/sdk/FacebookSDK.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Switch.h"

#include <cstdlib>
#include <exception>

namespace {

// The publisher's customer number at the audience-measurement service.
constexpr std::string_view audienceMeasurementCustomer = "6035813";
constexpr std::string_view defaultPublisherSecret = "3bd948846ebfb058b6e36a843647806f";

// Holds the handler that launch displaced. It is null until launch installs its own, and stays
// null if there was none to displace.
std::terminate_handler& previousTerminateHandler()
{
    static std::terminate_handler handler = nullptr;
    return handler;
}

// The app's handler for exceptions nobody caught: log the crash, then let
// the handler that was there before (the crash reporter's) see it.
void uncaughtExceptionHandler()
{
    HVQAppServices::current().logError("Uncaught Exception", "Crash!", true);
    if (auto previous = previousTerminateHandler())
        previous();
    // A terminate handler must not return, so the process ends here when there was no earlier
    // handler or the earlier one came back.
    std::abort();
}

// A copy of the application state that any thread can read, since the data layer asks for it from
// its own queues while the platform's application object belongs to the main thread. The
// life-cycle methods keep it up to date.
std::atomic<int>& applicationStateMirror()
{
    static std::atomic<int> state { static_cast<int>(HVQApplicationState::Inactive) };
    return state;
}

void mirrorApplicationState(ui::ApplicationState state)
{
    // Every platform state other than active and background is stored as inactive.
    auto mirrored = state == ui::ApplicationState::Active ? HVQApplicationState::Active
        : state == ui::ApplicationState::Background       ? HVQApplicationState::Background
                                                          : HVQApplicationState::Inactive;
    applicationStateMirror().store(static_cast<int>(mirrored));
}

// Asks the application object itself rather than the mirror, so this belongs on the main thread.
bool isInBackground() { return ui::Application::shared().applicationState() == ui::ApplicationState::Background; }

}

// Reads the secret anew on each call. An unset or empty variable gives the default silently; a
// file that can't be read, or that is empty once its line ends are gone, gives the default with a
// warning. The warning carries the variable's name and nothing of the file's content.
std::string HVQAudienceMeasurementPublisherSecret()
{
    // A string_view promises no terminating null, which getenv needs, hence the temporary string.
    // The returned pointer refers to the environment, so it stays usable after that temporary is
    // gone.
    if (char const* path = std::getenv(std::string(HVQAudienceMeasurementSecretFileVariable).c_str()); path && *path) {
        if (auto text = core::readFile(path)) {
            std::string secret = std::move(text).value();
            // Editors often end a file with a line break, which would become part of the secret:
            // "abc\r\n" is cut to "abc". Spaces, and line breaks further in, are kept.
            while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
                secret.pop_back();
            if (!secret.empty())
                return secret;
        }
        core::log::warning(
            "app: {} names no readable secret; the default is used", HVQAudienceMeasurementSecretFileVariable);
    }
    return std::string(defaultPublisherSecret);
}

HVQAppDelegate::HVQAppDelegate() = default;

HVQAppDelegate::~HVQAppDelegate()
{
    m_observers.clear();
    m_switchSectionsObserver.reset();
    // The hooks are process-wide and outlive this object, so the three that launch installed are
    // taken out again.
    HVQDataHooks::install([](HVQDataHooks& hooks) {
        hooks.runBackgroundFetchCompletionHandlerIfReady = nullptr;
        hooks.sectionWasParsed = nullptr;
        hooks.applicationState = nullptr;
    });
}

bool HVQAppDelegate::didFinishLaunchingWithOptions(ui::Application& application, core::Value const& options)
{
    // Settled before the launch stores anything.
    HVQLaunchTracker::isFirstLaunch();
    auto services = HVQAppServices::current();
    // The mirror gets its first real value before the hook that reads it is installed; until then
    // it would answer inactive whatever the truth.
    mirrorApplicationState(application.applicationState());
    installDataHooks();

    m_wasRegisteredForRemoteNotificationsAtLaunch = application.isRegisteredForRemoteNotifications();
    customizeAppearance();
    application.setMinimumBackgroundFetchInterval(HVQDefaults::minFeedsMinimalUpdateInterval());
    services.createUserActionCoordinator();
    m_hvqApp = std::make_shared<HVQiOSNewsApp>();
    if (isiOS9OrGreater()) {
        if (auto id = m_hvqApp->itunesID())
            sdk::AppIndexing::sharedInstance().registerApp(std::strtoll(id->c_str(), nullptr, 10));
    }
    // Must exist before anything below can enqueue presentation work, such as the launch's deep
    // link. Suspended, it holds that work back until resumeUserInterfaceQueue is called.
    m_uiQueue = core::OperationQueue::make("HVQUserInterfaceQueue");
    m_uiQueue->setSuspended(true);
    // Reads the app's name from m_hvqApp, so it can't move above the line that creates that
    // object.
    setupComScoreClient();
    services.setupAnalytics();
    // A launch straight into the background, for a fetch for instance, sets analytics up without
    // activating it.
    if (!isInBackground())
        services.activateAnalytics();
    HVQLaunchTracker::incrementAndStoreLaunchCount();
    HVQDataManager::mapKeyedUnarchiverLegacyClassNames();
    HVQRouter::setRouterConfiguration(HVQConfiguration::isAppStore() ? 0 : 1);
    HVQRouter::setRouterDeviceType(isiPadUserInterface() ? 1 : 0);
    // Sound plays with the silent switch on; there is no audio session to set here.
    m_hockey = std::make_shared<HVQHockey>();
    m_hockey->setupHockeyService();
    m_lastLaunchOptions = options;
    m_todayWidgetDefaults = HVQConfigHooks::current().sharedContainerDefaults();

    auto manager = HVQDataManager::sharedDataManager();
    // The consumer is set before the load starts, so that the load's end can reach
    // dataManagerDidLoadSections. weak_from_this gives an empty pointer unless a shared_ptr
    // already owns the delegate, so the delegate must be created through one.
    manager->setConsumerDelegate(weak_from_this());
    manager->loadSections();

    bool newsstandLaunch = services.newsstandDownloadCausedLaunch(options);
    if (newsstandLaunch)
        services.resumeAllNewsstandDownloads();
    // Copies just this one function into the block and puts it on the main queue, so the block
    // doesn't depend on the local services object.
    core::OperationQueue::mainQueue()->addOperation([setup = services.setupServerSideTags] { setup(); });
    updateABTestingExperimentsWithCompletion([newsstandLaunch] {
        // The A/B client may finish on the network's threads.
        core::OperationQueue::mainQueue()->addOperation([newsstandLaunch] {
            // A launch caused by a newsstand download doesn't go on to register for push.
            if (newsstandLaunch)
                return;
            auto current = HVQAppServices::current();
            if (!current.shouldPreventPushRegistration())
                current.registerDeviceWithApple();
        });
    });
    if (core::FileManager::defaultManager().fileExists(folderForDeletedFiles()))
        clearDeletedFilesFromArchiveFolder();
    // A second launch in one process must not make the handler its own
    // previous one: an uncaught exception would then recurse until the stack ran out.
    if (auto previous = std::set_terminate(uncaughtExceptionHandler); previous != uncaughtExceptionHandler)
        previousTerminateHandler() = previous;
    // This is virtual, so a derived delegate can add observers of its own at this point of the
    // launch.
    registerForApplicationEventNotifications();
    HVQDefaults::loadDefaults();
    setupBlogCategorization();
    HVQNetworkReachability::enableNetworkStatusNotifications();
    services.setBreakingNewsNetworkClient();

    if (auto const& payload = options[ui::ApplicationLaunchOptionsRemoteNotificationKey]; !payload.isNull()) {
        std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
        // The payload is captured by value because the options belong to the caller. The services
        // get it even if the delegate has gone by then; only the delegate's own processing depends
        // on the lock.
        core::OperationQueue::mainQueue()->addOperation([weak, payload] {
            HVQAppServices::current().handlePushNotificationUserInfo(payload);
            if (auto self = weak.lock())
                self->processRemoteNotification(payload, true, nullptr);
        });
        m_launchNotificationPayload = payload;
        m_openedFromBreakingNewsAlert = true;
    }
    auto const* source = options[ui::ApplicationLaunchOptionsSourceApplicationKey].asString();
    // The router is asked only once a URL was found, and a host it doesn't list is ignored without
    // stopping the launch. A missing source application is passed on as an empty string.
    if (auto url = HVQDeepLinkURLParser::deepLinkURLWithLaunchOptions(options);
        url && deepLinkRouter()->hostIsWhitelistedForURL(url))
        showContentForDeepLinkURL(*url, source ? std::string(*source) : std::string());
    setupMemoryView();
    if (!HVQConfiguration::isDistributionConfiguration())
        services.configureAdFetcher(HVQNewsRouter::adFetcherEnvironment(), HVQDefaults::areAdsDisabled());
    return sdk::FacebookSDK::sharedInstance().applicationDidFinishLaunching(options);
}

// The hooks capture a weak pointer because they are stored process-wide: a shared one would keep
// the delegate from ever being destroyed. Each hook locks it for the length of the call, so the
// delegate can't vanish halfway through.
void HVQAppDelegate::installDataHooks()
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    HVQDataHooks::install([weak](HVQDataHooks& hooks) {
        hooks.runBackgroundFetchCompletionHandlerIfReady = [weak](int status) {
            if (auto self = weak.lock())
                self->runBackgroundFetchCompletionHandlerIfReady(status);
        };
        hooks.sectionWasParsed = [weak](std::shared_ptr<HVQSection> const& section) {
            if (auto self = weak.lock())
                self->sectionWasParsed(section);
        };
        // Captures nothing and reads only the atomic mirror, which is what lets the data layer
        // call it from its own queues.
        hooks.applicationState = [] { return static_cast<HVQApplicationState>(applicationStateMirror().load()); };
    });
}

void HVQAppDelegate::setupComScoreClient()
{
    auto& client = sdk::AudienceMeasurement::shared();
    client.setAppContext();
    client.setAppName(m_hvqApp->appName());
    client.setCustomerC2(std::string(audienceMeasurementCustomer));
    client.setPublisherSecret(HVQAudienceMeasurementPublisherSecret());
}

// Seeds the blog configuration from the bundled property list when the defaults hold none, so a
// stored value wins over the bundled one. A missing, unreadable or non-dictionary file leaves the
// key unset, and the next launch tries again.
void HVQAppDelegate::setupBlogCategorization()
{
    auto& defaults = core::UserDefaults::standard();
    if (!defaults.objectForKey(HVQDefaultsBlogConfigurationKey).isNull())
        return;
    auto path = core::Bundle::main().pathForResource("default", "plist");
    if (!path)
        return;
    auto data = core::readFile(*path);
    if (!data)
        return;
    auto plist = core::PropertyList::read(data.value());
    if (plist && plist.value().isDictionary())
        defaults.set(HVQDefaultsBlogConfigurationKey, std::move(plist).value());
}

void HVQAppDelegate::updateABTestingExperimentsWithCompletion(std::function<void()> completion)
{
    HVQAB::defaultManager()->setupABTestingWithCompletion(std::move(completion));
}

void HVQAppDelegate::customizeAppearance()
{
    ui::Appearance::set<ui::Switch>([](ui::Switch& control) { control.setOnTintColor(hvqcolor::switchTintColor()); });
}

std::string HVQAppDelegate::folderForDeletedFiles()
{
    auto tmp = core::Container::temporaryPath();
    // Adds the separator only when it is lacking: "/tmp" and "/tmp/" both lead to
    // "/tmp/FilesForDeletion".
    if (tmp.empty() || tmp.back() != '/')
        tmp += '/';
    return tmp + "FilesForDeletion";
}

// Empties the folder on a global queue so that many files don't hold up the launch. The path is
// captured by value and the block has its own file manager, so it needs nothing of the delegate.
// The folder itself stays, and an item that can't be removed is passed over.
void HVQAppDelegate::clearDeletedFilesFromArchiveFolder()
{
    core::DispatchQueue::global().async([folder = folderForDeletedFiles()] {
        core::FileManager files;
        auto paths = files.subpathsOfDirectory(folder);
        if (!paths)
            return;
        // Deepest first, so that a folder is empty when its turn comes.
        for (auto it = paths.value().rbegin(); it != paths.value().rend(); ++it)
            (void)files.removeItem(folder + "/" + *it);
    });
}

// Keeps the token in m_observers, which ties the registration to the delegate: the destructor
// clears that list.
void HVQAppDelegate::observe(std::string_view name, std::function<void(core::Notification const&)> handler)
{
    m_observers.push_back(core::NotificationCenter::defaultCenter().addObserver(name, nullptr, std::move(handler)));
}

void HVQAppDelegate::registerForApplicationEventNotifications()
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    // The section hook does nothing in either delegate; nothing to move off the main thread.
    observe(HVQSectionsDidFinishLoadingNotification, [weak](core::Notification const&) {
        if (auto self = weak.lock())
            self->feedCheckDidEnd();
    });
    observe(HVQAffiliateTrackerDefaultUpdatedNotification,
        [](core::Notification const&) { HVQAppServices::current().beginAffiliateTracking(); });
    observe(HVQViewControllerDidAppearNotification, [](core::Notification const&) {
        core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerShouldPauseNotification);
    });
    observe(HVQMemoryTestingToggleNotification, [weak](core::Notification const&) {
        if (auto self = weak.lock())
            self->updateMemoryViewEnabled();
    });
}

// Called at the end of each feed check, so it must cope with an observer already in place. The old
// token is dropped before the new one is made; assigning alone would leave both registered for a
// moment.
void HVQAppDelegate::registerSwitchSectionsObserver()
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    m_switchSectionsObserver.reset();
    m_switchSectionsObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQShouldSwitchToSectionNotification, nullptr, [weak](core::Notification const& notification) {
            if (auto self = weak.lock())
                self->handleSwitchToSectionNotification(notification);
        });
}

// --- Life cycle

void HVQAppDelegate::applicationWillResignActive(ui::Application& application)
{
    mirrorApplicationState(application.applicationState());
    auto services = HVQAppServices::current();
    HVQAB::defaultManager()->checkin();
    services.persistSavedInformation();
    HVQAssetsCleaner::sharedInstance()->persistCurrentExclusionList();
    if (services.savedArticlesHaveChanges())
        services.persistSavedSection();
    core::UserDefaults::standard().set(HVQDefaultsLastAppRunDateKey, core::Value(core::Clock::now()));
    core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerShouldPauseNotification);
}

void HVQAppDelegate::applicationDidEnterBackground(ui::Application&)
{
    mirrorApplicationState(ui::ApplicationState::Background);
    HVQNetworkActivityIndicator::hideAll();
    HVQAppServices::current().writeDebugInteractionsToFile();
}

void HVQAppDelegate::applicationWillTerminate(ui::Application&)
{
    HVQAppServices::current().writeDebugInteractionsToFile();
    HVQAssetsCleaner::sharedInstance()->persistCurrentExclusionList();
}

void HVQAppDelegate::applicationWillEnterForeground(ui::Application&)
{
    // An app coming to the foreground is inactive first; applicationDidBecomeActive then moves the
    // mirror on to active.
    mirrorApplicationState(ui::ApplicationState::Inactive);
    auto manager = HVQDataManager::sharedDataManager();
    manager->shouldDownloadNewsFeedAtNormalPriority();
    core::UserDefaults::standard().synchronize();
    updateABTestingExperimentsWithCompletion(nullptr);
    if (core::UserDefaults::standard().boolForKey(HVQDefaultsUpdateAutomaticallyKey))
        HVQDataHooks::current().updateAllSections();
}

void HVQAppDelegate::applicationDidBecomeActive(ui::Application&)
{
    mirrorApplicationState(ui::ApplicationState::Active);
    auto services = HVQAppServices::current();
    services.resumeAffiliateTracking();
    services.setupAnalytics();
    // The launch options count only until the app first becomes active; after that
    // lastLaunchOptions returns a null value.
    m_lastLaunchOptions = core::Value();
    services.purgeAllIssues();
    services.setupAndFetchComments(core::UserDefaults::standard().integerForKey(HVQDefaultsCommentEnvironmentKey));
    logTodayWidgetFirstAccess();
    services.updateAppRatingPromoDefaultsForNewSession();
}

// --- Data-manager consumer

void HVQAppDelegate::dataManagerDidLoadSections()
{
    if (HVQAppServices::current().isUpdatingFromPush()) {
        HVQDataHooks::current().updateAllSections();
        return;
    }
    if (contentIsReady() && !core::UserDefaults::standard().boolForKey(HVQDefaultsUpdateAutomaticallyKey))
        return;
    if (!isInBackground())
        HVQDataHooks::current().updateAllSections();
}

// More than a query: with no sections yet it calls the virtual loadSections, which does nothing in
// this class, and then looks again.
bool HVQAppDelegate::contentIsReady()
{
    if (!HVQDataManager::sharedDataManager()->sections())
        loadSections();
    return topSectionsAreAvailable();
}

bool HVQAppDelegate::topSectionsAreAvailable() const
{
    return HVQDataManager::sharedDataManager()->sectionByFeedName(HVQSection::topNewsFeedNameForCurrentEdition())
        != nullptr;
}

void HVQAppDelegate::feedCheckDidEnd()
{
    auto services = HVQAppServices::current();
    if (services.isUpdatingFromPush()) {
        auto loader = HVQBackgroundMediaLoader::sharedLoader();
        loader->refreshFeedImageArray();
        loader->downloadImagesInBackground();
    }
    if (HVQDefaults::internationalFeedIsEnabled())
        showEditionPickerIfNecessary();
    registerSwitchSectionsObserver();
    services.fetchLatestBreakingNewsArticles();
    services.fetchCommentsData();
    // The feed check closes the update, so a background session handler still being held can be
    // released.
    callBackgroundSessionCompletionHandler();
}

// --- The user-interface queue

void HVQAppDelegate::enqueueBlockForExecutionWhenUIBecomesAvailable(std::function<void()> block)
{
    // Work takes two hops: the interface queue merely decides when, and the main queue does the
    // running. The lambda is mutable so that the block can be moved on; in a const lambda the move
    // would quietly become a copy.
    m_uiQueue->addOperation(
        [block = std::move(block)]() mutable { core::OperationQueue::mainQueue()->addOperation(std::move(block)); });
}

void HVQAppDelegate::resumeUserInterfaceQueue() { m_uiQueue->setSuspended(false); }

// --- Background fetch

ui::BackgroundFetchResult HVQAppDelegate::backgroundFetchResultForStatus(int status, bool* cancel)
{
    bool cancelRunning = true;
    auto result = ui::BackgroundFetchResult::Failed;
    switch (status) {
    case HVQUpdateStatusAlreadyRunning:
        result = ui::BackgroundFetchResult::NoData;
        cancelRunning = false;
        break;
    case HVQUpdateStatusNothingToUpdate:
        result = ui::BackgroundFetchResult::NoData;
        break;
    case HVQUpdateStatusCompleted:
        result = ui::BackgroundFetchResult::NewData;
        cancelRunning = false;
        break;
    default:
        break;
    }
    if (cancel)
        *cancel = cancelRunning;
    return result;
}

void HVQAppDelegate::performFetchWithCompletionHandler(
    ui::Application&, std::function<void(ui::BackgroundFetchResult)> completion)
{
    // A fetch still pending is ended first, so that its handler is called rather than overwritten.
    // The status used also cancels a full update in progress, which has to happen before the new
    // one starts below.
    if (hasPendingBackgroundFetch())
        runBackgroundFetchCompletionHandlerIfReady(HVQUpdateStatusNothingToUpdate);
    // Each fetch arms its own timer; one whose fetch has ended does nothing.
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_fetchMutex);
        // Numbers the fetch so that its timer can recognise it. If fetch 1 has ended and fetch 2
        // is pending when the first timer fires, it compares 1 with 2 and leaves the second
        // handler alone.
        generation = ++m_fetchGeneration;
        m_backgroundFetchCompletion = std::move(completion);
    }
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    auto timer = core::RunLoop::main().postAfter(backgroundFetchTimeLimit, [weak, generation] {
        auto self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard lock(self->m_fetchMutex);
            if (self->m_fetchGeneration != generation || !self->m_backgroundFetchCompletion)
                return;
        }
        // Called after the guard's scope has closed, because the method locks the same mutex,
        // which isn't recursive.
        self->runBackgroundFetchCompletionHandlerIfReady(HVQUpdateStatusTimeLimitExceeded);
    });
    {
        std::lock_guard lock(m_fetchMutex);
        m_fetchTimer = timer;
    }

    auto lastFull = HVQDefaults::lastFullFeedsUpdateDateTime();
    auto interval = static_cast<std::int64_t>(HVQDefaults::minFeedsFullUpdateInterval().value_or(0));
    // The interval is in minutes and the clock in seconds. With an interval of 30, a full update
    // 20 minutes ago gives 1200 < 1800, so only top news is fetched; after 40 minutes, 2400 brings
    // a full update. No recorded update, or an interval of zero or unset, also means a full one.
    bool topNewsOnly = lastFull && interval > 0
        && core::Clock::now().timeIntervalSince1970() - lastFull->timeIntervalSince1970()
            < static_cast<double>(interval) * 60;
    auto manager = HVQDataManager::sharedDataManager();
    if (topNewsOnly) {
        // The record is made before the update starts, so that sectionWasParsed finds it when the
        // first section arrives.
        createBackgroundUpdateItemForType(HVQBackgroundUpdateItem::TopNews);
        if (auto section = manager->topNewsSectionForCurrentEdition())
            manager->updateSingleSection(section);
        else
            runBackgroundFetchCompletionHandlerIfReady(HVQUpdateStatusNothingToUpdate);
        return;
    }
    // Saved when the update starts, not when it ends, so the interval runs from here even if the
    // update fails or is cancelled.
    HVQDefaults::saveLastFullUpdateTime();
    createBackgroundUpdateItemForType(HVQBackgroundUpdateItem::Full);
    HVQDataHooks::current().updateAllSections();
}

// Writes a record when the fetch starts and keeps a copy in memory; the end of the fetch stores it
// again with the status and the parsed sections. With logging off no record is kept, and the later
// steps skip it.
void HVQAppDelegate::createBackgroundUpdateItemForType(int type)
{
    if (!HVQAppServices::current().shouldLogBackgroundUpdates())
        return;
    HVQBackgroundUpdateItem item;
    item.type = type;
    item.itemID = core::UUID::make().string();
    item.startDate = core::Clock::nowSeconds();
    HVQAppServices::current().persistBackgroundUpdateItem(item);
    std::lock_guard lock(m_fetchMutex);
    m_backgroundUpdateItem = std::move(item);
}

void HVQAppDelegate::sectionWasParsed(std::shared_ptr<HVQSection> const& section)
{
    if (!section)
        return;
    // Sections are reported from the data manager's queues, so the list grows under the lock.
    // Outside a logged fetch there is no record and the section is ignored.
    std::lock_guard lock(m_fetchMutex);
    if (m_backgroundUpdateItem)
        m_backgroundUpdateItem->updatedSections.push_back(section->uniqueFeedName());
}

// Ends the pending fetch at most once, however many callers arrive. The update's end, the timer
// and a newer fetch can all get here; the first takes the handler out under the lock, and the rest
// find it empty and return.
void HVQAppDelegate::runBackgroundFetchCompletionHandlerIfReady(int status)
{
    // The session's events were handled by the update that ends here,
    // whether the app is active or not.
    callBackgroundSessionCompletionHandler();

    std::function<void(ui::BackgroundFetchResult)> completion;
    std::optional<HVQBackgroundUpdateItem> item;
    core::RunLoop::Token timer = 0;
    {
        std::lock_guard lock(m_fetchMutex);
        if (!m_backgroundFetchCompletion)
            return;
        completion = std::move(m_backgroundFetchCompletion);
        // A moved-from function has an unspecified state and a moved-from optional still counts as
        // filled, so both are cleared explicitly. Otherwise hasPendingBackgroundFetch could go on
        // answering true.
        m_backgroundFetchCompletion = nullptr;
        item = std::move(m_backgroundUpdateItem);
        m_backgroundUpdateItem.reset();
        timer = m_fetchTimer;
        m_fetchTimer = 0;
    }
    // Zero stands for no timer. From here on everything works on local copies with the mutex
    // released, so calls into other objects can't deadlock on it.
    if (timer)
        core::RunLoop::main().cancel(timer);
    bool cancel = false;
    auto result = backgroundFetchResultForStatus(status, &cancel);
    if (item) {
        item->updateStatus = status;
        HVQAppServices::current().persistBackgroundUpdateItem(*item);
    }
    auto manager = HVQDataManager::sharedDataManager();
    // Only an update of all sections is cancelled; a single-section update is left to finish.
    if (cancel && manager->isUpdatingAllSections())
        manager->cancelAllUpdates();
    runBackgroundFetchCompletionHandlerOnMainQueue(std::move(completion), result);
}

void HVQAppDelegate::runBackgroundFetchCompletionHandlerOnMainQueue(
    std::function<void(ui::BackgroundFetchResult)> completion, ui::BackgroundFetchResult result)
{
    if (!completion)
        return;
    core::OperationQueue::mainQueue()->addOperation(
        [completion = std::move(completion), result] { completion(result); });
}

bool HVQAppDelegate::hasPendingBackgroundFetch() const
{
    std::lock_guard lock(m_fetchMutex);
    return static_cast<bool>(m_backgroundFetchCompletion);
}

bool HVQAppDelegate::hasPendingBackgroundSessionCompletion() const
{
    std::lock_guard lock(m_fetchMutex);
    return static_cast<bool>(m_backgroundSessionCompletion);
}

// Returns a copy made under the lock, so the caller can read it while sections are still being
// added to the original.
std::optional<HVQBackgroundUpdateItem> HVQAppDelegate::backgroundUpdateItem() const
{
    std::lock_guard lock(m_fetchMutex);
    return m_backgroundUpdateItem;
}

// Holds the system's handler for the session. If an update or parse is running, the handler waits
// for its end, when runBackgroundFetchCompletionHandlerIfReady or feedCheckDidEnd releases it.
void HVQAppDelegate::handleEventsForBackgroundURLSession(
    ui::Application&, std::string const&, std::function<void()> completion)
{
    {
        std::lock_guard lock(m_fetchMutex);
        m_backgroundSessionCompletion = std::move(completion);
    }
    // With no update running, the session's events were all handled when
    // they were delivered: the next turn tells the system so.
    auto manager = HVQDataManager::sharedDataManager();
    if (!manager->isUpdatingAllSections() && !manager->allSectionsCurrentlyBeingParsed()) {
        std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
        core::OperationQueue::mainQueue()->addOperation([weak] {
            if (auto self = weak.lock())
                self->callBackgroundSessionCompletionHandler();
        });
    }
}

// Taking the handler out under the lock makes repeated calls harmless: the second finds it empty.
// It is queued after the lock is released and runs on the main queue, whichever thread called.
void HVQAppDelegate::callBackgroundSessionCompletionHandler()
{
    std::function<void()> completion;
    {
        std::lock_guard lock(m_fetchMutex);
        completion = std::move(m_backgroundSessionCompletion);
        m_backgroundSessionCompletion = nullptr;
    }
    if (completion)
        core::OperationQueue::mainQueue()->addOperation(std::move(completion));
}
