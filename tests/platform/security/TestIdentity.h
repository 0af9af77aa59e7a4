/*
 * Wraps OpenSSL calls that make an RSA key, a self-signed certificate and their encoded forms. The
 * caller must free the returned key and certificate, while the encoders copy their bytes into a
 * std::string and release OpenSSL's buffer themselves.
 */
#pragma once

// Keys and key stores made fresh by each test with OpenSSL, so no secret
// lives in the repository.

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_identity {

inline EVP_PKEY* makeRSAKey(unsigned bits = 2048) { return EVP_RSA_gen(bits); }

inline X509* makeSelfSignedCertificate(EVP_PKEY* key, char const* commonName)
{
    X509* certificate = X509_new();
    // X.509 numbers its versions from zero, so 2 means version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Both times are offsets in seconds from now, which makes the certificate valid for one hour.
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>(commonName), -1, -1, 0);
    // Issuer equals subject, as self-signing requires. The signature covers all fields, so signing
    // has to come last.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    return certificate;
}

// A DER PKCS#12 store holding key and certificate under password.
inline std::string makePKCS12(EVP_PKEY* key, X509* certificate, char const* password)
{
    PKCS12* store = PKCS12_create(password, "test identity", key, certificate, nullptr, 0, 0, 0, 0, 0);
    EXPECT_NE(store, nullptr);
    // A null pointer makes OpenSSL allocate the buffer. The returned length is needed because DER
    // may contain zero bytes.
    unsigned char* out = nullptr;
    int length = i2d_PKCS12(store, &out);
    std::string bytes(reinterpret_cast<char const*>(out), static_cast<std::size_t>(length));
    OPENSSL_free(out);
    PKCS12_free(store);
    return bytes;
}

inline std::string privateKeyDER(EVP_PKEY* key)
{
    unsigned char* out = nullptr;
    int length = i2d_PrivateKey(key, &out);
    std::string bytes(reinterpret_cast<char const*>(out), static_cast<std::size_t>(length));
    OPENSSL_free(out);
    return bytes;
}

}
