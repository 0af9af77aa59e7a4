/*
 * Checks the HVQDefaults accessors: their values on an empty store, what survives a relaunch, how
 * values of the wrong type are treated, and when a local override beats the remote value. Tests go
 * through the setters, or write to defaults() directly to place values a setter would not store,
 * and then read through the getters. An override lives under a second key derived from the
 * setting's own, so the remote value stays intact beside it. Whether it counts depends on the
 * build flavour and, for one reader, on a list of excepted keys. Flavour and clock are global
 * state that tests set before they read.
 */
#include "config/HVQDefaults.h"
#include "config/UserDefaultsBetaSettings.h"

#include "ConfigTestFixture.h"
#include "platform/core/NotificationCenter.h"

#include <functional>
#include <vector>

using core::Value;
using Flavour = HVQConfiguration::Flavour;

namespace {

// The override test below loops over this list, so a new flavour is covered there only after being
// added here.
constexpr Flavour allFlavours[] = { Flavour::Debug, Flavour::Beta, Flavour::Store, Flavour::Demo, Flavour::Enterprise };

class HVQDefaultsTest : public ConfigTest { };

core::Date at(double seconds) { return core::Date::fromTimeIntervalSince1970(seconds); }

TEST_F(HVQDefaultsTest, AccessorsReadTheirDefaultsOnAFreshContainer)
{
    // Registers the built-in defaults before the accessors are read, as the tests that relaunch do
    // again after each start.
    HVQDefaults::loadDefaults();
    EXPECT_EQ(HVQDefaults::currentEdition(), 0u);
    EXPECT_TRUE(HVQDefaults::currentEditionIsUS());
    EXPECT_FALSE(HVQDefaults::currentEditionIsInternational());
    EXPECT_FALSE(HVQDefaults::internationalFeedIsEnabled());
    EXPECT_FALSE(HVQDefaults::lastUpdatedDate());
    EXPECT_FALSE(HVQDefaults::lastFullFeedsUpdateDateTime());
    // Even a date of 1970 is not due here, because no expiration has been configured yet.
    EXPECT_FALSE(HVQDefaults::shouldUpdateFeedWithDate(at(0)));
    // The two intervals differ when nothing is configured: the minimal update falls back to a
    // constant, while the full update reports no value and leaves the choice to its caller.
    EXPECT_EQ(HVQDefaults::minFeedsMinimalUpdateInterval(), HVQBackgroundFetchIntervalMinimum);
    EXPECT_FALSE(HVQDefaults::minFeedsFullUpdateInterval());
    EXPECT_TRUE(HVQDefaults::shouldUpdateReadingListInBackground());
    EXPECT_FALSE(HVQDefaults::feedBaseURL());
    EXPECT_FLOAT_EQ(HVQDefaults::userFontSizeScale(), 1.0f);
    EXPECT_TRUE(HVQDefaults::useSystemFontSize());
    EXPECT_TRUE(defaults().boolForKey(HVQDefaultsUpdateAutomaticallyKey));
    EXPECT_FALSE(HVQDefaults::isPaginated());
    EXPECT_FALSE(HVQDefaults::userHasSwipedArticleToArticle());
    EXPECT_FALSE(HVQDefaults::areAdsDisabled());
    EXPECT_FALSE(HVQDefaults::shouldHandleVideoAdsServerSide());
    EXPECT_FALSE(HVQDefaults::isHtmlStripperDisabled());
    EXPECT_FALSE(HVQDefaults::shouldDisableLiveBlogsForiPhone());
    EXPECT_EQ(HVQDefaults::searchProvider(), 1);
    EXPECT_EQ(HVQDefaults::searchPostTypingDelay(), 0);
    EXPECT_EQ(HVQDefaults::maximumBreakingNewsArticleLength(), 0);
    EXPECT_EQ(HVQDefaults::maximumBreakingNewsDisplayTimeInMinutes(), 0);
    EXPECT_FALSE(HVQDefaults::marketsDisabled());
    EXPECT_EQ(HVQDefaults::serverTimeDifference(), 0);
    // The caller supplies the fallback for these readers; without one, the object reader gives
    // null and the number reader gives nothing.
    EXPECT_EQ(HVQDefaults::feedConfigurableIntegerForKey(HVQDefaultsKeyMaxAdsPerArticle, 1), 1);
    EXPECT_TRUE(HVQDefaults::feedConfigurableObjectForKey(HVQDefaultsWebToMobileFeedTranslationKey).isNull());
    EXPECT_EQ(HVQDefaults::feedConfigurableObjectForKey("missing", Value("fallback")), Value("fallback"));
    EXPECT_FALSE(HVQDefaults::feedConfigurableNumberForKey(HVQMaximumInterstitialAdsPerSessionKey));
}

TEST_F(HVQDefaultsTest, RegisteredDefaultsAreNotWrittenToTheFile)
{
    HVQDefaults::loadDefaults();
    // Registered values serve as fallbacks for reading and are not saved, so they have to be
    // registered again on each launch.
    EXPECT_FALSE(defaults().persistentDomainExists());
}

// Each setter's value reads back through its getter after a relaunch.
TEST_F(HVQDefaultsTest, SettersPersistAcrossLaunches)
{
    // Setting and checking are separate functions because the check runs twice, before and after
    // the relaunch.
    struct Row {
        char const* name;
        std::function<void()> set;
        std::function<void()> check;
    };
    // The rows capture this by reference, so it is declared ahead of them and outlives them.
    core::Date const date = at(1'700'000'000);
    std::vector<Row> const rows = {
        { "edition", [] { HVQDefaults::setCurrentEdition(1); },
            [] {
                EXPECT_EQ(HVQDefaults::currentEdition(), 1u);
                EXPECT_TRUE(HVQDefaults::currentEditionIsInternational());
                EXPECT_FALSE(HVQDefaults::currentEditionIsUS());
            } },
        { "last update", [&] { HVQDefaults::setLastUpdatedDate(date); },
            [&] { EXPECT_EQ(HVQDefaults::lastUpdatedDate(), date); } },
        { "last full update",
            [&] {
                // The save takes no date and uses the current time, so the clock has to be frozen
                // first for the check to know what to expect.
                core::Clock::setNowForTesting(date);
                HVQDefaults::saveLastFullUpdateTime();
            },
            [&] { EXPECT_EQ(HVQDefaults::lastFullFeedsUpdateDateTime(), date); } },
        { "feed base URL", [] { HVQDefaults::saveFeedBaseURL("http://127.0.0.1:8080/feeds"); },
            [] { EXPECT_EQ(HVQDefaults::feedBaseURL(), "http://127.0.0.1:8080/feeds"); } },
        { "font size", [] { HVQDefaults::setUserFontSizeScale(1.25f); },
            [] { EXPECT_FLOAT_EQ(HVQDefaults::userFontSizeScale(), 1.25f); } },
        { "system font size", [] { HVQDefaults::setUseSystemFontSize(false); },
            [] { EXPECT_FALSE(HVQDefaults::useSystemFontSize()); } },
        { "pagination", [] { HVQDefaults::setIsPaginated(true); }, [] { EXPECT_TRUE(HVQDefaults::isPaginated()); } },
        { "swiped", [] { HVQDefaults::setUserHasSwipedArticleToArticle(true); },
            [] { EXPECT_TRUE(HVQDefaults::userHasSwipedArticleToArticle()); } },
        { "ads disabled", [] { HVQDefaults::setAdsDisabled(true); },
            [] { EXPECT_TRUE(HVQDefaults::areAdsDisabled()); } },
        { "server time", [] { HVQDefaults::setServerTimeDifference(-42.5); },
            [] { EXPECT_EQ(HVQDefaults::serverTimeDifference(), -42.5); } },
        { "feed toggle", [] { HVQDefaults::setFeedToggleForKey(HVQSavedSectionNetworkingDisabledKey, Value(true)); },
            [] { EXPECT_TRUE(HVQDefaults::feedToggleIsDisabledForKey(HVQSavedSectionNetworkingDisabledKey)); } },
    };
    // The rows share one store, so later rows run on top of what earlier ones saved.
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        HVQDefaults::loadDefaults();
        row.set();
        row.check();
        relaunch();
        // Registering again after the relaunch also shows that a stored value beats a registered
        // one: the system font size reads true on a fresh store, yet the saved false has to come
        // back.
        HVQDefaults::loadDefaults();
        row.check();
    }
}

TEST_F(HVQDefaultsTest, RemovingTheFeedBaseURLReachesTheFile)
{
    HVQDefaults::saveFeedBaseURL("http://127.0.0.1:1/a");
    HVQDefaults::removeFeedBaseURL();
    // The store is reset without a synchronize from the test, so the removal must already have
    // been written out. Otherwise the saved address would return.
    core::UserDefaults::resetForTesting();
    EXPECT_FALSE(HVQDefaults::feedBaseURL());
}

TEST_F(HVQDefaultsTest, AnEditionOtherThanZeroOrOneIsNeither)
{
    // The setter accepts the number as it is, and the two queries test for exactly 0 and exactly
    // 1. Code must therefore not read "not U.S." as "international".
    HVQDefaults::setCurrentEdition(7);
    EXPECT_FALSE(HVQDefaults::currentEditionIsUS());
    EXPECT_FALSE(HVQDefaults::currentEditionIsInternational());
}

TEST_F(HVQDefaultsTest, ValuesOfAnotherTypeReadAsAbsent)
{
    // Written straight to the store, with a type the getter does not expect. Nothing is converted:
    // "15" is not read as 15, nor "YES" as true. The getter then answers as if the key were
    // missing, with an empty optional, with its own default such as 1 for the search provider, or
    // with the caller's fallback of 9.
    defaults().set(HVQDefaultsLastFeedUpdateKey, Value("yesterday"));
    defaults().set(HVQDefaultsLastFullFeedsUpdateDateTimeKey, Value(12));
    defaults().set(HVQDefaultsBaseURLV5Key, Value(5));
    defaults().set(HVQDefaultsFeedUpdateMinIntervalKey, Value("15"));
    defaults().set(HVQDefaultsSearchProviderKey, Value("cse"));
    defaults().set(HVQDefaultsKeyMaxAdsPerArticle, Value("3"));
    defaults().set(HVQDefaultsInternationalEnabledKey, Value("YES"));
    EXPECT_FALSE(HVQDefaults::lastUpdatedDate());
    EXPECT_FALSE(HVQDefaults::lastFullFeedsUpdateDateTime());
    EXPECT_FALSE(HVQDefaults::feedBaseURL());
    EXPECT_FALSE(HVQDefaults::minFeedsFullUpdateInterval());
    EXPECT_EQ(HVQDefaults::searchProvider(), 1);
    EXPECT_EQ(HVQDefaults::feedConfigurableIntegerForKey(HVQDefaultsKeyMaxAdsPerArticle, 9), 9);
    EXPECT_FALSE(HVQDefaults::internationalFeedIsEnabled());
}

TEST_F(HVQDefaultsTest, FeedConfigurableNumbersAreRead)
{
    defaults().set(HVQDefaultsFeedMinimalUpdateMinIntervalKey, Value(900.5));
    defaults().set(HVQDefaultsFeedUpdateMinIntervalKey, Value(30));
    defaults().set(HVQDefaultsFeedToggleSearchPostTypingDelayKey, Value(0.75));
    // The fraction is cut off, not rounded: 140.9 reads as 140.
    defaults().set(HVQMaximumBreakingNewsAlertArticleLengthKey, Value(140.9));
    defaults().set(HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey, Value(45));
    defaults().set(HVQDefaultsSearchProviderKey, Value(2));
    defaults().set(HVQDefaultsUpdateReadingListInBackgroundKey, Value(false));
    defaults().set(HVQDefaultsMarketsDisabledKey, Value(true));
    defaults().set(HVQDefaultsHandleVideoAdsServerSideKey, Value(true));
    EXPECT_EQ(HVQDefaults::minFeedsMinimalUpdateInterval(), 900.5);
    EXPECT_EQ(HVQDefaults::minFeedsFullUpdateInterval(), 30.0);
    EXPECT_EQ(HVQDefaults::searchPostTypingDelay(), 0.75);
    EXPECT_EQ(HVQDefaults::maximumBreakingNewsArticleLength(), 140);
    EXPECT_EQ(HVQDefaults::maximumBreakingNewsDisplayTimeInMinutes(), 45);
    EXPECT_EQ(HVQDefaults::searchProvider(), 2);
    EXPECT_FALSE(HVQDefaults::shouldUpdateReadingListInBackground());
    EXPECT_TRUE(HVQDefaults::marketsDisabled());
    EXPECT_TRUE(HVQDefaults::shouldHandleVideoAdsServerSide());
}

TEST_F(HVQDefaultsTest, AFeedIsDueOnceItsExpirationHasPassed)
{
    core::Date const now = at(1'700'000'000);
    // Freezes the clock so that ages are exact to the second at the boundary.
    core::Clock::setNowForTesting(now);
    struct Row {
        Value expiration;
        std::optional<core::Date> loaded;
        bool due;
    };
    // A feed is due when its age has reached the expiration: with 60 seconds, an age of 59 is not
    // due and an age of 60 is. A missing date gives an age of 0, which is below 60 but above -1,
    // so the negative expiration makes even that feed due. An expiration of 0 turns the check off,
    // as a missing one does; otherwise the 1970 date would be due.
    Row const rows[] = {
        { Value(), at(0), false }, // no expiration configured
        { Value(0), at(0), false }, { Value(60), now.addingTimeInterval(-59), false },
        { Value(60), now.addingTimeInterval(-60), true }, { Value(60), std::nullopt, false }, // no date counts as now
        { Value(-1), std::nullopt, true }, { Value("60"), at(0), false }, // not a number
    };
    for (auto const& row : rows) {
        // The null row stands for a key that is absent, so the value left by an earlier row is
        // removed.
        if (row.expiration.isNull())
            defaults().remove(HVQDefaultsFeedExpirationSecondsKey);
        else
            defaults().set(HVQDefaultsFeedExpirationSecondsKey, row.expiration);
        EXPECT_EQ(HVQDefaults::shouldUpdateFeedWithDate(row.loaded), row.due)
            << "expiration " << row.expiration.doubleValue();
    }
}

TEST_F(HVQDefaultsTest, TheSwipeHintHidesAfterTheThirdArticle)
{
    // Two calls bring the count to 2 and leave the flag alone. The third sets the flag together
    // with the count of 3, and a fourth finds the flag set and stops counting.
    HVQDefaults::incrementArticleCountToHideSwipe();
    HVQDefaults::incrementArticleCountToHideSwipe();
    EXPECT_FALSE(HVQDefaults::userHasSwipedArticleToArticle());
    EXPECT_EQ(defaults().integerForKey(HVQMaximumArticleCountToHideSwipeKey), 2);
    HVQDefaults::incrementArticleCountToHideSwipe();
    EXPECT_TRUE(HVQDefaults::userHasSwipedArticleToArticle());
    EXPECT_EQ(defaults().integerForKey(HVQMaximumArticleCountToHideSwipeKey), 3);
    HVQDefaults::incrementArticleCountToHideSwipe();
    EXPECT_EQ(defaults().integerForKey(HVQMaximumArticleCountToHideSwipeKey), 3) << "once swiped nothing counts";
}

TEST_F(HVQDefaultsTest, SettersPostTheirNotifications)
{
    std::vector<std::string> names;
    // Without a name the observer hears everything that is posted, so notifications nobody
    // expected are caught as well.
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        {}, nullptr, [&](core::Notification const& n) { names.push_back(n.name); });

    HVQDefaults::setLastUpdatedDate(at(5));
    HVQDefaults::setIsPaginated(true);
    // Callers that want an edition change announced have to call postEditionSelected themselves.
    // The font size setter posts nothing under an HVQ name either.
    HVQDefaults::setCurrentEdition(1); // stores only
    HVQDefaults::setUserFontSizeScale(2);
    core::RunLoop::main().runUntilIdle();

    std::vector<std::string> const expected = { std::string(HVQDefaultsLastFeedUpdateValueChangedNotification),
        std::string(HVQPaginationPreferenceDidChangeNotification) };
    // Notifications with other prefixes are left out, so the comparison is exact about the app's
    // own ones and their order.
    std::vector<std::string> ours;
    for (auto const& name : names) {
        if (name.rfind("HVQ", 0) == 0)
            ours.push_back(name);
    }
    EXPECT_EQ(ours, expected);
}

TEST_F(HVQDefaultsTest, TheEditionTravelsWithItsNotification)
{
    // Starts empty, so the check for 1 fails both when nothing arrives and when another edition
    // does.
    std::optional<std::uint64_t> received;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(HVQEditionSelectedNotification, nullptr,
        [&](core::Notification const& n) { received = HVQDefaults::editionOfNotification(n); });
    HVQDefaults::postEditionSelected(1);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(received, 1u);
    // A notification without an edition gives an empty optional instead of 0, which would mean the
    // U.S. edition.
    core::Notification other;
    EXPECT_FALSE(HVQDefaults::editionOfNotification(other));
}

TEST_F(HVQDefaultsTest, TheHtmlStripperDebugSettingCountsWhenSetOutsideStoreBuilds)
{
    // Both settings are optional, because a setting that is absent and one that is false lead to
    // different results.
    struct Row {
        Flavour flavour;
        std::optional<bool> debug;
        std::optional<bool> remote;
        bool disabled;
    };
    // Outside Store builds the debug setting wins as soon as it is present, even when false: debug
    // false with remote true gives false. When it is absent the remote value decides. A Store
    // build ignores it, so debug true with remote false gives false.
    Row const rows[] = {
        { Flavour::Debug, std::nullopt, std::nullopt, false },
        { Flavour::Debug, std::nullopt, true, true },
        { Flavour::Debug, false, true, false },
        { Flavour::Debug, true, false, true },
        { Flavour::Beta, true, std::nullopt, true },
        { Flavour::Store, true, false, false },
        { Flavour::Store, false, true, true },
    };
    for (auto const& row : rows) {
        HVQConfiguration::setFlavourForTesting(row.flavour);
        // A null value stands for "not set" and also clears what the previous row stored.
        defaults().set(HVQDefaultsBetaSettingsHTMLStripperDisabledKey, row.debug ? Value(*row.debug) : Value());
        defaults().set(HVQDefaultsHTMLStripperDisabledKey, row.remote ? Value(*row.remote) : Value());
        EXPECT_EQ(HVQDefaults::isHtmlStripperDisabled(), row.disabled)
            << HVQConfiguration::nameOfFlavour(row.flavour) << " debug " << row.debug.value_or(-1) << " remote "
            << row.remote.value_or(-1);
    }
}

// The override rule of every feed-configurable reader, pinned for every
// flavour, with and without an override, with and without the key listed.
TEST_F(HVQDefaultsTest, EachReaderHonoursOverridesAsItsOwnRuleSays)
{
    // Names the reader function to call, since the five differ in signature and return type.
    enum class Reader { Object, Integer, Boolean, Number, Toggle };
    struct ReaderRow {
        Reader reader;
        char const* name;
        // Whether the override wins, given a non-store build and the key listed.
        std::function<bool(bool listed)> honours;
    };
    // The number reader alone asks for the key to be on the exceptions list; the other four honour
    // an override whether or not it is listed.
    ReaderRow const readers[] = {
        { Reader::Object, "object", [](bool) { return true; } },
        { Reader::Integer, "integer", [](bool) { return true; } },
        { Reader::Boolean, "boolean", [](bool) { return true; } },
        { Reader::Number, "number", [](bool listed) { return listed; } },
        { Reader::Toggle, "toggle", [](bool) { return true; } },
    };
    std::string const key = "HVQDefaultsTestValue";
    // Five readers, five flavours and two yes/no choices make 100 cases, all run against one
    // store. Each case therefore writes or clears everything it depends on.
    for (auto const& reader : readers) {
        for (Flavour flavour : allFlavours) {
            for (bool overridden : { false, true }) {
                for (bool listed : { false, true }) {
                    HVQConfiguration::setFlavourForTesting(flavour);
                    // Remote 0 (NO), override 1 (YES): the answer tells which one was read.
                    defaults().set(key, Value(0));
                    // The else branch matters as much as the first: without the removal, the
                    // override of an earlier case would still be there.
                    if (overridden)
                        setFeedToggleBetaOverrideForKeyNumber(defaults(), key, Value(1));
                    else
                        removeFeedToggleBetaOverrideForKey(defaults(), key);
                    // The key comes second in the list, so a reader that looked at the first entry
                    // alone would fail.
                    if (listed)
                        defaults().set(HVQBetaExceptionsKey, Value::array({ Value("other"), Value(key) }));
                    else
                        HVQDefaults::removeAllExceptions();

                    // For the number reader in a Beta build with an override of 1, the answer is 1
                    // when the key is listed and 0 when it is not. In a Store build it is 0 in
                    // both cases.
                    bool const expectOverride = overridden && flavour != Flavour::Store && reader.honours(listed);
                    // Neither 0 nor 1, so a case the switch did not handle would fail. The integer
                    // fallback of 7 and the -1 for a missing number below serve the same purpose.
                    std::int64_t got = -1;
                    switch (reader.reader) {
                    case Reader::Object:
                        got = HVQDefaults::feedConfigurableObjectForKey(key).integerValue();
                        break;
                    case Reader::Integer:
                        got = HVQDefaults::feedConfigurableIntegerForKey(key, 7);
                        break;
                    case Reader::Boolean:
                        got = HVQDefaults::feedConfigurableBooleanForKey(key, false);
                        break;
                    case Reader::Number:
                        got = HVQDefaults::feedConfigurableNumberForKey(key).value_or(Value(-1)).integerValue();
                        break;
                    case Reader::Toggle:
                        got = HVQDefaults::feedToggleIsDisabledForKey(key);
                        break;
                    }
                    EXPECT_EQ(got, expectOverride ? 1 : 0)
                        << reader.name << " " << HVQConfiguration::nameOfFlavour(flavour) << " override " << overridden
                        << " listed " << listed;
                    EXPECT_EQ(defaults().integerForKey(key), 0) << "an override never changes the remote value";
                }
            }
        }
    }
}

TEST_F(HVQDefaultsTest, OverridesOfAnotherTypeFallBackAsEachReaderSays)
{
    // The remote value is a number and its override is text. The key is listed so that the number
    // reader considers the override too.
    std::string const key = "HVQDefaultsTestValue";
    defaults().set(key, Value(4));
    defaults().set(betaOverrideKeyForKey(key), Value("ten"));
    defaults().set(HVQBetaExceptionsKey, Value::array({ Value(key) }));
    // The integer reader takes whichever of the two is a number.
    EXPECT_EQ(HVQDefaults::feedConfigurableIntegerForKey(key, 9), 4);
    // The boolean reader reads the override, which is no number: the default.
    EXPECT_TRUE(HVQDefaults::feedConfigurableBooleanForKey(key, true));
    // The listed override is chosen and then found not to be a number. The reader gives nothing
    // and does not go back to the remote 4.
    EXPECT_FALSE(HVQDefaults::feedConfigurableNumberForKey(key));
    // The object reader does not check types, so the text comes back as it is; its caller has to
    // check.
    EXPECT_EQ(HVQDefaults::feedConfigurableObjectForKey(key), Value("ten"));
}

TEST_F(HVQDefaultsTest, TheNamedFeedTogglesFollowTheirOverrides)
{
    // Remote value and override disagree, so the answer shows which one was read. The override
    // wins first, and in a Store build the stored false counts again.
    defaults().set(HVQDefaultsFeedToggleDisableLiveBlogsForiPhoneKey, Value(false));
    setFeedToggleBetaOverrideForKey(defaults(), HVQDefaultsFeedToggleDisableLiveBlogsForiPhoneKey, true);
    EXPECT_TRUE(HVQDefaults::shouldDisableLiveBlogsForiPhone());
    HVQConfiguration::setFlavourForTesting(Flavour::Store);
    EXPECT_FALSE(HVQDefaults::shouldDisableLiveBlogsForiPhone());

    // Back to a flavour that honours overrides; under Store the last expectation would fail.
    HVQConfiguration::setFlavourForTesting(Flavour::Debug);
    defaults().set(HVQDefaultsInternationalEnabledKey, Value(false));
    setFeedToggleBetaOverrideForKey(defaults(), HVQDefaultsInternationalEnabledKey, true);
    EXPECT_TRUE(HVQDefaults::internationalFeedIsEnabled());
}

TEST_F(HVQDefaultsTest, SetFeedToggleStoresOnlyNumbers)
{
    // The text is dropped, not stored and not taken as a removal, so the 3 from the first call
    // remains.
    HVQDefaults::setFeedToggleForKey("HVQDefaultsTestValue", Value(3));
    HVQDefaults::setFeedToggleForKey("HVQDefaultsTestValue", Value("four"));
    EXPECT_EQ(defaults().objectForKey("HVQDefaultsTestValue"), Value(3));
    // The setter writes the setting's own key and does not create an override.
    EXPECT_FALSE(feedToggleBetaOverrideExistsForKey(defaults(), "HVQDefaultsTestValue"));
}

TEST_F(HVQDefaultsTest, BetaSettingsStoreBesideTheRemoteValue)
{
    auto& d = defaults();
    std::string const key = "SavedSectionNetworkingDisabled";
    // The override's key is the setting's key with "BetaOverride" appended. Overrides saved
    // earlier are found through this name, so changing the suffix would orphan them.
    EXPECT_EQ(betaOverrideKeyForKey(key), "SavedSectionNetworkingDisabledBetaOverride");
    EXPECT_FALSE(feedToggleBetaOverrideExistsForKey(d, key));
    EXPECT_FALSE(feedToggleBetaOverrideIsDisabledForKey(d, key));

    // An override of false and no override at all are different states. Both read as not disabled,
    // so code that needs to tell them apart has to ask whether the override exists.
    setFeedToggleBetaOverrideForKey(d, key, false);
    EXPECT_TRUE(feedToggleBetaOverrideExistsForKey(d, key)) << "a NO override still exists";
    EXPECT_FALSE(feedToggleBetaOverrideIsDisabledForKey(d, key));
    // This setter stores a boolean, while the number setter below keeps a fraction such as 2.6
    // unrounded.
    EXPECT_TRUE(d.objectForKey(betaOverrideKeyForKey(key)).isBoolean());

    setFeedToggleBetaOverrideForKey(d, key, true);
    EXPECT_TRUE(feedToggleBetaOverrideIsDisabledForKey(d, key));
    EXPECT_TRUE(d.objectForKey(key).isNull()) << "the remote value is untouched";

    setFeedToggleBetaOverrideForKeyNumber(d, key, Value(2.6));
    EXPECT_EQ(d.objectForKey(betaOverrideKeyForKey(key)), Value(2.6));
    setFeedToggleBetaOverrideForKeyNumber(d, key, Value("x"));
    EXPECT_EQ(d.objectForKey(betaOverrideKeyForKey(key)), Value(2.6)) << "only numbers are stored";

    // From here on the test asks defaults() again, because d was bound before the relaunch.
    relaunch();
    EXPECT_TRUE(feedToggleBetaOverrideExistsForKey(defaults(), key));
    removeFeedToggleBetaOverrideForKey(defaults(), key);
    EXPECT_FALSE(feedToggleBetaOverrideExistsForKey(defaults(), key));
}

TEST_F(HVQDefaultsTest, RemovingAllExceptionsStopsNumberOverrides)
{
    std::string const key = HVQMaximumInterstitialAdsPerSessionKey.data();
    defaults().set(key, Value(2));
    setFeedToggleBetaOverrideForKeyNumber(defaults(), key, Value(5));
    // Listing the key is what lets the number reader use the override: it gives 5 now, and the
    // remote 2 once the list is gone.
    defaults().set(HVQBetaExceptionsKey, Value::array({ Value(key) }));
    EXPECT_EQ(HVQDefaults::feedConfigurableNumberForKey(key), Value(5));
    // Clears the list of keys, not the overrides. The other readers go on honouring an override
    // whose key is not listed.
    HVQDefaults::removeAllExceptions();
    EXPECT_TRUE(defaults().objectForKey(HVQBetaExceptionsKey).isNull());
    EXPECT_EQ(HVQDefaults::feedConfigurableNumberForKey(key), Value(2));
}

}
