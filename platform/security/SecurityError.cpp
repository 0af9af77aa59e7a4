#include "platform/security/SecurityError.h"

#include <openssl/err.h>

#include <string>

namespace security {

core::Error osStatusError(OSStatus status, std::string_view description)
{
    // OpenSSL keeps failures on a per-thread queue; drain it so a later call
    // does not report this one's cause.
    ERR_clear_error();
    return core::Error(std::string(OSStatusErrorDomain), status, std::string(description));
}

}
