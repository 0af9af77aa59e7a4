/*
 * Hashes byte strings and computes HMACs through OpenSSL, handing back the raw result, and
 * separately turns bytes into hex text. The three plain digests share one helper and differ only
 * in the algorithm they pass to it. Nothing is kept between calls.
 */
#include "platform/security/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>

namespace security {

namespace {

    std::string digest(EVP_MD const* md, std::string_view bytes)
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // EVP_Digest fails only on allocation failure; an empty result would be
        // mistaken for a digest, so treat it as fatal.
        if (EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr) != 1)
            std::abort();
        return std::string(reinterpret_cast<char const*>(out), length);
    }

}

std::string Digest::md5(std::string_view bytes) { return digest(EVP_md5(), bytes); }
std::string Digest::sha1(std::string_view bytes) { return digest(EVP_sha1(), bytes); }
std::string Digest::sha256(std::string_view bytes) { return digest(EVP_sha256(), bytes); }

std::string Digest::hmacSHA256(std::string_view key, std::string_view bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty view may carry a null pointer, which OpenSSL can take as no key given, so an empty
    // key points at a real byte while its length stays 0.
    static unsigned char const emptyKey = 0;
    void const* keyData = key.empty() ? static_cast<void const*>(&emptyKey) : key.data();
    if (!HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), reinterpret_cast<unsigned char const*>(bytes.data()),
            bytes.size(), out, &length))
        std::abort();
    return std::string(reinterpret_cast<char const*>(out), length);
}

std::string Digest::hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // The unsigned type keeps bytes from 0x80 up from giving a negative index: 0xA7 splits into 10
    // and 7 and gives "a7".
    for (unsigned char c : bytes) {
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 15]);
    }
    return text;
}

}
