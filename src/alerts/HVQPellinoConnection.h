#pragma once

#include "platform/core/Error.h"
#include "platform/net/URLRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class HVQNetworkClient;
class HVQPellinoRequest;
class HVQPellinoResponse;

inline constexpr std::string_view HVQPellinoConnectionErrorDomain = "HVQPellinoConnection";
inline constexpr std::int64_t HVQPellinoConnectionErrorInvalidRequest = 9001;
inline constexpr std::int64_t HVQPellinoConnectionErrorNoData = 9002;
// The service answered, but not with a 2xx status and the status "OK".
inline constexpr std::int64_t HVQPellinoConnectionErrorRefused = 9003;

// Sends push subscription requests, dressed with the reader's session
// cookie, through a network client. Completions always run on the main queue.
class HVQPellinoConnection {
public:
    using Completion
        = std::function<void(std::shared_ptr<HVQPellinoResponse const> const&, std::optional<core::Error> const&)>;

    HVQPellinoConnection() = delete;

    static void processPellinoRequest(HVQPellinoRequest const& request,
        std::shared_ptr<HVQNetworkClient> const& networkClient, Completion completion);
    static std::optional<net::URLRequest> requestWithHVQSCookieForRequest(
        HVQPellinoRequest const& request, std::shared_ptr<HVQNetworkClient> const& networkClient);
    static std::int64_t brovikEnvironmentForPellinoEnvironment(std::int64_t environment);
    static void runCompletionHandler(Completion const& completion, std::shared_ptr<HVQPellinoResponse const> response,
        std::optional<core::Error> error);
    // The refusal of an answer that is no success (a status outside 2xx, or
    // a response status other than "OK"); none for a success.
    static std::optional<core::Error> errorForUnsuccessfulResponse(HVQPellinoResponse const& response);
};
