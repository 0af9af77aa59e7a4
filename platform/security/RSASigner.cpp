/*
 * Signs and verifies whole messages with RSA over SHA-256. Both directions set up a digest context
 * with the key, fix the padding to PKCS#1 v1.5 and then handle the message in one call. Signing
 * reports failures as errors, while verifying folds every failure into false.
 */
#include "platform/security/RSASigner.h"

#include "platform/security/SecurityError.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <memory>

namespace security {

namespace {
    struct ContextDeleter {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    using ContextPtr = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

    // The null test covers an empty Key. RSA-PSS keys carry a different id and are refused as
    // well.
    bool isRSA(Key const& key) { return key.native() && EVP_PKEY_get_base_id(key.native()) == EVP_PKEY_RSA; }
}

core::Result<std::string> RSASigner::signSHA256(Key const& privateKey, std::string_view bytes)
{
    if (!privateKey.isPrivate() || !isRSA(privateKey))
        return osStatusError(SecStatus::Param, "Signing needs an RSA private key.");
    ContextPtr context(EVP_MD_CTX_new());
    // Belongs to the digest context and is freed with it, so it must not be freed separately.
    EVP_PKEY_CTX* keyContext = nullptr;
    if (!context || EVP_DigestSignInit(context.get(), &keyContext, EVP_sha256(), nullptr, privateKey.native()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1)
        return osStatusError(SecStatus::Param, "The signature could not be set up.");
    // The first call, without an output buffer, only reports the largest possible size, 256 bytes
    // for a 2048-bit key.
    std::size_t length = 0;
    if (EVP_DigestSign(
            context.get(), nullptr, &length, reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size())
        != 1)
        return osStatusError(SecStatus::Param, "The signature could not be made.");
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
            reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size())
        != 1)
        return osStatusError(SecStatus::Param, "The signature could not be made.");
    // The second call sets length to the bytes really written, which may be fewer than were
    // reserved.
    signature.resize(length);
    return signature;
}

bool RSASigner::verifySHA256(Key const& key, std::string_view bytes, std::string_view signature)
{
    if (!isRSA(key))
        return false;
    ContextPtr context(EVP_MD_CTX_new());
    EVP_PKEY_CTX* keyContext = nullptr;
    // The comparison with 1 matters: EVP_DigestVerify gives 0 for a mismatch but may give a
    // negative value for other errors, which would count as true.
    bool ok = context && EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sha256(), nullptr, key.native()) == 1
        && EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<unsigned char const*>(signature.data()), signature.size(),
               reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size())
            == 1;
    // A rejected signature leaves errors on the thread's queue, and no osStatusError() call clears
    // them on this path.
    ERR_clear_error();
    return ok;
}

}
