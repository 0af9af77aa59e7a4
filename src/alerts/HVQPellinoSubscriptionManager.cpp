/*
 * Keeps the local subscription record in step with the push service. Verification reads the device
 * from the service, and goes on to create or update it when the service does not know it or holds
 * outdated data. Tag changes go out directly for a verified device and otherwise wait for a
 * verification first. The operations share one record, which takes on the service's answer only
 * after a success, and an error reaches the completion in place of the record. Requests keep the
 * manager alive through shared_from_this, so it must be owned by a shared_ptr before any operation
 * starts.
 */
#include "alerts/HVQPellinoSubscriptionManager.h"

#include "accounts/HVQUser.h"
#include "alerts/HVQPellinoConnection.h"
#include "alerts/HVQPellinoRequest.h"
#include "alerts/HVQPellinoResult.h"
#include "alerts/HVQPellinoSubscription.h"
#include "config/HVQConfiguration.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/Device.h"

// A null subscription is replaced by an empty one, because the methods below dereference the
// record without a test.
HVQPellinoSubscriptionManager::HVQPellinoSubscriptionManager(std::shared_ptr<HVQPellinoSubscription> subscription)
    : m_subscription(subscription ? std::move(subscription) : std::make_shared<HVQPellinoSubscription>())
{
    if (!HVQConfiguration::isAppStore() && HVQConfiguration::isDebugConfiguration())
        m_environment = 1;
}

HVQPellinoSubscriptionManager::~HVQPellinoSubscriptionManager() = default;

// Registration alone is not enough: the user must also have allowed alerts. With only badges and
// sounds allowed this is false.
bool HVQPellinoSubscriptionManager::remoteNotificationAlertsEnabled()
{
    auto& app = ui::Application::shared();
    auto const& settings = app.currentUserNotificationSettings();
    return app.isRegisteredForRemoteNotifications() && settings
        && (settings->types & ui::UserNotificationTypeAlert) != 0;
}

void HVQPellinoSubscriptionManager::setEnvironment(std::int64_t environment)
{
    if (environment == m_environment)
        return;
    // Distribution builds can go back to environment 0 but not leave it; the request to do so is
    // ignored without an error.
    if (environment != 0 && HVQConfiguration::isDistributionConfiguration())
        return;
    m_environment = environment;
}

std::vector<std::string> HVQPellinoSubscriptionManager::defaultTags() const
{
    // An explicit list wins even when it is empty. Otherwise the tags are worked out anew on each
    // call, so they follow the current notification and background refresh settings.
    if (m_defaultTags)
        return *m_defaultTags;
    std::vector<std::string> tags;
    if (remoteNotificationAlertsEnabled())
        tags.emplace_back("breakingnews");
    if (ui::Application::shared().backgroundRefreshStatus() == ui::BackgroundRefreshStatus::Available)
        tags.emplace_back("newsstand");
    return tags;
}

void HVQPellinoSubscriptionManager::registerForPushNotificationsWithAppIdentifier(
    std::string const& identifier, ui::UserNotificationSettings const& settings)
{
    // The type is stored before the system is asked for a token. A request needs both type and ID
    // to be valid, so the record has its type by the time the token arrives.
    registerDeviceType(identifier);
    auto& app = ui::Application::shared();
    app.registerUserNotificationSettings(settings);
    app.registerForRemoteNotifications();
}

void HVQPellinoSubscriptionManager::registerDeviceType(std::string const& type)
{
    if (m_subscription->deviceType() == type)
        return;
    m_subscription->setDeviceType(type);
    m_subscription->persist();
}

// Writes two lower-case hex digits per byte, high half first and leading zeros kept: the bytes 10
// and 255 give "0aff".
std::string HVQPellinoSubscriptionManager::deviceIDForTokenData(std::vector<std::uint8_t> const& token)
{
    static char const digits[] = "0123456789abcdef";
    std::string id;
    id.reserve(token.size() * 2);
    for (auto byte : token) {
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

void HVQPellinoSubscriptionManager::registerDeviceIDWithTokenData(std::vector<std::uint8_t> const& token)
{
    auto id = deviceIDForTokenData(token);
    // The token addresses this device's alerts: only developers' builds log it.
    if (!HVQConfiguration::isAppStore())
        core::log::info("didRegisterForRemoteNotificationsWithDeviceToken: {}", id);
    // An unchanged token needs no write to disk.
    if (m_subscription->deviceID() == id)
        return;
    m_subscription->setDeviceID(id);
    m_subscription->persist();
}

// Takes a snapshot of the record, environment and user, so later changes do not reach a request
// already built. The method stays ReadDevice and the tags stay absent until the caller sets them.
HVQPellinoRequest HVQPellinoSubscriptionManager::defaultPellinoRequest() const
{
    HVQPellinoRequest request;
    request.setDeviceType(m_subscription->deviceType());
    request.setDeviceID(m_subscription->deviceID());
    request.setEnvironment(m_environment);
    request.setUser(m_user);
    return request;
}

void HVQPellinoSubscriptionManager::runCompletionHandler(Completion const& completion,
    std::shared_ptr<HVQPellinoSubscription> const& subscription, std::optional<core::Error> const& error)
{
    // Callers may pass nullptr as completion, and calling an empty std::function would throw.
    if (completion)
        completion(subscription, error);
}

void HVQPellinoSubscriptionManager::send(HVQPellinoRequest const& request,
    std::function<void(std::shared_ptr<HVQPellinoResponse const> const&, std::optional<core::Error> const&)> handler)
{
    HVQPellinoConnection::processPellinoRequest(request, m_networkClient, std::move(handler));
}

// True means the service's copy should be written again. Registration ID, time zone offset and OS
// version are compared with this device's present values.
bool HVQPellinoSubscriptionManager::remoteDataOutOfSyncWithLocal(HVQPellinoResponse const& response) const
{
    auto const& result = response.result();
    std::optional<std::string> local;
    if (m_user && m_user->registrationID())
        local = std::to_string(*m_user->registrationID());
    // Two absent IDs are equal, but an ID on one side only is a difference, as after signing in or
    // out.
    if (local != result.registrationID)
        return true;
    int offset = core::TimeZone::defaultZone().secondsFromGMT(core::Clock::now());
    // Zero is what parsing leaves for a missing offset, so it counts as out of step. A clock
    // change does too: 3600 stored against 7200 now.
    if (result.timezone == 0 || result.timezone != offset)
        return true;
    // Unlike the offset, a missing OS version is not taken as a difference.
    if (result.iOSVersion && *result.iOSVersion != ui::Device::current().systemVersion())
        return true;
    return false;
}

std::vector<std::string> HVQPellinoSubscriptionManager::tagsToRemoveWhenAlertsAreOff(
    std::vector<std::string> const&) const
{
    return {};
}

void HVQPellinoSubscriptionManager::verifyCurrentSubscriptionForUser(
    std::shared_ptr<HVQUser const> user, Completion completion)
{
    // The user is kept for later requests as well, not just this one. A null user makes updates
    // send a null registration ID.
    m_user = std::move(user);
    verifyCurrentSubscriptionWithCompletion(std::move(completion));
}

void HVQPellinoSubscriptionManager::verifyCurrentSubscriptionWithCompletion(Completion completion)
{
    auto request = defaultPellinoRequest();
    request.setPellinoMethod(HVQPellinoRequest::ReadDevice);
    // The captured pointer keeps the manager alive until the answer arrives.
    auto self = shared_from_this();
    send(request, [self, completion](auto const& response, auto const& error) {
        // Without a response the completion may get neither a subscription nor an error, so
        // callers must test both.
        if (error || !response) {
            runCompletionHandler(completion, nullptr, error);
            return;
        }
        auto const& result = response->result();
        // This must come before the refusal check, which would turn "Not Found" into an error and
        // keep a new device from ever being registered. It looks at the body's status, not the
        // HTTP code: a 404 whose body is not JSON falls through to the refusal.
        if (result.status == HVQPellinoResult::StatusNotFound) {
            self->m_subscription->setTags(self->defaultTags());
            self->createOrUpdateSubscriptionWithCompletion(completion);
            return;
        }
        // Anything but a 2xx "OK" is no verification.
        if (auto refused = HVQPellinoConnection::errorForUnsuccessfulResponse(*response)) {
            runCompletionHandler(completion, nullptr, refused);
            return;
        }
        if (self->remoteDataOutOfSyncWithLocal(*response)) {
            // The service's tags are taken over first because the update sends the record's tags.
            // Otherwise stale local tags would overwrite the ones held there. Absent tags become
            // an empty list, so the update writes an empty array.
            self->m_subscription->setTags(result.tags.value_or(std::vector<std::string> {}));
            self->createOrUpdateSubscriptionWithCompletion(completion);
            return;
        }
        self->m_subscription->setHasVerifiedDevice(true);
        self->m_subscription->setTags(result.tags);
        if (auto drop = self->tagsToRemoveWhenAlertsAreOff(result.tags.value_or(std::vector<std::string> {}));
            !drop.empty())
            self->removeTagsFromVerifiedDevice(drop, nullptr);
        runCompletionHandler(completion, self->m_subscription, std::nullopt);
    });
}

// Sends the tags the record holds at the time of the call, so callers set them beforehand. The
// same request serves a new device and a known one.
void HVQPellinoSubscriptionManager::createOrUpdateSubscriptionWithCompletion(Completion completion)
{
    auto request = defaultPellinoRequest();
    request.setPellinoMethod(HVQPellinoRequest::CreateOrUpdateDevice);
    request.setTags(m_subscription->tags());
    auto self = shared_from_this();
    send(request, [self, completion](auto const& response, auto const& error) {
        if (error || !response) {
            runCompletionHandler(completion, nullptr, error);
            return;
        }
        if (auto refused = HVQPellinoConnection::errorForUnsuccessfulResponse(*response)) {
            runCompletionHandler(completion, nullptr, refused);
            return;
        }
        // The record takes the tags from the answer, not those that were sent. Nothing in it
        // changes when the request fails or is refused.
        self->m_subscription->setTags(response->result().tags);
        self->m_subscription->setHasVerifiedDevice(true);
        self->m_subscription->persist();
        runCompletionHandler(completion, self->m_subscription, std::nullopt);
    });
}

void HVQPellinoSubscriptionManager::deleteCurrentSubscriptionWithCompletion(Completion completion)
{
    auto request = defaultPellinoRequest();
    request.setPellinoMethod(HVQPellinoRequest::DeleteDevice);
    auto self = shared_from_this();
    send(request, [self, completion](auto const& response, auto const& error) {
        if (error || !response) {
            runCompletionHandler(completion, nullptr, error);
            return;
        }
        if (auto refused = HVQPellinoConnection::errorForUnsuccessfulResponse(*response)) {
            runCompletionHandler(completion, nullptr, refused);
            return;
        }
        // The local state is cleared only once the service has confirmed. Device type and ID stay,
        // so a later verification can register the same device again.
        self->m_subscription->setHasVerifiedDevice(false);
        self->m_subscription->setTags(std::nullopt);
        self->m_subscription->persist();
        runCompletionHandler(completion, self->m_subscription, std::nullopt);
    });
}

void HVQPellinoSubscriptionManager::addTags(std::vector<std::string> const& tags, Completion completion)
{
    auto request = defaultPellinoRequest();
    request.setPellinoMethod(HVQPellinoRequest::AddTags);
    request.setTags(tags);
    updateTagsForRequest(request, std::move(completion));
}

void HVQPellinoSubscriptionManager::removeTags(std::vector<std::string> const& tags, Completion completion)
{
    auto request = defaultPellinoRequest();
    request.setPellinoMethod(HVQPellinoRequest::RemoveTags);
    request.setTags(tags);
    updateTagsForRequest(request, std::move(completion));
}

// Skips the verified test that removeTags makes, so it is meant for callers that have just
// established it, as the verification does.
void HVQPellinoSubscriptionManager::removeTagsFromVerifiedDevice(
    std::vector<std::string> const& tags, Completion completion)
{
    auto request = defaultPellinoRequest();
    request.setPellinoMethod(HVQPellinoRequest::RemoveTags);
    request.setTags(tags);
    updateTagsForVerifiedDeviceWithRequest(request, std::move(completion));
}

void HVQPellinoSubscriptionManager::updateTagsForRequest(HVQPellinoRequest const& request, Completion completion)
{
    if (m_subscription->hasVerifiedDevice()) {
        updateTagsForVerifiedDeviceWithRequest(request, std::move(completion));
        return;
    }
    // The request and completion are copied because the answer comes after this method has
    // returned, when the caller's request may be gone. The weak pointer means this handler does
    // not itself prolong the manager's life.
    std::weak_ptr<HVQPellinoSubscriptionManager> weak = shared_from_this();
    verifyCurrentSubscriptionWithCompletion([weak, request, completion](auto const& subscription, auto const& error) {
        if (error) {
            runCompletionHandler(completion, nullptr, error);
            return;
        }
        auto self = weak.lock();
        // Also catches a verification that ended with neither subscription nor error. The
        // completion then gets a "no data" error, so it cannot mistake the silence for a success.
        if (!self || !subscription || !subscription->hasVerifiedDevice()) {
            runCompletionHandler(completion, nullptr,
                core::Error(std::string(HVQPellinoConnectionErrorDomain), HVQPellinoConnectionErrorNoData));
            return;
        }
        // The verification may have changed the record; the request names the device only.
        self->updateTagsForVerifiedDeviceWithRequest(request, completion);
    });
}

// The final step of every tag change, which expects a verified device but does not test for one.
void HVQPellinoSubscriptionManager::updateTagsForVerifiedDeviceWithRequest(
    HVQPellinoRequest const& request, Completion completion)
{
    auto self = shared_from_this();
    send(request, [self, completion](auto const& response, auto const& error) {
        if (error || !response) {
            runCompletionHandler(completion, nullptr, error);
            return;
        }
        if (auto refused = HVQPellinoConnection::errorForUnsuccessfulResponse(*response)) {
            runCompletionHandler(completion, nullptr, refused);
            return;
        }
        // The answer's list replaces the record's list instead of being merged into it. If the
        // record holds "a", "b" is added and the service answers with "a" and "b", both are
        // stored.
        self->m_subscription->setTags(response->result().tags);
        self->m_subscription->persist();
        runCompletionHandler(completion, self->m_subscription, std::nullopt);
    });
}
