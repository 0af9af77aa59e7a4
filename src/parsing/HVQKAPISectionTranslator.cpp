/*
 * Assembles the app's section from a feed section: metadata first, then plain fields, then article
 * and media sets, and last the groups, package and live results. The getters build missing
 * collaborators in dependency order, media before article before asset before package and content
 * group, and hand the same instances down. Long sets are instead split over threads with
 * short-lived translators, but only while the article and media translators were not supplied by a
 * caller.
 */
#include "parsing/HVQKAPISectionTranslator.h"

#include "model/HVQKAPISection.h"
#include "model/HVQSection.h"
#include "parsing/HVQKAPIArticleTranslator.h"
#include "parsing/HVQKAPIAssetTranslator.h"
#include "parsing/HVQKAPIContentGroupTranslator.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"
#include "parsing/HVQKAPIPackageTranslator.h"
#include "parsing/HVQKAPISectionGroupTranslator.h"

#include "platform/core/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Fewer items than this per thread cost more to hand out than they save.
constexpr std::size_t itemsPerThread = 8;
// More threads mostly wait on each other's allocations.
constexpr std::size_t translatingThreads = 4;

// Items translate apart from each other, so many are translated on several
// threads, each with a translator of its own (whose only state is a cache);
// otherwise here translates them all on this thread.
template<typename Translator, typename Item, typename Here, typename There>
auto translatedEach(std::vector<Item const*> const& items, bool spread, Here here, There there)
{
    // One slot per item is made up front, so threads write to different elements without a lock
    // and results keep the source order. The call inside decltype is never run; it only yields the
    // result type.
    std::vector<decltype(here(nullptr))> translated(items.size());
    // The division rounds down: 15 items give 1 and stay on this thread, 20 give 2, and 100 give
    // 12, which is then cut to 4 or to the available width if that is smaller.
    std::size_t const width
        = std::min({ core::concurrentPerformWidth(), translatingThreads, items.size() / itemsPerThread });
    if (!spread || width < 2) {
        for (std::size_t index = 0; index < items.size(); ++index)
            translated[index] = here(items[index]);
        return translated;
    }
    // Threads draw indexes from this shared counter, so a slow item does not hold up a fixed share
    // of the others.
    std::atomic<std::size_t> next { 0 };
    // The lambda refers to locals of this function, so concurrentPerform must not return before
    // its calls have finished.
    core::concurrentPerform(width, [&](std::size_t) {
        // Made inside the call, so its cache is not shared between threads but is reused for the
        // items this call draws.
        Translator translator;
        // fetch_add returns the old value, so no two threads get the same index. Relaxed order is
        // enough because the counter only hands out numbers and guards no other data. Each call
        // stops at its first index past the end.
        for (std::size_t index; (index = next.fetch_add(1, std::memory_order_relaxed)) < items.size();)
            translated[index] = there(translator, items[index]);
    });
    return translated;
}

// The model's typed sets hold only items of their kind.
template<typename Kind>
std::vector<std::shared_ptr<Kind>> itemsOfKind(std::vector<std::shared_ptr<HVQMultimedia>> const& items)
{
    std::vector<std::shared_ptr<Kind>> result;
    result.reserve(items.size());
    for (auto const& item : items) {
        // The cast gives null for an item of another class, which drops it from the typed set.
        if (auto typed = std::dynamic_pointer_cast<Kind>(item))
            result.push_back(std::move(typed));
    }
    return result;
}

}

// Null arguments are allowed and are filled in by the getters. The flags marking a translator as
// made here stay false until then.
HVQKAPISectionTranslator::HVQKAPISectionTranslator(std::shared_ptr<HVQKAPIArticleTranslator> articleTranslator,
    std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator,
    std::shared_ptr<HVQKAPISectionGroupTranslator> sectionGroupTranslator,
    std::shared_ptr<HVQKAPIContentGroupTranslator> contentGroupTranslator,
    std::shared_ptr<HVQKAPIPackageTranslator> packageTranslator)
    : m_articleTranslator(std::move(articleTranslator))
    , m_multimediaTranslator(std::move(multimediaTranslator))
    , m_sectionGroupTranslator(std::move(sectionGroupTranslator))
    , m_contentGroupTranslator(std::move(contentGroupTranslator))
    , m_packageTranslator(std::move(packageTranslator))
{
}

HVQKAPISectionTranslator::HVQKAPISectionTranslator()
    : HVQKAPISectionTranslator(nullptr, nullptr, nullptr, nullptr, nullptr)
{
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQKAPISectionTranslator::multimediaTranslator()
{
    if (!m_multimediaTranslator) {
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
        // Without this flag, the mere making of the translator would look like one given from
        // outside and switch off the threads for later sets.
        m_madeMultimediaTranslator = true;
    }
    return m_multimediaTranslator;
}

std::shared_ptr<HVQKAPIArticleTranslator> const& HVQKAPISectionTranslator::articleTranslator()
{
    if (!m_articleTranslator) {
        // The article translator keeps the media translator it gets here. Setting another one
        // afterwards changes only collaborators that are not built yet.
        m_articleTranslator = std::make_shared<HVQKAPIArticleTranslator>(multimediaTranslator());
        m_madeArticleTranslator = true;
    }
    return m_articleTranslator;
}

std::shared_ptr<HVQKAPIAssetTranslator> const& HVQKAPISectionTranslator::assetTranslator()
{
    // This asks for both translators, so the first call may create the media translator, the
    // article translator and the asset translator in one go.
    if (!m_assetTranslator)
        m_assetTranslator = std::make_shared<HVQKAPIAssetTranslator>(articleTranslator(), multimediaTranslator());
    return m_assetTranslator;
}

std::shared_ptr<HVQKAPIPackageTranslator> const& HVQKAPISectionTranslator::packageTranslator()
{
    if (!m_packageTranslator)
        m_packageTranslator = std::make_shared<HVQKAPIPackageTranslator>(multimediaTranslator(), assetTranslator());
    return m_packageTranslator;
}

std::shared_ptr<HVQKAPIContentGroupTranslator> const& HVQKAPISectionTranslator::contentGroupTranslator()
{
    // Built on the shared asset translator, so carousel and missed-story items go through the same
    // article and media translators as the package.
    if (!m_contentGroupTranslator)
        m_contentGroupTranslator = std::make_shared<HVQKAPIContentGroupTranslator>(assetTranslator());
    return m_contentGroupTranslator;
}

std::shared_ptr<HVQKAPISectionGroupTranslator> const& HVQKAPISectionTranslator::sectionGroupTranslator()
{
    // Unlike the other getters, this passes nothing on: the default section group translator makes
    // a media translator of its own.
    if (!m_sectionGroupTranslator)
        m_sectionGroupTranslator = std::make_shared<HVQKAPISectionGroupTranslator>();
    return m_sectionGroupTranslator;
}

std::string HVQKAPISectionTranslator::sectionStyleStringWithSectionStyle(std::uint32_t style)
{
    switch (style) {
    case 1:
        return "HVQMagazineStyle";
    case 2:
        return "HVQNewsStyle";
    case 3:
        return "HVQFeaturesStyle";
    case 4:
        return "HVQOpinionStyle";
    default:
        return {};
    }
}

// Both translators must be absent or made by the getters. One given from outside is enough to keep
// articles and media alike on the calling thread.
bool HVQKAPISectionTranslator::translatesOnSeveralThreads() const
{
    // Translators given from outside translate everything on this thread.
    return (!m_articleTranslator || m_madeArticleTranslator) && (!m_multimediaTranslator || m_madeMultimediaTranslator);
}

std::vector<std::shared_ptr<HVQMultimedia>> HVQKAPISectionTranslator::translatedMultimedia(
    std::vector<HVQKAPIMultimedia const*> const& items)
{
    // The first function uses the shared member translator and runs on this thread only. The
    // second captures nothing, so worker threads never touch this object or its lazy getters.
    auto translated = translatedEach<HVQKAPIMultimediaTranslator>(
        items, translatesOnSeveralThreads(),
        [this](HVQKAPIMultimedia const* item) {
            return multimediaTranslator()->translateMultimedia(item, HVQPreferredCropTypeDefault);
        },
        [](HVQKAPIMultimediaTranslator& translator, HVQKAPIMultimedia const* item) {
            return translator.translateMultimedia(item, HVQPreferredCropTypeDefault);
        });
    // Nulls can go only now, because slots are addressed by index during translation. The
    // remaining items keep their order.
    std::erase(translated, nullptr);
    return translated;
}

std::vector<std::shared_ptr<HVQArticle>> HVQKAPISectionTranslator::articlesForKAPIArticles(
    std::vector<std::shared_ptr<HVQKAPIArticle>> const& articles)
{
    // Plain pointers suffice, since the caller's vector keeps the articles alive until the
    // translation returns.
    std::vector<HVQKAPIArticle const*> sources;
    sources.reserve(articles.size());
    for (auto const& article : articles)
        sources.push_back(article.get());
    // Results come back in source order even when several threads made them, so which article
    // counts as the first of its URL does not depend on timing.
    auto translated = translatedEach<HVQKAPIArticleTranslator>(
        sources, translatesOnSeveralThreads(),
        [this](HVQKAPIArticle const* article) { return articleTranslator()->translateArticle(article); },
        [](HVQKAPIArticleTranslator& translator, HVQKAPIArticle const* article) {
            return translator.translateArticle(article);
        });

    // Articles are equal by URL (one without a URL equals no other), so the
    // set keeps the first of each URL.
    return model_set::unique(std::move(translated));
}

std::vector<std::shared_ptr<HVQSectionGroup>> HVQKAPISectionTranslator::sectionGroupsForKAPISectionGroups(
    std::vector<std::shared_ptr<HVQKAPISectionGroup>> const& groups)
{
    std::vector<std::shared_ptr<HVQSectionGroup>> result;
    result.reserve(groups.size());
    for (auto const& source : groups) {
        // A null group in the feed translates to null and is left out.
        if (auto group = sectionGroupTranslator()->translateSectionGroup(source))
            result.push_back(std::move(group));
    }
    return result;
}

// Runs from cheap copies to nested translation. For the reader's rank, a top-section rank of 3
// with an editorial rank of 12 gives 3, while a top-section rank of 0 gives 12.
std::shared_ptr<HVQSection> HVQKAPISectionTranslator::translateSection(std::shared_ptr<HVQKAPISection> const& source)
{
    if (!source)
        return nullptr;
    auto section = std::make_shared<HVQSection>();
    // Without a section-list entry these fields, and the reader's rank further down, keep the
    // defaults of a new section.
    if (auto const& metadata = source->metadata()) {
        section->setTitle(metadata->title());
        section->setCurrentUniqueID(metadata->sectionHash());
        section->setUniqueFeedName(metadata->uniqueFeedName());
        section->setHvqRank(metadata->rank());
        section->setUserSelected(metadata->isDefaultSection());
        section->setInternational(metadata->isInternational());
        section->setSectionIsBlog(metadata->isBlogSection());
        section->setIsPremierSection(metadata->isPremierSection());
        section->setUSFeedName(metadata->localFeedName());
        section->setTopSectionRank(metadata->topSectionRank());
        section->setInTopSections(metadata->isInTopSections());
        section->setSectionStyleString(sectionStyleStringWithSectionStyle(metadata->style()));
    }
    section->setBadge(source->badge());
    section->setFeedPath(source->feedPath());
    section->setShouldShowBlogs(source->shouldShowBlogs());
    section->setKruxProperties(source->kruxProperties());
    // The reader's rank starts as the top-section rank, else the editorial one.
    if (auto const& metadata = source->metadata())
        section->setUserRank(metadata->topSectionRank() >= 1 ? metadata->topSectionRank() : metadata->rank());
    section->setBlogUniqueFeedNames(source->blogUniqueFeedNames());
    section->setHiddenInManagedList(source->isHiddenInManagedList());
    section->setTaxonomySectionName(source->taxonomySectionName());
    section->setTaxonomySubsectionName(source->taxonomySubsectionName());

    // Each set is translated by a separate call, so the choice between one thread and several is
    // made from that set's own length.
    section->setMultimediaSet(multimediaForKAPIMultimedia(source->multimediaSet()));
    section->setArticleSet(articlesForKAPIArticles(source->articleSet()));
    // The general set above keeps whatever its items became; these three keep only results of
    // their class, so a video entry that turns into something else is dropped.
    section->setVideoSet(itemsOfKind<HVQNewsVideo>(multimediaForKAPIMultimedia(source->videoSet())));
    section->setInteractiveSet(itemsOfKind<HVQInteractive>(multimediaForKAPIMultimedia(source->interactiveSet())));
    section->setSlideshowSet(itemsOfKind<HVQSlideshow>(multimediaForKAPIMultimedia(source->slideshowSet())));

    section->setSectionGroups(sectionGroupsForKAPISectionGroups(source->sectionGroups()));
    // From here on work stays on this thread with the shared translators. A section without a
    // package gets a null one.
    section->setPackage(packageTranslator()->translatePackage(source->package()));
    section->setCarouselGroup(contentGroupTranslator()->translateContentGroup(source->carouselGroup()));
    section->setWhatYouMissedGroup(contentGroupTranslator()->translateWhatYouMissedGroup(source->whatYouMissedGroup()));
    section->setLiveResultsInteractive(
        multimediaTranslator()->translateLiveResults(source->liveResultsInteractive().get()));
    return section;
}
