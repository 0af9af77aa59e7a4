/*
 * Covers the made-up content used for testing: the settings that shape a synthesized package, the
 * canned breaking news alert, and the packages and article lists drawn from existing sections.
 * Settings are stored through setters and read back through getters, some of which also depend on
 * testing being on and on the build flavour. The package maker reads those settings, takes
 * articles from the sections it is given and relabels copies for the top section, leaving the
 * originals alone.
 */
#include "debug/HVQPackageTesting.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "config/HVQConfiguration.h"
#include "frontlayout/FrontLayoutDemo.h"
#include "model/HVQArticle.h"
#include "model/HVQEmbeddedInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQMultimedia.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"
#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Random.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

class SynthesizedContentTest : public ::testing::Test {
protected:
    void SetUp() override { core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR); }
    // Undoes the process-wide settings that tests change. The clock is not among them, so the test
    // that fixes it restores it itself.
    void TearDown() override
    {
        HVQConfiguration::resetForTesting();
        core::Random::resetForTesting();
        core::Bundle::resetForTesting();
    }
    // Returns the first section with that feed name, or null when there is none.
    static std::shared_ptr<HVQSection> named(std::vector<std::shared_ptr<HVQSection>> const& all, std::string_view name)
    {
        for (auto const& s : all)
            if (s->uniqueFeedName() == name)
                return s;
        return nullptr;
    }
    hvq::testing::TempContainer container;
};

}

TEST_F(SynthesizedContentTest, OverridesReadTheirDefaultsAndEveryChangeIsAnnounced)
{
    // Read before anything is stored, so these are the fallback values.
    EXPECT_FALSE(HVQPackageTesting::isTestingEnabled());
    EXPECT_EQ(HVQPackageTesting::testablePackageType(), 0);
    EXPECT_EQ(HVQPackageTesting::testableNumberInPackage(), 3);
    EXPECT_EQ(HVQPackageTesting::testableNumberOfEmbeddedInteractives(), 0);
    EXPECT_EQ(HVQPackageTesting::testableHeightPercentage(), 0.6);
    // Counts the announcements. The four setter calls below must give four posts, including those
    // made while testing is off and the one whose value is not used.
    int posts = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQSynthesizedPackageUpdated, nullptr, [&](core::Notification const&) { ++posts; });
    // Zero is a real choice and must not be taken for "nothing stored", which would read 3.
    HVQPackageTesting::setTestableNumberInPackage(0);
    EXPECT_EQ(HVQPackageTesting::testableNumberInPackage(), 0) << "a stored 0 reads 0";
    // A negative height is announced but reads as the default 0.6.
    HVQPackageTesting::setTestablePhotoHeightPercentage(-1);
    EXPECT_EQ(HVQPackageTesting::testableHeightPercentage(), 0.6);
    // The flag is stored now but reads false until testing is on. It turns true below without
    // being set again, so the getter combines both settings.
    HVQPackageTesting::setHasTestableHeightPercentage(true);
    EXPECT_FALSE(HVQPackageTesting::hasTestableHeightPercentage()) << "testing is off";
    HVQPackageTesting::setTestingEnabled(true);
    EXPECT_TRUE(HVQPackageTesting::hasTestableHeightPercentage());
    EXPECT_EQ(posts, 4);
    // The stored switch is still on; the store flavour overrides it when it is read.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_FALSE(HVQPackageTesting::isTestingEnabled());
}

TEST_F(SynthesizedContentTest, TheCannedAlertIsCurrentAndItsSwitchIsOffInStoreBuilds)
{
    EXPECT_FALSE(HVQBreakingNewsAlertTesting::breakingNewsTestingEnabled());
    HVQBreakingNewsAlertTesting::setBreakingNewsTestingEnabled(true);
    EXPECT_TRUE(core::UserDefaults::standard().boolForKey("HVQDefaultsNewsAlertBannerTestingEnabled"));
    EXPECT_TRUE(HVQBreakingNewsAlertTesting::breakingNewsTestingEnabled());

    // The clock is fixed only while the alert is made, so its time must be exactly 1,800,000,000.
    // It is restored before the first assertion, since a failing ASSERT leaves the test at once
    // and would skip the reset.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'800'000'000));
    auto alert = HVQBreakingNewsAlertTesting::breakingNewsAlertForTesting();
    core::Clock::resetForTesting();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->GUID(), "5374m");
    EXPECT_FALSE(alert->alertText().empty());
    // This text is fixed and does not follow the clock, unlike the time checked next.
    EXPECT_EQ(alert->publishedDateText(), "Sat Apr 17 7:26 PM ET");
    EXPECT_EQ(alert->timeSinceUNIXEpoch(), 1'800'000'000);
    EXPECT_TRUE(alert->isActive());
    EXPECT_NE(HVQBreakingNewsAlertTesting::breakingNewsAlertForTesting(), alert) << "a new alert each time";

    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_FALSE(HVQBreakingNewsAlertTesting::breakingNewsTestingEnabled());
    // The flavour is put back before the switch is turned off, so the last false comes from the
    // setting and not from the store build.
    HVQConfiguration::resetForTesting();
    HVQBreakingNewsAlertTesting::setBreakingNewsTestingEnabled(false);
    EXPECT_FALSE(HVQBreakingNewsAlertTesting::breakingNewsTestingEnabled());
}

TEST_F(SynthesizedContentTest, APackageIsMadeOfCopiesWithTheRequestedInteractives)
{
    auto sections = frontdemo::demoSections();
    auto top = named(sections, "homepage");
    ASSERT_TRUE(top && top->isTopNews());
    // Four articles and two interactives make the six items expected below. The testing switch is
    // not turned on in this test, so the call works without it.
    HVQPackageTesting::setTestableNumberInPackage(4);
    HVQPackageTesting::setTestableNumberOfEmbeddedInteractives(2);
    HVQPackageTesting::setTestablePackageType(1);
    auto package = HVQFakePackages::synthesizedPackageForTesting(*top, sections);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->type(), 1);
    ASSERT_EQ(package->packageItems().size(), 6u);
    // Articles come first, at 0 to 3, and the interactives follow at 4 and 5. The copies carry the
    // top section's feed name, whichever section they were drawn from.
    for (std::size_t i = 0; i < 4; ++i) {
        auto const* article = dynamic_cast<HVQArticle const*>(package->packageItems()[i].get());
        ASSERT_TRUE(article);
        EXPECT_EQ(article->uniqueFeedName(), "homepage");
    }
    for (std::size_t i = 4; i < 6; ++i) {
        auto const* interactive = dynamic_cast<HVQEmbeddedInteractive const*>(package->packageItems()[i].get());
        ASSERT_TRUE(interactive);
        EXPECT_EQ(interactive->url(), HVQFakePackages::interactiveTestPageURL);
    }
    EXPECT_TRUE(package->primaryMultimedia());
    // Had the package relabelled the stored articles instead of copies, those taken from other
    // sections would now say "homepage".
    for (auto const& section : sections)
        for (auto const& article : section->articles())
            EXPECT_EQ(article->uniqueFeedName(), section->uniqueFeedName()) << "the stored articles stay as they were";
    // Asked for with the business section in the top place, the maker gives no package at all.
    EXPECT_FALSE(HVQFakePackages::synthesizedPackageForTesting(*named(sections, "business"), sections));
}

TEST_F(SynthesizedContentTest, ArticleListsPutATallPictureFirstAndEndWithoutFittingArticles)
{
    // A section of articles whose pictures are tall, wide or missing, as the case asks.
    auto sectionOf = [](std::vector<std::optional<bool>> const& tall) {
        auto section = std::make_shared<HVQSection>();
        section->setUniqueFeedName("world");
        for (std::size_t i = 0; i < tall.size(); ++i) {
            auto article = std::make_shared<HVQArticle>();
            article->setUrl("https://www.hovaquin.example/" + std::to_string(i));
            // An empty optional leaves the article without a picture; true makes one of 600 by
            // 900, false one of 900 by 600.
            if (tall[i]) {
                auto image = std::make_shared<HVQImage>();
                image->setWidth(*tall[i] ? 600 : 900);
                image->setHeight(*tall[i] ? 900 : 600);
                article->setPromotionalMedia(image);
            }
            section->addArticle(article);
        }
        return section;
    };
    struct Case {
        char const* name;
        std::vector<std::optional<bool>> tall;
        bool fills;
    };
    Case const cases[] = {
        { "a tall picture among others", { false, std::nullopt, true, false }, true },
        { "only wide pictures or none", { false, std::nullopt, false }, false },
    };
    // The vector of demo sections is gone after this line, but the shared pointer keeps the one
    // section alive.
    auto top = named(frontdemo::demoSections(), "homepage");
    ASSERT_TRUE(top && top->isTopNews());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding inside the loop gives each case the same random sequence, whatever the case
        // before it used up.
        core::Random::seedForTesting(75);
        auto list = HVQFakePackages::randomArticleArray(*top, 20, { sectionOf(c.tall) });
        // Without a tall picture the first place can't be filled, and then the whole list is
        // empty, not just shorter.
        if (!c.fills) {
            EXPECT_TRUE(list.empty()) << "no article fits the first place";
            continue;
        }
        // Twenty places are filled from four articles, so articles have to repeat.
        ASSERT_EQ(list.size(), 20u);
        EXPECT_TRUE(list.front()->promotionalMedia() && list.front()->promotionalMedia()->isTall());
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Ranks run from 0 to 19. With four source articles this works only if each place
            // holds its own copy, since a shared object could keep just one rank.
            EXPECT_EQ(list[i]->rank(), static_cast<std::int64_t>(i));
            EXPECT_EQ(list[i]->uniqueFeedName(), "homepage");
        }
    }
    // Nothing to draw from: every loop ends.
    EXPECT_TRUE(HVQFakePackages::randomArticleArray(*top, 20, {}).empty());
    // A section without articles is a different case from no sections at all, and both must end
    // with an empty list.
    auto empty = std::make_shared<HVQSection>();
    EXPECT_TRUE(HVQFakePackages::randomArticleArray(*top, 5, { empty }).empty());
    // With the top section but nothing to draw from, a package is still returned, without items or
    // a main picture. That differs from the null given for the business section.
    auto package = HVQFakePackages::synthesizedPackageForTesting(*top, {});
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->packageItems().empty());
    EXPECT_FALSE(package->primaryMultimedia());
}
