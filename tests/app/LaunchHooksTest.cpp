// The hook tables as the app's launch leaves them: every slot the app relies
// on is filled by the app itself, and the tables list every slot they have.

#include "LaunchTestSupport.h"

#include "accounts/HVQAuth.h"
#include "ads/HVQAdRequest.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "app/HVQAppServices.h"
#include "app/HVQApplicationHooks.h"
#include "app/HVQiPadAppDelegate.h"
#include "articles/HVQArticleLinks.h"
#include "comments/HVQCommentsHooks.h"
#include "config/HVQConfigHooks.h"
#include "config/HVQDefaults.h"
#include "config/HVQUpdateItem.h"
#include "data/HVQBackgroundMediaHooks.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "debug/HVQDebugHooks.h"
#include "fronts/HVQArticlePagerPresentation.h"
#include "media/HVQSlideshowImageViewController.h"
#include "model/HVQModelHooks.h"
#include "parsing/HVQParsingHooks.h"
#include "saved/HVQSavedArticleManager.h"
#include "web/HVQWebHooks.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WorkTracker.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Tells a slot that holds a list of callbacks from one that holds a single callback. This general
// case answers false, and a plain std::function lands here.
template<typename T> struct IsSlotList : std::false_type {
};
// Matches a std::vector of std::function with whatever signature F is. A const vector would not
// match, so isFilled takes its argument as Slot const&, which deduces Slot without the const.
template<typename F> struct IsSlotList<std::vector<std::function<F>>> : std::true_type {
};

// A single callback counts as filled when it holds a target, a list when it has at least one
// entry.
template<typename Slot> bool isFilled(Slot const& slot)
{
    // The choice has to be made at compile time: a vector has no conversion to bool, so the else
    // branch would not compile for a list slot if it were instantiated.
    if constexpr (IsSlotList<Slot>::value)
        return !slot.empty();
    else
        return static_cast<bool>(slot);
}

// The required slots of the table that nothing installed, as "Table.slot".
template<typename Table> void addUnfilled(char const* name, Table table, std::vector<std::string>& unfilled)
{
    // The table itself hands over the name, value and use of each slot. The callback is generic
    // because slots differ in type. For an empty required slot displayDeeplinkLoadingHUD of
    // HVQAppServices it appends "HVQAppServices.displayDeeplinkLoadingHUD"; slots of another use
    // are passed over even when empty.
    table.forEachSlot([&](char const* slot, auto const& value, HVQSlotUse use) {
        if (use == HVQSlotUse::Required && !isFilled(value))
            unfilled.push_back(std::string(name) + "." + slot);
    });
}

// How many bytes the listed slots take: the whole table when none is missing.
template<typename Table> std::size_t listedSize()
{
    // A default-made table is enough, since just the types of its slots count and not what is
    // installed in them.
    Table table;
    std::size_t size = 0;
    // value is a reference, and sizeof on a reference gives the size of the object it refers to,
    // so this adds the slot's own size and not that of a pointer.
    table.forEachSlot([&](char const*, auto const& value, HVQSlotUse) { size += sizeof(value); });
    return size;
}

// Reads the tables as they are at the moment of the call and joins their gaps into one list, in
// the order below. A table added here belongs in EveryTableListsEachOfItsSlots too: a slot that
// forEachSlot leaves out cannot be reported by this function.
std::vector<std::string> unfilledSlots()
{
    std::vector<std::string> unfilled;
    addUnfilled("HVQAppServices", HVQAppServices::installedForTesting(), unfilled);
    addUnfilled("HVQModelHooks", HVQModelHooks::installedForTesting(), unfilled);
    addUnfilled("HVQConfigHooks", HVQConfigHooks::installedForTesting(), unfilled);
    addUnfilled("HVQDataHooks", HVQDataHooks::installedForTesting(), unfilled);
    addUnfilled("HVQBackgroundMediaHooks", HVQBackgroundMediaHooks::installedForTesting(), unfilled);
    addUnfilled("HVQAnalyticsHooks", HVQAnalyticsHooks::installedForTesting(), unfilled);
    addUnfilled("HVQCommentsHooks", HVQCommentsHooks::installedForTesting(), unfilled);
    addUnfilled("HVQParsingHooks", HVQParsingHooks::installedForTesting(), unfilled);
    addUnfilled("HVQDebugHooks", HVQDebugHooks::installedForTesting(), unfilled);
    addUnfilled("HVQArticleLinkHooks", HVQArticleLinkHooks::installedForTesting(), unfilled);
    addUnfilled("HVQSlideshowLinkHooks", HVQSlideshowLinkHooks::installedForTesting(), unfilled);
    addUnfilled("HVQArticlePagerHooks", HVQArticlePagerHooks::installedForTesting(), unfilled);
    addUnfilled("HVQSavedArticleHooks", HVQSavedArticleHooks::installedForTesting(), unfilled);
    addUnfilled("HVQWebHooks", HVQWebHooks::installedForTesting(), unfilled);
    addUnfilled("HVQAdRequestHooks", HVQAdRequestHooks::installedForTesting(), unfilled);
    return unfilled;
}

// Slots whose piece the app does not have yet: each keeps its neutral
// answer until it is built, and comes off this list then.
struct Unbuilt {
    // Spelled as addUnfilled spells it, "Table.slot", because isUnbuilt compares the whole text.
    char const* slot;
    char const* missing;
};
// With no entries isUnbuilt answers false for any name, so each required slot left empty by the
// launch fails the test.
constexpr std::array<Unbuilt, 0> unbuilt {};

bool isUnbuilt(std::string const& slot)
{
    return std::any_of(std::begin(unbuilt), std::end(unbuilt), [&](Unbuilt const& u) { return slot == u.slot; });
}

// Puts each name on a line of its own for a failure message, and gives an empty string for an
// empty list.
std::string joined(std::vector<std::string> const& names)
{
    std::string text;
    for (auto const& name : names)
        text += "\n  " + name;
    return text;
}

// A slot added to a table but not to its forEachSlot makes the sum smaller than the struct. With
// three slots of 32 bytes and one of them unlisted, 64 is compared with 96. The sums can agree
// only while a table holds nothing but slots and has no padding between them.
TEST(LaunchHooksTest, EveryTableListsEachOfItsSlots)
{
    EXPECT_EQ(listedSize<HVQAppServices>(), sizeof(HVQAppServices));
    EXPECT_EQ(listedSize<HVQModelHooks>(), sizeof(HVQModelHooks));
    EXPECT_EQ(listedSize<HVQConfigHooks>(), sizeof(HVQConfigHooks));
    EXPECT_EQ(listedSize<HVQDataHooks>(), sizeof(HVQDataHooks));
    EXPECT_EQ(listedSize<HVQBackgroundMediaHooks>(), sizeof(HVQBackgroundMediaHooks));
    EXPECT_EQ(listedSize<HVQAnalyticsHooks>(), sizeof(HVQAnalyticsHooks));
    EXPECT_EQ(listedSize<HVQCommentsHooks>(), sizeof(HVQCommentsHooks));
    EXPECT_EQ(listedSize<HVQParsingHooks>(), sizeof(HVQParsingHooks));
    EXPECT_EQ(listedSize<HVQDebugHooks>(), sizeof(HVQDebugHooks));
    EXPECT_EQ(listedSize<HVQArticleLinkHooks>(), sizeof(HVQArticleLinkHooks));
    EXPECT_EQ(listedSize<HVQSlideshowLinkHooks>(), sizeof(HVQSlideshowLinkHooks));
    EXPECT_EQ(listedSize<HVQArticlePagerHooks>(), sizeof(HVQArticlePagerHooks));
    EXPECT_EQ(listedSize<HVQSavedArticleHooks>(), sizeof(HVQSavedArticleHooks));
    EXPECT_EQ(listedSize<HVQWebHooks>(), sizeof(HVQWebHooks));
    EXPECT_EQ(listedSize<HVQAdRequestHooks>(), sizeof(HVQAdRequestHooks));
}

// Checks the checker: without this, an unfilledSlots that found nothing would let the launch test
// pass. The reset empties one table, then one required slot must be named and one optional slot
// must not. The other tables may add names of their own, so the test looks for single entries and
// not for an exact list.
TEST(LaunchHooksTest, AnEmptyTableNamesItsSlots)
{
    HVQAppServices::resetForTesting();
    auto unfilled = unfilledSlots();
    EXPECT_NE(std::find(unfilled.begin(), unfilled.end(), "HVQAppServices.displayDeeplinkLoadingHUD"), unfilled.end())
        << joined(unfilled);
    EXPECT_EQ(std::find(unfilled.begin(), unfilled.end(), "HVQAppServices.handleLocalyticsTestModeURL"), unfilled.end())
        << "an optional slot is never named";
}

TEST(LaunchHooksTest, TheAppsLaunchFillsEverySlotItReliesOn)
{
    ui::testing::Harness harness;
    core::UserDefaults::standard().set(HVQABTestingDisabledKey, core::Value(true));
    // These hooks go in before the delegate exists, so the real updateAllSections can be kept
    // aside in the next step.
    installLaunchHooks();
    // Off the network: the store's own update is the one slot a test replaces.
    auto update = HVQDataHooks::installedForTesting().updateAllSections;
    HVQDataHooks::install([](HVQDataHooks& hooks) { hooks.updateAllSections = [] {}; });
    auto delegate = core::make<HVQiPadAppDelegate>();
    auto driver = std::make_unique<ui::testing::AppDriver>(delegate);
    ASSERT_TRUE(driver->launch());
    harness.runUntilIdle();
    // The real hook goes back before the tables are read. The empty lambda counts as filled, so
    // leaving it in place would hide a launch that never installed this slot.
    HVQDataHooks::install([update](HVQDataHooks& hooks) { hooks.updateAllSections = update; });

    // Has to be read before endLaunch, which resets several of these tables.
    auto unfilled = unfilledSlots();
    std::vector<std::string> unexpected;
    std::copy_if(unfilled.begin(), unfilled.end(), std::back_inserter(unexpected),
        [](std::string const& slot) { return !isUnbuilt(slot); });
    EXPECT_TRUE(unexpected.empty()) << "slots the launch left on their defaults:" << joined(unexpected);
    // The opposite check: an entry of the list whose slot is filled by now fails, so the list
    // cannot go stale.
    for (auto const& u : unbuilt)
        EXPECT_NE(std::find(unfilled.begin(), unfilled.end(), u.slot), unfilled.end())
            << u.slot << " is filled now: take it off the list of unbuilt pieces";

    // The driver goes first, then the test's hold on the delegate, and the queues are drained and
    // the tables reset after both.
    driver.reset();
    delegate.reset();
    launchtest::endLaunch(harness);
}

// The launch hands the forced-update rules the account type of whoever
// reads: a rule for registered readers holds exactly while one is signed in.
TEST(LaunchHooksTest, AnUpdateRuleForAnAccountTypeMatchesAReaderWithIt)
{
    ui::testing::Harness harness;
    core::UserDefaults::resetForTesting();
    installLaunchHooks();
    // Builds a fresh item for one account type, so each check below evaluates the rule against the
    // reader of that moment.
    auto rule = [](char const* type) {
        core::Dictionary dictionary;
        dictionary.set("accountTypes", core::Value::array({ core::Value(type) }));
        return HVQUpdateItem::updateItemWithDictionary(dictionary);
    };
    // The checks that follow need a start with nobody signed in: then "anon" matches and "reg"
    // does not.
    EXPECT_FALSE(HVQAuth::currentUser());
    EXPECT_TRUE(rule("anon")->matchesCurrentConfiguration());
    EXPECT_FALSE(rule("reg")->matchesCurrentConfiguration());

    // Signing in must turn both answers round, with no new launch and no hooks installed again.
    HVQAuth::changeCurrentUser(HVQUser::make("reader@example.com", 4711));
    EXPECT_TRUE(rule("reg")->matchesCurrentConfiguration());
    EXPECT_FALSE(rule("anon")->matchesCurrentConfiguration());

    HVQAuth::changeCurrentUser(nullptr);
    EXPECT_FALSE(rule("reg")->matchesCurrentConfiguration());
    // The user's saves end before the defaults go (and before exit).
    EXPECT_TRUE(harness.runUntil([] { return core::WorkTracker::inFlight() == 0; }));
    core::UserDefaults::resetForTesting();
}

}
