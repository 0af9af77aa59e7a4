#pragma once

// Requests, answers and errors as plain values, for stores that keep them
// in the container across launches (background sessions, the Newsstand
// library).

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

#include <memory>
#include <optional>

namespace net {

core::Value encodeRequest(URLRequest const& request);
// None when the value holds no URL that parses.
std::optional<URLRequest> decodeRequest(core::Value const& value);

core::Value encodeResponse(HTTPURLResponse const& response);
std::shared_ptr<HTTPURLResponse const> decodeResponse(core::Value const& value);

core::Value encodeError(core::Error const& error);
std::optional<core::Error> decodeError(core::Value const& value);

}
