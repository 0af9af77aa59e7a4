// Push registration and the handling of remote notifications and their actions.
#include "app/HVQAppDelegate.h"

#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

#include "foundation/ViewControllerAdditions.h"

namespace {

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text, ""); }

}

void HVQAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application&, std::vector<std::uint8_t> const& token)
{
    auto services = HVQAppServices::current();
    services.registerDeviceIDWithTokenData(token);
    services.verifyCurrentSubscriptionWithTagDefaultsForUser();
    services.showNewsstandDisabledAlertIfNecessary();
    services.setDevicePushToken(token);
}

void HVQAppDelegate::didRegisterUserNotificationSettings(ui::Application&, ui::UserNotificationSettings const& settings)
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    // The types are copied because settings need not outlive this call. The enabled state is
    // stored before the notification is posted, so that observers who ask for it get the new
    // value.
    core::OperationQueue::mainQueue()->addOperation([weak, types = settings.types] {
        auto services = HVQAppServices::current();
        services.setPushNotificationsAreEnabled(types != ui::UserNotificationTypeNone);
        core::NotificationCenter::defaultCenter().post(HVQDeviceRegisteredForNotification);
        auto self = weak.lock();
        // The flag is set together with the event, so as long as it stays set, later registrations
        // do not log the permission status again.
        if (self && !self->m_wasRegisteredForRemoteNotificationsAtLaunch) {
            self->m_wasRegisteredForRemoteNotificationsAtLaunch = true;
            services.logPushNotificationPermissionStatus(types);
        }
    });
}

// There is no token to register or store, so only the Newsstand check from the successful path is
// left to do.
void HVQAppDelegate::didFailToRegisterForRemoteNotificationsWithError(ui::Application&, core::Error const&)
{
    HVQAppServices::current().showNewsstandDisabledAlertIfNecessary();
}

// Reports NoData as soon as the payload has been handed on; the completion does not wait for an
// article fetch that processRemoteNotification may have started.
void HVQAppDelegate::didReceiveRemoteNotification(
    ui::Application& application, core::Value const& payload, std::function<void(ui::BackgroundFetchResult)> completion)
{
    auto services = HVQAppServices::current();
    services.handlePushNotificationUserInfo(payload);
    // The stored payload is cleared after one match, so if the same payload arrives again it is
    // processed like any other.
    if (m_launchNotificationPayload && *m_launchNotificationPayload == payload) {
        // The launch handles the notification that launched the app.
        m_launchNotificationPayload.reset();
    } else {
        // An active app gives false, and the user is asked with an alert. Inactive and background
        // give true, and the content is opened directly.
        processRemoteNotification(payload, application.applicationState() != ui::ApplicationState::Active, nullptr);
    }
    if (completion)
        completion(ui::BackgroundFetchResult::NoData);
}

// Adds the chosen action's identifier to the payload, so that the alert built from it in
// processRemoteNotification carries the user's choice.
void HVQAppDelegate::handleActionWithIdentifierForRemoteNotification(ui::Application& application,
    std::string const& identifier, core::Value const& payload, std::function<void()> completion)
{
    HVQAppServices::current().handlePushNotificationUserInfo(payload);
    // The identifier needs a dictionary to go into, so a payload of another kind is replaced by an
    // empty one.
    auto withAction = payload.isDictionary() ? payload : core::Value::dictionary({});
    withAction.mutableDictionary().set(HVQBreakingNewsAlertActionIdentifierKey, core::Value(identifier));
    // This test differs from the one for a plain push: an active app gives true here and false
    // there, while an app in the background gives false here and true there.
    processRemoteNotification(
        withAction, application.applicationState() != ui::ApplicationState::Background, std::move(completion));
}

// Queues the completion on the main queue instead of calling it directly, and skips an empty one,
// so callers can pass nullptr through.
void HVQAppDelegate::runNotificationCompletion(std::function<void()> completion)
{
    if (completion)
        core::OperationQueue::mainQueue()->addOperation(std::move(completion));
}

void HVQAppDelegate::logPushNotification(core::Value const& payload)
{
    HVQAppServices::current().logPushNotificationTapped(payload);
}

// Takes a push through the settings check, forced subscriptions, deep link, web page and at last
// the article fetch, stopping at the first that settles it. With launched the content is opened
// directly; without it an alert usually asks first. A new way out has to pass completion on
// exactly once, as the present ones do.
void HVQAppDelegate::processRemoteNotification(
    core::Value const& payload, bool launched, std::function<void()> completion)
{
    auto services = HVQAppServices::current();
    if (!services.remoteNotificationAlertsEnabled()) {
        runNotificationCompletion(std::move(completion));
        return;
    }
    if (!payload.isDictionary())
        core::log::info("app: a push payload that is not a dictionary is read as empty");
    HVQBreakingNewsAlert alert(payload);
    // Done before a way of showing is chosen, so it also happens for alerts that are then skipped.
    if (!alert.forcedSubscriptions().empty())
        services.forceSubscribeToTagIfNecessary(alert.forcedSubscriptions());
    // The call comes first because it does the showing for alerts that name a link or a section;
    // the second test catches the invalid ones it turned down. Past this point the alert is valid.
    if (didHandleDeepLinkingNotification(alert, launched) || !alert.isValid()) {
        if (!alert.isValid() && !alert.hasDeepLinkingTarget())
            core::log::info("app: skipped a push payload that names nothing to show");
        runNotificationCompletion(std::move(completion));
        return;
    }
    // Alerts meant for the web view need no article, so they leave before the fetch.
    if (didHandleWebViewPresentationOfNotification(alert, launched)) {
        runNotificationCompletion(std::move(completion));
        return;
    }
    if (launched) {
        // An opened push counts as tapped right away. For an alert inside the app, the tap is
        // logged only when its button is pressed.
        logPushNotification(alert.payload());
        services.displayActivityHUD(std::nullopt);
    }
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    services.fetchLatestArticleForBreakingNewsAlert(alert,
        [weak, alert, launched, completion = std::move(completion)](std::shared_ptr<HVQArticle> const& article,
            std::optional<core::URL> const& url, core::Error const*) mutable {
            auto self = weak.lock();
            auto current = HVQAppServices::current();
            // Hidden before the delegate is checked, so the activity display goes away even when
            // the delegate is gone.
            current.hideActivityHUD();
            if (!self) {
                runNotificationCompletion(std::move(completion));
                return;
            }
            auto action = alert.notificationActionType();
            if (article) {
                if (action == HVQBreakingNewsAlert::ActionType::SaveForLater) {
                    article->setSavedFrom(static_cast<unsigned>(HVQSavedFrom::NotificationAction));
                    current.logEvent("Interactive Notifications: Save button tapped", alert.payload());
                    // The completion moves into the save's own callback, so this path must return
                    // without running it here as well.
                    current.saveArticle(article, false, [completion = std::move(completion)]() mutable {
                        runNotificationCompletion(std::move(completion));
                    });
                    return;
                }
                if (action == HVQBreakingNewsAlert::ActionType::LoginAndSave) {
                    // The completion below does not wait for the log-in, which takes as long as
                    // the user likes. The closure therefore keeps only the article and the
                    // payload, and fetches the services again when it runs.
                    current.presentLoginWithDismissCompletion([article, payload = alert.payload()](int result) {
                        auto later = HVQAppServices::current();
                        if (result == 1) {
                            article->setSavedFrom(static_cast<unsigned>(HVQSavedFrom::NotificationAction));
                            later.logEvent("Interactive Notifications: Login and Save Successful", payload);
                            later.saveArticle(article, true, nullptr);
                        } else {
                            later.logEvent("Interactive Notifications: Login and Save Unsuccessful", payload);
                        }
                    });
                    runNotificationCompletion(std::move(completion));
                    return;
                }
                if (launched)
                    self->presentNotificationArticleForNotification(
                        alert, article, std::string(HVQBNANotificationLaunchedAppReferringSource));
                else
                    self->handleInAppNotificationReceived(alert, article);
                runNotificationCompletion(std::move(completion));
                return;
            }
            if (url) {
                // Only a page came back. A copy of the alert takes the page's address and goes the
                // web-view way, while the captured alert stays as it came.
                auto withPage = alert;
                withPage.setWebViewURL(url);
                self->didHandleWebViewPresentationOfNotification(withPage, launched);
                runNotificationCompletion(std::move(completion));
                return;
            }
            // Neither article nor page came back. For an opened push, a save is kept as pending,
            // being offline is reported, and other failures show nothing. Otherwise the alert's
            // text is still shown, with Dismiss as its only button.
            if (launched) {
                if (action == HVQBreakingNewsAlert::ActionType::SaveForLater) {
                    // Saved once its article can be fetched.
                    current.addBreakingNewsAlertToPendingSavedSet(alert);
                    // Written out at once so that the pending save does not depend on a later
                    // step.
                    current.persistSavedInformation();
                } else if (HVQNetworkReachability::isOffline()) {
                    current.displayCompletedWithMessage(localized("No Internet Connection"));
                }
            } else {
                self->presentNotification(alert, nullptr);
            }
            runNotificationCompletion(std::move(completion));
        });
}

// True means that the alert has been dealt with. A valid alert is left to the web view and the
// article fetch. An invalid one with a target is opened or offered with a button; one without a
// target is shown as plain text when launched is false, and turned down otherwise.
bool HVQAppDelegate::didHandleDeepLinkingNotification(HVQBreakingNewsAlert const& alert, bool launched)
{
    if (alert.isValid())
        return false;
    if (!alert.hasDeepLinkingTarget()) {
        if (launched)
            return false;
        presentNotification(alert, nullptr);
        return true;
    }
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    // Runs at once for an opened push, or later from the alert's button, hence the weak pointer
    // and the copied alert. Logging inside it means the tap is counted when it happens and not
    // when the push arrives.
    auto open = [weak, alert] {
        auto self = weak.lock();
        if (!self)
            return;
        self->logPushNotification(alert.payload());
        // A deep link wins over a section or an article and goes through the application's
        // openURL; the other two go straight to the content path.
        if (auto deeplink = alert.deeplinkURL()) {
            self->enqueueBlockForExecutionWhenUIBecomesAvailable(
                [url = deeplink->absoluteString()] { ui::Application::shared().openURL(url); });
            return;
        }
        self->enqueueBlockForExecutionWhenUIBecomesAvailable([weak, alert] {
            if (auto again = weak.lock())
                again->showContentForSectionWithFeedName(alert.sectionString(), alert.articleURL(),
                    std::string(HVQBNANotificationLaunchedAppReferringSource), 0);
        });
    };
    if (launched) {
        open();
        return true;
    }
    // A section name alone gets no open button.
    bool opens = alert.articleURL() || alert.deeplinkURL();
    // With neither article nor deep link the handler is null, and presentNotification then leaves
    // out the action button.
    presentNotification(alert, opens ? std::function<void()>(open) : nullptr);
    return true;
}

// False sends the caller on to the article fetch. After the fetch it is called again with a copy
// of the alert that holds the page found, and that result is not used.
bool HVQAppDelegate::didHandleWebViewPresentationOfNotification(HVQBreakingNewsAlert const& alert, bool launched)
{
    if (!alert.shouldUseWebView())
        return false;
    if (launched) {
        logPushNotification(alert.payload());
        presentBreakingNewsAlertInWebView(alert, std::string(HVQBNANotificationLaunchedAppReferringSource));
    } else {
        handleInAppNotificationReceived(alert, nullptr);
    }
    return true;
}

// Shows the alert now and chooses what to open when its button is pressed. The article is null for
// web alerts, which is why the web view is tested first; with neither, the press is only logged.
void HVQAppDelegate::handleInAppNotificationReceived(
    HVQBreakingNewsAlert const& alert, std::shared_ptr<HVQArticle> const& article)
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    presentNotification(alert, [weak, alert, article] {
        auto self = weak.lock();
        if (!self)
            return;
        self->logPushNotification(alert.payload());
        auto source = std::string(HVQBNANotificationWithinAppReferringSource);
        if (alert.shouldUseWebView())
            self->presentBreakingNewsAlertInWebView(alert, source);
        else if (article)
            self->presentArticle(article, alert.section(), source, false, false);
    });
}

// The share action opens the article like other opened pushes and differs only in the share flag
// that goes on to presentArticle.
void HVQAppDelegate::presentNotificationArticleForNotification(
    HVQBreakingNewsAlert const& alert, std::shared_ptr<HVQArticle> const& article, std::string const& referringSource)
{
    bool share = alert.notificationActionType() == HVQBreakingNewsAlert::ActionType::Share;
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    enqueueBlockForExecutionWhenUIBecomesAvailable([weak, alert, article, referringSource, share] {
        if (auto self = weak.lock())
            self->presentArticle(article, alert.section(), referringSource, false, share);
    });
}

// Queues an alert until the interface is available. Title, text and button label are copied from
// the alert now, so the block does not depend on the caller's object.
void HVQAppDelegate::presentNotification(HVQBreakingNewsAlert const& alert, std::function<void()> actionHandler)
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    enqueueBlockForExecutionWhenUIBecomesAvailable([weak, title = alert.title(), text = alert.alertText(),
                                                       actionTitle = alert.actionTitle(),
                                                       actionHandler = std::move(actionHandler)] {
        auto self = weak.lock();
        // The window is looked up when the block runs, since it may not exist when the push
        // arrives. Without a delegate or a window the alert is dropped.
        auto window = self ? self->window() : nullptr;
        if (!window)
            return;
        auto controller = core::make<ui::AlertController>(title, text, ui::AlertControllerStyle::Alert);
        controller->addAction(std::make_shared<ui::AlertAction>(localized("Dismiss"), ui::AlertActionStyle::Cancel));
        // An empty handler cannot be called, so the button that would call it is added only when
        // there is one.
        if (actionHandler)
            controller->addAction(std::make_shared<ui::AlertAction>(
                actionTitle, ui::AlertActionStyle::Default, [actionHandler](ui::AlertAction&) { actionHandler(); }));
        if (auto presenter = frontMostViewController(*window))
            presenter->presentViewController(controller, true);
    });
}
