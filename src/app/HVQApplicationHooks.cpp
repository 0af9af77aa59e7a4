/*
 * Joins the subsystems by filling their hook tables with lambdas that forward to the app's
 * managers. installLaunchHooks() runs installApplicationHooks() for the model, data, parsing,
 * config and link hooks, then installServiceHooks() for accounts, comments, ads, analytics, saved
 * articles and the HVQAppServices table. Lambdas that use a shared manager look it up when called,
 * not when installed, so answers follow the state at the time of the call. The two small delegate
 * classes serve single hooks: one feeds a tablet layout, the other passes the edition picker's
 * choice to the overlay around it.
 */
#include "app/HVQApplicationHooks.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQSupportEmailController.h"
#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdRemoteConfiguration.h"
#include "ads/HVQAdRequest.h"
#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "alerts/HVQMessagingTag.h"
#include "alerts/HVQMessagingTagController.h"
#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQPellinoSubscription.h"
#include "analytics/HVQAffiliateTracker.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQEventLogger.h"
#include "analytics/HVQKruxEventTracker.h"
#include "app/HVQAccountServices.h"
#include "app/HVQAppServices.h"
#include "app/HVQCommentServices.h"
#include "app/HVQDebugServices.h"
#include "app/HVQDeepLinkArticlePresentation.h"
#include "app/HVQExtensionServices.h"
#include "app/HVQLaunchTracker.h"
#include "app/HVQPushServices.h"
#include "articles/HVQArticleLinks.h"
#include "articles/HVQiPadMultipleArticlesViewController.h"
#include "comments/HVQCommentsHooks.h"
#include "data/HVQAssetsCleaner.h"
#include "data/HVQBackgroundMediaHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQNewsFeedRequest.h"
#include "data/HVQiPadBackgroundMediaDatasource.h"
#include "extensions/HVQAppExtensionDefaults.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/HVQOverlayViewController.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "media/HVQMediaView.h"
#include "media/HVQSlideshowImageViewController.h"
#include "model/HVQArticle.h"
#include "parsing/HVQParsingHooks.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "saved/HVQReadingList.h"
#include "saved/HVQRecentlyViewedSection.h"
#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedWebHooks.h"
#include "search/HVQSearchManager.h"
#include "settings/HVQAppRatingPromoDefaults.h"
#include "settings/HVQEditionPickerViewController.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Make.h"
#include "platform/system/AdvertisingIdentifier.h"
#include "platform/ui/Application.h"

#include "app/HVQUpdateManager.h"
#include "app/HVQVersionManager.h"
#include "config/HVQConfigHooks.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataModelHooks.h"
#include "model/HVQModelHooks.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQTextModelHooks.h"

#include "platform/core/UserDefaults.h"

#include <algorithm>

namespace {

// A tablet front layout's delegate that asks the background media's
// datasource: every section fully expanded, in the datasource's orientation.
class BackgroundMediaLayoutDelegate : public HVQiPadSectionFrontLayoutDelegate {
public:
    explicit BackgroundMediaLayoutDelegate(HVQiPadBackgroundMediaDatasource const& source)
        : m_source(source)
    {
    }
    std::vector<std::shared_ptr<HVQSection>> sectionsForLayout(HVQiPadSectionFrontLayout&) override
    {
        return m_source.sectionsForLayout();
    }
    // Only the datasource's landscape value maps to LandscapeLeft; whatever else it reports lays
    // out as portrait.
    ui::InterfaceOrientation interfaceOrientation() const override
    {
        return m_source.interfaceOrientation() == HVQiPadBackgroundMediaDatasource::landscapeOrientation
            ? ui::InterfaceOrientation::LandscapeLeft
            : ui::InterfaceOrientation::Portrait;
    }
    bool sectionIsExpanded(HVQSection const& section) const override { return m_source.sectionIsExpanded(section); }
    bool sectionIsPermanentlyExpanded(HVQSection const& section) const override
    {
        return m_source.sectionIsPermanentlyExpanded(section);
    }
    bool shouldShowWhatYouMissedContent() const override { return m_source.shouldShowWhatYouMissedContent(); }
    bool layoutShouldIncludeAddMoreSectionsFooter() const override
    {
        return m_source.layoutShouldIncludeAddMoreSectionsFooter();
    }

private:
    // Held by reference, so the datasource must outlive this delegate. The
    // downloadableImagesOfFrontLayout hook keeps to that by making the delegate as a local of the
    // call that receives the datasource.
    HVQiPadBackgroundMediaDatasource const& m_source;
};

// The marks keep the article itself in the list; one that no shared owner
// holds is marked by a copy of its address alone.
std::shared_ptr<HVQArticle> sharedArticle(HVQArticle const& article)
{
    // The lock yields a pointer to the base class that shares ownership, so two casts follow: one
    // down to HVQArticle, one to drop const. The result is the same object, not a copy, and a mark
    // made on it is made on the caller's article.
    if (auto owned = article.weak_from_this().lock())
        return std::const_pointer_cast<HVQArticle>(std::static_pointer_cast<HVQArticle const>(owned));
    auto copy = std::make_shared<HVQArticle>();
    copy->setUrl(article.url());
    return copy;
}

}

// Fills the tables that the model, parsing, config and data layers ask. It is meant to run once:
// over the same tables a second run would wrap bundleImageExists in one more layer and append the
// ad update to remoteConfigurationApplied again.
void installApplicationHooks()
{
    installDataModelHooks();
    installTextModelHooks();
    // The in-app browser's save button saves to the saved list.
    installSavedWebHooks();
    // Read, dismissed and viewed marks live in the recently viewed section,
    // which the store makes and archives as that class.
    HVQRecentlyViewedSection::registerArchiveClass();
    HVQReadingList::registerArchiveClasses();
    // Sets just the factory for the recently viewed section. installServiceHooks() installs into
    // HVQDataHooks again and assigns other fields, so neither step replaces the other's work.
    HVQDataHooks::install([](HVQDataHooks& hooks) {
        hooks.makeRecentlyViewedSection = [] { return std::make_shared<HVQRecentlyViewedSection>(); };
    });
    HVQParsingHooks::install([](HVQParsingHooks& hooks) {
        // The screen is read on each call, so no height or scale is cached here.
        hooks.mainScreen = [] {
            auto const& screen = ui::Screen::main();
            return HVQParsingHooks::Screen { screen.bounds().height(), screen.scale() };
        };
        // A request that yields no URL gives nullopt rather than an empty string, so the caller
        // can tell the two apart.
        hooks.feedRequestURLString = [](HVQNewsFeedRequest const& request) -> std::optional<std::string> {
            auto url = request.URL();
            return url ? std::optional<std::string>(url->absoluteString()) : std::nullopt;
        };
    });
    HVQBackgroundMediaHooks::install([](HVQBackgroundMediaHooks& hooks) {
        // Builds a throwaway front layout to learn which images the front would need, without
        // showing it. The delegate must be set before prepareLayout(), since it is the layout's
        // source of sections and orientation, and the images are read only after that. Delegate
        // and layout both end with the call.
        hooks.downloadableImagesOfFrontLayout = [](HVQiPadBackgroundMediaDatasource const& source) {
            // This local keeps the delegate alive for the whole call, whatever kind of pointer the
            // layout holds. Declared before the layout, it is also destroyed after it.
            auto delegate = std::make_shared<BackgroundMediaLayoutDelegate>(source);
            auto layout = core::make<HVQiPadSectionFrontLayout>();
            layout->setDelegate(delegate);
            layout->prepareLayout();
            // The images are gathered as shared pointers in a vector of their own, so they stay
            // valid once the layout is gone.
            std::vector<std::shared_ptr<HVQMultimedia>> images;
            for (auto const& image : layout->downloadableImages())
                images.push_back(image);
            return images;
        };
        // Any state other than Active counts as not active.
        hooks.isApplicationActive
            = [] { return ui::Application::shared().applicationState() == ui::ApplicationState::Active; };
    });
    HVQConfigHooks::install([](HVQConfigHooks& hooks) {
        hooks.syncSavedArticlesWithFeedDefaults
            = [] { HVQSavedArticleManager::sharedManager().syncWithFeedDefaults(); };
        // One defaults object per suite in the process, shared with the extensions' helpers.
        hooks.sharedContainerDefaults = [] { return core::UserDefaults::suite(std::string(HVQAppGroupIdentifier)); };
        hooks.setAdFetcherEnvironment = [](std::int64_t environment) {
            HVQAdFetcher::sharedFetcher().setEnvironment(static_cast<unsigned>(environment));
        };
        hooks.currentOSVersion = [] { return ui::Device::current().systemVersion(); };
        // The pad check comes first, then the phone check; a device that answers neither is
        // reported as Unspecified instead of being taken for a phone.
        hooks.interfaceIdiom = [] {
            return isiPadUserInterface()  ? HVQInterfaceIdiom::Pad
                : isiPhoneUserInterface() ? HVQInterfaceIdiom::Phone
                                          : HVQInterfaceIdiom::Unspecified;
        };
        hooks.updateVersionInformationFromDictionary = [](core::Dictionary const& versions) {
            HVQVersionManager::sharedManager().updateVersionInformationFromDictionary(versions);
        };
        hooks.populateUpdatesWithUpdates = [](core::Array const& updates) {
            HVQUpdateManager::sharedManager()->populateUpdatesWithUpdates(updates);
        };
        hooks.versionStringIsHigherThanVersionString = [](std::string const& a, std::string const& b) {
            return HVQVersionManager::versionStringIsHigherThanVersionString(a, b);
        };
        // Appended rather than assigned, so callbacks that are already in the list stay and run
        // along with the ad update.
        hooks.remoteConfigurationApplied.push_back(HVQAdUpdateFromRemoteConfiguration);
    });
    HVQArticlePagerHooks::install([](HVQArticlePagerHooks& hooks) {
        // The same factory that the caption links below call directly, so both ways of opening an
        // article build the same kind of pager.
        hooks.makeArticlePager = &HVQiPadMultipleArticlesViewController::pagerWithRequest;
    });
    // Links in article text resolve through the deep-link routine: an
    // article of ours opens in a pager, anything else in the browser.
    HVQArticleLinkHooks::install([](HVQArticleLinkHooks& hooks) {
        // The caller supplies makePager, so the place where the link sits decides which pager
        // shows the article; this hook adds only the router and the owning pointer to the
        // controller.
        hooks.openURL = [](ui::ViewController& from, core::URL const& url, bool modal,
                            std::shared_ptr<HVQSection> const& sectionToLog,
                            HVQArticleLinkHooks::PagerForArticle const& makePager) {
            // Made on the first link opened and then shared by all later calls of this hook.
            static auto const router = std::make_shared<HVQDeepLinkRouter>();
            // shared_from_this() requires that a shared pointer already owns the controller; for
            // one held in any other way it throws std::bad_weak_ptr. The cast restores the
            // ui::ViewController type.
            openURLWithDeepLinkRouter(std::static_pointer_cast<ui::ViewController>(from.shared_from_this()), url,
                router, modal, sectionToLog, makePager);
        };
    });
    // Links in a slideshow's caption open their article alone in a modal
    // tablet pager.
    HVQSlideshowLinkHooks::install([](HVQSlideshowLinkHooks& hooks) {
        hooks.openCaptionLink
            = [](ui::ViewController& from, core::URL const& url, std::shared_ptr<HVQDeepLinkRouter> const& given) {
                  // The stand-by router for callers that pass none. It is made on the first call
                  // even when a router was given, and a given router takes precedence over it.
                  static auto const plain = std::make_shared<HVQDeepLinkRouter>();
                  openURLWithDeepLinkRouter(std::static_pointer_cast<ui::ViewController>(from.shared_from_this()), url,
                      given ? given : plain, true, nullptr, [](std::shared_ptr<HVQArticle> const& article) {
                          // With an article, the request holds that single asset and the article's
                          // own section, so there are no neighbours to page to. With a null
                          // article the request goes on with its default values, and the null is
                          // not dereferenced.
                          HVQArticlePagerRequest request;
                          if (article) {
                              request.assets = { article };
                              request.section = article->section();
                          }
                          return HVQiPadMultipleArticlesViewController::pagerWithRequest(request);
                      });
              };
    });
    HVQModelHooks::install([](HVQModelHooks& hooks) {
        // A count that is not available reads as 0, so the model cannot tell it from having no
        // newly saved articles.
        hooks.newlySavedArticleCount
            = [] { return HVQSavedArticleManager::sharedManager().savedArticleNewCount().value_or(0); };
        // Artwork drawn in code counts as the bundle's.
        hooks.bundleImageExists = [previous = hooks.bundleImageExists](std::string const& name) {
            auto drawn = HVQNamedImages::drawnNames();
            return std::find(drawn.begin(), drawn.end(), name) != drawn.end() || (previous && previous(name));
        };
        hooks.isStoreConfiguration = [] { return HVQConfiguration::isAppStore(); };
        hooks.isPhoneUserInterface = [] { return isiPhoneUserInterface(); };
        hooks.isPadUserInterface = [] { return isiPadUserInterface(); };
        // A share sheet's end, with how the reader shared (or that nothing was).
        hooks.logArticleShare
            = [](std::string const& itemType, std::string const& activityType, std::string const& url,
                  std::string const& section, std::optional<std::string> const& source, bool completed) {
                  HVQAnalytics::logShareByMethod(activityType.empty()
                          ? std::nullopt
                          : std::optional(HVQAnalytics::analyticsShareMethodForActivityType(activityType)),
                      itemType, url, section, source, completed);
              };
        // Passed as a plain int, so the model layer needs no knowledge of the edition type in
        // HVQDefaults.
        hooks.currentEdition = [] { return static_cast<int>(HVQDefaults::currentEdition()); };
        hooks.isOnline = [] { return HVQNetworkReachability::isOnline(); };
        hooks.isOnCellular = [] { return HVQNetworkReachability::isCellular(); };
        hooks.defaultsObjectForKey
            = [](std::string const& key) { return core::UserDefaults::standard().objectForKey(key); };
        // An article's breaking-news alert is the active one of the shared alert store.
        hooks.activeAlertForArticle = [](HVQArticle const& article) -> std::shared_ptr<void> {
            return HVQBreakingNewsAlertManager::sharedManager().activeAlertForArticle(article);
        };
        hooks.articleIsRead
            = [](HVQArticle const& article) { return HVQRecentlyViewedSection::articleIsRead(article); };
        // The model hands over a const reference, while the marking calls need a shared pointer,
        // hence sharedArticle(). For an article without a shared owner the mark goes to the
        // URL-only copy, so a later lookup has to match by address.
        hooks.setArticleRead = [](HVQArticle const& article, bool read) {
            auto shared = sharedArticle(article);
            if (read)
                HVQRecentlyViewedSection::markArticleAsRead(shared);
            else
                HVQRecentlyViewedSection::markArticleAsUnread(shared);
        };
        hooks.articleIsDismissed
            = [](HVQArticle const& article) { return HVQRecentlyViewedSection::articleIsDismissed(article); };
        // Same route as setArticleRead: both directions go through sharedArticle(), so marking and
        // unmarking use the same identity for the article.
        hooks.setArticleDismissed = [](HVQArticle const& article, bool dismissed) {
            auto shared = sharedArticle(article);
            if (dismissed)
                HVQRecentlyViewedSection::markArticleAsDismissed(shared);
            else
                HVQRecentlyViewedSection::markArticleAsUndismissed(shared);
        };
    });
}

namespace {

// Reverses the referringDataWithReferringSource service below. A value of { "referringSource":
// "push" } becomes referring data with the source "push"; a missing or non-string entry gives a
// null pointer from asString() and so referring data made from nullopt.
std::shared_ptr<HVQAnalyticsReferringData> referringDataOf(core::Value const& value)
{
    auto const* source = value["referringSource"].asString();
    return HVQAnalyticsReferringData::referringDataWithReferringSource(
        source ? std::optional<std::string>(*source) : std::nullopt);
}

}

namespace {

// The overlay that holds the edition picker goes once the choice is made.
class EditionPickerOverlayDelegate : public HVQEditionPickerViewControllerDelegate {
public:
    explicit EditionPickerOverlayDelegate(std::weak_ptr<HVQEditionPickerViewController> picker)
        : m_picker(std::move(picker))
    {
    }
    // The overlay is found through the picker's parent at the time of the choice, not stored. If
    // the picker is already gone, has no parent, or sits in a controller that is not an
    // HVQOverlayViewController, the choice is not forwarded and nothing happens.
    void didFinishEditionSelectionWithEdition(std::uint64_t edition) override
    {
        auto picker = m_picker.lock();
        if (auto* overlay = picker ? dynamic_cast<HVQOverlayViewController*>(picker->parentViewController()) : nullptr)
            overlay->didFinishEditionSelectionWithEdition(static_cast<long>(edition));
    }

private:
    // Weak on purpose: the delegate sits in a static variable of makeEditionPickerViewController,
    // and an owning pointer would keep a closed picker alive until the next one is made.
    std::weak_ptr<HVQEditionPickerViewController> m_picker;
};

}

// Fills the service side: first the account, comment and extension installers, then the hook
// tables of single subsystems, then push, debug and the HVQAppServices table.
// HVQAppServices::install() edits one shared table in place, so a slot assigned by more than one
// installer keeps the function assigned last.
void installServiceHooks()
{
    installAccountServices();
    installCommentServices();
    installExtensionServices();
    // Ad requests carry the reader's audience segments; install attribution
    // asks whether the reader had the app before this launch.
    HVQCommentsHooks::install([](HVQCommentsHooks& hooks) {
        hooks.supportEmailAddress = [] { return HVQSupportEmailController::supportEmailAddress(); };
    });
    HVQAdRequestHooks::install([](HVQAdRequestHooks& hooks) {
        hooks.isUserLoggedIn = [] { return HVQAuth::isCurrentUserLoggedIn(); };
        hooks.watchHasBeenActivated = [] { return HVQAppExtensionDefaults::watchHasBeenActivated(); };
        hooks.audienceSegmentsString = [] { return HVQKruxEventTracker::sharedEventTracker().kruxDFPSegmentsString(); };
    });
    HVQAnalyticsHooks::install([](HVQAnalyticsHooks& hooks) {
        hooks.isFirstLaunch = [] { return HVQLaunchTracker::isFirstLaunch(); };
        hooks.launchCount = [] { return HVQLaunchTracker::launchCountInteger(); };
        hooks.reportAttributes = [] { return HVQAuth::authController()->reportAttributes(); };
        // Distribution builds report to the production tracker.
        hooks.shouldUseProductionConfiguration = [] { return HVQConfiguration::isDistributionConfiguration(); };
        hooks.remoteNotificationAlertsEnabled
            = [] { return HVQNewsPellinoSubscriptionManager::remoteNotificationAlertsEnabled(); };
        // No subscription yet gives an empty string, not a missing value, so the caller has to
        // test for empty.
        hooks.pushDeviceID = [] {
            auto const& subscription = HVQNewsPellinoSubscriptionManager::defaultManager()->subscription();
            return subscription ? subscription->deviceID() : std::string();
        };
        // Here the missing case is a nullopt: an empty token is not passed on as zero bytes of
        // data.
        hooks.devicePushToken = [] {
            auto const& token = HVQNewsPellinoSubscriptionManager::defaultManager()->devicePushToken();
            return token.empty() ? std::optional<core::Data>() : std::optional<core::Data>(token);
        };
        // Collects the names of the channel tags. No tag controller, or a controller without a
        // list, gives an empty vector, and null entries in the list are skipped before tag() is
        // called on them.
        hooks.channelTags = [] {
            std::vector<std::string> tags;
            auto const& controller = HVQNewsPellinoSubscriptionManager::defaultManager()->tagController();
            if (auto list = controller ? controller->tagsArray() : std::nullopt)
                for (auto const& tag : *list)
                    if (tag)
                        tags.push_back(tag->tag());
            return tags;
        };
        // Without a subscription the answer is false for every tag.
        hooks.isSubscribedToTag = [](std::string const& tag) {
            auto const& subscription = HVQNewsPellinoSubscriptionManager::defaultManager()->subscription();
            return subscription && subscription->isSubscribedToTag(tag);
        };
    });
    // Saving asks for the log-in screen the app shows; the store's update of
    // all sections ends with a fetch of the reading list.
    HVQSavedArticleHooks::install([](HVQSavedArticleHooks& hooks) {
        // The slot is looked up when the log-in is needed, so it may be filled after this hook is
        // installed. current() returns its copy with the lock released, and the slot may therefore
        // use the services itself. Should the slot be empty, the neutral function returns without
        // calling done.
        hooks.presentLoginWithDismissCompletion = [](std::function<void(int)> done) {
            HVQAppServices::current().presentLoginWithDismissCompletion(std::move(done));
        };
    });
    HVQDataHooks::install([](HVQDataHooks& hooks) {
        hooks.updateReadingList = [] { HVQSavedArticleManager::updateReadingList(); };
        hooks.updateAllSections = [] { HVQDataManager::sharedDataManager()->updateAllSections(); };
        hooks.cleanAssetsWithDictOfAssetsToKeep = [](core::Dictionary const& keep) {
            HVQAssetsCleaner::sharedInstance()->cleanAssetsWithDictOfAssetsToKeep(keep);
        };
        hooks.beginBackgroundTask = [](std::string const& name, std::function<void()> expiration) -> std::uint64_t {
            return ui::Application::shared().beginBackgroundTask(name, std::move(expiration));
        };
        // The cleaner ends its task on its own queue; the application's tasks
        // are the main thread's.
        hooks.endBackgroundTask = [](std::uint64_t identifier) {
            auto end = [identifier] {
                ui::Application::shared().endBackgroundTask(static_cast<ui::BackgroundTaskIdentifier>(identifier));
            };
            if (core::isMainThread())
                end();
            else
                core::OperationQueue::mainQueue()->addOperation(end);
        };
        // The search results' thumbnails outlive the cleaning of the feeds' images.
        hooks.mediaToKeep = [] {
            core::Dictionary keep;
            for (auto const& [name, value] : HVQSearchManager::sharedSearchManager()->mediaToKeep())
                keep.set(name, core::Value(value));
            return keep;
        };
        // The store's failures go to the activity log; replaced sections to analytics.
        hooks.logSystemEvent = [](std::string const& event, core::Value const& parameters) {
            HVQEventLogger::sharedLogger().logSystemEvent(event, parameters);
        };
        hooks.logForcedUpdateAnalyticWithNewSectionComparison
            = [](std::shared_ptr<HVQSection> const& newSection, std::shared_ptr<HVQSection> const& oldSection) {
                  HVQAnalytics::logForcedUpdateAnalyticWithNewSectionComparison(newSection, oldSection);
              };
    });
    installPushServices();
    installDebugServices();
    // The change runs with the services mutex held, so it only stores lambdas here. Their bodies
    // run later, from copies of the table, and may call HVQAppServices::current() without blocking
    // on that lock.
    HVQAppServices::install([](HVQAppServices& s) {
        s.setupAnalytics = [] {
            HVQAnalytics::setupAnalytics();
            // The location permission as the platform has it (never granted on
            // the desktop), as a location manager would report it when made;
            // only a change is stored and logged.
            HVQAnalytics::logUserLocationServiceStatusIfNeededForStatus(
                static_cast<int>(sys::LocationManager::authorizationStatus()));
        };
        s.activateAnalytics = [] { HVQAnalytics::sharedInstance().activate(); };
        s.handlePushNotificationUserInfo = [](core::Value const& payload) {
            HVQAnalytics::sharedInstance().handlePushNotificationUserInfo(payload);
        };
        s.setDevicePushToken
            = [](std::vector<std::uint8_t> const& token) { HVQAnalytics::sharedInstance().setDevicePushToken(token); };
        s.logError = [](std::string const& error, std::string const& message, bool causedCrash) {
            HVQAnalytics::logError(error, message, {}, {}, causedCrash);
        };
        // A null value selects the overload without parameters, so the event is logged as having
        // none. An empty dictionary is not null and is passed on as it is.
        s.logEvent = [](std::string const& event, core::Value const& parameters) {
            if (parameters.isNull())
                HVQAnalytics::logEvent(event);
            else
                HVQAnalytics::logEvent(event, parameters);
        };
        // Callers hand over plain values; referringDataOf() makes the analytics type from them
        // here, so the table's header does not have to know that type.
        s.logSectionView
            = [](std::shared_ptr<HVQSection> const& section, int orientation, core::Value const& referringData) {
                  HVQAnalytics::logSectionView(section, orientation, referringDataOf(referringData));
              };
        s.logEditionSelectedEventWithAction
            = [](std::string const& action) { HVQAnalytics::logEditionSelectedEventWithAction(action); };
        s.logEventType = [](int type) { HVQAnalytics::logEventType(type); };
        s.setPushNotificationsAreEnabled = [](bool enabled) { HVQAnalytics::setPushNotificationsAreEnabled(enabled); };
        // types is a bit mask, and only the alert bit decides: a grant made up of other bits alone
        // is logged as false.
        s.logPushNotificationPermissionStatus = [](unsigned types) {
            HVQAnalytics::logPushNotificationPermissionStatus((types & ui::UserNotificationTypeAlert) != 0);
        };
        s.logPushNotificationTapped
            = [](core::Value const& payload) { HVQAnalytics::logPushNotificationTappedWithUserInfo(payload); };
        s.logOpenedExternalURL = [](core::URL const& url, std::shared_ptr<HVQSection> const& section) {
            HVQAnalytics::logOpenedExternalURL(url.absoluteString(), section);
        };
        s.beginAffiliateTracking = [] { HVQAffiliateTracker::beginTracking(); };
        s.resumeAffiliateTracking = [] { HVQAffiliateTracker::resumeTracking(); };
        s.trackWatchEnabledWithUserID
            = [](std::string const& userID) { HVQAffiliateTracker::trackWatchEnabledWithUserID(userID); };
        // Wraps the source in a one-entry dictionary under the key that referringDataOf() reads.
        // The two must keep the same key, or section views would lose their source.
        s.referringDataWithReferringSource = [](std::string const& source) {
            return core::Value::dictionary({ { "referringSource", core::Value(source) } });
        };
        s.pauseAnyPlayingMovies = [] { HVQMediaView::pauseAnyPlayingMovies(); };
        // The shared progress HUD on the key window.
        s.displayActivityHUD = [](std::optional<std::string> const& label) { HVQAlertView::displayActivityHUD(label); };
        s.hideActivityHUD = [] { HVQAlertView::hideActivityHUD(); };
        s.displayCompletedWithMessage
            = [](std::string const& message) { HVQAlertView::displayCompletedWithMessage(message, nullptr); };
        s.displayDeeplinkLoadingHUD
            = [](std::string const& message) { HVQAlertView::displayDeeplinkLoadingHUD(message); };
        s.hideDeepLinkLoadingHUD = [] { HVQAlertView::hideDeepLinkLoadingHUD(); };
        // The fetcher gets its environment before its disabled flag. The config hook
        // setAdFetcherEnvironment changes the environment alone and leaves the flag as it was set
        // here.
        s.configureAdFetcher = [](std::int64_t environment, bool disabled) {
            auto& fetcher = HVQAdFetcher::sharedFetcher();
            fetcher.setEnvironment(static_cast<unsigned>(environment));
            fetcher.setDisabled(disabled);
        };
        // The string_view borrows the caller's string, so it is valid only for the length of this
        // call. No keyword is passed on as nullopt, which removes the one in use.
        s.setAdDebugKeyword = [](std::optional<std::string> const& keyword) {
            HVQAdRequest::setDebugKeyword(keyword ? std::optional<std::string_view>(*keyword) : std::nullopt);
        };
        // Saves reach the saved section and the pending sets at once; the
        // application delegate stores both again when it resigns active.
        s.persistSavedInformation = [] { HVQSavedArticleManager::sharedManager().persistSavedInformation(); };
        s.savedArticlesHaveChanges = [] { return HVQSavedArticleManager::sharedManager().hasChanges(); };
        s.persistSavedSection = [] { HVQSavedArticleManager::sharedManager().persistSavedSection(); };
        // The manager's callback takes a bool that is dropped here, so the caller's completion
        // runs for either value and cannot tell them apart. The completion is moved into the
        // callback since it may run after this function returns, and it is tested first because
        // calling an empty std::function throws.
        s.saveArticle
            = [](std::shared_ptr<HVQArticle> const& article, bool showConfirmation, std::function<void()> completion) {
                  HVQSavedArticleManager::sharedManager().saveArticle(
                      article, showConfirmation, [completion = std::move(completion)](bool) {
                          if (completion)
                              completion();
                      });
              };
        // An alert without an article URL is left out without notice, as the pending set is keyed
        // by the address string.
        s.addBreakingNewsAlertToPendingSavedSet = [](HVQBreakingNewsAlert const& alert) {
            if (auto const& url = alert.articleURL())
                HVQSavedArticleManager::sharedManager().addBreakingNewsAlertToPendingSavedSet(url->absoluteString());
        };
        s.updateAppRatingPromoDefaultsForNewSession
            = [] { HVQAppRatingPromoDefaults::updateAppRatingPromoDefaultsForNewSession(); };
        s.makeEditionPickerViewController = []() -> std::shared_ptr<ui::ViewController> {
            // One picker shows at a time; its delegate lives as long as the next.
            static std::shared_ptr<EditionPickerOverlayDelegate> delegate;
            // The order matters: the delegate needs the picker for its weak pointer, and the
            // assignment to the static destroys the previous picker's delegate. From then on an
            // older picker that is still around no longer has that delegate kept alive for it.
            auto picker = core::make<HVQEditionPickerViewController>();
            delegate = std::make_shared<EditionPickerOverlayDelegate>(picker);
            picker->setDelegate(delegate);
            return picker;
        };
        // The slot takes the base class because the table's header only knows ui::ViewController.
        // A controller that is not an edition picker is ignored.
        s.makeEditionSelectionEffective = [](ui::ViewController& controller) {
            if (auto* picker = dynamic_cast<HVQEditionPickerViewController*>(&controller))
                picker->makeEditionSelectionEffective();
        };
        // Fills in what the caller left out: without a share URL the page's own address is shared,
        // and an empty referring source becomes nullopt. For the page a.html and no share URL,
        // both strings passed to the browser are a.html.
        s.makeWebViewController
            = [](core::URL const& url, std::optional<core::URL> const& shareURL,
                  std::shared_ptr<HVQArticle> const& articleToSave, std::string const& referringSource,
                  bool share) -> std::shared_ptr<ui::ViewController> {
            return core::make<HVQWebViewController>(url.absoluteString(),
                shareURL ? shareURL->absoluteString() : url.absoluteString(), articleToSave,
                referringSource.empty() ? std::nullopt : std::optional<std::string>(referringSource), share);
        };
    });
}

// The single entry point for launch. It should run before the first use of the services, since
// until then an empty slot in HVQAppServices answers neutrally and the work asked of it is
// silently not done.
void installLaunchHooks()
{
    installApplicationHooks();
    installServiceHooks();
}
