#include "platform/core/Bundle.h"
#include "platform/core/StringsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using core::Bundle;

namespace {

std::string const fixture = std::string(HVQ_FIXTURES_DIR) + "/platform/core/bundle";

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override { Bundle::setResourcePathForTesting(fixture); }
    void TearDown() override { Bundle::resetForTesting(); }
};

TEST_F(BundleTest, ResourcePathsByNameExtensionAndSubdirectory)
{
    struct Case {
        std::string_view name, ext, subdirectory;
        std::optional<std::string> expected;
    };
    for (auto const& c : std::vector<Case> {
             { "top", "plist", "", fixture + "/top.plist" },
             { "top.plist", "", "", fixture + "/top.plist" },
             { "front", "json", "templates", fixture + "/templates/front.json" },
             { "templates/front", "json", "", fixture + "/templates/front.json" },
             { "Only", "txt", "", fixture + "/en.lproj/Only.txt" },
             { "missing", "plist", "", std::nullopt },
             { "front", "json", "", std::nullopt },
             { "../bundle/top", "plist", "", std::nullopt },
             { "top", "plist", "../bundle", std::nullopt },
             { "/etc/passwd", "", "", std::nullopt },
             { "", "plist", "", std::nullopt },
         }) {
        EXPECT_EQ(Bundle::main().pathForResource(c.name, c.ext, c.subdirectory), c.expected)
            << c.name << "." << c.ext << " in " << c.subdirectory;
    }
}

TEST_F(BundleTest, InfoDictionaryAndIdentifier)
{
    EXPECT_EQ(*Bundle::main().infoDictionary()["CFBundleShortVersionString"].asString(), "9.8");
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.hovaquin.Fixture");
    EXPECT_TRUE(Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").isNull());
}

TEST_F(BundleTest, LocalizedStringsWithTheEnglishTextAsKey)
{
    auto& bundle = Bundle::main();
    struct Case {
        std::string_view key, value, table, expected;
    };
    for (auto const& c : std::vector<Case> {
             { "Done", "", "", "Finished" }, // the later entry wins
             { "Saved for Later", "", "", "Saved for Later" },
             { "Say \"hi\"\n", "", "", "Tab\there \\ \u00e9\u2019 \U0001F600" },
             { "unquoted_key", "", "", "from an unquoted key" },
             { "Self", "", "", "Self" },
             { "Not translated", "", "", "Not translated" },
             { "Not translated", "Fallback", "", "Fallback" },
             { "k", "", "Wide", "w\u00e9" },
             { "Done", "", "Missing", "Done" },
             { "ok", "", "Damaged", "ok" }, // a damaged table reads as empty
             { "Done", "", "../en.lproj/Localizable", "Done" },
         }) {
        EXPECT_EQ(bundle.localizedString(c.key, c.value, c.table), c.expected) << c.key << " in " << c.table;
    }
}

TEST(StringsFileTest, SyntaxErrorsNameTheLine)
{
    for (std::string_view bad : { "\"a\" = \"b\"", "\"a\" = ;", "\"a\" \"b\";", "\"a = \"b\";\n\"c\" = \"d;", "/* open",
             "\"a\" = \"\\U\";", "= \"b\";" }) {
        auto parsed = core::parseStringsFile(bad);
        EXPECT_FALSE(parsed) << bad;
    }
    auto parsed = core::parseStringsFile("\"a\" = \"b\";\n\n\"c\" = d e;");
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().localizedDescription().find("line 3"), std::string::npos);
    EXPECT_TRUE(core::parseStringsFile("\xEF\xBB\xBF // only a comment").value().empty());
}

// Puts HVQ_RESOURCES and the main bundle back as they were, so the tests
// after this one in the same process see the app's own bundle.
class ResourcesVariable {
public:
    ResourcesVariable()
    {
        if (char const* value = std::getenv("HVQ_RESOURCES"))
            m_saved = value;
    }
    ~ResourcesVariable()
    {
        if (m_saved)
            ::setenv("HVQ_RESOURCES", m_saved->c_str(), 1);
        else
            ::unsetenv("HVQ_RESOURCES");
        Bundle::resetForTesting();
    }
    ResourcesVariable(ResourcesVariable const&) = delete;
    ResourcesVariable& operator=(ResourcesVariable const&) = delete;

private:
    std::optional<std::string> m_saved;
};

TEST(BundleDiscoveryTest, FindsTheRepositoryResourcesFromTheBuildTree)
{
    ResourcesVariable restore;
    // The test binary lives in build/<preset>/tests/; no HVQ_RESOURCES given.
    ::unsetenv("HVQ_RESOURCES");
    Bundle::resetForTesting();
    EXPECT_TRUE(std::filesystem::equivalent(Bundle::main().resourcePath(), std::string(HVQ_SOURCE_DIR) + "/resources"))
        << Bundle::main().resourcePath();
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.hovaquin.Hovaquin");
    EXPECT_EQ(*Bundle::main().infoDictionary()["CFBundleDisplayName"].asString(), "Hovaquin");
    EXPECT_EQ(*Bundle::main().infoDictionary()["CFBundleShortVersionString"].asString(), "1.0");
    EXPECT_EQ(*Bundle::main().infoDictionary()["CFBundleVersion"].asString(), "1");

    ::setenv("HVQ_RESOURCES", fixture.c_str(), 1);
    Bundle::resetForTesting();
    EXPECT_EQ(Bundle::main().resourcePath(), fixture);
}

}
