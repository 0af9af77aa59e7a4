/*
 * Ties the account parts together: coordinators talk to the server, the session manager stores
 * cookies, and HVQUserPersistence holds the current user. A successful log-in or registration
 * comes back with a user and a session, which are stored and announced by notification before the
 * caller's completion runs. Log-out does the reverse locally and then tells the server. The
 * request builders add the stored session to outgoing requests, and the last part of the code is a
 * thinner layer that fills in the device's settings and wraps errors for the log-in screens.
 */
#include "accounts/HVQAuth.h"

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuthError.h"
#include "accounts/HVQAuthMigration.h"

#include "config/HVQRouter.h"
#include "foundation/DeviceAdditions.h"
#include "network/HVQNetworkRequestItem.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <mutex>

namespace {

std::mutex& sharedMutex()
{
    // Guards the shared instance.
    static std::mutex mutex;
    return mutex;
}

// Read and written with sharedMutex held; a new caller must take the lock first.
std::shared_ptr<HVQAuth>& sharedInstance()
{
    static std::shared_ptr<HVQAuth> instance;
    return instance;
}

}

// The session manager sits on the app-wide cache, so other managers built on that cache, as in
// isCurrentUserLoggedIn, see the same sessions in memory.
HVQAuth::HVQAuth(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment)
    : m_environment(environment)
    , m_networkClient(networkClient)
    , m_sessionManager(std::make_shared<HVQAccountSessionManager>(
          std::make_shared<HVQAccountSessionPersistence>(HVQAccountSessionCache::appAccountSessionCache())))
    , m_socialCoordinator(std::make_shared<HVQSocialCoordinator>(networkClient, environment))
{
    // Registered up front, before this object reads any stored user or session.
    HVQUserPersistence::registerArchiveClasses();
    HVQAccountSessionManager::registerArchiveClasses();
}

std::shared_ptr<HVQAuth> HVQAuth::authController()
{
    std::lock_guard lock(sharedMutex());
    // The instance is built while the lock is held, and the mutex is not recursive: nothing the
    // constructor runs may call authController(), or the thread would lock itself out.
    if (!sharedInstance())
        sharedInstance() = std::make_shared<HVQAuth>(HVQNetworkClient::sharedClient(), brovikEnvironment());
    return sharedInstance();
}

void HVQAuth::resetForTesting()
{
    std::lock_guard lock(sharedMutex());
    // Drops the shared reference alone; callbacks still holding the old instance keep it alive
    // until they finish.
    sharedInstance().reset();
}

std::int64_t HVQAuth::brovikEnvironment()
{
    std::int64_t router = HVQRouter::brovikEnvironment();
    // The router counts from 200: 203 becomes environment 3, and anything outside 200-204 becomes
    // 0, production.
    return router >= 200 && router <= 204 ? router - 200 : 0;
}

void HVQAuth::setEnvironment(std::int64_t environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    // The social coordinator lives as long as this object and has to be told of the change. The
    // log-in, registration and password coordinators are built per call from m_environment and
    // pick it up by themselves.
    m_socialCoordinator->setEnvironment(environment);
}

void HVQAuth::updateBrovikEnvironment() { setEnvironment(brovikEnvironment()); }

std::shared_ptr<HVQAuthMigrationService> HVQAuth::migrationService()
{
    // Built on first use over the same session manager, so that migration and log-in work on the
    // same stored sessions.
    if (!m_migrationService)
        m_migrationService = std::make_shared<HVQAuthMigrationService>(m_sessionManager);
    return m_migrationService;
}

HVQUserPtr HVQAuth::currentUser() { return HVQUserPersistence::currentUser(); }

void HVQAuth::changeCurrentUser(HVQUserPtr const& user)
{
    // The user is stored before the notification goes out, so an observer that asks currentUser()
    // gets the new one. Sessions are left as they are.
    HVQUserPersistence::changeCurrentUser(user);
    notifyUserWasChanged(user);
}

void HVQAuth::notifyUserWasChanged(HVQUserPtr const& user)
{
    core::Notification notification;
    notification.name = std::string(HVQAuthCurrentUserDidChangeNotification);
    // With no user the notification carries neither userInfo nor payload, which is how observers
    // can tell that nobody is current any more. Otherwise the user travels twice: as a dictionary
    // and as the object itself.
    if (user) {
        notification.userInfo = core::Value::dictionary({ { "user", user->dictionaryValue() } });
        notification.setPayload(user);
    }
    core::NotificationCenter::defaultCenter().post(notification);
}

bool HVQAuth::isUserLoggedIn(HVQUserPtr const& user) const { return m_sessionManager->isUserLoggedIn(user); }

bool HVQAuth::isCurrentUserLoggedIn()
{
    auto user = currentUser();
    // Uses a temporary manager over the app-wide cache and the session files instead of
    // m_sessionManager, so the answer does not depend on this object's state.
    return user
        && HVQAccountSessionManager(
            std::make_shared<HVQAccountSessionPersistence>(HVQAccountSessionCache::appAccountSessionCache()))
               .isUserLoggedIn(user);
}

// "reg" means that a current user is set, whether or not a session exists for it.
std::string HVQAuth::accountType() { return currentUser() ? "reg" : "anon"; }

bool HVQAuth::isUserLoggedIn() const
{
    auto user = currentUser();
    return user && isUserLoggedIn(user);
}

std::optional<std::int64_t> HVQAuth::userID() const
{
    auto user = currentUser();
    return user ? user->registrationID() : std::nullopt;
}

std::optional<std::string> HVQAuth::userIDString() const
{
    auto id = userID();
    return id ? std::optional<std::string>(std::to_string(*id)) : std::nullopt;
}

std::optional<std::string> HVQAuth::email() const
{
    auto user = currentUser();
    return user ? user->email() : std::nullopt;
}

core::Value HVQAuth::reportAttributes() const
{
    // Without an id the result is an empty value, not a dictionary with blanks. Otherwise the same
    // id is reported under both keys.
    auto id = userIDString();
    if (!id || id->empty())
        return {};
    return core::Value::dictionary({ { "User ID", core::Value(*id) }, { "RegiID", core::Value(*id) } });
}

void HVQAuth::registerSharedApplicationGroupSuiteName(std::string name)
{
    HVQUserPersistence::setSharedApplicationGroupSuiteName(std::move(name));
}

void HVQAuth::updateCurrentUserWithNewAccountSession(HVQUserPtr const& user, HVQAccountSessionPtr const& session)
{
    // The order matters: user, then session, then notification, so that observers find both in
    // place. With a null user the session step is skipped, because there is no id to store it
    // under.
    HVQUserPersistence::changeCurrentUser(user);
    if (user)
        m_sessionManager->updateUserWithAccountSession(*user, session);
    notifyUserWasChanged(user);
}

// Puts a refreshed "HVQ-S" value into the stored session. The list is copied cookie by cookie, the
// others unchanged and in the same order, and then replaces the whole session.
bool HVQAuth::adoptRefreshedSessionCookie(net::HTTPCookie const& fresh)
{
    auto user = currentUser();
    auto session = user ? m_sessionManager->accountSessionForUser(*user) : nullptr;
    // A refresh can only renew a session that already has "HVQ-S"; it never logs anyone in. An
    // empty value is refused, since it would overwrite a working cookie.
    if (!session || !session->HVQSCookie() || fresh.value().empty())
        return false;
    std::vector<net::HTTPCookie> cookies;
    for (auto const& cookie : *session->cookies()) {
        if (cookie.name() != "HVQ-S") {
            cookies.push_back(cookie);
            continue;
        }
        // The account server's domain and path stay: the redirect's cookie
        // is scoped to the web site's host alone.
        auto properties = cookie.properties();
        properties.value = fresh.value();
        // A fresh cookie without an expiry date keeps the date of the old one.
        if (fresh.expiresDate())
            properties.expiresDate = fresh.expiresDate();
        auto made = net::HTTPCookie::make(std::move(properties));
        // Nothing has been stored yet, so giving up here leaves the old session intact.
        if (!made)
            return false;
        cookies.push_back(std::move(*made));
    }
    // No notification is posted, because the current user stays the same. False can also mean that
    // the disk write failed while the process already uses the new cookie.
    return m_sessionManager->updateUserWithAccountSession(*user, HVQAccountSession::make(std::move(cookies)));
}

void HVQAuth::loginWithUsername(
    std::optional<std::string> const& username, std::optional<std::string> const& password, UserCompletion completion)
{
    // The callback holds self, so this object outlives the request even if resetForTesting drops
    // the shared instance meanwhile.
    auto self = shared_from_this();
    HVQLoginCoordinator(m_networkClient, m_environment)
        .loginWithUsername(username, password,
            [self, completion](HVQUserPtr user, HVQAccountSessionPtr session, std::optional<core::Error> error) {
                // Stored before the completion runs, so the caller can already rely on
                // currentUser() and its session there. On an error the current user is left alone.
                if (!error)
                    self->updateCurrentUserWithNewAccountSession(user, session);
                if (completion)
                    completion(user, error);
            });
}

void HVQAuth::registerWithUsername(std::string const& username, std::string const& password,
    std::optional<std::string> const& registrationSource, bool shouldSendMarketingEmails, UserCompletion completion)
{
    // Follows the same path as loginWithUsername: a new account is logged in at once with the
    // session the registration returned.
    auto self = shared_from_this();
    HVQRegistrationCoordinator(m_networkClient, m_environment)
        .registerWithUsername(username, password, registrationSource, shouldSendMarketingEmails,
            [self, completion](HVQUserPtr user, HVQAccountSessionPtr session, std::optional<core::Error> error) {
                if (!error)
                    self->updateCurrentUserWithNewAccountSession(user, session);
                if (completion)
                    completion(user, error);
            });
}

void HVQAuth::resetPasswordForUsername(std::optional<std::string> const& username,
    std::optional<std::string> const& realMediaIdentifier, HVQSuccessCompletion completion)
{
    HVQResetPasswordCoordinator(m_networkClient, m_environment)
        .resetPasswordForUsername(username, realMediaIdentifier, std::move(completion));
}

void HVQAuth::loginToSocialProvider(std::int64_t provider, std::optional<std::string> const& clientID,
    void* presentationViewController, std::optional<std::string> const& registrationSource, std::uint64_t platform,
    ServerChallenge serverChallenge, UserCompletion completion)
{
    auto self = shared_from_this();
    m_socialCoordinator->loginToProvider(provider, clientID, presentationViewController, registrationSource, platform,
        [=](HVQUserPtr user, HVQAccountSessionPtr session, std::optional<core::Error> error) {
            // This error is not final: the e-mail belongs to an existing account, so the flow
            // turns to linking the provider to the user delivered with the error. The caller's
            // completion is then answered by linkUser, with the user on success and the link error
            // otherwise.
            if (error && error->code() == HVQAuthErrorCodeSocialEmailInUse) {
                self->linkUser(user, provider, clientID, presentationViewController, serverChallenge,
                    [user, completion](bool success, std::optional<core::Error> linkError) {
                        if (completion)
                            completion(success ? user : nullptr, success ? std::nullopt : linkError);
                    });
                return;
            }
            // Both are required here; a missing user without an error changes nothing and is
            // passed on as it came.
            if (user && !error)
                self->updateCurrentUserWithNewAccountSession(user, session);
            if (completion)
                completion(user, error);
        });
}

void HVQAuth::linkUser(HVQUserPtr const& user, std::int64_t provider, std::optional<std::string> const& clientID,
    void* presentationViewController, ServerChallenge serverChallenge, HVQSuccessCompletion completion)
{
    auto self = shared_from_this();
    // Read once, before the request; the success branch stores this same session again for the
    // user.
    auto session = user ? m_sessionManager->accountSessionForUser(*user) : nullptr;
    m_socialCoordinator->linkAccountWithUser(user, session, provider, clientID, presentationViewController,
        [=](bool success, std::optional<core::Error> error) {
            if (success) {
                self->updateCurrentUserWithNewAccountSession(user, session);
                if (completion)
                    completion(true, error);
                return;
            }
            // The way back in after a failed link: log in with a password, then link once more as
            // that user. The second link reports straight to the completion, so a further failure
            // does not raise another challenge.
            Retry retry = [=](std::string const& username, std::string const& password) {
                self->loginWithUsername(
                    username, password, [=](HVQUserPtr loggedIn, std::optional<core::Error> loginError) {
                        if (!loggedIn || loginError) {
                            if (completion)
                                completion(false, loginError);
                            return;
                        }
                        // The session read at the start predates this log-in, so the one just
                        // stored is fetched for the second attempt.
                        auto fresh = self->m_sessionManager->accountSessionForUser(*loggedIn);
                        self->m_socialCoordinator->linkAccountWithUser(
                            loggedIn, fresh, provider, clientID, presentationViewController, completion);
                    });
            };
            // With a handler, the completion stays pending until the handler calls retry; the
            // first link error is not reported by itself. The e-mail goes along so that the
            // handler knows the account.
            if (serverChallenge) {
                auto email = user ? user->email() : std::nullopt;
                // Queued on the main queue, so the handler runs there whichever thread the link
                // answer arrived on.
                core::OperationQueue::mainQueue()->addOperation(
                    [serverChallenge, retry, email] { serverChallenge(retry, email); });
            } else if (completion) {
                // With no handler nobody could call retry, so the caller gets its failure now.
                completion(false,
                    hvq_authError(HVQAuthErrorCodeSocialFailed, "A server challenge was issued, but not handled."));
            }
        });
}

void HVQAuth::logoutUser(HVQUserPtr const& user)
{
    m_socialCoordinator->logoutOfAllProviders();
    HVQAccountSessionPtr old;
    if (user) {
        // Must come before the next call, which replaces the stored session with an empty one and
        // takes its cookies out of the shared storage; the server request below still needs them.
        old = m_sessionManager->accountSessionForUser(*user);
        m_sessionManager->updateUserWithAccountSession(*user, nullptr);
    }
    changeCurrentUser(nullptr);
    // The session ends on the server too, so a copy of the cookie left
    // anywhere is worth nothing. Nobody waits for the answer.
    if (old && old->HVQSCookie()) {
        // The local log-out is already complete here. If the base URL is refused or does not
        // parse, the server request is simply left out.
        if (auto base = HVQAccountSettings::baseURLStringForEnvironment(m_environment)) {
            if (auto url = core::URL::parse(*base + "/svc/profile/logout.json")) {
                // Built from the old session explicitly, as looking up the user's stored session
                // would now give the empty record.
                auto request = HVQAuthenticatedRequestBuilder::authenticatedRequestFromRequest(
                    HVQAccountRequest(*url, "POST"), old);
                m_networkClient->enqueueRequest(
                    std::make_shared<HVQNetworkRequestItem>(request, HVQNetworkRequestItem::highPriority), nullptr);
            }
        }
    }
}

net::URLRequest HVQAuth::authenticatedRequestFromRequest(net::URLRequest const& request, HVQUserPtr const& user) const
{
    auto session = user ? m_sessionManager->accountSessionForUser(*user) : nullptr;
    return HVQAuthenticatedRequestBuilder::authenticatedRequestFromRequest(request, session);
}

net::URLRequest HVQAuth::authenticatedRequestFromRequest(net::URLRequest const& request) const
{
    return authenticatedRequestFromRequest(request, currentUser());
}

void HVQAuth::authenticatedTokenizedRequestFromRequest(
    net::URLRequest const& request, std::int64_t tokenType, HVQUserPtr const& user, RequestCompletion completion) const
{
    if (!completion)
        return;
    // Looked up once and captured, so the token and the cookies come from the same session even if
    // the account logs out or changes while the token is fetched.
    auto session = user ? m_sessionManager->accountSessionForUser(*user) : nullptr;
    HVQTokenizedRequestBuilder builder(m_networkClient, m_environment);
    // Two steps: the token is obtained first, then the session is applied to the tokenized
    // request. Without a token the caller gets the error and no request.
    builder.tokenizedRequestFromRequest(request, tokenType, session,
        [session, completion](std::optional<net::URLRequest> tokenized, std::optional<core::Error> error) {
            if (!tokenized) {
                completion(std::nullopt, error);
                return;
            }
            completion(
                HVQAuthenticatedRequestBuilder::authenticatedRequestFromRequest(*tokenized, session), std::nullopt);
        });
}

std::shared_ptr<HVQAuthMigrationPackage const> HVQAuth::generateMigrationPackage()
{
    // The list holds the current user or nothing; with nobody current the service is called with
    // an empty list.
    std::vector<HVQUserPtr> users;
    if (auto user = currentUser())
        users.push_back(user);
    return migrationService()->generateMigrationPackageForUsers(users);
}

HVQUserPtr HVQAuth::restoreCredentialsWithMigrationPackage(
    std::shared_ptr<HVQAuthMigrationPackage const> const& package)
{
    auto user = migrationService()->restoreCredentialsWithMigrationPackage(package);
    // A package that yields no user leaves the current user untouched and posts nothing.
    if (user)
        changeCurrentUser(user);
    return user;
}

void HVQAuth::migrateUserWithEmail(std::optional<std::string> const& email, std::optional<std::int64_t> registrationID,
    std::vector<net::HTTPCookie> const& cookies)
{
    // Without an id the account has no place for its session: nothing to migrate.
    if (!registrationID)
        return;
    // The cookies are taken as given. If "HVQ-S" is not among them the user becomes current but
    // does not count as logged in.
    updateCurrentUserWithNewAccountSession(HVQUser::make(email, registrationID), HVQAccountSession::make(cookies));
}

void HVQAuth::createAccountWithUsername(std::string const& username, std::string const& password,
    std::string const& passwordConfirmation, bool shouldSendMarketingEmails, UserCompletion completion)
{
    // Local checks come before any request. The second overwrites the first, so an empty username
    // together with differing passwords is reported as a password mismatch.
    std::optional<core::Error> pending;
    if (username.empty())
        pending = errorWithCode(HVQNewsLoginErrorCodeInvalidEmail, "Invalid Email Address", nullptr);
    if (password != passwordConfirmation)
        pending = errorWithCode(HVQNewsLoginErrorCodePasswordMismatch, "The password fields don’t match.", nullptr);
    if (pending) {
        // A local failure is answered at once, before this method returns.
        if (completion)
            completion(nullptr, pending);
        return;
    }
    registerWithUsername(
        username, password, shouldSendMarketingEmails, [completion](HVQUserPtr user, std::optional<core::Error> error) {
            std::optional<core::Error> wrapped;
            if (error) {
                std::string description = error->localizedDescription();
                // The underlying error's text is preferred when it has one; otherwise the outer
                // text stands. The wrapped error keeps the underlying error as its cause, and the
                // outer error itself is not attached.
                if (auto const* under = error->underlyingError(); under && !under->localizedDescription().empty())
                    description = under->localizedDescription();
                wrapped = errorWithCode(HVQNewsLoginErrorCodeRegistrationFailed, description, error->underlyingError());
            }
            if (completion)
                completion(user, wrapped);
        });
}

void HVQAuth::createAccountWithUsername(
    std::string const& username, std::string const& password, bool shouldSendMarketingEmails, UserCompletion completion)
{
    // The password serves as its own confirmation, so the mismatch check cannot fail; the check
    // for an empty username still applies.
    createAccountWithUsername(username, password, password, shouldSendMarketingEmails, std::move(completion));
}

void HVQAuth::registerWithUsername(
    std::string const& username, std::string const& password, bool shouldSendMarketingEmails, UserCompletion completion)
{
    registerWithUsername(
        username, password, registrationSourceForCurrentDevice(), shouldSendMarketingEmails, std::move(completion));
}

std::optional<std::string> HVQAuth::registrationSourceForCurrentDevice()
{
    if (isiPadUserInterface())
        return "core_ipad_app";
    if (isiPhoneUserInterface())
        return "core_iphone_app";
    // On any other kind of device the registration goes out with no source.
    return std::nullopt;
}

void HVQAuth::logoutCurrentUser()
{
    if (auto user = currentUser())
        authController()->logoutUser(user);
}

core::Error HVQAuth::errorWithCode(
    std::int64_t code, std::string const& description, core::Error const* underlyingError)
{
    core::Dictionary info;
    // An empty description leaves the key out, and with no entries the error gets an empty value
    // instead of an empty dictionary.
    if (!description.empty())
        info.set(core::Error::localizedDescriptionKey, core::Value(description));
    // The underlying error is copied, so the caller's pointer has to stay valid only during this
    // call.
    return core::Error(std::string(HVQNewsLoginErrorDomain), code, description,
        info.empty() ? core::Value() : core::Value(std::move(info)),
        underlyingError ? std::make_shared<core::Error const>(*underlyingError) : nullptr);
}

void HVQAuth::loginToSocialProvider(
    std::int64_t provider, void* presentationViewController, ServerChallenge serverChallenge, UserCompletion completion)
{
    // Without a completion the log-in is not started at all.
    if (!completion)
        return;
    auto settings = HVQAccountSettings::values();
    // Asked once, so the client identifier and the platform always describe the same kind of
    // device.
    bool tablet = isiPadUserInterface();
    loginToSocialProvider(provider, tablet ? settings.tabletSocialClientID : settings.phoneSocialClientID,
        presentationViewController, std::string("hvq"), tablet ? HVQSocialPlatformIPad : HVQSocialPlatformIPhone,
        std::move(serverChallenge), std::move(completion));
}
