/*
 * Checks feature flags from the bundle's list through to the overrides that user defaults lay over
 * it. The tests all go through the one shared manager; flags shared with app extensions keep their
 * overrides in a separate group suite supplied by the fixture, while the app's own flags use the
 * ordinary defaults. The build flavour decides whether an override is written and whether it
 * counts, so some tests switch it between writing and reading. Manager, flavour and bundle path
 * are process-wide state, so what one test changes has to be put back.
 */
#include "config/HVQFeatureFlagManager.h"
#include "config/UserDefaultsBetaSettings.h"

#include "ConfigTestFixture.h"
#include "platform/core/Bundle.h"

#include <atomic>
#include <thread>
#include <vector>

using core::Value;
using Flavour = HVQConfiguration::Flavour;

namespace {

class HVQFeatureFlagManagerTest : public ConfigTest {
protected:
    HVQFeatureFlagManagerTest()
    {
        // The inner lambda keeps this and reads group each time it is called, so the hook is valid
        // only while the fixture lives.
        HVQConfigHooks::install(
            [this](HVQConfigHooks& hooks) { hooks.sharedContainerDefaults = [this] { return group; }; });
    }
    // The shared manager outlives a test; dropping it here keeps a list loaded from one test's
    // bundle path out of the next test.
    ~HVQFeatureFlagManagerTest() override { HVQFeatureFlagManager::resetForTesting(); }

    // A suite apart from defaults(), so a test can tell which of the two stores received an
    // override.
    std::shared_ptr<core::UserDefaults> group = core::UserDefaults::suite("group.com.hovaquin.flags-test");
};

TEST_F(HVQFeatureFlagManagerTest, TheBundleListsEveryFlagWithItsThreeFields)
{
    auto const& flags = HVQFeatureFlagManager::sharedManager()->featureFlags();
    for (auto key : { HVQFeatureFlagKestovaSprinkling, HVQFeatureFlagVideoPlaylistPromo, HVQFeatureFlagCommentWriting,
             HVQFeatureFlagArticleTextSearchPad, HVQFeatureFlagRenderTwitterSocialEmbeds,
             HVQFeatureFlagRenderYouTubeSocialEmbeds, HVQFeatureFlagDisplaySaveButtonForWebView,
             HVQFeatureFlagKeychainPersistence, HVQFeatureFlagFacebookAppEvents })
        EXPECT_TRUE(flags.contains(key)) << key;
    // Walks the whole list, not just the keys named above, so a flag newly added to the bundle is
    // held to the same shape.
    for (auto const& [key, flag] : flags) {
        EXPECT_TRUE(key.starts_with("HVQFeatureFlag")) << key;
        EXPECT_TRUE(flag["enabled"].isBoolean()) << key;
        EXPECT_TRUE(flag["appExtension"].isBoolean()) << key;
        // Fatal, because the next check dereferences the string.
        ASSERT_TRUE(flag["description"].isString()) << key;
        EXPECT_FALSE(flag["description"].asString()->empty()) << key;
    }
}

TEST_F(HVQFeatureFlagManagerTest, WithoutOverridesTheListDecides)
{
    auto& manager = *HVQFeatureFlagManager::sharedManager();
    for (auto const& [key, flag] : manager.featureFlags()) {
        EXPECT_EQ(manager.flagIsEnabledForKey(key), flag["enabled"].boolValue()) << key;
        EXPECT_EQ(manager.keyIsAppExtensionFeature(key), flag["appExtension"].boolValue()) << key;
    }
    // A key that is not in the list answers false to both questions instead of failing.
    EXPECT_FALSE(manager.flagIsEnabledForKey("HVQFeatureFlagNobodyListed"));
    EXPECT_FALSE(manager.keyIsAppExtensionFeature("HVQFeatureFlagNobodyListed"));
}

TEST_F(HVQFeatureFlagManagerTest, OverridesCountOutsideStoreBuildsInTheirOwnDefaults)
{
    auto& manager = *HVQFeatureFlagManager::sharedManager();
    // One flag of the app, one shared with the extensions.
    std::string_view const appFlag = HVQFeatureFlagCommentWriting;
    std::string_view const extensionFlag = HVQFeatureFlagKeychainPersistence;
    // The two flags must belong to different stores, or the checks on defaults() and group below
    // would prove nothing.
    ASSERT_FALSE(manager.keyIsAppExtensionFeature(appFlag));
    ASSERT_TRUE(manager.keyIsAppExtensionFeature(extensionFlag));
    // The listed values are what a Store build must answer, whatever override is stored.
    bool const listedApp = manager.featureFlags()[appFlag]["enabled"].boolValue();
    bool const listedExtension = manager.featureFlags()[extensionFlag]["enabled"].boolValue();

    for (Flavour flavour : { Flavour::Debug, Flavour::Beta, Flavour::Demo, Flavour::Enterprise, Flavour::Store }) {
        bool const store = flavour == Flavour::Store;
        HVQConfiguration::setFlavourForTesting(flavour);
        for (bool enabled : { false, true }) {
            SCOPED_TRACE(std::string(HVQConfiguration::nameOfFlavour(flavour)) + (enabled ? " on" : " off"));
            // A Store build writes no override, so both are written as Debug before the flavour
            // under test returns. The Store rows therefore have an override present and must
            // ignore it.
            HVQConfiguration::setFlavourForTesting(Flavour::Debug);
            manager.setDefaultsFlagForKey(appFlag, enabled);
            manager.setDefaultsFlagForKey(extensionFlag, enabled);
            HVQConfiguration::setFlavourForTesting(flavour);

            EXPECT_EQ(manager.flagIsEnabledForKey(appFlag), store ? listedApp : enabled);
            EXPECT_EQ(manager.flagIsEnabledForKey(extensionFlag), store ? listedExtension : enabled);
            // The stored value is the negation: switching the flag on writes false, switching it
            // off writes true. The key is spelled out in full because overrides already on a
            // device are found only while this format stays the same.
            EXPECT_EQ(defaults().objectForKey("HVQBetaSettingsFeatureFlags___HVQFeatureFlagCommentWritingBetaOverride"),
                Value(!enabled))
                << "stored as disabled = not enabled";
            EXPECT_EQ(
                group->objectForKey("HVQBetaSettingsFeatureFlags___HVQFeatureFlagKeychainPersistenceBetaOverride"),
                Value(!enabled));
            // An extension flag's override goes to the group suite alone, with no copy in the
            // app's defaults.
            EXPECT_TRUE(defaults()
                            .objectForKey("HVQBetaSettingsFeatureFlags___HVQFeatureFlagKeychainPersistenceBetaOverride")
                            .isNull());
        }
    }
}

TEST_F(HVQFeatureFlagManagerTest, StoreBuildsStoreNoOverride)
{
    HVQConfiguration::setFlavourForTesting(Flavour::Store);
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagCommentWriting, false);
    // Looks for the stored key itself, since an override that agreed with the list would not show
    // in flagIsEnabledForKey().
    EXPECT_FALSE(feedToggleBetaOverrideExistsForKey(
        defaults(), HVQFeatureFlagManager::overrideKeyForFlag(HVQFeatureFlagCommentWriting)));
}

TEST_F(HVQFeatureFlagManagerTest, WithoutAnAppGroupExtensionFlagsHaveNoOverride)
{
    // Removes the hook the fixture installed, which leaves extension flags without a store: the
    // write below has no effect and the list answers.
    HVQConfigHooks::resetForTesting();
    auto& manager = *HVQFeatureFlagManager::sharedManager();
    manager.setDefaultsFlagForKey(HVQFeatureFlagKeychainPersistence, false);
    EXPECT_EQ(manager.flagIsEnabledForKey(HVQFeatureFlagKeychainPersistence),
        manager.featureFlags()[HVQFeatureFlagKeychainPersistence]["enabled"].boolValue());
}

TEST_F(HVQFeatureFlagManagerTest, OverridesSurviveARelaunch)
{
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagFacebookAppEvents, true);
    relaunch();
    // The manager is dropped and fetched again, so the answer has to come from the stored defaults
    // and not from its memory.
    HVQFeatureFlagManager::resetForTesting();
    EXPECT_TRUE(HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagFacebookAppEvents));
}

TEST_F(HVQFeatureFlagManagerTest, AMissingFlagListTurnsEveryFlagOff)
{
    // The container holds no flag list. The reset is needed as well, since a manager already
    // created may hold the list of the real bundle.
    core::Bundle::setResourcePathForTesting(container.root());
    HVQFeatureFlagManager::resetForTesting();
    EXPECT_TRUE(HVQFeatureFlagManager::sharedManager()->featureFlags().empty());
    EXPECT_FALSE(HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling));
    // The fixture's destructor resets only the manager, so the bundle path is restored here;
    // failed EXPECTs do not return early and still reach this line.
    core::Bundle::resetForTesting();
}

TEST_F(HVQFeatureFlagManagerTest, MayBeAskedFromAnyThread)
{
    auto& manager = *HVQFeatureFlagManager::sharedManager();
    std::atomic<int> enabledAnswers { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads start; the locals taken
        // by reference outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Only thread 0 writes, and to another flag than the one being counted, so the
                // count stays exact under contention.
                if (t == 0)
                    manager.setDefaultsFlagForKey(HVQFeatureFlagRenderTwitterSocialEmbeds, i % 2 == 0);
                if (manager.flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling))
                    ++enabledAnswers;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Four threads ask 200 times each, so a steady answer gives 4 * 200 = 800 or nothing; a number
    // in between means a read was disturbed by the writes.
    EXPECT_EQ(enabledAnswers.load(),
        manager.featureFlags()[HVQFeatureFlagKestovaSprinkling]["enabled"].boolValue() ? 800 : 0);
    EXPECT_FALSE(manager.flagIsEnabledForKey(HVQFeatureFlagRenderTwitterSocialEmbeds))
        << "the last override, 199, is off";
}

}
