/*
 * Fills a string with random bytes from OpenSSL, or returns an error and no bytes.
 */
#include "platform/security/SecureRandom.h"

#include "platform/security/SecurityError.h"

#include <openssl/rand.h>

#include <climits>

namespace security {

core::Result<std::string> secureRandomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    if (count == 0)
        return bytes;
    // RAND_bytes takes an int count, so the limit is tested before the cast.
    if (count > INT_MAX || RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return osStatusError(SecStatus::Allocate, "The system could not provide random bytes.");
    return bytes;
}

}
