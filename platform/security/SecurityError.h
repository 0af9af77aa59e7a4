/*
 * Gives the security code one set of status numbers and one way to wrap them, with a description,
 * in a core::Error.
 */
#pragma once

#include "platform/core/Error.h"

#include <cstdint>
#include <string_view>

namespace security {

// Status codes as the platform's security framework numbers them.
using OSStatus = std::int32_t;
namespace SecStatus {
    inline constexpr OSStatus Success = 0;
    inline constexpr OSStatus IO = -36;
    inline constexpr OSStatus Param = -50;
    inline constexpr OSStatus Allocate = -108;
    inline constexpr OSStatus AuthFailed = -25293;
    inline constexpr OSStatus DuplicateItem = -25299;
    inline constexpr OSStatus ItemNotFound = -25300;
    inline constexpr OSStatus Decode = -26275;
    inline constexpr OSStatus MissingEntitlement = -34018;
}

inline constexpr std::string_view OSStatusErrorDomain = "NSOSStatusErrorDomain";

// Also clears the calling thread's OpenSSL error queue, so read any detail wanted from it first.
core::Error osStatusError(OSStatus status, std::string_view description);

}
