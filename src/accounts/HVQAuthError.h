/*
 * Gives account failures one domain and a set of numeric codes, with a single function that builds
 * errors from them.
 */
#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one error domain through which every account failure reaches the screens.
inline constexpr std::string_view HVQAuthErrorDomain = "com.hovaquin.auth";

// Values are written out and leave gaps, so adding a code does not renumber the others. Code that
// compares error numbers depends on them staying as they are.
enum HVQAuthErrorCode : std::int64_t {
    HVQAuthErrorCodeUserNotFound = 1,
    HVQAuthErrorCodeLoginFailed = 2,
    HVQAuthErrorCodeRegistrationFailed = 3,
    HVQAuthErrorCodeResetPasswordFailed = 6,
    HVQAuthErrorCodeResetPasswordUnknownEmail = 7,
    HVQAuthErrorCodeSocialFailed = 10,
    HVQAuthErrorCodeSocialEmailInUse = 12,
    HVQAuthErrorCodeSocialPermissionsDenied = 13,
    HVQAuthErrorCodeSocialEmailMissing = 14,
    HVQAuthErrorCodeSocialCancelled = 15,
};

// hvq_authErrorWithCode:localizedDescription:(userInfo:|underlyingError:)
core::Error hvq_authError(std::int64_t code, std::optional<std::string> description, core::Value userInfo = {},
    core::Error const* underlying = nullptr);
