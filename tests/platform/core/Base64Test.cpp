#include "platform/core/Base64.h"

#include <gtest/gtest.h>

TEST(Base64, RFC4648Vectors)
{
    std::pair<char const*, char const*> const cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
    };
    for (auto const& [plain, encoded] : cases) {
        EXPECT_EQ(core::base64Encode(plain), encoded);
        EXPECT_EQ(core::base64Decode(encoded), std::optional<std::string>(plain)) << encoded;
    }
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.push_back(static_cast<char>(i));
    EXPECT_EQ(core::base64Decode(core::base64Encode(allBytes)), allBytes);
}

TEST(Base64, DecodeRejectsBadInputAndSkipsLineBreaks)
{
    EXPECT_EQ(core::base64Decode("Zm9v\r\nYmFy"), std::optional<std::string>("foobar"));
    EXPECT_EQ(core::base64Decode("Zm8"), std::optional<std::string>("fo")); // unpadded
    for (char const* bad : { "Zm9v!", "Z", "Zg=", "Zg===", "Zg==Zg==", "Zh==", "Zm9=", "====" })
        EXPECT_EQ(core::base64Decode(bad), std::nullopt) << bad;
}

TEST(Base64, URLSafeAlphabetWithoutPadding)
{
    EXPECT_EQ(core::base64URLEncode(""), "");
    EXPECT_EQ(core::base64URLEncode("f"), "Zg");
    EXPECT_EQ(core::base64URLEncode("fo"), "Zm8");
    EXPECT_EQ(core::base64URLEncode("foo"), "Zm9v");
    // The two characters the standard alphabet has that a URL can't carry.
    EXPECT_EQ(core::base64Encode("\xfb\xff"), "+/8=");
    EXPECT_EQ(core::base64URLEncode("\xfb\xff"), "-_8");
}
