#pragma once

#include "platform/core/Result.h"

#include <openssl/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace security {

// An asymmetric key (RSA or EC), private or public only. Copies share the
// same key; the key itself is never changed after it is made.
class Key {
public:
    // PEM ("BEGIN PRIVATE KEY", "BEGIN RSA PRIVATE KEY", encrypted with the
    // given password) or DER (PKCS#8 or the traditional form).
    static core::Result<Key> privateKeyFromData(std::string_view bytes, std::string_view password = {});
    // PEM or DER SubjectPublicKeyInfo.
    static core::Result<Key> publicKeyFromData(std::string_view bytes);

    bool isPrivate() const { return m_private; }
    int bits() const;
    // The public half as DER SubjectPublicKeyInfo.
    std::string publicKeyDER() const;
    // A key holding only the public half.
    Key publicKey() const;

    EVP_PKEY* native() const { return m_key.get(); }
    // Takes one reference of key.
    static Key adopt(EVP_PKEY* key, bool isPrivate);

private:
    Key(std::shared_ptr<EVP_PKEY> key, bool isPrivate)
        : m_key(std::move(key))
        , m_private(isPrivate)
    {
    }
    std::shared_ptr<EVP_PKEY> m_key;
    bool m_private { false };
};

// An X.509 certificate.
class Certificate {
public:
    // PEM or DER.
    static core::Result<Certificate> fromData(std::string_view bytes);

    std::string der() const;
    // The subject's common name, else the whole subject in one line, as the
    // platform's summary gives it.
    std::string subjectSummary() const;
    Key publicKey() const;

    X509* native() const { return m_certificate.get(); }
    // Takes one reference of certificate.
    static Certificate adopt(X509* certificate);

private:
    explicit Certificate(std::shared_ptr<X509> certificate)
        : m_certificate(std::move(certificate))
    {
    }
    std::shared_ptr<X509> m_certificate;
};

}
