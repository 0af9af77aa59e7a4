/*
 * Tests compare the crop lists and package rules of HVQParserConfiguration across devices. The
 * fixture imitates a device by installing hooks for the interface idiom and the screen, and
 * vestralConfiguration reads them when it is called without arguments, so runOn has to come first.
 * A crop list is an order of preference, with the most wanted crop at the front. Plain
 * configurations take nothing from the device and start without rules or crops.
 */
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQParsingHooks.h"

#include "config/HVQConfigHooks.h"

#include <gtest/gtest.h>

namespace {

using CropList = HVQParserConfiguration::CropList;
using Device = HVQParserConfiguration::Device;

class ParserConfigurationTest : public ::testing::Test {
protected:
    // Both sets of hooks are shared by the whole program. Without the reset a later test would run
    // on the last device set here, and the test without hooks would no longer see the defaults.
    ~ParserConfigurationTest() override
    {
        HVQParsingHooks::resetForTesting();
        HVQConfigHooks::resetForTesting();
    }

    static void runOn(HVQInterfaceIdiom idiom, double boundsHeight, double scale)
    {
        // The hooks are called after runOn has returned, so they capture its arguments by value. A
        // further call replaces the device, which lets one test go through several.
        HVQConfigHooks::install([idiom](HVQConfigHooks& hooks) { hooks.interfaceIdiom = [idiom] { return idiom; }; });
        HVQParsingHooks::install([boundsHeight, scale](HVQParsingHooks& hooks) {
            hooks.mainScreen = [boundsHeight, scale] { return HVQParsingHooks::Screen { boundsHeight, scale }; };
        });
    }
};

TEST_F(ParserConfigurationTest, APlainConfigurationIsForNoDeviceWithNoRulesAndNoCrops)
{
    // The factory and the default constructor must agree, so both go through the same checks.
    for (auto const& configuration :
        { HVQParserConfiguration::defaultParserConfiguration(), std::make_shared<HVQParserConfiguration>() }) {
        // Zero is neither phone nor tablet, which is why both device questions below answer no.
        EXPECT_EQ(configuration->userInterfaceIdiom(), 0u);
        EXPECT_FALSE(configuration->isiPhoneOriPod());
        EXPECT_FALSE(configuration->isiPad());
        EXPECT_FALSE(configuration->isiPhone6OrAboveSize());
        EXPECT_FALSE(configuration->packageRequiresLedePackageType() || configuration->packageRequiresLedeMultimedia()
            || configuration->packageRequiresWideAspectRatioForSpanMultimedia()
            || configuration->packageRequiresCanBeHeroForSpanMultimedia()
            || configuration->packageLedeMultimediaMustBeImage());
        EXPECT_TRUE(configuration->preferredCropsForThumbSquare().empty());
        EXPECT_TRUE(configuration->preferredCropsForSlideshow().empty());
        EXPECT_TRUE(configuration->preferredCropsFor360VideoImages().empty());
    }
    // Idiom 1 is the phone; the second argument is the size flag, taken as given and not worked
    // out from a screen.
    HVQParserConfiguration phone(1, true);
    EXPECT_TRUE(phone.isiPhoneOriPod());
    EXPECT_FALSE(phone.isiPad());
    EXPECT_TRUE(phone.isiPhone6OrAboveSize());
}

TEST_F(ParserConfigurationTest, ThePreferenceOrderStartsAtTheNamedCropThenGrowsThenShrinks)
{
    struct Case {
        std::string name;
        CropList base;
        CropList expected;
    };
    // The base runs from small to large. For "R" at index 2 of P, Q, R, S, T the list takes R,
    // then the larger S and T, then goes back down through Q and P. At either end one of the two
    // runs is empty. An unknown name starts at the largest crop, so "missing" gives R, Q, P, and
    // an empty base gives an empty list.
    Case const cases[] = {
        { "R", { "P", "Q", "R", "S", "T" }, { "R", "S", "T", "Q", "P" } },
        { "mediumThreeByTwo378", HVQParserConfiguration::threeByTwoCrops(),
            { "mediumThreeByTwo378", "videoLarge", "mediumThreeByTwo252" } },
        { "P", { "P", "Q", "R" }, { "P", "Q", "R" } },
        { "R", { "P", "Q", "R" }, { "R", "Q", "P" } },
        { "missing", { "P", "Q", "R" }, { "R", "Q", "P" } },
        { "P", {}, {} },
    };
    for (auto const& c : cases)
        EXPECT_EQ(HVQParserConfiguration::orderedPreferredCropsForCropName(c.name, c.base), c.expected) << c.name;
}

TEST_F(ParserConfigurationTest, TheBaseFamiliesAscend)
{
    // The order is part of the contract: the preference order treats entries after the named crop
    // as larger, so swapping two names here would change the lists built from them.
    EXPECT_EQ(HVQParserConfiguration::squareCrops(), (CropList { "smallSquare168", "smallSquare252" }));
    EXPECT_EQ(HVQParserConfiguration::threeByTwoCrops(),
        (CropList { "mediumThreeByTwo252", "mediumThreeByTwo378", "videoLarge" }));
    EXPECT_EQ(HVQParserConfiguration::fullFrameCrops(), (CropList { "jumbo", "superJumbo" }));
}

// The table of lists per device kind.
TEST_F(ParserConfigurationTest, TheAppsListsFollowTheDevice)
{
    struct Case {
        char const* kind;
        HVQInterfaceIdiom idiom;
        double height;
        double scale;
        CropList thumbSquare;
        CropList thumbWide;
        CropList largeFullFrame;
        CropList slideshow;
    };
    // The two lists hold the same crops and differ only in which one is tried first.
    CropList const bigSquare { "smallSquare252", "smallSquare168" };
    CropList const smallSquare { "smallSquare168", "smallSquare252" };
    // A scale of 3 counts for more than height: the phone of 480 points gets the same lists as the
    // one of 736. At scale 2 the height changes only the square thumbnails, where 667 starts at
    // 252 and 568 at 168. Wide thumbnails start at videoLarge on a tablet, at 378 on a phone at
    // scale 3 and at 252 on other phones. The slideshow list is the large full-frame list followed
    // by the three-by-two crops from large to small.
    Case const cases[] = {
        { "iPad", HVQInterfaceIdiom::Pad, 768, 2, bigSquare,
            { "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" }, { "superJumbo", "jumbo" },
            { "superJumbo", "jumbo", "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" } },
        { "iPad at scale 3", HVQInterfaceIdiom::Pad, 1024, 3, bigSquare,
            { "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" }, { "superJumbo", "jumbo" },
            { "superJumbo", "jumbo", "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" } },
        { "phone at scale 3", HVQInterfaceIdiom::Phone, 736, 3, bigSquare,
            { "mediumThreeByTwo378", "videoLarge", "mediumThreeByTwo252" }, { "superJumbo", "jumbo" },
            { "superJumbo", "jumbo", "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" } },
        { "small phone at scale 3", HVQInterfaceIdiom::Phone, 480, 3, bigSquare,
            { "mediumThreeByTwo378", "videoLarge", "mediumThreeByTwo252" }, { "superJumbo", "jumbo" },
            { "superJumbo", "jumbo", "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" } },
        { "larger phone", HVQInterfaceIdiom::Phone, 667, 2, bigSquare,
            { "mediumThreeByTwo252", "mediumThreeByTwo378", "videoLarge" }, { "jumbo", "superJumbo" },
            { "jumbo", "superJumbo", "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" } },
        { "smaller phone", HVQInterfaceIdiom::Phone, 568, 2, smallSquare,
            { "mediumThreeByTwo252", "mediumThreeByTwo378", "videoLarge" }, { "jumbo", "superJumbo" },
            { "jumbo", "superJumbo", "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind);
        runOn(c.idiom, c.height, c.scale);
        auto configuration = HVQParserConfiguration::vestralConfiguration();
        EXPECT_EQ(configuration->preferredCropsForThumbSquare(), c.thumbSquare);
        // Author images have no column of their own because they share the square thumbnail list.
        EXPECT_EQ(configuration->preferredCropsForAuthorImages(), c.thumbSquare);
        EXPECT_EQ(configuration->preferredCropsForThumbWide(), c.thumbWide);
        // This list and the medium full-frame one below are the same on each device, so they are
        // written out here and not in the table.
        EXPECT_EQ(configuration->preferredCropsForLargeWide(),
            (CropList { "videoLarge", "mediumThreeByTwo378", "mediumThreeByTwo252" }));
        EXPECT_EQ(configuration->preferredCropsForMediumFullFrame(), (CropList { "jumbo", "superJumbo" }));
        EXPECT_EQ(configuration->preferredCropsForLargeFullFrame(), c.largeFullFrame);
        EXPECT_EQ(configuration->preferredCropsForLargeSixteenByNine(), (CropList { "videoSixteenByNine1050" }));
        EXPECT_EQ(configuration->preferredCropsForSlideshow(), c.slideshow);
        EXPECT_EQ(configuration->preferredCropsFor360VideoImages(),
            (CropList { "square640", "square320", "smallSquare252", "smallSquare168" }));
        // The class-side lists answer the same for the running device.
        EXPECT_EQ(HVQParserConfiguration::vestralPreferredCropsForThumbWide(), c.thumbWide);
        EXPECT_EQ(HVQParserConfiguration::vestralPreferredCropsForSlideshow(), c.slideshow);
    }
}

// Each of the five rules has opposite values on the two devices. The tablet asks for lede
// multimedia and checks span multimedia for width and hero use; the phone asks for the lede
// package type and wants its lede multimedia to be an image.
TEST_F(ParserConfigurationTest, ThePackageRulesDifferBetweenTabletAndPhone)
{
    runOn(HVQInterfaceIdiom::Pad, 768, 2);
    auto pad = HVQParserConfiguration::vestralConfiguration();
    EXPECT_TRUE(pad->isiPad());
    EXPECT_TRUE(pad->isiPhone6OrAboveSize()) << "a tablet's screen is taller than 568 points";
    EXPECT_FALSE(pad->packageRequiresLedePackageType());
    EXPECT_TRUE(pad->packageRequiresWideAspectRatioForSpanMultimedia());
    EXPECT_TRUE(pad->packageRequiresCanBeHeroForSpanMultimedia());
    EXPECT_TRUE(pad->packageRequiresLedeMultimedia());
    EXPECT_FALSE(pad->packageLedeMultimediaMustBeImage());

    // A height of exactly 568 does not count as the larger size, since the screen must be taller
    // than that. The phone of 667 points in the table is above the limit.
    runOn(HVQInterfaceIdiom::Phone, 568, 2);
    auto phone = HVQParserConfiguration::vestralConfiguration();
    EXPECT_TRUE(phone->isiPhoneOriPod());
    EXPECT_FALSE(phone->isiPhone6OrAboveSize());
    EXPECT_TRUE(phone->packageRequiresLedePackageType());
    EXPECT_FALSE(phone->packageRequiresWideAspectRatioForSpanMultimedia());
    EXPECT_FALSE(phone->packageRequiresCanBeHeroForSpanMultimedia());
    EXPECT_FALSE(phone->packageRequiresLedeMultimedia());
    EXPECT_TRUE(phone->packageLedeMultimediaMustBeImage());
}

TEST_F(ParserConfigurationTest, WithoutHooksItIsTheTabletOnTheDefaultScreen)
{
    // No runOn here: the answers come from the hooks' own defaults, a tablet idiom and a screen
    // taller than 568 points.
    auto configuration = HVQParserConfiguration::vestralConfiguration();
    EXPECT_TRUE(configuration->isiPad());
    EXPECT_TRUE(configuration->isiPhone6OrAboveSize());
    EXPECT_EQ(configuration->preferredCropsForThumbWide().front(), "videoLarge");
    // Two full-frame crops and three three-by-two crops make five.
    EXPECT_EQ(configuration->preferredCropsForSlideshow().size(), 5u);
}

}
