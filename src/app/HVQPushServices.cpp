/*
 * Joins the alert classes to the app shell and turns messages from the push channel into remote
 * notifications for the application. The service table is filled with closures that look up their
 * manager when they are called, so setting them creates no manager. The application also gets a
 * token provider; once a token arrives the channel is started, and each payload then passes
 * through receivePush, which shows a desktop notification or delivers straight to the application.
 * Articles for alerts come through one router kept for the whole run, and the alert manager is
 * given that path as its fetch.
 */
#include "app/HVQPushServices.h"

#include "accounts/HVQAuth.h"
#include "alerts/HVQABPushPromoController.h"
#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "alerts/HVQForcedPellinoSubscriptionController.h"
#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQNotificationsTableViewController.h"
#include "app/HVQAppServices.h"
#include "app/HVQDeepLinkRouter.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "network/HVQNetworkReachability.h"

#include "platform/system/DesktopNotifications.h"
#include "platform/system/PushChannel.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

void installPushServices()
{
    HVQAppServices::install([](HVQAppServices& s) {
        // The launch gives the alert manager its fetch: through a deep-link
        // router over the shared network client. The delegate's push and the
        // end of each feed check then reach the manager.
        s.setBreakingNewsNetworkClient = [] {
            // The manager gets this fetch only when the entry is called, so the call belongs
            // before the first request for an alert's article.
            HVQBreakingNewsAlertManager::sharedManager().setLatestArticleFetch(
                [](std::shared_ptr<HVQBreakingNewsAlert> const& alert,
                    HVQBreakingNewsAlertManager::FetchCompletion done) {
                    fetchBreakingNewsArticleThroughRouter(*alert, std::move(done));
                });
        };
        s.fetchLatestArticleForBreakingNewsAlert = [](HVQBreakingNewsAlert const& alert, auto completion) {
            // The manager takes a shared alert while the caller has only a reference, so the alert
            // is copied; the copy can outlast the caller's own while the fetch runs.
            HVQBreakingNewsAlertManager::sharedManager().fetchLatestArticleForBreakingNewsAlert(
                std::make_shared<HVQBreakingNewsAlert>(alert), std::move(completion));
        };
        s.fetchLatestBreakingNewsArticles
            = [] { HVQBreakingNewsAlertManager::sharedManager().fetchLatestBreakingNewsArticles(); };
        s.setupServerSideTags
            = [] { HVQNewsPellinoSubscriptionManager::defaultManager()->setupServerSideTagsWithCompletion(nullptr); };
        s.shouldPreventPushRegistration = [] { return HVQABPushPromoController().shouldPreventPushRegistration(); };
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
            // The list opens over whatever controller is in front. With no key window or no such
            // controller the request ends quietly.
            if (auto presenter = frontMostViewController(*window))
                presenter->presentViewController(
                    HVQNotificationsTableViewController::presentableNavigationControllerForNotifications(), true);
        };
    });
}

namespace {

// The actions of the payload's notification category, as registered.
std::vector<sys::DesktopNotifications::Action> actionsForPayload(core::Value const& payload)
{
    std::vector<sys::DesktopNotifications::Action> actions;
    auto category = payload["aps"]["category"].stringView();
    auto const& settings = ui::Application::shared().currentUserNotificationSettings();
    // A payload without a category, or an app without registered settings, gives an empty list;
    // the notification can still be shown, just without actions.
    if (category.empty() || !settings)
        return actions;
    for (auto const& registered : settings->categories)
        if (registered.identifier == category)
            for (auto const& action : registered.actions)
                actions.push_back({ action.identifier, action.title });
    return actions;
}

// In the background, an alert the desktop can show waits there for the
// reader; otherwise it goes where a pushed payload of the driver goes.
void receivePush(core::Value const& payload)
{
    auto& app = ui::Application::shared();
    auto& desktop = sys::DesktopNotifications::shared();
    if (app.applicationState() == ui::ApplicationState::Background && desktop.isAvailable()) {
        HVQBreakingNewsAlert alert(payload);
        std::string title = alert.title().empty() ? std::string("Hovaquin") : alert.title();
        auto actions = actionsForPayload(payload);
        // The reader may choose long after this function has returned, so the callback owns a copy
        // of the payload instead of a reference to it.
        bool shown = desktop.show(title, alert.alertText(), actions, [payload, actions](std::string const& chosen) {
            auto& application = ui::Application::shared();
            // An empty identifier stands for no particular action: the app comes forward and the
            // payload is delivered as an ordinary notification, not as an action.
            if (chosen.empty()) {
                application.enterForeground(
                    [payload] { ui::Application::shared().deliverRemoteNotification(payload, nullptr); });
                return;
            }
            auto deliver = [chosen, payload] {
                ui::Application::shared().deliverRemoteNotificationAction(chosen, payload, nullptr);
            };
            auto const& settings = application.currentUserNotificationSettings();
            // Background delivery is the default. An identifier that no registered category knows,
            // or an app without settings, leaves this false, and the action is delivered without
            // bringing the app forward.
            bool foreground = false;
            if (settings)
                for (auto const& category : settings->categories)
                    for (auto const& action : category.actions)
                        if (action.identifier == chosen)
                            foreground = action.activationMode == ui::UserNotificationActivationMode::Foreground;
            if (foreground)
                application.enterForeground(deliver);
            else
                deliver();
        });
        // When the desktop refuses the notification, control falls through to the direct delivery
        // below, so the push is not lost.
        if (shown)
            return;
    }
    app.deliverRemoteNotification(payload, nullptr);
}

}

void connectPushChannel(std::shared_ptr<sys::PushChannel> channel)
{
    if (!channel)
        return;
    // The application keeps the provider, so a strong pointer captured in it would keep the
    // channel alive as well. With a weak one the channel's owner alone decides when it closes.
    std::weak_ptr<sys::PushChannel> weak = channel;
    ui::Application::shared().setRemoteNotificationTokenProvider(
        [weak](std::function<void(core::Result<std::vector<std::uint8_t>>)> done) {
            auto held = weak.lock();
            if (!held) {
                // The requester still gets an answer after the channel has gone: an error, where a
                // bare return would leave it waiting.
                done(core::Error("sys.PushChannel", 2, "the push channel is closed"));
                return;
            }
            held->requestToken([weak, done](core::Result<std::vector<std::uint8_t>> token) {
                // The channel may have gone while the token was on its way, so it is locked again.
                // Starting must come before the call to done, which moves the token away. A failed
                // token starts nothing but still reaches done as the error.
                if (auto again = weak.lock(); again && token)
                    again->start(token.value(), [](core::Value const& payload) { receivePush(payload); });
                done(std::move(token));
            });
        });
}

void fetchBreakingNewsArticleThroughRouter(HVQBreakingNewsAlert const& alert,
    std::function<void(std::shared_ptr<HVQArticle> const&, std::optional<core::URL> const&, core::Error const*)>
        completion)
{
    // An invalid alert ends here and completion is not called, so a caller that waits for an
    // answer must check isValid first.
    if (!alert.isValid() || !completion)
        return;
    // Made on the first valid request and shared by later ones; being static, it also outlives a
    // fetch that finishes after this function has returned.
    static auto const router = std::make_shared<HVQDeepLinkRouter>();
    router->deepLinkArticleForID(alert.assetID(), HVQNetworkReachability::isOffline(),
        [completion = std::move(completion)](
            std::shared_ptr<HVQAsset> const& asset, std::optional<core::URL> const& url, core::Error const* error) {
            // The cast gives null when the asset is missing or is some other kind of asset.
            // Completion then receives a null article with the url and error unchanged, so callers
            // must test the article even when there is no error.
            auto article = std::dynamic_pointer_cast<HVQArticle>(asset);
            if (article)
                article->setAssetType("breakingNewsArticle");
            completion(article, url, error);
        });
}
