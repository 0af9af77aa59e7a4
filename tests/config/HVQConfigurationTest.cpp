/*
 * Checks how HVQConfiguration answers questions about the build flavour, and that its display name
 * matches the bundle's. The flavour is process-wide state: a test may put another one in place of
 * the compiled one with setFlavourForTesting, and resetForTesting brings the compiled one back.
 * The fixture makes that reset after each test, so a chosen flavour does not reach the next one.
 */
#include "config/HVQConfiguration.h"

#include "BuildFlavour.h"
#include "platform/core/Bundle.h"

#include <gtest/gtest.h>

namespace {

using Flavour = HVQConfiguration::Flavour;

// One flavour with the answers expected of the six queries, in the column order of the table
// below.
struct FlavourRow {
    Flavour flavour;
    bool appStore, distribution, debug, alphaOrBeta, demo, enterprise;
};

class HVQConfigurationTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion has ended the test body early, which a reset at the end of
    // the body would not.
    void TearDown() override { HVQConfiguration::resetForTesting(); }
};

TEST_F(HVQConfigurationTest, EveryFlavourAnswersItsQueries)
{
    // The answers overlap: Debug counts as debug and as alpha or beta, while Demo and Enterprise
    // are distribution builds without being store builds.
    FlavourRow const rows[] = {
        // flavour              store  distr  debug  a/b    demo   enterprise
        { Flavour::Debug, false, false, true, true, false, false },
        { Flavour::Beta, false, false, false, true, false, false },
        { Flavour::Store, true, true, false, false, false, false },
        { Flavour::Demo, false, true, false, false, true, false },
        { Flavour::Enterprise, false, true, false, false, false, true },
    };
    for (auto const& row : rows) {
        HVQConfiguration::setFlavourForTesting(row.flavour);
        // The expectations are the same lines for each row, so the trace tells which flavour
        // failed.
        SCOPED_TRACE(std::string(HVQConfiguration::nameOfFlavour(row.flavour)));
        EXPECT_EQ(HVQConfiguration::flavour(), row.flavour);
        EXPECT_EQ(HVQConfiguration::isAppStore(), row.appStore);
        EXPECT_EQ(HVQConfiguration::isDistributionConfiguration(), row.distribution);
        EXPECT_EQ(HVQConfiguration::isDebugConfiguration(), row.debug);
        EXPECT_EQ(HVQConfiguration::isAlphaOrBetaConfiguration(), row.alphaOrBeta);
        EXPECT_EQ(HVQConfiguration::isAppleDemoConfiguration(), row.demo);
        EXPECT_EQ(HVQConfiguration::isEnterpriseDistribution(), row.enterprise);
    }
}

TEST_F(HVQConfigurationTest, FollowsTheCompiledFlavourUnlessATestChoosesOne)
{
    auto const compiled = HVQConfiguration::flavourNamed(HVQ_BUILD_FLAVOUR);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(compiled.has_value());
    EXPECT_EQ(HVQConfiguration::compiledFlavour(), *compiled);
    EXPECT_EQ(HVQConfiguration::flavour(), *compiled);

    // Must differ from the compiled flavour, or the override could not be seen: a Store build
    // picks Debug, a Beta build picks Store.
    Flavour const other = *compiled == Flavour::Store ? Flavour::Debug : Flavour::Store;
    HVQConfiguration::setFlavourForTesting(other);
    EXPECT_EQ(HVQConfiguration::flavour(), other);
    HVQConfiguration::resetForTesting();
    EXPECT_EQ(HVQConfiguration::flavour(), *compiled);
}

TEST_F(HVQConfigurationTest, FlavourNamesRoundTripAndUnknownNamesAreRefused)
{
    // flavourNamed gives an optional; an empty one compares unequal to f, so an unknown name fails
    // here too.
    for (auto f : { Flavour::Debug, Flavour::Beta, Flavour::Store, Flavour::Demo, Flavour::Enterprise })
        EXPECT_EQ(HVQConfiguration::flavourNamed(HVQConfiguration::nameOfFlavour(f)), f);
    EXPECT_FALSE(HVQConfiguration::flavourNamed("appstore"));
    EXPECT_FALSE(HVQConfiguration::flavourNamed(""));
}

TEST_F(HVQConfigurationTest, DisplayNameComesFromTheBundle)
{
    // The expected name is read from the bundle instead of being spelled out, so renaming the app
    // does not break the test.
    auto const* expected = core::Bundle::main().objectForInfoDictionaryKey(core::BundleDisplayNameKey).asString();
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(HVQConfiguration::displayName(), std::string_view(*expected));
    EXPECT_FALSE(HVQConfiguration::displayName().empty());
}

}
