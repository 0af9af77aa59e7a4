#include "accounts/HVQSocial.h"

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuthError.h"

#include "foundation/DictionaryAdditions.h"

#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkRequestItem.h"

#include "platform/core/OperationQueue.h"
#include "platform/core/Strings.h"
#include "platform/sdk/SocialSignIn.h"

namespace {

std::optional<std::string> stringAt(core::Value const& value, std::string_view key)
{
    auto const* s = stringForKey(value, key);
    return s ? std::optional<std::string>(std::string(std::string_view(*s))) : std::nullopt;
}

core::Value dictionaryAt(core::Value const& value, std::string_view key)
{
    auto const* d = dictionaryForKey(value, key);
    return d ? core::Value(*d) : core::Value();
}

core::Result<std::optional<net::URLRequest>> socialRequest(
    std::int64_t environment, std::string const& path, std::optional<std::string> const& clientID, std::string body)
{
    auto base = HVQAccountSettings::baseURLStringForEnvironment(environment);
    if (!base)
        return base.error();
    auto url = core::URL::parse(*base + "/" + path);
    if (!url)
        return core::Error(std::string(HVQAuthErrorDomain), HVQAuthErrorCodeSocialFailed, "Invalid URL.");
    net::URLRequest request = HVQAccountRequest(*url, "POST");
    request.setValue(*clientID, "client_id");
    request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    request.setHTTPBody(std::move(body));
    return std::optional<net::URLRequest>(std::move(request));
}

std::shared_ptr<HVQNetworkRequestItem> jsonItem(net::URLRequest const& request)
{
    auto item = std::make_shared<HVQNetworkRequestItem>(request, HVQNetworkRequestItem::highPriority);
    item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializer());
    return item;
}

core::Error socialError(std::string description, core::Error const* underlying = nullptr)
{
    return hvq_authError(HVQAuthErrorCodeSocialFailed, std::move(description), {}, underlying);
}

}

std::string HVQSocialRequestBuilder::providerForProviderType(std::int64_t provider)
{
    return provider == HVQSocialProviderTypeFacebook ? "facebook"
        : provider == HVQSocialProviderTypeGoogle    ? "google"
                                                     : "";
}

std::string HVQSocialRequestBuilder::identifierKeyForProviderType(std::int64_t provider)
{
    return provider == HVQSocialProviderTypeFacebook ? "token" : provider == HVQSocialProviderTypeGoogle ? "code" : "";
}

std::optional<std::string> HVQSocialRequestBuilder::platformNameForPlatform(std::uint64_t platform)
{
    switch (platform) {
    case HVQSocialPlatformIPhone:
        return "iphone";
    case HVQSocialPlatformIPad:
        return "ipad";
    case HVQSocialPlatformWatch:
        return "watch";
    default:
        return std::nullopt;
    }
}

std::string HVQSocialRequestBuilder::HTTPBodyWithIdentifier(std::optional<std::string> const& identifier,
    std::int64_t provider, std::optional<std::string> const& userID,
    std::optional<std::string> const& registrationSource, std::uint64_t platform)
{
    std::vector<std::pair<std::string, std::string>> fields { { "provider", providerForProviderType(provider) } };
    auto add = [&](std::string key, std::optional<std::string> const& value) {
        if (!key.empty() && value && !value->empty())
            fields.emplace_back(std::move(key), *value);
    };
    add(identifierKeyForProviderType(provider), identifier);
    add("providerUserId", userID);
    add("regi_info_source", registrationSource);
    add("regi_info_platform", platformNameForPlatform(platform));
    return HVQFormEncoded(fields);
}

core::Result<std::optional<net::URLRequest>> HVQSocialRequestBuilder::credentialsRequestWithEnvironment(
    std::int64_t environment, std::int64_t provider, std::optional<std::string> const& clientID)
{
    if (!clientID || clientID->empty())
        return std::optional<net::URLRequest>();
    return socialRequest(environment, "svc/vimble/v1/oauth/credentials", clientID,
        HTTPBodyWithIdentifier(std::nullopt, provider, std::nullopt, std::nullopt, 0));
}

core::Result<std::optional<net::URLRequest>> HVQSocialRequestBuilder::loginRequestWithEnvironment(
    std::int64_t environment, std::int64_t provider, std::optional<std::string> const& accessIdentifier,
    std::optional<std::string> const& clientID, std::optional<std::string> const& registrationSource,
    std::uint64_t platform)
{
    if (!clientID || clientID->empty() || !accessIdentifier || accessIdentifier->empty())
        return std::optional<net::URLRequest>();
    return socialRequest(environment, "svc/vimble/v1/oauth/login", clientID,
        HTTPBodyWithIdentifier(accessIdentifier, provider, std::nullopt, registrationSource, platform));
}

core::Result<std::optional<net::URLRequest>> HVQSocialRequestBuilder::createRequestWithEnvironment(
    std::int64_t environment, std::int64_t provider, std::optional<std::string> const& accessIdentifier,
    std::optional<std::string> const& clientID, HVQAccountSessionPtr const& accountSession,
    std::optional<std::string> const& providerUserID)
{
    if (!clientID || clientID->empty() || !accessIdentifier || accessIdentifier->empty())
        return std::optional<net::URLRequest>();
    auto request = socialRequest(environment, "svc/vimble/v1/oauth/link/activate", clientID,
        HTTPBodyWithIdentifier(accessIdentifier, provider, providerUserID, std::nullopt, 0));
    if (!request || !*request)
        return request;
    return std::optional<net::URLRequest>(
        HVQAuthenticatedRequestBuilder::authenticatedRequestFromRequest(**request, accountSession));
}

std::uint64_t HVQSocialResponseParser::responseTypeForString(std::string_view text)
{
    return text == "token" ? HVQSocialResponseTypeToken : HVQSocialResponseTypeCode;
}

HVQSocialCredentialsResponse HVQSocialResponseParser::credentialsResponseFromJSONDictionary(core::Value const& reply)
{
    HVQSocialCredentialsResponse credentials;
    core::Value data = dictionaryAt(reply, "data");
    core::Value app = dictionaryAt(data, "oauthApp");
    core::Value oauth = dictionaryAt(data, "oauthCredentials");
    credentials.serverKey = stringAt(oauth, "clientId");
    credentials.applicationIdentifier = stringAt(app, "id");
    if (auto const* scopes = arrayForKey(app, "scopes")) {
        std::vector<std::string> list;
        for (auto const& scope : *scopes) {
            if (scope.isString())
                list.emplace_back(scope.stringView());
        }
        credentials.scopes = std::move(list);
    }
    credentials.responseType = responseTypeForString(stringAt(oauth, "responseType").value_or(""));
    return credentials;
}

std::vector<core::Error> HVQSocialResponseParser::errorArrayFromJSONDictionary(core::Value const& meta)
{
    std::vector<core::Error> errors;
    auto const* list = arrayForKey(meta, "errors");
    if (!list)
        return errors;
    for (auto const& entry : *list) {
        if (!entry.isDictionary())
            continue;
        auto const* code = numberForKey(entry, "code");
        std::int64_t server = code ? code->integerValue() : 0;
        std::int64_t ours = server == 407 ? HVQAuthErrorCodeSocialEmailMissing
            : server == 408               ? HVQAuthErrorCodeSocialPermissionsDenied
                                          : HVQAuthErrorCodeSocialFailed;
        errors.push_back(hvq_authError(ours, stringAt(entry, "text")));
    }
    return errors;
}

HVQAuthResponse HVQSocialResponseParser::loginResponseFromJSONDictionary(
    core::Value const& reply, std::optional<std::string> const& host)
{
    HVQAuthResponse response;
    auto errors = errorArrayFromJSONDictionary(dictionaryAt(reply, "meta"));
    if (!errors.empty()) {
        response.error = errors.front();
        return response;
    }
    core::Value data = dictionaryAt(reply, "data");
    core::Value identity = dictionaryAt(data, "oauthIdentity");
    if (core::equalsIgnoringCase(stringAt(identity, "status").value_or(""), "PENDING")) {
        response.emailAddress = stringAt(identity, "oauthEmail");
        response.error = hvq_authError(HVQAuthErrorCodeSocialEmailInUse, "Social email used by an Hovaquin account");
        return response;
    }
    core::Value info = dictionaryAt(data, "userInfo");
    response.emailAddress = stringAt(info, "email");
    if (auto const* id = numberForKey(info, "userId"); id && id->isInteger())
        response.registrationID = id->integerValue();
    auto parser = host ? std::make_shared<HVQCookieParser>(*host) : nullptr;
    response.accountSession = HVQSocialSessionParser(parser).accountSessionFromJSONDictionary(
        data.isDictionary() ? data : core::Value(core::Dictionary()));
    response.brovikStatusCode = response.emailAddress && response.registrationID ? 0 : -1;
    return response;
}

HVQSocialLinkingResponse HVQSocialResponseParser::createLinkResponseFromJSONDictionary(core::Value const& reply)
{
    HVQSocialLinkingResponse link;
    link.errors = errorArrayFromJSONDictionary(dictionaryAt(reply, "meta"));
    core::Value identity = dictionaryAt(dictionaryAt(reply, "data"), "oauthIdentity");
    link.success = link.errors.empty() && core::equalsIgnoringCase(stringAt(identity, "status").value_or(""), "ACTIVE");
    return link;
}

void HVQSocialProviderFacebook::fetchTokenForCredentialsResponse(
    HVQSocialCredentialsResponse const& credentials, void*, TokenCompletion completion)
{
    if (!completion)
        return;
    if (!credentials.applicationIdentifier || !credentials.scopes) {
        completion(std::nullopt, socialError("No application identifer or scopes given."));
        return;
    }
    auto& sdk = sdk::SocialSignIn::shared(sdk::SocialSignIn::Provider::Facebook);
    if (auto token = sdk.currentToken(); token && !token->empty()) {
        completion(token, std::nullopt);
        return;
    }
    auto userID = m_userID;
    std::string app = *credentials.applicationIdentifier;
    std::vector<std::string> scopes = *credentials.scopes;
    core::OperationQueue::mainQueue()->addOperation([app, scopes, userID, completion] {
        sdk::SocialSignIn::shared(sdk::SocialSignIn::Provider::Facebook)
            .signIn(app, scopes, [userID, completion](sdk::SocialSignIn::Result const& result) {
                std::optional<core::Error> error;
                if (result.errorCode && !result.cancelled)
                    error = core::Error("com.facebook.sdk.login", *result.errorCode, result.errorDescription);
                else if (!result.token || result.token->empty())
                    error = hvq_authError(
                        result.cancelled ? HVQAuthErrorCodeSocialCancelled : HVQAuthErrorCodeSocialFailed,
                        "Access to Facebook account denied.");
                *userID = result.userID;
                completion(error ? std::nullopt : result.token, error);
            });
    });
}

void HVQSocialProviderFacebook::logout() { sdk::SocialSignIn::shared(sdk::SocialSignIn::Provider::Facebook).logOut(); }

std::optional<std::string> HVQSocialProviderFacebook::userID() const
{
    return *m_userID ? *m_userID : sdk::SocialSignIn::shared(sdk::SocialSignIn::Provider::Facebook).currentUserID();
}

void HVQSocialProviderGoogle::fetchTokenForCredentialsResponse(
    HVQSocialCredentialsResponse const& credentials, void*, TokenCompletion completion)
{
    auto& sdk = sdk::SocialSignIn::shared(sdk::SocialSignIn::Provider::Google);
    if (auto code = sdk.currentToken(); code && !code->empty()) {
        if (completion)
            completion(code, std::nullopt);
        return;
    }
    std::string app = credentials.applicationIdentifier.value_or("");
    std::vector<std::string> scopes = credentials.scopes.value_or(std::vector<std::string>());
    core::OperationQueue::mainQueue()->addOperation([app, scopes, completion] {
        sdk::SocialSignIn::shared(sdk::SocialSignIn::Provider::Google)
            .signIn(app, scopes, [completion](sdk::SocialSignIn::Result const& result) {
                if (!completion)
                    return;
                if (result.errorCode || !result.token) {
                    core::Error sdkError("com.google.GIDSignIn", result.errorCode.value_or(0), result.errorDescription);
                    completion(std::nullopt,
                        hvq_authError(result.errorCode == sdk::SocialSignIn::googleCancelledErrorCode
                                ? HVQAuthErrorCodeSocialCancelled
                                : HVQAuthErrorCodeSocialFailed,
                            "Sign in failed.", {}, &sdkError));
                    return;
                }
                completion(result.token, std::nullopt);
            });
    });
}

void HVQSocialProviderGoogle::logout() { sdk::SocialSignIn::shared(sdk::SocialSignIn::Provider::Google).logOut(); }

std::optional<std::string> HVQSocialProviderGoogle::userID() const
{
    return sdk::SocialSignIn::shared(sdk::SocialSignIn::Provider::Google).currentUserID();
}

HVQSocialCoordinator::HVQSocialCoordinator(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment,
    std::vector<std::shared_ptr<HVQSocialProvider>> socialProviders)
    : m_networkClient(std::move(networkClient))
    , m_environment(environment)
    , m_socialProviders(std::move(socialProviders))
{
}

HVQSocialCoordinator::HVQSocialCoordinator(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment)
    : HVQSocialCoordinator(std::move(networkClient), environment,
        { std::make_shared<HVQSocialProviderFacebook>(), std::make_shared<HVQSocialProviderGoogle>() })
{
}

std::shared_ptr<HVQSocialProvider> HVQSocialCoordinator::socialProviderForProviderType(std::int64_t provider) const
{
    for (auto const& p : m_socialProviders) {
        if (p->providerType() == provider)
            return p;
    }
    return nullptr;
}

void HVQSocialCoordinator::logoutOfAllProviders()
{
    for (auto const& p : m_socialProviders)
        p->logout();
}

void HVQSocialCoordinator::logoutOfProvider(std::int64_t provider)
{
    if (auto p = socialProviderForProviderType(provider))
        p->logout();
}

void HVQSocialCoordinator::fetchSocialTokenForProvider(std::int64_t provider,
    std::optional<std::string> const& clientID, void* presentationViewController,
    HVQSocialProvider::TokenCompletion completion)
{
    if (!completion)
        return;
    auto request = HVQSocialRequestBuilder::credentialsRequestWithEnvironment(m_environment, provider, clientID);
    if (!request) {
        completion(std::nullopt, socialError("Failed to fetch credentials.", &request.error()));
        return;
    }
    if (!*request) {
        completion(std::nullopt, socialError("There was no client ID."));
        return;
    }
    auto providerObject = socialProviderForProviderType(provider);
    m_networkClient->enqueueRequest(
        jsonItem(**request), [providerObject, presentationViewController, completion](auto const& response) {
            if (auto const* error = response->error()) {
                completion(std::nullopt, socialError("Failed to fetch credentials.", error));
                return;
            }
            if (!response->responseObject().isDictionary()) {
                completion(std::nullopt, socialError("Invalid JSON object."));
                return;
            }
            auto credentials
                = HVQSocialResponseParser::credentialsResponseFromJSONDictionary(response->responseObject());
            if (!providerObject) {
                completion(std::nullopt, socialError("No social provider found for the given type."));
                return;
            }
            providerObject->fetchTokenForCredentialsResponse(credentials, presentationViewController, completion);
        });
}

void HVQSocialCoordinator::loginToProvider(std::int64_t provider, std::optional<std::string> const& clientID,
    void* presentationViewController, std::optional<std::string> const& registrationSource, std::uint64_t platform,
    HVQUserSessionCompletion completion)
{
    if (!completion)
        return;
    logoutOfProvider(provider);
    auto client = m_networkClient;
    std::int64_t environment = m_environment;
    fetchSocialTokenForProvider(provider, clientID, presentationViewController,
        [=](std::optional<std::string> token, std::optional<core::Error> error) {
            if (!token) {
                completion(nullptr, nullptr, error);
                return;
            }
            auto request = HVQSocialRequestBuilder::loginRequestWithEnvironment(
                environment, provider, token, clientID, registrationSource, platform);
            if (!request || !*request) {
                completion(nullptr, nullptr,
                    socialError(request ? "There was no client ID." : "error occured during network request.",
                        request ? nullptr : &request.error()));
                return;
            }
            auto host = HVQAccountHostForEnvironment(environment);
            client->enqueueRequest(jsonItem(**request), [completion, host](auto const& response) {
                auto failure = socialError("error occured during network request.", response->error());
                if (!response->responseObject().isDictionary()) {
                    completion(nullptr, nullptr, failure);
                    return;
                }
                auto reply = HVQSocialResponseParser::loginResponseFromJSONDictionary(response->responseObject(), host);
                if (reply.error) {
                    HVQUserPtr pending = reply.error->code() == HVQAuthErrorCodeSocialEmailInUse
                        ? HVQUser::make(reply.emailAddress, std::nullopt)
                        : nullptr;
                    completion(pending, nullptr,
                        hvq_authError(reply.error->code(), "error returned from Brovik server.", {}, &*reply.error));
                    return;
                }
                if (response->error()) {
                    completion(nullptr, nullptr, failure);
                    return;
                }
                // A reply without the account is no log-in.
                if (reply.brovikStatusCode != 0) {
                    completion(nullptr, nullptr, socialError("Sign in failed."));
                    return;
                }
                completion(HVQUser::make(reply.emailAddress, reply.registrationID), reply.accountSession, std::nullopt);
            });
        });
}

void HVQSocialCoordinator::linkAccountWithUser(HVQUserPtr const&, HVQAccountSessionPtr const& session,
    std::int64_t provider, std::optional<std::string> const& clientID, void* presentationViewController,
    HVQSuccessCompletion completion)
{
    if (!completion)
        return;
    auto client = m_networkClient;
    std::int64_t environment = m_environment;
    auto providerObject = socialProviderForProviderType(provider);
    fetchSocialTokenForProvider(provider, clientID, presentationViewController,
        [=](std::optional<std::string> token, std::optional<core::Error> error) {
            if (!token) {
                completion(false, error);
                return;
            }
            auto request = HVQSocialRequestBuilder::createRequestWithEnvironment(environment, provider, token, clientID,
                session, providerObject ? providerObject->userID() : std::nullopt);
            if (!request || !*request) {
                completion(false, socialError("Failed to fetch credentials.", request ? nullptr : &request.error()));
                return;
            }
            client->enqueueRequest(jsonItem(**request), [completion](auto const& response) {
                if (auto const* error = response->error()) {
                    completion(false, socialError("Failed to fetch credentials.", error));
                    return;
                }
                if (!response->responseObject().isDictionary()) {
                    completion(false, socialError("Invalid JSON object."));
                    return;
                }
                auto link = HVQSocialResponseParser::createLinkResponseFromJSONDictionary(response->responseObject());
                completion(link.success,
                    link.errors.empty() ? std::optional<core::Error>()
                                        : std::optional<core::Error>(link.errors.front()));
            });
        });
}
