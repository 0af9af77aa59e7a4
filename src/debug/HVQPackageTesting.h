#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class HVQArticle;
class HVQBreakingNewsAlert;
class HVQAsset;
class HVQMultimedia;
class HVQPackage;
class HVQSection;

// The testers' package overrides, in the standard user defaults: whether the
// top-news section shows a synthesized package, and what it holds. Off in
// store builds whatever is stored. Every setter posts
// HVQSynthesizedPackageUpdated. Main thread.
class HVQPackageTesting {
public:
    static bool isTestingEnabled();
    static void setTestingEnabled(bool enabled);
    static std::int64_t testablePackageType();
    static void setTestablePackageType(std::int64_t type);
    static std::int64_t testableNumberInPackage();
    static void setTestableNumberInPackage(std::int64_t count);
    static std::int64_t testableNumberOfEmbeddedInteractives();
    static void setTestableNumberOfEmbeddedInteractives(std::int64_t count);
    static bool testablePackageHasLiveResults();
    static void setTestablePackageHasLiveResults(bool value);
    static bool testablePackageHasBanner();
    static void setTestablePackageHasBanner(bool value);
    static bool testablePackageHasSpan();
    static void setTestablePackageHasSpan(bool value);
    static double testableHeightPercentage();
    static void setTestablePhotoHeightPercentage(double fraction);
    static bool hasTestableHeightPercentage();
    static void setHasTestableHeightPercentage(bool value);
    static void postPackageUpdatedNotification();
};

// A canned breaking-news alert for testers' builds (off in store builds
// whatever "HVQDefaultsNewsAlertBannerTestingEnabled" holds).
class HVQBreakingNewsAlertTesting {
public:
    static bool breakingNewsTestingEnabled();
    static void setBreakingNewsTestingEnabled(bool enabled);
    // GUID "5374m", a sample headline, published "Sat Apr 17 7:26 PM ET" at
    // the present moment, active.
    static std::shared_ptr<HVQBreakingNewsAlert> breakingNewsAlertForTesting();
};

// Fake content from the articles already on the device. Articles are copied
// before their feed name and rank change, so the sections they came from
// stay as they were; every random draw is bounded, so an empty store or one
// without fitting articles yields what was found (or nothing) instead of
// looping forever.
class HVQFakePackages {
public:
    static constexpr int maximumDraws = 400;
    // The test page of the synthesized package's embedded interactives.
    static constexpr char const* interactiveTestPageURL
        = "https://static.hovaquin.example/interactive/dimensions-test.html";

    static std::shared_ptr<HVQArticle> randomArticleFromSections(
        std::vector<std::shared_ptr<HVQSection>> const& sections);
    static bool isArticleAcceptable(HVQArticle const& article, int debugType, std::int64_t rank);
    static std::vector<std::shared_ptr<HVQArticle>> randomArticleArray(HVQSection const& receiver, int count);
    static std::vector<std::shared_ptr<HVQArticle>> randomArticleArray(
        HVQSection const& receiver, int count, std::vector<std::shared_ptr<HVQSection>> const& sections);
    static std::shared_ptr<HVQPackage> synthesizedPackageForTesting(HVQSection const& receiver);
    static std::shared_ptr<HVQPackage> synthesizedPackageForTesting(
        HVQSection const& receiver, std::vector<std::shared_ptr<HVQSection>> const& sections);
    static std::shared_ptr<HVQMultimedia> synthesizedMultimediaFromItems(
        std::vector<std::shared_ptr<HVQAsset>> const& items);
};
