// The section's derived lists and titles.

#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "platform/core/Bundle.h"
#include "platform/core/Range.h"

namespace {

// Nothing sorts before any value, as the platform's comparisons of nil do.
template<typename T> int compareOptional(std::optional<T> const& a, std::optional<T> const& b)
{
    // With one side missing, the side that has a value is greater: nothing against 3 gives -1, 3
    // against nothing gives 1, and two missing values tie at 0.
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    // Uses operator< both ways, so T needs no other comparison.
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

// Adds through model_set::add rather than push_back, so an asset reached from several lists does
// not repeat in the result.
template<typename T>
void appendAssets(std::vector<std::shared_ptr<HVQAsset>>& assets, std::vector<std::shared_ptr<T>> const& items)
{
    for (auto const& item : items)
        model_set::add(assets, std::static_pointer_cast<HVQAsset>(item));
}

void appendArticles(
    std::vector<std::shared_ptr<HVQArticle>>& articles, std::vector<std::shared_ptr<HVQAsset>> const& assets)
{
    // Assets that are not articles fail the cast and are skipped, as are null entries.
    for (auto const& asset : assets) {
        if (auto article = std::dynamic_pointer_cast<HVQArticle>(asset))
            articles.push_back(std::move(article));
    }
}

}

bool HVQSection::searchOrder(HVQArticle const& a, HVQArticle const& b)
{
    // Lower search ranks come first, so 2 goes before 5, and an article without a rank goes before
    // both.
    if (int order = compareOptional(a.searchRank(), b.searchRank()))
        return order < 0;
    // The sign is turned round here: newer dates come first, and an article without a date comes
    // after dated ones.
    if (int order = compareOptional(a.pubDate(), b.pubDate()))
        return order > 0;
    // The last tie-break. Equal articles give false both ways, which std::stable_sort needs of its
    // comparison.
    return a.rank() < b.rank();
}

std::vector<std::shared_ptr<HVQArticle>> HVQSection::articles() const
{
    // Sorts a copy, so the stored set keeps its own order. Saved sections put the latest saved
    // first and settle ties by rank, search sections use searchOrder, and others go by rank alone.
    auto sorted = m_articleSet;
    if (isSavedSection()) {
        std::stable_sort(sorted.begin(), sorted.end(), [](auto const& a, auto const& b) {
            if (a->savedDateInteger() != b->savedDateInteger())
                return a->savedDateInteger() > b->savedDateInteger();
            return a->rank() < b->rank();
        });
    } else if (m_isSearchSection) {
        std::stable_sort(
            sorted.begin(), sorted.end(), [](auto const& a, auto const& b) { return searchOrder(*a, *b); });
    } else {
        sorted = model_set::sortedByRank(std::move(sorted));
    }
    return sorted;
}

std::size_t HVQSection::sortedIndexOfArticle(HVQArticle const& article) const
{
    // The index refers to the order articles() gives at this moment, and it goes stale once the
    // set or a sort value changes. Each call sorts anew, so avoid calling it in a loop.
    auto sorted = articles();
    for (std::size_t index = 0; index < sorted.size(); ++index) {
        if (sorted[index]->isEqual(article))
            return index;
    }
    return core::NotFound;
}

std::vector<std::shared_ptr<HVQAsset>> HVQSection::articlesAndOtherAssets() const
{
    std::vector<std::shared_ptr<HVQAsset>> assets;
    appendAssets(assets, m_articleSet);
    appendAssets(assets, m_interactiveSet);
    appendAssets(assets, m_slideshowSet);
    if (canDisplaySectionFrontVideos())
        appendAssets(assets, m_videoSet);
    // Everything is ranked together here, so the save-date and search orders of articles() do not
    // apply to this list.
    return model_set::sortedByRank(std::move(assets));
}

std::vector<std::shared_ptr<HVQAsset>> HVQSection::articlesAndOtherAssetsIfOnline() const
{
    if (HVQModelHooks::current().isOnline())
        return articlesAndOtherAssets();
    // Offline only articles remain, in the order of articles(). The iterator constructor turns
    // each article pointer into an asset pointer, as the vector types themselves do not convert.
    auto list = articles();
    return std::vector<std::shared_ptr<HVQAsset>>(list.begin(), list.end());
}

std::vector<std::shared_ptr<HVQMultimedia>> HVQSection::multimedia() const
{
    return model_set::sortedByRank(m_multimediaSet);
}

std::vector<std::shared_ptr<HVQAsset>> HVQSection::sectionFrontItems() const
{
    std::vector<std::shared_ptr<HVQAsset>> items;
    // Package items go in first and the list is not sorted again, so they stay ahead of the
    // section's own assets whatever their ranks.
    if (auto current = package())
        appendAssets(items, current->packageItems());
    appendAssets(items, articlesAndOtherAssets());
    return items;
}

std::vector<std::shared_ptr<HVQMultimedia>> HVQSection::sectionFrontDisplayMultimedia() const
{
    auto media = multimedia();
    // Works on the sorted copy; items without promotional media leave this list but stay in the
    // section.
    std::erase_if(media, [](auto const& item) { return !item->promotionalMedia(); });
    return media;
}

std::vector<std::shared_ptr<HVQArticle>> HVQSection::articlesWithPackageArticlesExcludingInteractives(
    bool excludeInteractives) const
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    auto take = [&](std::vector<std::shared_ptr<HVQArticle>> const& list) {
        for (auto const& article : list) {
            if (excludeInteractives && article->isInteractive())
                continue;
            // An article that is both in the package and in the section is taken once.
            model_set::add(result, article);
        }
    };
    if (auto current = package())
        take(current->articles());
    take(articles());
    return result;
}

std::vector<std::shared_ptr<HVQArticle>> HVQSection::articlesForSwiping() const
{
    auto result = articlesWithPackageArticlesExcludingInteractives(true);
    // The carousel joins the swipe order on phones only, after the package's and section's
    // articles; the group below it joins on every device.
    if (HVQModelHooks::current().isPhoneUserInterface() && m_carouselGroup) {
        auto carousel = m_carouselGroup->swipeableArticles();
        result.insert(result.end(), carousel.begin(), carousel.end());
    }
    if (m_whatYouMissedGroup)
        appendArticles(result, m_whatYouMissedGroup->articlesForSectionFront());
    return result;
}

std::vector<std::shared_ptr<HVQArticle>> HVQSection::unreadArticlesInSection(std::size_t count,
    std::vector<std::shared_ptr<HVQArticle>> const& excludedArticles, bool excludesInteractives) const
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    for (auto const& article : articlesWithPackageArticlesExcludingInteractives(excludesInteractives)) {
        // Tested before an article is taken, so a count of 0 gives an empty list. With count 2 and
        // articles A (read), B, C (excluded), D and E, the result is B and D.
        if (result.size() >= count)
            break;
        if (model_set::contains(excludedArticles, *article) || article->isRead())
            continue;
        result.push_back(article);
    }
    return result;
}

std::vector<std::shared_ptr<HVQArticle>> HVQSection::searchArticles() const
{
    // Wider than articlesForSwiping: interactives stay in, the carousel counts on every device,
    // and the last group gives all of articles() rather than its section-front choice.
    auto result = articlesWithPackageArticlesExcludingInteractives(false);
    if (m_carouselGroup) {
        auto carousel = m_carouselGroup->swipeableArticles();
        result.insert(result.end(), carousel.begin(), carousel.end());
    }
    if (m_whatYouMissedGroup)
        appendArticles(result, m_whatYouMissedGroup->articles());
    return result;
}

std::vector<std::shared_ptr<HVQArticle>> HVQSection::articlesWithURL(std::string const& url) const
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    // Scans the set directly, so matches come in stored order, not sorted.
    for (auto const& article : m_articleSet) {
        if (article->url() == url)
            result.push_back(article);
    }
    return result;
}

bool HVQSection::hasContent() const
{
    if (!m_articleSet.empty())
        return true;
    // Multimedia counts as content only in a multimedia section; a section holding just videos,
    // slideshows or a package reports none.
    return isMultimediaSection() && !m_multimediaSet.empty();
}

std::string HVQSection::titleForCurrentEdition() const
{
    // Edition 1 is the international one, as in topNewsFeedNameForCurrentEdition; only the
    // politics feed changes its title there.
    if (HVQModelHooks::current().currentEdition() == 1 && m_uniqueFeedName == HVQPoliticsFeedName)
        return std::string(HVQInternationalPoliticsTitle);
    return m_title;
}

std::string HVQSection::sectionFrontTitle() const
{
    if (isVideoSection())
        return core::Bundle::main().localizedString("Hovaquin Video");
    // On a phone the opinion section falls through to its ordinary title.
    if (isOpinionSection() && HVQModelHooks::current().isPadUserInterface())
        return core::Bundle::main().localizedString("The Opinion Pages");
    return titleForCurrentEdition();
}

// Skips the edition's title, so a section reports the same name in each edition.
std::string HVQSection::analyticsTitle() const { return m_title.empty() ? m_uniqueFeedName : m_title; }

std::string HVQSection::badgeImageName() const
{
    if (isSavedSection() && HVQModelHooks::current().newlySavedArticleCount() > 0)
        return "reading-list-badged";
    std::string name = m_uniqueFeedName;
    // Image names use hyphens where feed names have dots: "a.b" is looked up as "a-b".
    std::replace(name.begin(), name.end(), '.', '-');
    auto const& hooks = HVQModelHooks::current();
    if (!name.empty() && hooks.bundleImageExists(name))
        return name;
    // Blogs share one picture; other sections take their edition's.
    std::string fallback
        = m_sectionIsBlog ? std::string(HVQBlogsBadgeImageName) : std::string(topNewsFeedNameForCurrentEdition());
    if (hooks.bundleImageExists(fallback))
        return fallback;
    // The last resort is returned without asking whether the image exists.
    return std::string(HVQTopNewsFeedName);
}
