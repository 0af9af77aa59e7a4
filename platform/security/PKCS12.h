#pragma once

#include "platform/core/Result.h"
#include "platform/security/Key.h"

#include <string>
#include <string_view>
#include <vector>

namespace security {

// A private key with the certificate that goes with it.
struct Identity {
    Key privateKey;
    Certificate certificate;
    // Further certificates of the chain, as the store holds them.
    std::vector<Certificate> chain;
};

// Reads PKCS#12 key stores. A wrong password gives SecStatus::AuthFailed,
// damaged data SecStatus::Decode, a store without a key and its certificate
// SecStatus::ItemNotFound.
class PKCS12 {
public:
    static core::Result<Identity> import(std::string_view bytes, std::string_view password);
    static core::Result<Identity> importFile(std::string const& path, std::string_view password);
};

}
