#pragma once

#include "platform/core/Error.h"

#include <optional>

// An error of the same domain, code and user info as error, with cause as
// its underlying error. An underlying error that error already carried is
// kept: it is first wrapped under the cause the same way. Without a cause
// the result is error itself; without an error, the cause.
std::optional<core::Error> hvqErrorFrom(
    std::optional<core::Error> const& error, std::optional<core::Error> const& cause);
core::Error hvqErrorFrom(core::Error const& error, core::Error const& cause);
