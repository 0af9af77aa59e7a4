/*
 * Compares the digest and HMAC functions with known values, and checks secure random bytes for
 * length and distinctness. The digest functions return raw bytes, so results go through
 * Digest::hex before they are compared with readable text.
 */
#include "platform/security/Digest.h"
#include "platform/security/SecureRandom.h"

#include <gtest/gtest.h>

#include <set>

using security::Digest;

namespace {

TEST(Digest, KnownVectors)
{
    struct Case {
        std::string (*function)(std::string_view);
        // A std::string carries its own length, which the "a\0b" case needs: taken as a C string,
        // that input would end after the "a".
        std::string input;
        char const* hex;
    };
    Case const cases[] = {
        { Digest::md5, "", "d41d8cd98f00b204e9800998ecf8427e" },
        { Digest::md5, "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { Digest::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { Digest::sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { Digest::sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { Digest::sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { Digest::sha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        // Bytes beyond ASCII, including a zero byte, are hashed as they are.
        { Digest::md5, std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(Digest::hex(c.function(c.input)), c.hex) << c.input;
}

TEST(Digest, HmacSHA256MatchesRFC4231)
{
    EXPECT_EQ(Digest::hex(Digest::hmacSHA256(std::string(20, '\x0b'), "Hi There")),
        "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Digest::hex(Digest::hmacSHA256("Jefe", "what do ya want for nothing?")),
        "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than the block is hashed first (test case 6).
    EXPECT_EQ(Digest::hex(Digest::hmacSHA256(
                  std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // An empty key is accepted, and the raw result has 256 / 8 = 32 bytes.
    EXPECT_EQ(Digest::hmacSHA256("", "x").size(), 32u);
}

TEST(SecureRandom, GivesTheAskedNumberOfDistinctBytes)
{
    // Asking for nothing is a success with an empty string, not an error.
    auto empty = security::secureRandomBytes(0);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
    // A set drops duplicates, so 8 entries after 8 draws prove that all of them differed. With 32
    // random bytes each, a chance repeat is too unlikely to matter.
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        auto bytes = security::secureRandomBytes(32);
        ASSERT_TRUE(bytes.ok());
        EXPECT_EQ(bytes->size(), 32u);
        seen.insert(*bytes);
    }
    EXPECT_EQ(seen.size(), 8u);
}

}
