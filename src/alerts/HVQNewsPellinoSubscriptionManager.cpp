/*
 * Ties the news app's push registration to its channel list and to the signed-in user. A shared
 * manager is built from the persisted subscription, and a user change registers the device again
 * once it has an ID. Verifying a first subscription waits for a channel list, which
 * setupServerSideTagsWithCompletion takes from the tag controller; after a successful download it
 * also requests missing icons. The tag controller, media loader and BTLE controller are made on
 * first use and kept. Callbacks hold the manager weakly, so pending work does not keep it alive.
 */
#include "alerts/HVQNewsPellinoSubscriptionManager.h"

#include "accounts/HVQAuth.h"
#include "alerts/HVQInteractiveNotification.h"
#include "alerts/HVQMessagingTag.h"
#include "alerts/HVQMessagingTagController.h"
#include "alerts/HVQPellinoSubscription.h"
#include "alerts/HVQPushBTLEController.h"
#include "config/HVQConfiguration.h"
#include "data/HVQMediaLoader.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQImage.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Screen.h"

#include <mutex>

namespace {

std::mutex& sharedMutex()
{
    // Guards the shared manager.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<HVQNewsPellinoSubscriptionManager>& sharedManager()
{
    static std::shared_ptr<HVQNewsPellinoSubscriptionManager> manager;
    return manager;
}

std::string localized(char const* text) { return core::Bundle::main().localizedString(text, ""); }

}

std::shared_ptr<HVQNewsPellinoSubscriptionManager> HVQNewsPellinoSubscriptionManager::defaultManager()
{
    // Held through creation, so two threads asking at once get the same manager.
    std::lock_guard lock(sharedMutex());
    auto& manager = sharedManager();
    if (!manager) {
        manager = std::make_shared<HVQNewsPellinoSubscriptionManager>(
            HVQPellinoSubscription::persistedSubscription(), HVQNetworkClient::sharedClient());
        // Must follow make_shared: shared_from_this does not work inside the constructor.
        manager->startObservingUserChanges();
    }
    return manager;
}

void HVQNewsPellinoSubscriptionManager::resetForTesting()
{
    std::lock_guard lock(sharedMutex());
    // Drops just this reference; a manager held elsewhere lives on, and the next defaultManager
    // builds a new one from the persisted subscription.
    sharedManager().reset();
}

HVQNewsPellinoSubscriptionManager::HVQNewsPellinoSubscriptionManager(
    std::shared_ptr<HVQPellinoSubscription> subscription, std::shared_ptr<HVQNetworkClient> networkClient)
    : HVQPellinoSubscriptionManager(std::move(subscription))
    , m_interactiveNotification(std::make_unique<HVQInteractiveNotification>())
{
    setNetworkClient(std::move(networkClient));
    // The flag starts true without a device ID and is cleared when a verification returns a
    // subscription.
    m_shouldUseDefaultTagSubscriptionValue = m_subscription->deviceID().empty();
}

HVQNewsPellinoSubscriptionManager::~HVQNewsPellinoSubscriptionManager() = default;

void HVQNewsPellinoSubscriptionManager::startObservingUserChanges()
{
    std::weak_ptr<HVQPellinoSubscriptionManager> weak = shared_from_this();
    m_userObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQAuthCurrentUserDidChangeNotification, nullptr, [weak](core::Notification const&) {
            auto self = std::static_pointer_cast<HVQNewsPellinoSubscriptionManager>(weak.lock());
            // The notification categories differ between logged in and logged out, so the settings
            // are registered afresh. A device without an ID is left alone, so a login by itself
            // does not start a first registration here.
            if (self && !self->subscription()->deviceID().empty())
                self->registerDeviceWithApple();
        });
}

bool HVQNewsPellinoSubscriptionManager::remoteNotificationAlertsEnabled()
{
    auto& app = ui::Application::shared();
    auto const& settings = app.currentUserNotificationSettings();
    // Being registered is not enough: with no notification type granted the answer is false.
    return app.isRegisteredForRemoteNotifications() && settings && settings->types != ui::UserNotificationTypeNone;
}

bool HVQNewsPellinoSubscriptionManager::shouldRegisterWithPellino()
{
    // This build has no Watch demo mode that would hold the alerts back.
    return true;
}

std::string HVQNewsPellinoSubscriptionManager::pellinoDeviceType()
{
    std::string type = isiPadUserInterface() ? "newsipad" : "newsiphone";
    // An enterprise build outside the App Store gives "newsipadenterprise" on an iPad. The string
    // serves both as the app identifier for registration and as part of the channel list's path.
    if (!HVQConfiguration::isAppStore() && HVQConfiguration::isEnterpriseDistribution())
        type += "enterprise";
    return type;
}

std::shared_ptr<HVQMessagingTagController> const& HVQNewsPellinoSubscriptionManager::tagController()
{
    // make answers null without a network client; the member then stays null and the next call
    // tries again. Device type and environment are fixed by the call that succeeds.
    if (!m_tagController)
        m_tagController = HVQMessagingTagController::make(networkClient(), pellinoDeviceType(), environment());
    return m_tagController;
}

std::vector<std::string> HVQNewsPellinoSubscriptionManager::defaultTags() const
{
    // This const method does not create the controller, so the result is empty until tagController
    // has run and a list is loaded.
    if (!m_tagController)
        return {};
    return m_tagController->defaultTags();
}

std::vector<std::shared_ptr<HVQMessagingTag>> HVQNewsPellinoSubscriptionManager::defaultMessagingTags() const
{
    struct Row {
        char const* tag;
        char const* title;
        char const* description;
    };
    static constexpr Row rows[] = {
        { "breaking-news", "Top Stories", "Breaking news, special reports and editors’ picks." },
        { "business-bna", "Business & Tech", "Market-moving news and features." },
        { "carrowby-bna", "Carrowby", "Stories from the city, state and region." },
        { "politics-bna", "Politics", "Election 2016: races, personalities and results." },
        { "sports-bna", "Sports", "Scores, live updates and great reads." },
    };
    std::vector<std::shared_ptr<HVQMessagingTag>> tags;
    // These channels need no download. None is marked as default, and titles and descriptions are
    // localized while the tags stay as they are, since they identify the channel.
    for (auto const& row : rows)
        tags.push_back(std::make_shared<HVQMessagingTag>(
            localized(row.title), row.tag, false, localized(row.description), std::nullopt));
    return tags;
}

bool HVQNewsPellinoSubscriptionManager::isSubscribedToBreakingNewsAlerts() const
{
    return m_subscription->isSubscribedToTag("breaking-news");
}

bool HVQNewsPellinoSubscriptionManager::isSubscribedToAdditionalAlerts() const
{
    if (!m_subscription->tags())
        return false;
    // The tags "breaking-news" and "newsstand" do not count: those two alone give false, while
    // adding "sports-bna" gives true.
    for (auto const& tag : *m_subscription->tags())
        if (tag != "breaking-news" && tag != "newsstand")
            return true;
    return false;
}

void HVQNewsPellinoSubscriptionManager::registerDeviceWithApple()
{
    auto& app = ui::Application::shared();
    // A first registration does not begin in the background; a device that already has an ID may
    // register again there.
    if (m_subscription->deviceID().empty() && app.applicationState() == ui::ApplicationState::Background)
        return;
    auto auth = HVQAuth::authController();
    bool loggedIn = auth && auth->isUserLoggedIn();
    auto const& set = loggedIn ? m_interactiveNotification->loggedInCategorySet()
                               : m_interactiveNotification->loggedOutCategorySet();
    ui::UserNotificationSettings settings;
    settings.types = ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound | ui::UserNotificationTypeAlert;
    settings.categories = HVQInteractiveNotification::systemCategories(set);
    if (!shouldRegisterWithPellino()) {
        app.registerUserNotificationSettings(settings);
        app.registerForRemoteNotifications();
        return;
    }
    registerForPushNotificationsWithAppIdentifier(pellinoDeviceType(), settings);
}

void HVQNewsPellinoSubscriptionManager::registerDeviceIDWithTokenData(std::vector<std::uint8_t> const& token)
{
    HVQPellinoSubscriptionManager::registerDeviceIDWithTokenData(token);
    m_devicePushToken = token;
}

void HVQNewsPellinoSubscriptionManager::verifyCurrentSubscriptionWithTagDefaultsForUser(
    std::shared_ptr<HVQUser const> user)
{
    if (!shouldRegisterWithPellino())
        return;
    std::weak_ptr<HVQPellinoSubscriptionManager> weak = shared_from_this();
    auto done = [weak](auto const& subscription, auto const&) {
        auto self = std::static_pointer_cast<HVQNewsPellinoSubscriptionManager>(weak.lock());
        if (self && subscription)
            self->m_shouldUseDefaultTagSubscriptionValue = false;
    };
    auto controller = tagController();
    auto loaded = controller ? controller->tagsArray() : std::nullopt;
    // Either a loaded list or an existing device ID is enough to verify now. A new device without
    // a list must wait for one.
    if ((loaded && !loaded->empty()) || !m_subscription->deviceID().empty()) {
        verifyCurrentSubscriptionForUser(std::move(user), done);
        return;
    }
    setupServerSideTagsWithCompletion([weak, user, done](auto const& tags, auto const& error) {
        auto self = std::static_pointer_cast<HVQNewsPellinoSubscriptionManager>(weak.lock());
        // An update that fails may still pass the list from memory, so the error is checked too;
        // in that case nothing is verified.
        if (!self || error || !tags || tags->empty())
            return;
        self->verifyCurrentSubscriptionForUser(user, done);
    });
}

void HVQNewsPellinoSubscriptionManager::setupServerSideTagsWithCompletion(TagsCompletion completion)
{
    auto controller = tagController();
    if (!controller) {
        if (completion)
            completion(std::nullopt, core::Error(std::string(HVQMessagingTagDownloaderErrorDomain), 10));
        return;
    }
    // Until a download has succeeded, the archive is read just to fill memory and the caller's
    // completion goes to the update, so it runs once. The empty lambda is needed because
    // readTagsWithCompletion returns at once without a completion. After a success the read
    // answers the caller and no download follows.
    bool downloaded = m_serverSideTagsUpdatedOnce;
    if (downloaded && completion)
        controller->readTagsWithCompletion(completion);
    else
        controller->readTagsWithCompletion([](auto const&, auto const&) {});
    if (downloaded)
        return;
    std::weak_ptr<HVQPellinoSubscriptionManager> weak = shared_from_this();
    controller->updateTagsWithCompletion([weak, completion](auto const& tags, auto const& error) {
        auto self = std::static_pointer_cast<HVQNewsPellinoSubscriptionManager>(weak.lock());
        // A list that downloads but cannot be archived arrives with an error, so the flag stays
        // false and the next call downloads again.
        if (self && !error && tags && !tags->empty()) {
            self->m_serverSideTagsUpdatedOnce = true;
            self->primeMessagingTagIconsForTags(*tags);
        }
        // Runs even when the manager is gone, so the caller is answered either way.
        if (completion)
            completion(tags, error);
    });
}

std::shared_ptr<HVQMediaLoader> const& HVQNewsPellinoSubscriptionManager::mediaLoader()
{
    if (!m_mediaLoader)
        m_mediaLoader = std::make_shared<HVQMediaLoader>(networkClient());
    return m_mediaLoader;
}

std::shared_ptr<HVQImage> HVQNewsPellinoSubscriptionManager::iconImageItemForTag(HVQMessagingTag const& tag)
{
    auto item = std::make_shared<HVQImage>();
    if (auto const& url = tag.iconImageURL())
        item->setUrl(url->absoluteString());
    return item;
}

std::shared_ptr<gfx::Image> HVQNewsPellinoSubscriptionManager::downloadedImage(
    HVQMediaLoader const& loader, HVQImage const& item)
{
    // Null stands alike for no URL, an image not yet downloaded, an unreadable or empty file and
    // bytes that do not decode, so primeMessagingTagIconsForTags also asks again for a damaged
    // file.
    if (item.url().empty() || !loader.imageWithURLIsDownloaded(item.url()))
        return nullptr;
    auto bytes = core::readFile(loader.pathForImageWithURLString(item.url()));
    if (!bytes || bytes->empty())
        return nullptr;
    auto decoded = gfx::Image::decode(std::string_view(*bytes), ui::Screen::main().scale());
    return decoded ? *decoded : nullptr;
}

void HVQNewsPellinoSubscriptionManager::primeMessagingTagIconsForTags(
    std::vector<std::shared_ptr<HVQMessagingTag>> const& tags)
{
    auto const& loader = mediaLoader();
    for (auto const& tag : tags) {
        // A channel without an icon has nothing to fetch.
        if (!tag || !tag->iconImageURL())
            continue;
        auto item = iconImageItemForTag(*tag);
        if (!downloadedImage(*loader, *item))
            loader->downloadImage(*item, nullptr);
    }
}

std::shared_ptr<HVQPushBTLEController> HVQNewsPellinoSubscriptionManager::pushBTLEController()
{
    // Null until the subscription has a device ID; nothing is stored then, so a later call can
    // still create the controller.
    if (!m_pushBTLEController && subscription() && !subscription()->deviceID().empty())
        m_pushBTLEController = std::make_shared<HVQPushBTLEController>(subscription()->deviceID());
    return m_pushBTLEController;
}
