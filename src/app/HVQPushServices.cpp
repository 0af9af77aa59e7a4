#include "app/HVQPushServices.h"

#include "accounts/HVQAuth.h"
#include "alerts/HVQForcedPellinoSubscriptionController.h"
#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQNotificationsTableViewController.h"
#include "app/HVQAppServices.h"
#include "foundation/ViewControllerAdditions.h"

#include "platform/system/PushChannel.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

void installPushServices()
{
    HVQAppServices::install([](HVQAppServices& s) {
        s.setupServerSideTags
            = [] { HVQNewsPellinoSubscriptionManager::defaultManager()->setupServerSideTagsWithCompletion(nullptr); };
        s.registerDeviceWithApple
            = [] { HVQNewsPellinoSubscriptionManager::defaultManager()->registerDeviceWithApple(); };
        s.registerDeviceIDWithTokenData = [](std::vector<std::uint8_t> const& token) {
            HVQNewsPellinoSubscriptionManager::defaultManager()->registerDeviceIDWithTokenData(token);
        };
        s.verifyCurrentSubscriptionWithTagDefaultsForUser = [] {
            HVQNewsPellinoSubscriptionManager::defaultManager()->verifyCurrentSubscriptionWithTagDefaultsForUser(
                HVQAuth::currentUser());
        };
        s.remoteNotificationAlertsEnabled
            = [] { return HVQPellinoSubscriptionManager::remoteNotificationAlertsEnabled(); };
        s.forceSubscribeToTagIfNecessary = [](std::vector<std::string> const& tags) {
            // Made on first use with the app's manager; loads what earlier runs did.
            static auto const controller
                = HVQForcedPellinoSubscriptionController::make(HVQNewsPellinoSubscriptionManager::defaultManager());
            controller->forceSubscribeToTagIfNecessary(tags);
        };
        s.presentNotificationsList = [] {
            auto* window = ui::Application::shared().keyWindow();
            if (!window)
                return;
            if (auto presenter = frontMostViewController(*window))
                presenter->presentViewController(
                    HVQNotificationsTableViewController::presentableNavigationControllerForNotifications(), true);
        };
    });
}

void connectPushChannel(std::shared_ptr<sys::PushChannel> channel)
{
    if (!channel)
        return;
    std::weak_ptr<sys::PushChannel> weak = channel;
    ui::Application::shared().setRemoteNotificationTokenProvider(
        [weak](std::function<void(core::Result<std::vector<std::uint8_t>>)> done) {
            auto held = weak.lock();
            if (!held) {
                done(core::Error("sys.PushChannel", 2, "the push channel is closed"));
                return;
            }
            held->requestToken([weak, done](core::Result<std::vector<std::uint8_t>> token) {
                if (auto again = weak.lock(); again && token)
                    again->start(token.value(), [](core::Value const& payload) {
                        // Exactly where a pushed payload of the driver goes.
                        ui::Application::shared().deliverRemoteNotification(payload, nullptr);
                    });
                done(std::move(token));
            });
        });
}
