/*
 * Opens a PKCS#12 store and turns it into an Identity. The password is checked against the store's
 * MAC before the contents are parsed, which lets a wrong password be told apart from damaged data.
 * Until the adopt() calls, the raw OpenSSL objects belong to this code, so the early returns after
 * parsing free them by hand.
 */
#include "platform/security/PKCS12.h"

#include "platform/security/SecurityError.h"

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <climits>
#include <fstream>
#include <iterator>

namespace security {

core::Result<Identity> PKCS12::import(std::string_view bytes, std::string_view password)
{
    if (bytes.empty() || bytes.size() > INT_MAX)
        return osStatusError(SecStatus::Decode, "The key store is empty or too large.");
    // d2i_PKCS12 advances the pointer it is given, so it gets a separate cursor.
    auto const* cursor = reinterpret_cast<unsigned char const*>(bytes.data());
    ::PKCS12* store = d2i_PKCS12(nullptr, &cursor, static_cast<long>(bytes.size()));
    if (!store)
        return osStatusError(SecStatus::Decode, "The key store could not be read.");

    // OpenSSL wants a NUL-terminated password here, which a string_view does not promise.
    std::string const passwordText(password);
    // An empty password may have been written as no password at all; the
    // MAC check tells which.
    char const* pass = passwordText.c_str();
    if (!PKCS12_mac_present(store)) {
        // Nothing to check the password against; a wrong one fails below.
    } else if (passwordText.empty() && PKCS12_verify_mac(store, nullptr, 0) == 1)
        pass = nullptr;
    else if (PKCS12_verify_mac(store, pass, -1) != 1) {
        PKCS12_free(store);
        return osStatusError(SecStatus::AuthFailed, "The key store's password is wrong.");
    }

    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* extra = nullptr;
    int parsed = PKCS12_parse(store, pass, &key, &certificate, &extra);
    PKCS12_free(store);
    if (parsed != 1) {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(extra, X509_free);
        return osStatusError(SecStatus::Decode, "The key store's contents could not be read.");
    }
    // Parsing can succeed on a store that lacks a key or a matching certificate. The free
    // functions accept null, so whichever part is present is released.
    if (!key || !certificate) {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(extra, X509_free);
        return osStatusError(SecStatus::ItemNotFound, "The key store holds no identity.");
    }
    if (X509_check_private_key(certificate, key) != 1) {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(extra, X509_free);
        return osStatusError(SecStatus::Decode, "The key store's key does not match its certificate.");
    }

    // From here the Identity owns the key and the certificate; freeing them again would be a
    // double free.
    Identity identity { Key::adopt(key, true), Certificate::adopt(certificate), {} };
    if (extra) {
        // Each shift takes a certificate off the stack and passes its reference on, so afterwards
        // only the empty stack itself is freed.
        while (sk_X509_num(extra) > 0)
            identity.chain.push_back(Certificate::adopt(sk_X509_shift(extra)));
        sk_X509_free(extra);
    }
    // A successful import can still leave errors queued, for instance from the failed try with a
    // null password, and a later OpenSSL caller could mistake them for its own.
    ERR_clear_error();
    return identity;
}

core::Result<Identity> PKCS12::importFile(std::string const& path, std::string_view password)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return osStatusError(SecStatus::IO, "The key store file could not be opened.");
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return osStatusError(SecStatus::IO, "The key store file could not be read.");
    return import(bytes, password);
}

}
