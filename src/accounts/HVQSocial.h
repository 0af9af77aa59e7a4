/*
 * Declares the pieces of a social sign-in: builders for the service's requests, parsers for its
 * JSON replies, an interface that each identity provider implements, and a coordinator that holds
 * the network client and the providers. The builder and parser consist of static functions and
 * keep no state, so whatever lasts between calls sits in the coordinator and the provider objects.
 * A provider turns parsed credentials into a token and hands it to a completion. Provider,
 * platform and response kinds cross these interfaces as plain integers rather than as their enum
 * types.
 */
#pragma once

#include "accounts/HVQAuthRequests.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The signatures below take std::int64_t, so the compiler accepts numbers outside this list; code
// that branches on a provider needs an answer for them too.
enum HVQSocialProviderType : std::int64_t {
    HVQSocialProviderTypeFacebook = 0,
    HVQSocialProviderTypeGoogle = 1,
};

// Values start at 1, so a zeroed platform matches no entry here.
enum HVQSocialPlatform : std::uint64_t {
    HVQSocialPlatformIPhone = 1,
    HVQSocialPlatformIPad = 2,
    HVQSocialPlatformWatch = 3,
};

enum HVQSocialResponseType : std::uint64_t {
    HVQSocialResponseTypeCode = 0,
    HVQSocialResponseTypeToken = 1,
};

struct HVQSocialCredentialsResponse {
    // An empty optional is distinct from an empty string or list, so test for presence before
    // reading.
    std::optional<std::string> serverKey;
    std::optional<std::vector<std::string>> scopes;
    std::optional<std::string> applicationIdentifier;
    // Defaults to the code kind, so a response that never has this field assigned reads as 0.
    std::uint64_t responseType = HVQSocialResponseTypeCode;
};

struct HVQSocialLinkingResponse {
    // Starts false, so a default-constructed response counts as not linked even though its error
    // list is empty.
    bool success = false;
    std::vector<core::Error> errors;
};

// The social service's requests. Every value is form-encoded.
class HVQSocialRequestBuilder {
public:
    // The result has two layers: the outer one can carry an error, and a successful one can still
    // hold no request. Callers have to check both before sending.
    static core::Result<std::optional<net::URLRequest>> credentialsRequestWithEnvironment(
        std::int64_t environment, std::int64_t provider, std::optional<std::string> const& clientID);
    static core::Result<std::optional<net::URLRequest>> loginRequestWithEnvironment(std::int64_t environment,
        std::int64_t provider, std::optional<std::string> const& accessIdentifier,
        std::optional<std::string> const& clientID, std::optional<std::string> const& registrationSource,
        std::uint64_t platform);
    static core::Result<std::optional<net::URLRequest>> createRequestWithEnvironment(std::int64_t environment,
        std::int64_t provider, std::optional<std::string> const& accessIdentifier,
        std::optional<std::string> const& clientID, HVQAccountSessionPtr const& accountSession,
        std::optional<std::string> const& providerUserID);
    static std::string HTTPBodyWithIdentifier(std::optional<std::string> const& identifier, std::int64_t provider,
        std::optional<std::string> const& userID, std::optional<std::string> const& registrationSource,
        std::uint64_t platform);
    static std::string providerForProviderType(std::int64_t provider);
    static std::string identifierKeyForProviderType(std::int64_t provider);
    static std::optional<std::string> platformNameForPlatform(std::uint64_t platform);
};

class HVQSocialResponseParser {
public:
    static HVQSocialCredentialsResponse credentialsResponseFromJSONDictionary(core::Value const& reply);
    // With a host, the session keeps only cookies for it.
    static HVQAuthResponse loginResponseFromJSONDictionary(
        core::Value const& reply, std::optional<std::string> const& host = std::nullopt);
    static HVQSocialLinkingResponse createLinkResponseFromJSONDictionary(core::Value const& reply);
    static std::vector<core::Error> errorArrayFromJSONDictionary(core::Value const& meta);
    static std::uint64_t responseTypeForString(std::string_view text);
};

class HVQSocialProvider {
public:
    using TokenCompletion = std::function<void(std::optional<std::string>, std::optional<core::Error>)>;
    // Providers are held and destroyed through pointers to this base, which needs the virtual
    // destructor.
    virtual ~HVQSocialProvider() = default;
    // The controller arrives as an untyped pointer, so the compiler cannot check what is passed,
    // and no ownership goes with it. Token and error are both optional in the completion; the type
    // alone does not rule out both being empty.
    virtual void fetchTokenForCredentialsResponse(
        HVQSocialCredentialsResponse const& credentials, void* presentationViewController, TokenCompletion completion)
        = 0;
    virtual void logout() = 0;
    virtual std::int64_t providerType() const = 0;
    virtual std::optional<std::string> userID() const = 0;
};

class HVQSocialProviderFacebook : public HVQSocialProvider {
public:
    void fetchTokenForCredentialsResponse(HVQSocialCredentialsResponse const& credentials,
        void* presentationViewController, TokenCompletion completion) override;
    void logout() override;
    std::int64_t providerType() const override { return HVQSocialProviderTypeFacebook; }
    std::optional<std::string> userID() const override;

private:
    // The optional lives in its own shared allocation, so a copy of this pointer can still be read
    // or written after the provider object is gone. The pointer is set from construction on; an
    // empty optional inside it means no user ID.
    std::shared_ptr<std::optional<std::string>> m_userID = std::make_shared<std::optional<std::string>>();
};

class HVQSocialProviderGoogle : public HVQSocialProvider {
public:
    void fetchTokenForCredentialsResponse(HVQSocialCredentialsResponse const& credentials,
        void* presentationViewController, TokenCompletion completion) override;
    void logout() override;
    std::int64_t providerType() const override { return HVQSocialProviderTypeGoogle; }
    std::optional<std::string> userID() const override;
};

class HVQSocialCoordinator {
public:
    HVQSocialCoordinator(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment,
        std::vector<std::shared_ptr<HVQSocialProvider>> socialProviders);
    HVQSocialCoordinator(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment);

    std::int64_t environment() const { return m_environment; }
    // Can be called while another thread reads the value, since the field is atomic. Code that
    // calls environment() twice may see two different values, so read it once per operation.
    void setEnvironment(std::int64_t environment) { m_environment = environment; }

    void loginToProvider(std::int64_t provider, std::optional<std::string> const& clientID,
        void* presentationViewController, std::optional<std::string> const& registrationSource, std::uint64_t platform,
        HVQUserSessionCompletion completion);
    void linkAccountWithUser(HVQUserPtr const& user, HVQAccountSessionPtr const& session, std::int64_t provider,
        std::optional<std::string> const& clientID, void* presentationViewController, HVQSuccessCompletion completion);
    void fetchSocialTokenForProvider(std::int64_t provider, std::optional<std::string> const& clientID,
        void* presentationViewController, HVQSocialProvider::TokenCompletion completion);
    void logoutOfAllProviders();
    void logoutOfProvider(std::int64_t provider);
    std::shared_ptr<HVQSocialProvider> socialProviderForProviderType(std::int64_t provider) const;

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::atomic<std::int64_t> m_environment;
    // Ownership is shared with whoever supplied the providers. The atomic environment field gives
    // this list no protection across threads.
    std::vector<std::shared_ptr<HVQSocialProvider>> m_socialProviders;
};
