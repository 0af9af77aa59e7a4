/*
 * Sends a push subscription request with the user's session attached and hands the outcome to a
 * completion on the main queue. The request is checked, authenticated through HVQAuth, given the
 * session cookie's value in its JSON body and then queued on the network client. The completion
 * receives either a response or an error. A response with data counts as delivered whatever its
 * status, so callers pass it to errorForUnsuccessfulResponse() to learn whether the service
 * accepted it.
 */
#include "alerts/HVQPellinoConnection.h"

#include "accounts/HVQAuth.h"
#include "alerts/HVQPellinoRequest.h"
#include "alerts/HVQPellinoResult.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"

#include "platform/core/Json.h"
#include "platform/core/OperationQueue.h"

#include <algorithm>

namespace {

// The value of the "HVQ-S" cookie in a Cookie header with its blanks removed.
std::optional<std::string> sessionCookieValue(std::string const& header)
{
    std::size_t start = 0;
    // The bound is inclusive so that a header ending in a semicolon gives one last empty piece,
    // which matches nothing, and the loop then ends.
    while (start <= header.size()) {
        auto end = header.find(';', start);
        std::string piece = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only a copy is lowered: the name matches in any case, while the value is returned with
        // its own.
        std::string lower = piece;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("hvq-s=") != std::string::npos) {
            // The piece is expected to begin with the name.
            if (piece.size() <= 6)
                return std::nullopt;
            // Six is the length of the name with its equals sign, so "HVQ-S=xyz" gives "xyz". A
            // piece with nothing after the sign has already returned none.
            return piece.substr(6);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::nullopt;
}

}

std::int64_t HVQPellinoConnection::brovikEnvironmentForPellinoEnvironment(std::int64_t environment)
{
    // The two numberings differ: 1 stays 1, 2 becomes 3, and every other value becomes 0.
    switch (environment) {
    case 1:
        return 1;
    case 2:
        return 3;
    default:
        return 0;
    }
}

std::optional<net::URLRequest> HVQPellinoConnection::requestWithHVQSCookieForRequest(
    HVQPellinoRequest const& request, std::shared_ptr<HVQNetworkClient> const& networkClient)
{
    auto unsent = request.URLRequest();
    if (!unsent)
        return std::nullopt;
    HVQAuth auth(networkClient, brovikEnvironmentForPellinoEnvironment(request.environment()));
    auto dressed = auth.authenticatedRequestFromRequest(*unsent, request.user());
    std::string cookie = dressed.valueForHTTPHeaderField("Cookie").value_or("");
    // Cookies are usually separated by a semicolon and a blank. With the blank gone, "a=1;
    // HVQ-S=xyz" splits into pieces that begin with their names, as sessionCookieValue() expects.
    // Only this local copy changes, not the header that is sent.
    cookie.erase(
        std::remove_if(cookie.begin(), cookie.end(), [](unsigned char c) { return std::isspace(c); }), cookie.end());
    if (!dressed.HTTPBody().empty()) {
        auto body = core::Json::parse(dressed.HTTPBody());
        // An empty body, or one that is not a JSON dictionary, goes out unchanged.
        if (body && body.value().isDictionary()) {
            auto value = sessionCookieValue(cookie);
            core::Value edited = body.value();
            // The key is written even without a session, then with an empty core::Value, so a
            // value already in the body does not remain.
            edited.mutableDictionary().set(
                "hvqs_cookie", value && !value->empty() ? core::Value(*value) : core::Value());
            dressed.setHTTPBody(core::Json::write(edited));
        }
    }
    return dressed;
}

void HVQPellinoConnection::runCompletionHandler(
    Completion const& completion, std::shared_ptr<HVQPellinoResponse const> response, std::optional<core::Error> error)
{
    if (!completion)
        return;
    // Queued even when the failure is known at once, so a caller can rely on its completion not
    // running inside its own call.
    core::OperationQueue::mainQueue()->addOperation(
        [completion, response = std::move(response), error = std::move(error)] { completion(response, error); });
}

void HVQPellinoConnection::processPellinoRequest(
    HVQPellinoRequest const& request, std::shared_ptr<HVQNetworkClient> const& networkClient, Completion completion)
{
    // An invalid request and a missing client end here with the same error code, before anything
    // is queued.
    if (!request.isValid() || !networkClient) {
        runCompletionHandler(completion, nullptr,
            core::Error(std::string(HVQPellinoConnectionErrorDomain), HVQPellinoConnectionErrorInvalidRequest, {},
                core::Value::dictionary(
                    { { "reason", core::Value("Invalid request: deviceID and deviceType are required.") } })));
        return;
    }
    // The request is captured by copy, because the caller's reference may no longer be valid when
    // the main queue gets to it.
    core::OperationQueue::mainQueue()->addOperation([request, networkClient, completion] {
        auto urlRequest = requestWithHVQSCookieForRequest(request, networkClient);
        if (!urlRequest) {
            runCompletionHandler(completion, nullptr,
                core::Error(std::string(HVQPellinoConnectionErrorDomain), HVQPellinoConnectionErrorInvalidRequest));
            return;
        }
        auto item = HVQNetworkRequestItem::requestItemWithURLRequest(*urlRequest);
        networkClient->enqueueRequest(item, [completion](std::shared_ptr<HVQNetworkResponse const> const& response) {
            auto const* data = response ? response->responseObject().asData() : nullptr;
            // Data is looked at before the error, so a refusal that comes with a body reaches the
            // caller as a response, with its status readable.
            if (data) {
                std::string_view bytes(reinterpret_cast<char const*>(data->data()), data->size());
                runCompletionHandler(
                    completion, std::make_shared<HVQPellinoResponse>(response->URLResponse(), bytes), std::nullopt);
                return;
            }
            // Without data, the network's own error is preferred; the "no data" error is left for
            // an answer that has neither, or for no response at all.
            if (response && response->error()) {
                runCompletionHandler(completion, nullptr, *response->error());
                return;
            }
            runCompletionHandler(completion, nullptr,
                core::Error(std::string(HVQPellinoConnectionErrorDomain), HVQPellinoConnectionErrorNoData, {},
                    core::Value::dictionary(
                        { { "reason", core::Value("Invalid response: no data was returned from the server") } })));
        });
    });
}

std::optional<core::Error> HVQPellinoConnection::errorForUnsuccessfulResponse(HVQPellinoResponse const& response)
{
    int code = response.statusCode();
    auto status = response.result().status;
    // Both levels must agree: HTTP 200 with a status other than StatusOK is an error, and so is
    // HTTP 500 with StatusOK. The error carries both values for the caller.
    if (code >= 200 && code <= 299 && status == HVQPellinoResult::StatusOK)
        return std::nullopt;
    return core::Error(std::string(HVQPellinoConnectionErrorDomain), HVQPellinoConnectionErrorRefused,
        "The push subscription service refused the request.",
        core::Value::dictionary({ { "statusCode", core::Value(static_cast<std::int64_t>(code)) },
            { "status", core::Value(HVQPellinoResult::stringForResponseStatus(status)) } }));
}
