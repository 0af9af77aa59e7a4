#pragma once

#include <string>
#include <string_view>

namespace security {

// Message digests and HMAC. Inputs and outputs are raw bytes; hex() gives
// the lower-case text form callers put in headers and cookies.
class Digest {
public:
    static std::string md5(std::string_view bytes);
    static std::string sha1(std::string_view bytes);
    static std::string sha256(std::string_view bytes);
    static std::string hmacSHA256(std::string_view key, std::string_view bytes);

    static std::string hex(std::string_view bytes);
};

}
