#pragma once

#include "alerts/HVQPellinoSubscriptionManager.h"

#include "platform/core/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQImage;
class HVQInteractiveNotification;
class HVQMediaLoader;
class HVQMessagingTag;
class HVQMessagingTagController;
class HVQPushBTLEController;

namespace gfx {
class Image;
}

// The app's push subscription manager: its device type, its registration
// with the system and the notification categories, and the default tags
// of the channel list.
class HVQNewsPellinoSubscriptionManager : public HVQPellinoSubscriptionManager {
public:
    using TagsCompletion = std::function<void(
        std::optional<std::vector<std::shared_ptr<HVQMessagingTag>>> const&, std::optional<core::Error> const&)>;

    static std::shared_ptr<HVQNewsPellinoSubscriptionManager> defaultManager();
    static void resetForTesting();

    HVQNewsPellinoSubscriptionManager(
        std::shared_ptr<HVQPellinoSubscription> subscription, std::shared_ptr<HVQNetworkClient> networkClient);
    ~HVQNewsPellinoSubscriptionManager() override;
    // Starts observing the current user's changes.
    void startObservingUserChanges();

    static bool remoteNotificationAlertsEnabled();
    static bool shouldRegisterWithPellino();
    static std::string pellinoDeviceType();

    std::shared_ptr<HVQMessagingTagController> const& tagController();
    // The shared Bluetooth LE token advertiser, made on first request once
    // the device has a push token; none before.
    std::shared_ptr<HVQPushBTLEController> pushBTLEController();
    HVQInteractiveNotification& interactiveNotification() { return *m_interactiveNotification; }
    std::vector<std::uint8_t> const& devicePushToken() const { return m_devicePushToken; }
    bool serverSideTagsUpdatedOnce() const { return m_serverSideTagsUpdatedOnce; }
    bool shouldUseDefaultTagSubscriptionValue() const { return m_shouldUseDefaultTagSubscriptionValue; }

    std::vector<std::string> defaultTags() const override;
    std::vector<std::shared_ptr<HVQMessagingTag>> defaultMessagingTags() const;
    bool isSubscribedToBreakingNewsAlerts() const;
    bool isSubscribedToAdditionalAlerts() const;

    void registerDeviceWithApple();
    void registerDeviceIDWithTokenData(std::vector<std::uint8_t> const& token) override;
    void verifyCurrentSubscriptionWithTagDefaultsForUser(std::shared_ptr<HVQUser const> user);
    void setupServerSideTagsWithCompletion(TagsCompletion completion);
    // Downloads each channel's icon that is not on disk (or is there but
    // does not decode), so the channels screen finds it there; nothing waits.
    void primeMessagingTagIconsForTags(std::vector<std::shared_ptr<HVQMessagingTag>> const& tags);
    // On the manager's network client, made on first request.
    std::shared_ptr<HVQMediaLoader> const& mediaLoader();
    // The channel's icon item: an image whose URL is the icon's address.
    static std::shared_ptr<HVQImage> iconImageItemForTag(HVQMessagingTag const& tag);
    // The item's picture from the loader's folder; none when it is not
    // there or does not decode.
    static std::shared_ptr<gfx::Image> downloadedImage(HVQMediaLoader const& loader, HVQImage const& item);

private:
    std::shared_ptr<HVQMessagingTagController> m_tagController;
    std::shared_ptr<HVQPushBTLEController> m_pushBTLEController;
    std::shared_ptr<HVQMediaLoader> m_mediaLoader;
    std::unique_ptr<HVQInteractiveNotification> m_interactiveNotification;
    std::vector<std::uint8_t> m_devicePushToken;
    bool m_serverSideTagsUpdatedOnce = false;
    bool m_shouldUseDefaultTagSubscriptionValue = false;
    core::ObserverToken m_userObserver;
};
