#include "accounts/HVQAuthRequests.h"

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuthError.h"

#include "foundation/DictionaryAdditions.h"
#include "foundation/HTMLProcessing.h"

#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkRequestItem.h"

std::string HVQFormEncoded(std::vector<std::pair<std::string, std::string>> const& fields)
{
    std::string body;
    for (auto const& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += stringByEscapingUnsafeURIComponents(name);
        body += '=';
        body += stringByEscapingUnsafeURIComponents(value);
    }
    return body;
}

net::URLRequest HVQAccountRequest(core::URL url, std::string method)
{
    net::URLRequest request(std::move(url));
    request.setHTTPMethod(std::move(method));
    request.setMaximumResponseBodyBytes(HVQAccountReplyMaximumBytes);
    // The account cookies are put on by hand, for the account server only.
    request.setHTTPShouldHandleCookies(false);
    return request;
}

std::shared_ptr<core::OperationQueue> HVQCompletionQueue()
{
    auto queue = core::OperationQueue::currentQueue();
    return queue ? queue : core::OperationQueue::mainQueue();
}

std::optional<std::string> HVQAccountHostForEnvironment(std::int64_t environment)
{
    auto base = HVQAccountSettings::baseURLStringForEnvironment(environment);
    if (!base)
        return std::nullopt;
    auto url = core::URL::parse(*base);
    return url ? std::optional<std::string>(url->host()) : std::nullopt;
}

namespace {

core::Result<core::URL> accountURL(std::int64_t environment, std::string const& path)
{
    auto base = HVQAccountSettings::baseURLStringForEnvironment(environment);
    if (!base)
        return base.error();
    auto url = core::URL::parse(*base + "/" + path);
    if (!url)
        return core::Error(std::string(HVQAuthErrorDomain), 0, "The account server's address does not read.");
    return *url;
}

std::shared_ptr<HVQNetworkRequestItem> jsonItem(net::URLRequest const& request)
{
    auto item = std::make_shared<HVQNetworkRequestItem>(request, HVQNetworkRequestItem::highPriority);
    item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializer());
    return item;
}

std::optional<core::Error> errorOf(HVQNetworkResponse const& response)
{
    return response.error() ? std::optional<core::Error>(*response.error()) : std::nullopt;
}

std::shared_ptr<HVQCookieParser> cookieParserForEnvironment(std::int64_t environment)
{
    return std::make_shared<HVQCookieParser>(HVQAccountHostForEnvironment(environment).value_or(std::string()));
}

}

HVQTokenFetcher::HVQTokenFetcher(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment)
    : m_networkClient(std::move(networkClient))
    , m_environment(environment)
{
}

core::Result<std::optional<net::URLRequest>> HVQTokenFetcher::URLRequestForType(
    std::int64_t type, std::optional<std::vector<net::HTTPCookie>> const& cookies) const
{
    char const* path = type == HVQAuthTokenTypeLogin ? "svc/ecommerce/token.json"
        : type == HVQAuthTokenTypeProfile            ? "svc/profile/token.json"
                                                     : nullptr;
    if (!path)
        return std::optional<net::URLRequest>();
    auto url = accountURL(m_environment, path);
    if (!url)
        return url.error();
    net::URLRequest request = HVQAccountRequest(*url, "POST");
    request.setCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.setTimeoutInterval(30);
    if (cookies && !cookies->empty())
        request.setAllHTTPHeaderFields(net::HTTPCookie::requestHeaderFieldsWithCookies(*cookies));
    return std::optional<net::URLRequest>(std::move(request));
}

void HVQTokenFetcher::fetchTokenOfType(
    std::int64_t type, std::optional<std::vector<net::HTTPCookie>> const& cookies, Completion completion) const
{
    if (!completion)
        return;
    auto request = URLRequestForType(type, cookies);
    if (!request) {
        completion(std::nullopt, request.error());
        return;
    }
    if (!*request) {
        completion(std::nullopt, core::Error(std::string(HVQTokenFetcherErrorDomain), 1, "Invalid Request"));
        return;
    }
    m_networkClient->enqueueRequest(jsonItem(**request), [completion](auto const& response) {
        if (auto error = errorOf(*response)) {
            completion(std::nullopt, error);
            return;
        }
        auto const& object = response->responseObject();
        auto const* data = dictionaryForKey(object, "data");
        auto const* token = data ? stringForKey(*data, "token") : nullptr;
        if (token && !token->empty()) {
            completion(std::string(std::string_view(*token)), std::nullopt);
            return;
        }
        auto const* meta = dictionaryForKey(object, "meta");
        completion(std::nullopt,
            core::Error(std::string(HVQTokenFetcherErrorDomain), 1, {}, meta ? core::Value(*meta) : core::Value()));
    });
}

net::URLRequest HVQAuthenticatedRequestBuilder::authenticatedRequestFromRequest(
    net::URLRequest const& request, HVQAccountSessionPtr const& session)
{
    net::URLRequest copy = request;
    if (!session || !session->cookies() || session->cookies()->empty())
        return copy;
    auto header = net::HTTPCookie::requestHeaderFieldsWithCookies(*session->cookies()).value("Cookie");
    if (!header)
        return copy;
    auto existing = request.valueForHTTPHeaderField("Cookie");
    copy.setValue(existing && !existing->empty() ? *existing + "; " + *header : *header, "Cookie");
    return copy;
}

HVQTokenizedRequestBuilder::HVQTokenizedRequestBuilder(
    std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment)
    : m_environment(environment)
    , m_networkClient(networkClient)
    , m_tokenFetcher(std::make_shared<HVQTokenFetcher>(networkClient, environment))
{
}

void HVQTokenizedRequestBuilder::setEnvironment(std::int64_t environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    m_tokenFetcher->setEnviroment(environment);
}

void HVQTokenizedRequestBuilder::tokenizedRequestFromRequest(net::URLRequest const& request, std::int64_t tokenType,
    HVQAccountSessionPtr const& session, Completion completion) const
{
    if (!completion)
        return;
    m_tokenFetcher->fetchTokenOfType(tokenType, session ? session->cookies() : std::nullopt,
        [request, completion](std::optional<std::string> token, std::optional<core::Error> error) {
            if (!token) {
                completion(std::nullopt, error);
                return;
            }
            net::URLRequest copy = request;
            copy.setValue(*token, "X-HVQ-Brovik-Token");
            copy.setValue(*token, "X-Requested-By");
            completion(std::move(copy), std::nullopt);
        });
}

void HVQRunUserSessionCompletion(HVQUserSessionCompletion const& completion,
    std::shared_ptr<core::OperationQueue> queue, HVQUserPtr user, HVQAccountSessionPtr session,
    std::optional<core::Error> error)
{
    if (!completion)
        return;
    (queue ? queue : core::OperationQueue::mainQueue())->addOperation([completion, user, session, error] {
        completion(user, session, error);
    });
}

core::Result<net::URLRequest> HVQLoginRequestBuilder::loginRequestWithEnvironment(
    std::int64_t environment, std::string const& username, std::string const& password, std::string const& loginToken)
{
    auto url = accountURL(environment, "services/profile/user/login.json");
    if (!url)
        return url.error();
    net::URLRequest request = HVQAccountRequest(*url, "POST");
    request.setValue(loginToken, "X-HVQ-Brovik-Token");
    request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    request.setHTTPBody(HVQFormEncoded({ { "username", username }, { "password", password }, { "caller_id", "iOS" } }));
    return request;
}

HVQLoginCoordinator::HVQLoginCoordinator(std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment)
    : m_networkClient(networkClient)
    , m_environment(environment)
    , m_tokenFetcher(std::make_shared<HVQTokenFetcher>(networkClient, environment))
{
}

void HVQLoginCoordinator::loginWithUsername(std::optional<std::string> const& username,
    std::optional<std::string> const& password, HVQUserSessionCompletion completion)
{
    if (!username || !password || !m_networkClient)
        return;
    auto queue = HVQCompletionQueue();
    auto client = m_networkClient;
    auto environment = m_environment;
    std::string user = *username, pass = *password;
    m_tokenFetcher->fetchTokenOfType(HVQAuthTokenTypeLogin, std::nullopt,
        [=](std::optional<std::string> token, std::optional<core::Error> tokenError) {
            if (!token) {
                HVQRunUserSessionCompletion(completion, queue, nullptr, nullptr,
                    hvq_authError(HVQAuthErrorCodeLoginFailed, "error fetching Brovik token.", {},
                        tokenError ? &*tokenError : nullptr));
                return;
            }
            auto request = HVQLoginRequestBuilder::loginRequestWithEnvironment(environment, user, pass, *token);
            if (!request) {
                HVQRunUserSessionCompletion(completion, queue, nullptr, nullptr,
                    hvq_authError(
                        HVQAuthErrorCodeLoginFailed, "error occured during network request.", {}, &request.error()));
                return;
            }
            client->enqueueRequest(jsonItem(*request), [=](auto const& response) {
                if (auto const* error = response->error()) {
                    HVQRunUserSessionCompletion(completion, queue, nullptr, nullptr,
                        hvq_authError(HVQAuthErrorCodeLoginFailed, "error occured during network request.", {}, error));
                    return;
                }
                core::Value object = response->responseObject().isDictionary() ? response->responseObject()
                                                                               : core::Value(core::Dictionary());
                auto reply = HVQAuthResponseParser(cookieParserForEnvironment(environment))
                                 .parseLoginResponseFromJSONDictionary(object);
                if (reply.error) {
                    HVQRunUserSessionCompletion(completion, queue, nullptr, nullptr,
                        hvq_authError(
                            HVQAuthErrorCodeLoginFailed, "error returned from Brovik server.", {}, &*reply.error));
                    return;
                }
                HVQRunUserSessionCompletion(completion, queue, HVQUser::make(reply.emailAddress, reply.registrationID),
                    reply.accountSession, std::nullopt);
            });
        });
}

core::Result<net::URLRequest> HVQRegistrationRequestBuilder::registrationRequestWithEnvironment(
    std::int64_t environment, std::string const& username, std::string const& password,
    std::optional<std::string> const& registrationSource, bool shouldSendMarketingEmails)
{
    auto url = accountURL(environment, "svc/user");
    if (!url)
        return url.error();
    net::URLRequest request = HVQAccountRequest(*url, "POST");
    request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    // The reader's marketing-mail choice is sent as it was made.
    request.setHTTPBody(HVQFormEncoded({ { "email", username }, { "password", password },
        { "sub", shouldSendMarketingEmails ? "1" : "0" }, { "regi_info_source", registrationSource.value_or("") } }));
    return request;
}

HVQRegistrationCoordinator::HVQRegistrationCoordinator(
    std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment)
    : m_networkClient(std::move(networkClient))
    , m_environment(environment)
{
}

void HVQRegistrationCoordinator::registerWithUsername(std::string const& username, std::string const& password,
    std::optional<std::string> const& registrationSource, bool shouldSendMarketingEmails,
    HVQUserSessionCompletion completion)
{
    auto queue = HVQCompletionQueue();
    auto request = HVQRegistrationRequestBuilder::registrationRequestWithEnvironment(
        m_environment, username, password, registrationSource, shouldSendMarketingEmails);
    if (!request) {
        HVQRunUserSessionCompletion(completion, queue, nullptr, nullptr,
            hvq_authError(
                HVQAuthErrorCodeRegistrationFailed, "error occured during network request.", {}, &request.error()));
        return;
    }
    auto environment = m_environment;
    m_networkClient->enqueueRequest(jsonItem(*request), [=](auto const& response) {
        bool isDictionary = response->responseObject().isDictionary();
        auto reply = HVQAuthResponseParser(cookieParserForEnvironment(environment))
                         .parseRegistrationResponseFromJSONDictionary(
                             isDictionary ? response->responseObject() : core::Value());
        if (reply.error) {
            HVQRunUserSessionCompletion(completion, queue, nullptr, nullptr,
                hvq_authError(reply.error->code(), "error returned from Brovik server.", {}, &*reply.error));
            return;
        }
        if (response->error() || !isDictionary) {
            HVQRunUserSessionCompletion(completion, queue, nullptr, nullptr,
                hvq_authError(HVQAuthErrorCodeRegistrationFailed, "error occured during network request.", {},
                    response->error()));
            return;
        }
        // A reply without the account is no account: nothing is made current.
        if (!reply.emailAddress || !reply.registrationID) {
            HVQRunUserSessionCompletion(completion, queue, nullptr, nullptr,
                hvq_authError(HVQAuthErrorCodeRegistrationFailed, "error returned from Brovik server."));
            return;
        }
        HVQRunUserSessionCompletion(completion, queue, HVQUser::make(reply.emailAddress, reply.registrationID),
            reply.accountSession, std::nullopt);
    });
}

core::Result<net::URLRequest> HVQResetPasswordRequestBuilder::resetPasswordRequestForEnvironment(
    std::int64_t environment, std::string const& username, std::string const& realMediaIdentifier)
{
    std::string email = stringByEscapingUnsafeURIComponents(username);
    std::string rmid = stringByEscapingUnsafeURIComponents(realMediaIdentifier);
    auto url = accountURL(
        environment, "svc/profile/v2/email/forgot-password-email?email-address=" + email + "&pass_rmid=" + rmid);
    if (!url)
        return url.error();
    net::URLRequest request = HVQAccountRequest(*url, "PUT");
    net::HTTPCookie::Properties p;
    p.name = "RMID";
    p.value = rmid;
    p.path = "/";
    p.domain = HVQAccountSettings::values().cookieDomain;
    if (auto cookie = net::HTTPCookie::make(std::move(p)))
        request.setAllHTTPHeaderFields(net::HTTPCookie::requestHeaderFieldsWithCookies({ *cookie }));
    return request;
}

HVQResetPasswordCoordinator::HVQResetPasswordCoordinator(
    std::shared_ptr<HVQNetworkClient> networkClient, std::int64_t environment)
    : m_networkClient(std::move(networkClient))
    , m_environment(environment)
{
}

void HVQResetPasswordCoordinator::resetPasswordForUsername(std::optional<std::string> const& username,
    std::optional<std::string> const& realMediaIdentifier, HVQSuccessCompletion completion)
{
    if (!username || !realMediaIdentifier)
        return;
    auto queue = HVQCompletionQueue();
    auto run = [queue, completion](bool success, std::optional<core::Error> error) {
        if (completion)
            queue->addOperation([completion, success, error] { completion(success, error); });
    };
    auto request = HVQResetPasswordRequestBuilder::resetPasswordRequestForEnvironment(
        m_environment, *username, *realMediaIdentifier);
    if (!request) {
        run(false,
            hvq_authError(
                HVQAuthErrorCodeResetPasswordFailed, "connection to Brovik server failed.", {}, &request.error()));
        return;
    }
    m_networkClient->enqueueRequest(jsonItem(*request), [run](auto const& response) {
        bool isDictionary = response->responseObject().isDictionary();
        auto reply = HVQAuthResponseParser().parseResetPasswordResponseFromJSONDictionary(
            isDictionary ? response->responseObject() : core::Value());
        if (reply.error) {
            run(false, hvq_authError(reply.error->code(), "Invalid email.", {}, &*reply.error));
            return;
        }
        if (response->error() || !isDictionary) {
            run(false,
                hvq_authError(
                    HVQAuthErrorCodeResetPasswordFailed, "connection to Brovik server failed.", {}, response->error()));
            return;
        }
        run(reply.brovikStatusCode == 0, std::nullopt);
    });
}
