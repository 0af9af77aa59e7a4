/*
 * Holds the testers' settings for made-up packages and alerts, and builds those objects from them.
 * The settings live in the user defaults, and each package setter posts an update after writing,
 * so observers can rebuild with the new value. The builders draw random articles from the given
 * sections, copy them before changing them, and limit their draws so that sparse data can't keep
 * them looping. A package gets its articles first, then the embedded interactives, and then its
 * media, which is chosen from those items where possible.
 */
#include "debug/HVQPackageTesting.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "config/HVQConfiguration.h"
#include "data/HVQDataManager.h"
#include "model/HVQArticle.h"
#include "model/HVQEmbeddedInteractive.h"
#include "model/HVQMultimedia.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Random.h"
#include "platform/core/UserDefaults.h"

namespace {

// These names are what is stored on the device; changing one makes the app lose sight of the
// choice saved under the old name.
constexpr std::string_view testingEnabledKey = "HVQDefaultsPackageTestingEnabled";
constexpr std::string_view typeKey = "HVQDefaultsPackageTestableType";
constexpr std::string_view numberKey = "HVQDefaultsPackageTestableNumber";
constexpr std::string_view interactivesKey = "HVQDefaultsPackageTestableNumberOfEmbeddedInteractives";
constexpr std::string_view liveResultsKey = "HVQDefaultsPackageTestableLiveResults";
constexpr std::string_view bannerKey = "HVQDefaultsPackageTestableBanner";
constexpr std::string_view spanKey = "HVQDefaultsPackageTestableSpan";
constexpr std::string_view photoHeightKey = "HVQDefaultsPackageTestablePhotoHeight";
constexpr std::string_view photoHeightEnabledKey = "HVQDefaultsPackageTestablePhotoHeightEnabled";
constexpr std::string_view alertBannerTestingKey = "HVQDefaultsNewsAlertBannerTestingEnabled";

core::UserDefaults& defaults() { return core::UserDefaults::standard(); }

void store(std::string_view key, core::Value value)
{
    // The value is written before the post, so an observer that reads the setting at once gets the
    // new one.
    defaults().set(key, std::move(value));
    HVQPackageTesting::postPackageUpdatedNotification();
}

// One of n, uniformly.
std::size_t draw(std::size_t n) { return core::Random::uniformBelow(static_cast<std::uint32_t>(n)); }

}

bool HVQBreakingNewsAlertTesting::breakingNewsTestingEnabled()
{
    // The store check comes first, so a switch left on in the defaults has no effect in a store
    // build.
    return !HVQConfiguration::isAppStore() && defaults().boolForKey(alertBannerTestingKey);
}

void HVQBreakingNewsAlertTesting::setBreakingNewsTestingEnabled(bool enabled)
{
    // Set directly and not through store(), as this switch concerns alerts and needs no package
    // update.
    defaults().set(alertBannerTestingKey, core::Value(enabled));
}

std::shared_ptr<HVQBreakingNewsAlert> HVQBreakingNewsAlertTesting::breakingNewsAlertForTesting()
{
    auto alert = std::make_shared<HVQBreakingNewsAlert>(std::string(), std::string());
    alert->setGUID("5374m");
    alert->setAlertText("Harbour bridge reopens to traffic after a night of repairs.");
    alert->setPublishedDateText("Sat Apr 17 7:26 PM ET");
    // The time is the current one at each call, while the published text is fixed, so the two
    // don't agree.
    alert->setTimeSinceUNIXEpoch(core::Clock::now().timeIntervalSince1970());
    alert->setActive(true);
    return alert;
}

bool HVQPackageTesting::isTestingEnabled()
{
    return !HVQConfiguration::isAppStore() && defaults().boolForKey(testingEnabledKey);
}
void HVQPackageTesting::setTestingEnabled(bool enabled) { store(testingEnabledKey, core::Value(enabled)); }

std::int64_t HVQPackageTesting::testablePackageType() { return defaults().integerForKey(typeKey); }
void HVQPackageTesting::setTestablePackageType(std::int64_t type) { store(typeKey, core::Value(type)); }

std::int64_t HVQPackageTesting::testableNumberInPackage()
{
    // Read as an object so that a missing value and a stored 0 stay apart: nothing stored gives 3,
    // while a stored 0 means no articles.
    auto stored = defaults().objectForKey(numberKey);
    return stored.isNumber() ? stored.integerValue() : 3;
}
void HVQPackageTesting::setTestableNumberInPackage(std::int64_t count) { store(numberKey, core::Value(count)); }

std::int64_t HVQPackageTesting::testableNumberOfEmbeddedInteractives()
{
    return defaults().integerForKey(interactivesKey);
}
void HVQPackageTesting::setTestableNumberOfEmbeddedInteractives(std::int64_t count)
{
    store(interactivesKey, core::Value(count));
}

bool HVQPackageTesting::testablePackageHasLiveResults() { return defaults().boolForKey(liveResultsKey); }
void HVQPackageTesting::setTestablePackageHasLiveResults(bool value) { store(liveResultsKey, core::Value(value)); }
bool HVQPackageTesting::testablePackageHasBanner() { return defaults().boolForKey(bannerKey); }
void HVQPackageTesting::setTestablePackageHasBanner(bool value) { store(bannerKey, core::Value(value)); }
bool HVQPackageTesting::testablePackageHasSpan() { return defaults().boolForKey(spanKey); }
void HVQPackageTesting::setTestablePackageHasSpan(bool value) { store(spanKey, core::Value(value)); }

double HVQPackageTesting::testableHeightPercentage()
{
    double stored = defaults().objectForKey(photoHeightKey).doubleValue();
    // Zero and negative fractions count as unset and give 0.6.
    return stored > 0 ? stored : 0.6;
}
void HVQPackageTesting::setTestablePhotoHeightPercentage(double fraction)
{
    store(photoHeightKey, core::Value(fraction));
}
bool HVQPackageTesting::hasTestableHeightPercentage()
{
    // Needs the general testing switch as well as its own, so turning testing off also disables
    // the height.
    return isTestingEnabled() && defaults().boolForKey(photoHeightEnabledKey);
}
void HVQPackageTesting::setHasTestableHeightPercentage(bool value) { store(photoHeightEnabledKey, core::Value(value)); }

void HVQPackageTesting::postPackageUpdatedNotification()
{
    core::NotificationCenter::defaultCenter().post(HVQSynthesizedPackageUpdated);
}

std::shared_ptr<HVQArticle> HVQFakePackages::randomArticleFromSections(
    std::vector<std::shared_ptr<HVQSection>> const& sections)
{
    // Returning here keeps draw() from being asked for one of zero.
    if (sections.empty())
        return nullptr;
    // Null or empty sections use up a try. The section is drawn first and the article second, so
    // with sections of 1 and 10 articles the single one comes up half the time and each of the ten
    // once in twenty. If no try hits a filled section, the result is null.
    for (int attempt = 0; attempt < maximumDraws; ++attempt) {
        auto const& section = sections[draw(sections.size())];
        auto articles = section ? section->articles() : std::vector<std::shared_ptr<HVQArticle>>();
        if (!articles.empty())
            return articles[draw(articles.size())];
    }
    return nullptr;
}

// Decides whether an article fits a layout at its position; rank 0 is the lead and may have other
// needs than the rest. In type 3, for instance, the lead must have no media, and each follower
// needs media that isn't tall.
bool HVQFakePackages::isArticleAcceptable(HVQArticle const& article, int debugType, std::int64_t rank)
{
    auto const& media = article.promotionalMedia();
    bool first = rank == 0;
    switch (debugType) {
    case 1:
        // For types 1 and 2 only the lead is tested; later articles pass with any media or none.
        return !first || (media && !media->isTall());
    case 2:
        return !first || (media && media->isTall());
    case 3:
        return first ? !media : (media && !media->isTall());
    case 4:
        return first ? !media : (media && media->isTall());
    case 5:
        return !media;
    default:
        return true;
    }
}

std::vector<std::shared_ptr<HVQArticle>> HVQFakePackages::randomArticleArray(HVQSection const& receiver, int count)
{
    // Uses the app's own sections; the overload with a section list lets a caller supply others.
    return randomArticleArray(
        receiver, count, HVQDataManager::sharedDataManager()->sectionsSortedByRankAscending(true));
}

std::vector<std::shared_ptr<HVQArticle>> HVQFakePackages::randomArticleArray(
    HVQSection const& receiver, int count, std::vector<std::shared_ptr<HVQSection>> const& sections)
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    // The budget grows with the count, because rejected articles use up tries too. The result can
    // be shorter than asked, and a count of zero or less gives an empty list.
    for (int attempt = 0; static_cast<int>(result.size()) < count && attempt < maximumDraws * std::max(1, count);
         ++attempt) {
        auto article = randomArticleFromSections(sections);
        if (!article)
            break;
        // The rank is the next free position, so a rejected article leaves no gap. With type 2
        // below, draws are rejected until one with tall media takes rank 0, and after that any
        // article is accepted.
        auto rank = static_cast<std::int64_t>(result.size());
        if (!isArticleAcceptable(*article, 2, rank))
            continue;
        // The feed name and rank are set on a copy, so the article in its own section keeps its
        // values.
        auto copy = std::make_shared<HVQArticle>(*article);
        copy->setUniqueFeedName(receiver.uniqueFeedName());
        copy->setRank(rank);
        result.push_back(std::move(copy));
    }
    return result;
}

std::shared_ptr<HVQMultimedia> HVQFakePackages::synthesizedMultimediaFromItems(
    std::vector<std::shared_ptr<HVQAsset>> const& items)
{
    // The span setting decides which test the media must pass: fit for a span, or fit to be a
    // hero.
    bool span = HVQPackageTesting::testablePackageHasSpan();
    for (auto const& item : items) {
        // Items can also be embedded interactives, which have no article media and are skipped.
        auto const* article = dynamic_cast<HVQArticle const*>(item.get());
        if (!article)
            continue;
        // The first match in item order wins, so an earlier article's media goes before a later
        // one's.
        for (auto const& media : article->richMultimedia())
            if (media && (span ? media->isValidSpanMultimedia() : media->canBeHero()))
                return media;
    }
    return nullptr;
}

std::shared_ptr<HVQPackage> HVQFakePackages::synthesizedPackageForTesting(HVQSection const& receiver)
{
    return synthesizedPackageForTesting(
        receiver, HVQDataManager::sharedDataManager()->sectionsSortedByRankAscending(true));
}

std::shared_ptr<HVQPackage> HVQFakePackages::synthesizedPackageForTesting(
    HVQSection const& receiver, std::vector<std::shared_ptr<HVQSection>> const& sections)
{
    // Packages are made for the top news section alone; any other receiver gets null, as does a
    // store build.
    if (HVQConfiguration::isAppStore() || !receiver.isTopNews())
        return nullptr;
    auto package = std::make_shared<HVQPackage>(static_cast<int>(HVQPackageTesting::testablePackageType()));
    package->setHasBannerHeadline(HVQPackageTesting::testablePackageHasBanner());
    std::vector<std::shared_ptr<HVQAsset>> items;
    // A negative stored number is raised to 0, which gives a package without articles.
    auto wanted = std::max<std::int64_t>(0, HVQPackageTesting::testableNumberInPackage());
    // Each pass adds one article or ends the loop, so the articles can't exceed maximumDraws,
    // however large the stored number is.
    for (int attempt = 0; static_cast<std::int64_t>(items.size()) < wanted && attempt < maximumDraws; ++attempt) {
        auto article = randomArticleFromSections(sections);
        if (!article)
            break;
        // Copied because the feed name is changed to the receiver's, which must not reach the
        // source section.
        auto copy = std::make_shared<HVQArticle>(*article);
        copy->setUniqueFeedName(receiver.uniqueFeedName());
        items.push_back(std::move(copy));
    }
    // Interactives come on top of the wanted number of articles; a stored count of zero or less
    // adds none.
    for (std::int64_t i = 0; i < HVQPackageTesting::testableNumberOfEmbeddedInteractives(); ++i) {
        auto interactive = std::make_shared<HVQEmbeddedInteractive>();
        interactive->setUrl(interactiveTestPageURL);
        items.push_back(std::move(interactive));
    }
    package->setPackageItems(items);
    auto media = synthesizedMultimediaFromItems(items);
    // If no item offers fitting media, further random articles are tried for their top media,
    // without joining the package. The media can still be null after the last try.
    for (int attempt = 0; !media && attempt < maximumDraws; ++attempt) {
        auto article = randomArticleFromSections(sections);
        if (!article)
            break;
        if (auto top = article->topMultimedia(); top && top->canBeHero())
            media = top;
    }
    package->setPrimaryMultimedia(media);
    // The span shares the primary media object instead of getting one of its own.
    if (HVQPackageTesting::testablePackageHasSpan())
        package->setSpanMultimedia(media);
    return package;
}
