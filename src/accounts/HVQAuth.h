#pragma once

#include "accounts/HVQAccountSession.h"
#include "accounts/HVQAuthRequests.h"
#include "accounts/HVQSocial.h"
#include "accounts/HVQUser.h"

#include "network/HVQNetworkClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

inline constexpr std::string_view HVQAuthCurrentUserDidChangeNotification = "HVQAuthCurrentUserDidChangeNotification";
inline constexpr std::string_view HVQNewsLoginErrorDomain = "com.hovaquin.auth.newslogin";

enum HVQNewsLoginErrorCode : std::int64_t {
    HVQNewsLoginErrorCodePasswordMismatch = 1,
    HVQNewsLoginErrorCodeInvalidEmail = 2,
    HVQNewsLoginErrorCodeRegistrationFailed = 3,
};

class HVQAuthMigrationService;
class HVQAuthMigrationPackage;

// The one entry point to the publisher's account server: log-in, sign-up,
// reset, social log-in and linking, log-out, who is current, and requests
// dressed with the account's cookies or a token. It holds no user state:
// the current user and each account's session live in their stores.
class HVQAuth : public std::enable_shared_from_this<HVQAuth> {
public:
    using UserCompletion = std::function<void(HVQUserPtr user, std::optional<core::Error> error)>;
    using RequestCompletion = std::function<void(std::optional<net::URLRequest>, std::optional<core::Error>)>;
    using Retry = std::function<void(std::string const& username, std::string const& password)>;
    using ServerChallenge = std::function<void(Retry retry, std::optional<std::string> email)>;

    HVQAuth(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment);
    static std::shared_ptr<HVQAuth> authController();
    static std::int64_t brovikEnvironment();
    static void resetForTesting();

    std::int64_t environment() const { return m_environment; }
    void setEnvironment(std::int64_t environment);
    void updateBrovikEnvironment();
    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    std::shared_ptr<HVQAccountSessionManager> const& accountSessionManager() const { return m_sessionManager; }
    std::shared_ptr<HVQSocialCoordinator> const& socialCoordinator() const { return m_socialCoordinator; }
    std::shared_ptr<HVQAuthMigrationService> migrationService();

    static HVQUserPtr currentUser();
    static void changeCurrentUser(HVQUserPtr const& user);
    static void notifyUserWasChanged(HVQUserPtr const& user);
    bool isUserLoggedIn(HVQUserPtr const& user) const;
    bool isUserLoggedIn() const;
    // The same answer without a facade (and its network client) at hand.
    static bool isCurrentUserLoggedIn();
    // The reader's account type as the services name it: "reg" while there
    // is a current user, "anon" otherwise (the audience data's user type).
    static std::string accountType();
    std::optional<std::int64_t> userID() const;
    std::optional<std::string> userIDString() const;
    std::optional<std::string> email() const;
    core::Value reportAttributes() const;
    static void registerSharedApplicationGroupSuiteName(std::string name);

    void loginWithUsername(std::optional<std::string> const& username, std::optional<std::string> const& password,
        UserCompletion completion);
    void registerWithUsername(std::string const& username, std::string const& password,
        std::optional<std::string> const& registrationSource, bool shouldSendMarketingEmails,
        UserCompletion completion);
    void resetPasswordForUsername(std::optional<std::string> const& username,
        std::optional<std::string> const& realMediaIdentifier, HVQSuccessCompletion completion);
    void loginToSocialProvider(std::int64_t provider, std::optional<std::string> const& clientID,
        void* presentationViewController, std::optional<std::string> const& registrationSource, std::uint64_t platform,
        ServerChallenge serverChallenge, UserCompletion completion);
    void linkUser(HVQUserPtr const& user, std::int64_t provider, std::optional<std::string> const& clientID,
        void* presentationViewController, ServerChallenge serverChallenge, HVQSuccessCompletion completion);
    void logoutUser(HVQUserPtr const& user);

    net::URLRequest authenticatedRequestFromRequest(net::URLRequest const& request, HVQUserPtr const& user) const;
    net::URLRequest authenticatedRequestFromRequest(net::URLRequest const& request) const;
    void authenticatedTokenizedRequestFromRequest(net::URLRequest const& request, std::int64_t tokenType,
        HVQUserPtr const& user, RequestCompletion completion) const;

    // Migration.
    std::shared_ptr<HVQAuthMigrationPackage const> generateMigrationPackage();
    HVQUserPtr restoreCredentialsWithMigrationPackage(std::shared_ptr<HVQAuthMigrationPackage const> const& package);
    void migrateUserWithEmail(std::optional<std::string> const& email, std::optional<std::int64_t> registrationID,
        std::vector<net::HTTPCookie> const& cookies);

    // The app's account actions (NewsLogin).
    void createAccountWithUsername(std::string const& username, std::string const& password,
        std::string const& passwordConfirmation, bool shouldSendMarketingEmails, UserCompletion completion);
    void createAccountWithUsername(std::string const& username, std::string const& password,
        bool shouldSendMarketingEmails, UserCompletion completion);
    void registerWithUsername(std::string const& username, std::string const& password, bool shouldSendMarketingEmails,
        UserCompletion completion);
    static std::optional<std::string> registrationSourceForCurrentDevice();
    static void logoutCurrentUser();
    static core::Error errorWithCode(
        std::int64_t code, std::string const& description, core::Error const* underlyingError);

    // The social log-in screen's call (NewsSocialLogin).
    void loginToSocialProvider(std::int64_t provider, void* presentationViewController, ServerChallenge serverChallenge,
        UserCompletion completion);

    void updateCurrentUserWithNewAccountSession(HVQUserPtr const& user, HVQAccountSessionPtr const& session);
    // A refreshed "HVQ-S" cookie takes the place of the current account's
    // stale one, in memory and on disk, so the requests built from the
    // session carry it. False when nobody is logged in or the session could
    // not be written.
    bool adoptRefreshedSessionCookie(net::HTTPCookie const& fresh);

private:
    std::int64_t m_environment;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::shared_ptr<HVQAccountSessionManager> m_sessionManager;
    std::shared_ptr<HVQAuthMigrationService> m_migrationService;
    std::shared_ptr<HVQSocialCoordinator> m_socialCoordinator;
};
