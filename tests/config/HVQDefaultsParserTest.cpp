/*
 * Feeds remote configurations to HVQDefaultsParser and checks what ends up in the app's defaults
 * and in the app group's, and which hooks and notifications follow. Most tests go through apply(),
 * which runs an update, drains the main run loop and returns the names of the HVQ notifications it
 * saw. Stored values last from one apply() to the next within a test, so the order of calls and
 * table rows matters: many rows expect a value that an earlier row stored. The remoteKeys table
 * states by hand what the parser's own table is expected to contain.
 */
#include "config/HVQDefaultsParser.h"
#include "config/HVQDefaults.h"
#include "config/UserDefaultsBetaSettings.h"

#include "ConfigTestFixture.h"
#include "platform/core/Bundle.h"
#include "platform/core/Json.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using core::Value;
using Kind = HVQDefaultsParser::CopiedKey::Kind;

namespace {

// Turns a JSON literal into a dictionary. Text that does not parse records a failure and gives an
// empty dictionary, so the test goes on; valid JSON of another type, such as an array, gives an
// empty dictionary without a failure.
core::Dictionary json(std::string_view text)
{
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    if (!parsed.ok() || !parsed->isDictionary())
        return {};
    return *parsed->asDictionary();
}

class HVQDefaultsParserTest : public ConfigTest {
protected:
    // The hook hands the parser the group member below, which lets tests inspect what was written
    // for the watch. The lambda captures this and reads the member when it is called.
    HVQDefaultsParserTest()
    {
        HVQConfigHooks::install(
            [this](HVQConfigHooks& hooks) { hooks.sharedContainerDefaults = [this] { return group; }; });
    }
    // One test points the bundle at another resource path and makes the parser start again without
    // its table. Resetting both here keeps that from reaching later tests.
    ~HVQDefaultsParserTest() override
    {
        HVQDefaultsParser::resetForTesting();
        core::Bundle::resetForTesting();
    }

    // Names of the notifications posted while applying, in order.
    std::vector<std::string> apply(core::Dictionary const& configuration, std::optional<core::Date> serverDate = {})
    {
        std::vector<std::string> names;
        // An empty name subscribes to notifications of every name; the prefix test then keeps
        // those that start with HVQ. The handler writes to the local vector, so the observer and
        // the vector have to live equally long.
        auto observer
            = core::NotificationCenter::defaultCenter().addObserver({}, nullptr, [&](core::Notification const& n) {
                  if (n.name.rfind("HVQ", 0) == 0)
                      names.push_back(n.name);
              });
        HVQDefaultsParser::updateDefaultsFromDictionary(configuration, serverDate);
        // Notifications delivered through the main run loop arrive during this call. Without it
        // the returned list could lack them.
        core::RunLoop::main().runUntilIdle();
        return names;
    }

    // A suite separate from defaults(), so a value written to the wrong one of the two can be told
    // apart.
    std::shared_ptr<core::UserDefaults> group = core::UserDefaults::suite("group.com.hovaquin.parser-test");
};

// Every remote key the app reads, and the type it comes in.
struct RemoteKey {
    std::string_view key;
    Kind kind;
};
// Kept by hand and compared with the parser's table in both directions, so a key added to or
// dropped from one side alone fails a test. On/off settings are listed as Number, like the counts
// and intervals.
constexpr RemoteKey remoteKeys[] = {
    { HVQDefaultsInternationalEnabledKey, Kind::Number },
    { HVQDefaultsFeedExpirationSecondsKey, Kind::Number },
    { HVQDefaultsFeedMinimalUpdateMinIntervalKey, Kind::Number },
    { HVQDefaultsFeedUpdateMinIntervalKey, Kind::Number },
    { HVQDefaultsUpdateReadingListInBackgroundKey, Kind::Number },
    { HVQDefaultsHandleVideoAdsServerSideKey, Kind::Number },
    { HVQDefaultsHTMLStripperDisabledKey, Kind::Number },
    { HVQDefaultsFeedToggleDisableLiveBlogsForiPhoneKey, Kind::Number },
    { HVQDefaultsFeedToggleSearchPostTypingDelayKey, Kind::Number },
    { HVQMaximumBreakingNewsAlertArticleLengthKey, Kind::Number },
    { HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey, Kind::Number },
    { HVQDefaultsMarketsDisabledKey, Kind::Number },
    { HVQDefaultsKeyMaxAdsPerArticle, Kind::Number },
    { HVQSavedSectionNetworkingDisabledKey, Kind::Number },
    { HVQDisableEventTrackerKey, Kind::Number },
    { HVQAffiliateTrackerDisabledKey, Kind::Number },
    { HVQABTestingDisabledKey, Kind::Number },
    { HVQMaximumInterstitialAdsPerSessionKey, Kind::Number },
    { HVQShouldShowAppPromoRatingForEveryVersionKey, Kind::Number },
    { HVQDefaultsWebToMobileFeedTranslationKey, Kind::Dictionary },
    { HVQDefaultsEndUserLicenseAgreementURLKey, Kind::String },
    { HVQDefaultsPrivacyPolicyURLKey, Kind::String },
    { HVQAppRatingPromoKey, Kind::Dictionary },
};

// Gives a value that the parser should accept for a key of this kind. Keys of one kind share one
// sample, so tests that use it show that a value arrived, not that two keys of the same kind were
// kept apart.
Value sampleOf(Kind kind)
{
    switch (kind) {
    case Kind::Number:
        return Value(3);
    case Kind::String:
        return Value("https://help.hovaquin.example/page");
    case Kind::Dictionary:
        return Value::dictionary({ { "world", Value("international") } });
    case Kind::Array:
        return Value::array({ Value("a") });
    }
    // Reached only for a kind without a case above; the result is a null value.
    return {};
}

TEST_F(HVQDefaultsParserTest, TheBundleTableDescribesEveryRow)
{
    auto sections = HVQDefaultsParser::feedToggleTableSections();
    // Fatal checks guard the dereferences that follow, here and in the loops.
    ASSERT_TRUE(sections);
    ASSERT_FALSE(sections->empty());
    // The cell types a row may have. A new type in the bundle's table has to be added here as
    // well.
    std::set<std::string> const kinds = { std::string(HVQDefaultsFeedToggleBooleanCell),
        std::string(HVQDefaultsFeedToggleDisabledCell), std::string(HVQDefaultsFeedToggleNumberCell) };
    for (auto const& section : *sections) {
        ASSERT_TRUE(section["title"].isString());
        ASSERT_TRUE(section["rows"].isArray());
        for (auto const& row : *section["rows"].asArray()) {
            ASSERT_TRUE(row["title"].isString());
            ASSERT_TRUE(row["key"].isString());
            ASSERT_TRUE(row["type"].isString());
            std::string const type = std::string(*row["type"].asString());
            EXPECT_TRUE(kinds.contains(type)) << type;
            // A number row also needs a range and a rounding choice. The comparison is strict, so
            // a range whose minimum equals its maximum fails.
            if (type == HVQDefaultsFeedToggleNumberCell) {
                EXPECT_TRUE(row["minimum"].isNumber()) << *row["key"].asString();
                EXPECT_TRUE(row["maximum"].isNumber());
                EXPECT_LT(row["minimum"].doubleValue(), row["maximum"].doubleValue());
                EXPECT_TRUE(row["roundToIntegers"].isBoolean());
            }
        }
    }
}

TEST_F(HVQDefaultsParserTest, TheTableListsEveryRemoteKeyOnceWithItsType)
{
    auto const copied = HVQDefaultsParser::copiedKeys();
    std::set<std::string> seen;
    // insert() reports false for a key that is already in the set, which is how a duplicate shows
    // up.
    for (auto const& key : copied)
        EXPECT_TRUE(seen.insert(key.key).second) << key.key << " twice";
    for (auto const& remote : remoteKeys) {
        auto it = std::find_if(copied.begin(), copied.end(), [&](auto const& c) { return c.key == remote.key; });
        // Fatal, since the next line dereferences the iterator.
        ASSERT_NE(it, copied.end()) << remote.key;
        EXPECT_EQ(it->kind, remote.kind) << remote.key;
    }
    // With no key listed twice and each expected key found, equal counts mean that the two lists
    // hold the same keys. One extra row in the bundle's table makes the sizes differ.
    EXPECT_EQ(copied.size(), std::size(remoteKeys)) << "a key the app does not read";
}

TEST_F(HVQDefaultsParserTest, EachRemoteValueIsCopiedUnderItsKey)
{
    core::Dictionary configuration;
    // One configuration carries all the keys, so a single update has to store them side by side.
    for (auto const& remote : remoteKeys)
        configuration.set(std::string(remote.key), sampleOf(remote.kind));
    // Set before the update on purpose: the override has a key of its own, and the remote value
    // written for the same setting must leave it alone.
    setFeedToggleBetaOverrideForKey(defaults(), HVQSavedSectionNetworkingDisabledKey, true);
    apply(configuration);
    for (auto const& remote : remoteKeys)
        EXPECT_EQ(defaults().objectForKey(remote.key), sampleOf(remote.kind)) << remote.key;
    EXPECT_TRUE(feedToggleBetaOverrideIsDisabledForKey(defaults(), HVQSavedSectionNetworkingDisabledKey))
        << "a tester's override outlives the update";

    // Reading once more after a relaunch checks what was persisted, not what was still held in
    // memory.
    relaunch();
    for (auto const& remote : remoteKeys)
        EXPECT_EQ(defaults().objectForKey(remote.key), sampleOf(remote.kind)) << remote.key << " after a relaunch";
}

TEST_F(HVQDefaultsParserTest, ValuesOfTheWrongTypeOrMissingChangeNothing)
{
    // First store a good value under each key, so that an unwanted write or removal can be noticed
    // later.
    core::Dictionary original;
    for (auto const& remote : remoteKeys)
        original.set(std::string(remote.key), sampleOf(remote.kind));
    apply(original);

    // One value of each type. The data value fits none of the kinds and so goes to every key,
    // while the string "7" shows that text is not converted to a number.
    Value const wrong[] = { Value("7"), Value(7), Value::array({ Value(1) }), Value::dictionary({ { "a", Value(1) } }),
        Value(core::Data { 1, 2 }) };
    for (auto const& value : wrong) {
        core::Dictionary configuration;
        for (auto const& remote : remoteKeys) {
            // A value is sent just to the keys it does not fit. Value(7), for example, is skipped
            // for Number keys and sent to String and Dictionary keys. The skipped keys are missing
            // from that configuration, so each round tests missing keys as well.
            bool const sameKind = (remote.kind == Kind::Number && value.isNumber())
                || (remote.kind == Kind::String && value.isString())
                || (remote.kind == Kind::Dictionary && value.isDictionary());
            if (!sameKind)
                configuration.set(std::string(remote.key), value);
        }
        apply(configuration);
    }
    // An explicit JSON null counts as no value, and an empty configuration mentions no key;
    // neither may clear what is stored.
    apply(json(R"({"International Enabled": null})"));
    apply({});
    for (auto const& remote : remoteKeys) {
        if (remote.key == HVQAffiliateTrackerDisabledKey)
            continue; // removed when missing, below
        EXPECT_EQ(defaults().objectForKey(remote.key), sampleOf(remote.kind)) << remote.key;
    }
}

TEST_F(HVQDefaultsParserTest, NullsInsideAValueAreLeftOut)
{
    // Nulls sit at several depths here: as a dictionary entry, as an element of the outer array
    // and inside a nested array. Only the null goes and its neighbours stay, so ["caucus", null]
    // is stored as ["caucus"].
    apply(json(R"({"appRatingPromo": {"userPrompt": "Like it?", "yesTitle": null},
                   "blog-categories": [{"section name": "Politics", "blogs": ["caucus", null]}, null]})"));
    EXPECT_EQ(
        defaults().objectForKey(HVQAppRatingPromoKey), Value::dictionary({ { "userPrompt", Value("Like it?") } }));
    // The mapping is stored as a dictionary that still has its "blog-categories" entry, not as the
    // bare array.
    Value const expected = Value::dictionary({ { "blog-categories",
        Value::array({ Value::dictionary(
            { { "section name", Value("Politics") }, { "blogs", Value::array({ Value("caucus") }) } }) }) } });
    EXPECT_EQ(defaults().objectForKey(HVQDefaultsBlogConfigurationKey), expected);
}

TEST_F(HVQDefaultsParserTest, TheBlogMappingIsStoredUnderItsOwnKey)
{
    auto const categories = json(R"({"blog-categories": [{"section name": "Opinion", "blogs": ["a", "b"]}]})");
    // Called directly, without a full update. The configuration's entry is "blog-categories", but
    // the value is stored under HVQDefaultsBlogConfigurationKey.
    HVQDefaultsParser::updateBlogsMappingFromDictionary(categories);
    Value const stored = defaults().objectForKey(HVQDefaultsBlogConfigurationKey);
    ASSERT_TRUE(stored.isDictionary());
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored["blog-categories"][0]["blogs"][1], Value("b"));

    // A string in place of the array, and then no entry at all: both leave the earlier mapping as
    // it was.
    HVQDefaultsParser::updateBlogsMappingFromDictionary(json(R"({"blog-categories": "Opinion"})"));
    HVQDefaultsParser::updateBlogsMappingFromDictionary({});
    EXPECT_EQ(defaults().objectForKey(HVQDefaultsBlogConfigurationKey), stored);
}

TEST_F(HVQDefaultsParserTest, TheSearchProviderIsReadInLowerCase)
{
    struct Row {
        char const* remote;
        std::int64_t stored;
    };
    // The rows run in order against the same defaults. The text is compared in lower case, so
    // "OFF" becomes "off" and gives 2, "CsE" gives 0, and other strings, the empty one included,
    // give 1. The "off" row has to come before the last two: they expect its 2 to remain, which
    // differs from the 1 an unknown string would store.
    Row const rows[] = {
        { R"({"searchProvider": "cse"})", 0 },
        { R"({"searchProvider": "OFF"})", 2 },
        { R"({"searchProvider": "CsE"})", 0 },
        { R"({"searchProvider": "anything"})", 1 },
        { R"({"searchProvider": ""})", 1 },
        { R"({"searchProvider": "off"})", 2 },
        { R"({"searchProvider": 0})", 2 }, // not a string: unchanged
        { R"({})", 2 },
    };
    for (auto const& row : rows) {
        apply(json(row.remote));
        EXPECT_EQ(HVQDefaults::searchProvider(), row.stored) << row.remote;
    }
}

TEST_F(HVQDefaultsParserTest, TheAffiliateTrackerIsStoredOrRemovedAndAnnouncedOnEveryRead)
{
    struct Row {
        char const* remote;
        Value stored;
    };
    // Each row starts from the state the row before it left. A wrong type keeps the stored true,
    // whereas a missing key removes the value, unlike the other remote keys; the last row then
    // stores 0 into the empty place.
    Row const rows[] = {
        { R"({"HVQAffiliateTrackerDisabled": true})", Value(true) },
        { R"({"HVQAffiliateTrackerDisabled": "no"})", Value(true) }, // wrong type: unchanged
        { R"({})", Value() },
        { R"({"HVQAffiliateTrackerDisabled": 0})", Value(0) },
    };
    for (auto const& row : rows) {
        auto const names = apply(json(row.remote));
        EXPECT_EQ(defaults().objectForKey(HVQAffiliateTrackerDisabledKey), row.stored) << row.remote;
        // Exactly one notification per update, even for the row that changes nothing, so an
        // observer cannot take it as a sign that the value changed.
        EXPECT_EQ(std::count(names.begin(), names.end(), HVQAffiliateTrackerDefaultUpdatedNotification), 1)
            << row.remote;
    }
}

TEST_F(HVQDefaultsParserTest, WatchValuesGoToTheAppGroup)
{
    struct Row {
        char const* remote;
        Value url;
        Value interval;
    };
    // The rows build on each other. Wrong types keep the pair stored by the first row; an empty
    // URL removes the URL, and an interval that is missing from the configuration is removed too.
    // The fourth row stores a fractional interval without a URL, which shows that the two values
    // are handled separately, and the last row removes it.
    Row const rows[] = {
        { R"({"HVQWatchFeedURL": "http://127.0.0.1:1/watch.json", "HVQWatchFeedUpdateInterval": 900})",
            Value("http://127.0.0.1:1/watch.json"), Value(900) },
        { R"({"HVQWatchFeedURL": 5, "HVQWatchFeedUpdateInterval": "often"})", Value("http://127.0.0.1:1/watch.json"),
            Value(900) },
        { R"({"HVQWatchFeedURL": ""})", Value(), Value() },
        { R"({"HVQWatchFeedUpdateInterval": 60.5})", Value(), Value(60.5) },
        { R"({})", Value(), Value() },
    };
    for (auto const& row : rows) {
        apply(json(row.remote));
        EXPECT_EQ(group->objectForKey(HVQWatchFeedURLKey), row.url) << row.remote;
        EXPECT_EQ(group->objectForKey(HVQWatchFeedUpdateIntervalKey), row.interval) << row.remote;
        EXPECT_TRUE(defaults().objectForKey(HVQWatchFeedURLKey).isNull()) << "not in the app's own defaults";
    }
    // Drops the hook the fixture installed, so the update finds no shared defaults. No expectation
    // follows: the update getting through is the check.
    HVQConfigHooks::resetForTesting();
    apply(json(R"({"HVQWatchFeedURL": "http://127.0.0.1:1/w"})")); // no app group: nothing to do
}

TEST_F(HVQDefaultsParserTest, WithdrawingTheInternationalEditionSelectsTheUSOne)
{
    // Edition 1 is the international one. While the feature stays enabled the choice must survive
    // an update, and nothing is announced.
    HVQDefaults::setCurrentEdition(1);
    auto names = apply(json(R"({"International Enabled": true})"));
    EXPECT_EQ(HVQDefaults::currentEdition(), 1u);
    EXPECT_EQ(std::count(names.begin(), names.end(), HVQEditionSelectedNotification), 0);

    // Optional, so that "no notification" can be told from "edition 0 was announced".
    std::optional<std::uint64_t> selected;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(HVQEditionSelectedNotification, nullptr,
        [&](core::Notification const& n) { selected = HVQDefaults::editionOfNotification(n); });
    names = apply(json(R"({"International Enabled": false})"));
    EXPECT_EQ(HVQDefaults::currentEdition(), 0u);
    EXPECT_EQ(selected, 0u);

    // Cleared so that a second announcement would show. The edition is 0 by now, so the same
    // configuration has nothing to switch.
    selected.reset();
    apply(json(R"({"International Enabled": false})"));
    EXPECT_FALSE(selected) << "already the U.S. edition";
}

TEST_F(HVQDefaultsParserTest, TheServerDateGivesTheClockDifference)
{
    // Freezes the clock, which makes the difference exact: server time 1,000,090 minus local time
    // 1,000,000 gives 90. A positive result means the server is ahead.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'000'000));
    apply({}, core::Date::fromTimeIntervalSince1970(1'000'090));
    EXPECT_EQ(HVQDefaults::serverTimeDifference(), 90);
    apply({});
    EXPECT_EQ(HVQDefaults::serverTimeDifference(), 90) << "kept without a server date";
}

TEST_F(HVQDefaultsParserTest, HigherSubsystemsHearAfterTheValuesAreStored)
{
    // The hooks and the observer write to one list, so its order is the order in which they were
    // called.
    std::vector<std::string> calls;
    HVQConfigHooks::install([&](HVQConfigHooks& hooks) {
        hooks.updateVersionInformationFromDictionary = [&](core::Dictionary const& versions) {
            calls.push_back("versions " + core::Json::write(Value(versions)));
        };
        hooks.populateUpdatesWithUpdates
            = [&](core::Array const& updates) { calls.push_back("updates " + core::Json::write(Value(updates))); };
        // Reads the setting at the moment of the call. "saved true" can appear only if the value
        // from this configuration was stored before the hook ran.
        hooks.syncSavedArticlesWithFeedDefaults = [&] {
            calls.push_back(
                fmt::format("saved {}", HVQDefaults::feedToggleIsDisabledForKey(HVQSavedSectionNetworkingDisabledKey)));
        };
        // This hook is a list. Its entries are called in the order they were added, so "ads" comes
        // before "rating".
        hooks.remoteConfigurationApplied.push_back(
            [&](core::Dictionary const& c) { calls.push_back(fmt::format("ads {}", c.size())); });
        hooks.remoteConfigurationApplied.push_back([&](core::Dictionary const&) { calls.push_back("rating"); });
    });
    auto observer = core::NotificationCenter::defaultCenter().addObserver(HVQDefaultsUpdatedFromFeedNotification,
        nullptr, [&](core::Notification const&) { calls.push_back("notification"); });

    // Calls the parser directly because this test has its own observer, so it has to drain the run
    // loop itself.
    HVQDefaultsParser::updateDefaultsFromDictionary(
        json(R"({"versions": {"current": "2.1"}, "mandatoryUpdates": [{"updateTitle": "Update"}],
                 "SavedSectionNetworkingDisabled": true})"),
        std::nullopt);
    core::RunLoop::main().runUntilIdle();
    // "ads 3" is the number of top-level entries passed on: versions, mandatoryUpdates and
    // SavedSectionNetworkingDisabled.
    std::vector<std::string> const expected = { R"(versions {"current":"2.1"})",
        R"(updates [{"updateTitle":"Update"}])", "saved true", "ads 3", "rating", "notification" };
    EXPECT_EQ(calls, expected);

    // The second round swaps the types: an array for the versions and a dictionary for the
    // updates, so those two hooks stay silent. "saved true" still holds because the earlier value
    // was kept, and "ads 2" shows that these listeners get the whole configuration, wrong types
    // included.
    calls.clear();
    HVQDefaultsParser::updateDefaultsFromDictionary(
        json(R"({"versions": [1], "mandatoryUpdates": {"a": 1}})"), std::nullopt);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string> { "saved true", "ads 2", "rating", "notification" }))
        << "values of the wrong type are not passed on";
}

TEST_F(HVQDefaultsParserTest, AppliedValuesReachTheFileAtOnce)
{
    apply(json(R"({"HVQDefaultsKeyMaxAdsPerArticle": 4})"));
    core::UserDefaults::resetForTesting(); // no synchronize of our own
    // The fallback is 1, so 4 can come only from a value that was already written out when the
    // store was reset.
    EXPECT_EQ(HVQDefaults::feedConfigurableIntegerForKey(HVQDefaultsKeyMaxAdsPerArticle, 1), 4);
}

TEST_F(HVQDefaultsParserTest, WithoutTheTableOnlyTheNamedValuesAreApplied)
{
    // The container's root has no table to load. The parser is reset after the path changes, so
    // that nothing loaded earlier stands in for the missing table.
    core::Bundle::setResourcePathForTesting(container.root());
    HVQDefaultsParser::resetForTesting();
    EXPECT_FALSE(HVQDefaultsParser::feedToggleTableSections());
    EXPECT_TRUE(HVQDefaultsParser::copiedKeys().empty());
    auto const names = apply(json(R"({"HVQDefaultsKeyMaxAdsPerArticle": 4, "searchProvider": "cse"})"));
    // The ads limit is copied by way of the table and so is not stored here. The search provider
    // does not depend on the table, so "cse" is still read as 0.
    EXPECT_TRUE(defaults().objectForKey(HVQDefaultsKeyMaxAdsPerArticle).isNull());
    EXPECT_EQ(HVQDefaults::searchProvider(), 0);
    EXPECT_EQ(names.back(), HVQDefaultsUpdatedFromFeedNotification);
}

}
