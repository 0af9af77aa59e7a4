/*
 * Draws the requested number of bytes from OpenSSL's RAND_bytes and spells each as two lowercase
 * hex digits, high half first, so 16 bytes give 32 characters.
 */
#include "demo/Secrets.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace demo {

std::string secureRandomHex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    static char const digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}
