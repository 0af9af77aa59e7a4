/*
 * Checks how the app picks its store page and how update rules are read and applied. Device, OS
 * version and account type are supplied through HVQConfigHooks, so results do not depend on the
 * machine running the tests. Rules are written as JSON text, turned into update items by item, and
 * then asked for their fields or whether they match. The base fixture clears the hooks after each
 * test, and the fixture here adds the router.
 */
#include "config/HVQRouter.h"
#include "config/HVQUpdateItem.h"
#include "config/HVQiOSNewsApp.h"

#include "ConfigTestFixture.h"
#include "platform/core/Bundle.h"
#include "platform/core/Json.h"

#include <sstream>
#include <vector>

namespace {

class HVQAppConfigurationTest : public ConfigTest {
protected:
    ~HVQAppConfigurationTest() override { HVQRouter::resetForTesting(); }
    static void useIdiom(HVQInterfaceIdiom idiom)
    {
        // The idiom is captured by value twice because the installed hook is called long after
        // this function has returned.
        HVQConfigHooks::install([idiom](HVQConfigHooks& hooks) { hooks.interfaceIdiom = [idiom] { return idiom; }; });
    }
};

TEST_F(HVQAppConfigurationTest, TheStoreIdentifierFollowsTheDeviceFamily)
{
    HVQiOSNewsApp app;
    EXPECT_EQ(app.appName(), "Hovaquin");
    struct Row {
        HVQInterfaceIdiom idiom;
        std::optional<std::string> identifier;
        std::optional<std::string> url;
    };
    Row const rows[] = {
        { HVQInterfaceIdiom::Pad, "100000001", "https://apps.hovaquin.example/app/id100000001" },
        { HVQInterfaceIdiom::Phone, "100000002", "https://apps.hovaquin.example/app/id100000002" },
        { HVQInterfaceIdiom::Unspecified, std::nullopt, std::nullopt },
    };
    // One app object serves all rows, so the identifier must follow the hook at each call and not
    // be fixed when the app is created.
    for (auto const& row : rows) {
        useIdiom(row.idiom);
        EXPECT_EQ(app.itunesID(), row.identifier);
        auto const url = app.itunesURL();
        // Both sides are optionals, so a missing address is compared as such and never
        // dereferenced.
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, row.url);
    }
}

TEST_F(HVQAppConfigurationTest, WithoutConfiguredIdentifiersThereIsNoStorePage)
{
    // Points the bundle at the fresh container, where there is no configuration to find. The
    // router is reset after that, so nothing it loaded earlier can still supply the identifiers.
    core::Bundle::setResourcePathForTesting(container.root());
    HVQRouter::resetForTesting();
    HVQiOSNewsApp app;
    EXPECT_FALSE(app.itunesID());
    EXPECT_FALSE(app.itunesURL());
    // Done by hand because neither fixture's destructor resets the bundle; later tests would look
    // in the wrong folder.
    core::Bundle::resetForTesting();
}

// Text that does not parse to a dictionary records a failure and yields an item from an empty one,
// so callers always have something to ask.
std::shared_ptr<HVQUpdateItem> item(std::string_view text)
{
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed.ok() && parsed->isDictionary()) << text;
    return HVQUpdateItem::updateItemWithDictionary(
        parsed.ok() && parsed->isDictionary() ? *parsed->asDictionary() : core::Dictionary());
}

TEST_F(HVQAppConfigurationTest, UpdateRulesReadTheirFieldsWithTypedGetters)
{
    // The odd values are deliberate: a number as a version is ignored, an empty string means no
    // limit, and a bare string is not taken for a list of devices.
    auto const rule = item(R"({"updateTitle": "Update", "updateMessage": "Please update", "OSVersionMinimum": "9.0",
        "OSVersionMaximum": 10, "appVersionMinimum": "", "appVersionMaximum": "3.2",
        "accountTypes": ["subscriber", 2, true, null], "devices": "ipad"})");
    EXPECT_EQ(rule->title(), "Update");
    EXPECT_EQ(rule->message(), "Please update");
    EXPECT_EQ(rule->osVersionMinimum(), "9.0");
    EXPECT_FALSE(rule->osVersionMaximum()) << "not a string";
    EXPECT_FALSE(rule->appVersionMinimum()) << "empty is open";
    EXPECT_EQ(rule->appVersionMaximum(), "3.2");
    // Inside a list the number 2 is kept as the text "2", while true and null are dropped.
    EXPECT_EQ(rule->accountTypes(), (std::vector<std::string> { "subscriber", "2" }));
    EXPECT_TRUE(rule->devices().empty());

    auto const empty = item("{}");
    EXPECT_EQ(empty->title(), "");
    EXPECT_TRUE(empty->matchesCurrentConfiguration()) << "no restriction";
}

// Dotted numeric versions, as the version manager compares them.
bool higher(std::string const& a, std::string const& b)
{
    auto parts = [](std::string const& v) {
        std::vector<long> out;
        std::stringstream stream(v);
        std::string component;
        // Compares components as numbers, not text, so 12.10 is above 12.9. A component without
        // leading digits counts as 0.
        while (std::getline(stream, component, '.'))
            out.push_back(std::atol(component.c_str()));
        return out;
    };
    auto pa = parts(a), pb = parts(b);
    // The shorter version is padded with zeros: 1.0 becomes 1.0.0 and equals it, so neither is
    // higher. Then the first differing component decides, as with 12.4.0 over 12.3.9.
    pa.resize(std::max(pa.size(), pb.size()));
    pb.resize(pa.size());
    return pa > pb;
}

TEST_F(HVQAppConfigurationTest, AnUpdateRuleMatchesWhenEveryConditionHolds)
{
    // The bundle's app version is 1.0.
    HVQConfigHooks::install([](HVQConfigHooks& hooks) {
        hooks.versionStringIsHigherThanVersionString = higher;
        hooks.currentOSVersion = [] { return std::string("12.4"); };
        hooks.currentAccountType = [] { return std::optional<std::string>("subscriber"); };
        hooks.interfaceIdiom = [] { return HVQInterfaceIdiom::Pad; };
    });
    struct Row {
        char const* rule;
        bool matches;
    };
    // The first row shows that both limits are inclusive: 12.4 lies within 12.4 to 12.4. "iPad"
    // matches as well as "ipad", so case is ignored. The last two rows differ only in the device,
    // which proves that one failed condition is enough to rule a match out.
    Row const rows[] = {
        { R"({"OSVersionMinimum": "12.4", "OSVersionMaximum": "12.4"})", true },
        { R"({"OSVersionMinimum": "12.5"})", false },
        { R"({"OSVersionMaximum": "12.3.9"})", false },
        { R"({"appVersionMinimum": "1.0", "appVersionMaximum": "1.0.0"})", true },
        { R"({"appVersionMaximum": "0.9"})", false },
        { R"({"appVersionMinimum": "1.1"})", false },
        { R"({"accountTypes": ["anonymous", "subscriber"]})", true },
        { R"({"accountTypes": ["anonymous"]})", false },
        { R"({"devices": ["iPad"]})", true },
        { R"({"devices": ["iphone"]})", false },
        { R"({"OSVersionMaximum": "13", "appVersionMaximum": "2.0", "accountTypes": ["subscriber"], "devices": ["ipad"]})",
            true },
        { R"({"OSVersionMaximum": "13", "appVersionMaximum": "2.0", "accountTypes": ["subscriber"], "devices": ["iphone"]})",
            false },
    };
    for (auto const& row : rows)
        EXPECT_EQ(item(row.rule)->matchesCurrentConfiguration(), row.matches) << row.rule;

    // Removes the hook itself, so the account type is unknown and a rule that lists types cannot
    // match.
    HVQConfigHooks::install([](HVQConfigHooks& hooks) { hooks.currentAccountType = nullptr; });
    EXPECT_FALSE(item(R"({"accountTypes": ["subscriber"]})")->matchesCurrentConfiguration())
        << "an unknown account type is not listed";
}

}
