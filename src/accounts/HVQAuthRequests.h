#pragma once

#include "accounts/HVQAccountSession.h"
#include "accounts/HVQAuthResponse.h"
#include "accounts/HVQUser.h"

#include "network/HVQNetworkClient.h"

#include "platform/core/OperationQueue.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

enum HVQAuthEnvironment : std::int64_t {
    HVQAuthEnvironmentProduction = 0,
    HVQAuthEnvironmentStaging = 1,
    HVQAuthEnvironmentSecondStaging = 2,
    HVQAuthEnvironmentDevelopment = 3,
    HVQAuthEnvironmentReviewProxy = 4,
};

enum HVQAuthTokenType : std::int64_t {
    HVQAuthTokenTypeLogin = 0,
    HVQAuthTokenTypeProfile = 1,
};

inline constexpr std::string_view HVQTokenFetcherErrorDomain = "HVQTokenFetcher";

// The most an account reply may be; a larger one is cut off and fails to read.
inline constexpr std::uint64_t HVQAccountReplyMaximumBytes = 1 << 20;

// Fields of a form body, each escaped so that "&", "=" or "+" in a value stays in it.
std::string HVQFormEncoded(std::vector<std::pair<std::string, std::string>> const& fields);

// A POST, PUT or other request to an account-server path, form-encoded when
// it has a body, with the account replies' size limit.
net::URLRequest HVQAccountRequest(core::URL url, std::string method);

// The account facade's and coordinators' completions run as one operation on
// the queue current at the call (the main queue when none).
std::shared_ptr<core::OperationQueue> HVQCompletionQueue();

class HVQTokenFetcher {
public:
    using Completion = std::function<void(std::optional<std::string> token, std::optional<core::Error> error)>;
    HVQTokenFetcher(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment);

    std::int64_t enviroment() const { return m_environment; }
    void setEnviroment(std::int64_t environment) { m_environment = environment; }
    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }

    // None for an unknown type; an error for an environment that is not HTTPS.
    core::Result<std::optional<net::URLRequest>> URLRequestForType(
        std::int64_t type, std::optional<std::vector<net::HTTPCookie>> const& cookies) const;
    void fetchTokenOfType(
        std::int64_t type, std::optional<std::vector<net::HTTPCookie>> const& cookies, Completion completion) const;

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::int64_t m_environment;
};

class HVQAuthenticatedRequestBuilder {
public:
    // A copy whose Cookie header carries the session's cookies after any it had.
    static net::URLRequest authenticatedRequestFromRequest(
        net::URLRequest const& request, HVQAccountSessionPtr const& session);
};

class HVQTokenizedRequestBuilder {
public:
    using Completion = std::function<void(std::optional<net::URLRequest>, std::optional<core::Error>)>;
    HVQTokenizedRequestBuilder(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment);
    void setEnvironment(std::int64_t environment);
    std::int64_t environment() const { return m_environment; }
    void tokenizedRequestFromRequest(net::URLRequest const& request, std::int64_t tokenType,
        HVQAccountSessionPtr const& session, Completion completion) const;

private:
    std::int64_t m_environment;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::shared_ptr<HVQTokenFetcher> m_tokenFetcher;
};

using HVQUserSessionCompletion
    = std::function<void(HVQUserPtr user, HVQAccountSessionPtr session, std::optional<core::Error> error)>;
using HVQSuccessCompletion = std::function<void(bool success, std::optional<core::Error> error)>;

void HVQRunUserSessionCompletion(HVQUserSessionCompletion const& completion,
    std::shared_ptr<core::OperationQueue> queue, HVQUserPtr user, HVQAccountSessionPtr session,
    std::optional<core::Error> error);

class HVQLoginRequestBuilder {
public:
    static core::Result<net::URLRequest> loginRequestWithEnvironment(std::int64_t environment,
        std::string const& username, std::string const& password, std::string const& loginToken);
};

class HVQLoginCoordinator {
public:
    HVQLoginCoordinator(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment);
    void loginWithUsername(std::optional<std::string> const& username, std::optional<std::string> const& password,
        HVQUserSessionCompletion completion);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::int64_t m_environment;
    std::shared_ptr<HVQTokenFetcher> m_tokenFetcher;
};

class HVQRegistrationRequestBuilder {
public:
    static core::Result<net::URLRequest> registrationRequestWithEnvironment(std::int64_t environment,
        std::string const& username, std::string const& password, std::optional<std::string> const& registrationSource,
        bool shouldSendMarketingEmails);
};

class HVQRegistrationCoordinator {
public:
    HVQRegistrationCoordinator(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment);
    void registerWithUsername(std::string const& username, std::string const& password,
        std::optional<std::string> const& registrationSource, bool shouldSendMarketingEmails,
        HVQUserSessionCompletion completion);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::int64_t m_environment;
};

class HVQResetPasswordRequestBuilder {
public:
    static core::Result<net::URLRequest> resetPasswordRequestForEnvironment(
        std::int64_t environment, std::string const& username, std::string const& realMediaIdentifier);
};

class HVQResetPasswordCoordinator {
public:
    HVQResetPasswordCoordinator(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment);
    void resetPasswordForUsername(std::optional<std::string> const& username,
        std::optional<std::string> const& realMediaIdentifier, HVQSuccessCompletion completion);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::int64_t m_environment;
};

// The host of an environment, whose cookies a reply may set.
std::optional<std::string> HVQAccountHostForEnvironment(std::int64_t environment);
