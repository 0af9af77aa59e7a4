/*
 * Parses private keys, public keys and X.509 certificates from PEM or DER and wraps the resulting
 * OpenSSL object in a shared pointer that frees it. The parsers follow one path: put the bytes
 * behind a memory BIO, choose the PEM or DER reader by looking for a PEM header, then hand the new
 * object to adopt(). The accessors go the other way, encoding the held object to DER or reading
 * text from it.
 */
#include "platform/security/Key.h"

#include "platform/security/SecurityError.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <climits>
#include <cstring>

namespace security {

namespace {

    struct BioDeleter {
        void operator()(BIO* bio) const { BIO_free(bio); }
    };
    using BioPtr = std::unique_ptr<BIO, BioDeleter>;

    // The BIO reads the caller's bytes in place, so they must outlive it. Its length parameter is
    // an int, so larger input gives null instead of a truncated length.
    BioPtr memoryBio(std::string_view bytes)
    {
        if (bytes.size() > INT_MAX)
            return nullptr;
        return BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    }

    // Searches the whole input, not just its start, so PEM with text ahead of its header is still
    // recognised.
    bool looksLikePEM(std::string_view bytes) { return bytes.find("-----BEGIN ") != std::string_view::npos; }

    // The password callback for encrypted PEM keys: copies the caller's password
    // (which may be empty) into OpenSSL's buffer.
    int passwordCallback(char* buffer, int size, int, void* user)
    {
        auto const* password = static_cast<std::string_view const*>(user);
        // A password that does not fit is refused with -1, which makes the read fail, rather than
        // being cut short.
        if (!password || password->size() > static_cast<std::size_t>(size))
            return -1;
        std::memcpy(buffer, password->data(), password->size());
        return static_cast<int>(password->size());
    }

}

// The shared pointer becomes the owner: the caller must not free key afterwards, and the last Key
// copy to go away does.
Key Key::adopt(EVP_PKEY* key, bool isPrivate) { return Key(std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free), isPrivate); }

core::Result<Key> Key::privateKeyFromData(std::string_view bytes, std::string_view password)
{
    auto bio = memoryBio(bytes);
    if (!bio)
        return osStatusError(SecStatus::Param, "The key data is too large.");
    EVP_PKEY* key = nullptr;
    // The callback gets the address of this function's own parameter, which stays alive for the
    // whole read. Without a callback OpenSSL could fall back to prompting on the terminal.
    if (looksLikePEM(bytes))
        key = PEM_read_bio_PrivateKey(bio.get(), nullptr, passwordCallback, &password);
    else
        key = d2i_PrivateKey_bio(bio.get(), nullptr);
    if (!key)
        return osStatusError(SecStatus::Decode, "The private key could not be read.");
    return adopt(key, true);
}

core::Result<Key> Key::publicKeyFromData(std::string_view bytes)
{
    auto bio = memoryBio(bytes);
    if (!bio)
        return osStatusError(SecStatus::Param, "The key data is too large.");
    EVP_PKEY* key = nullptr;
    if (looksLikePEM(bytes))
        key = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    else
        key = d2i_PUBKEY_bio(bio.get(), nullptr);
    if (!key)
        return osStatusError(SecStatus::Decode, "The public key could not be read.");
    return adopt(key, false);
}

int Key::bits() const { return m_key ? EVP_PKEY_get_bits(m_key.get()) : 0; }

std::string Key::publicKeyDER() const
{
    if (!m_key)
        return {};
    // Given a null output pointer, i2d_PUBKEY allocates the buffer itself, so it has to be
    // released with OPENSSL_free once copied.
    unsigned char* out = nullptr;
    int length = i2d_PUBKEY(m_key.get(), &out);
    if (length <= 0)
        return {};
    std::string der(reinterpret_cast<char const*>(out), static_cast<std::size_t>(length));
    OPENSSL_free(out);
    return der;
}

Key Key::publicKey() const
{
    if (!m_private)
        return *this;
    // A round trip through the public encoding builds a new key object without the private
    // numbers; relabelling the shared one would leave them reachable through native(). If it
    // fails, the result is an empty key with a null native() and 0 bits.
    auto result = publicKeyFromData(publicKeyDER());
    return result ? std::move(result).value() : Key({}, false);
}

Certificate Certificate::adopt(X509* certificate) { return Certificate(std::shared_ptr<X509>(certificate, X509_free)); }

core::Result<Certificate> Certificate::fromData(std::string_view bytes)
{
    auto bio = memoryBio(bytes);
    if (!bio)
        return osStatusError(SecStatus::Param, "The certificate data is too large.");
    X509* certificate = nullptr;
    if (looksLikePEM(bytes))
        certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
    else
        certificate = d2i_X509_bio(bio.get(), nullptr);
    if (!certificate)
        return osStatusError(SecStatus::Decode, "The certificate could not be read.");
    return adopt(certificate);
}

std::string Certificate::der() const
{
    unsigned char* out = nullptr;
    int length = i2d_X509(m_certificate.get(), &out);
    if (length <= 0)
        return {};
    std::string der(reinterpret_cast<char const*>(out), static_cast<std::size_t>(length));
    OPENSSL_free(out);
    return der;
}

std::string Certificate::subjectSummary() const
{
    X509_NAME* subject = X509_get_subject_name(m_certificate.get());
    if (!subject)
        return {};
    // Searching after index -1 starts at the first entry, so the first of several common names
    // wins; a negative result means there is none.
    int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index >= 0) {
        ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
        unsigned char* utf8 = nullptr;
        int length = ASN1_STRING_to_UTF8(&utf8, data);
        // A failed conversion gives a negative length and falls through to the one-line form
        // below.
        if (length >= 0) {
            std::string name(reinterpret_cast<char const*>(utf8), static_cast<std::size_t>(length));
            OPENSSL_free(utf8);
            return name;
        }
    }
    BioPtr bio(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(bio.get(), subject, 0, XN_FLAG_ONELINE);
    char* text = nullptr;
    // text points into the BIO's own memory, so it is copied into the string before the BIO is
    // freed on return.
    long length = BIO_get_mem_data(bio.get(), &text);
    return std::string(text, static_cast<std::size_t>(length));
}

Key Certificate::publicKey() const
{
    EVP_PKEY* key = X509_get_pubkey(m_certificate.get()); // adds a reference
    return Key::adopt(key, false);
}

}
