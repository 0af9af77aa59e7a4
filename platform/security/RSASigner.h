#pragma once

#include "platform/core/Result.h"
#include "platform/security/Key.h"

#include <string>
#include <string_view>

namespace security {

// RSA signatures with SHA-256 and PKCS#1 v1.5 padding.
class RSASigner {
public:
    static core::Result<std::string> signSHA256(Key const& privateKey, std::string_view bytes);
    static bool verifySHA256(Key const& key, std::string_view bytes, std::string_view signature);
};

}
