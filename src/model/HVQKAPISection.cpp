/*
 * Collects a section's articles, videos, interactives and slideshows in separate sets and gives
 * them out in rank order. The sets keep the order of adding, and sorting works on a copy made at
 * the read. Taking out the package's items affects what has been added so far, so it belongs after
 * the adding.
 */
#include "model/HVQKAPISection.h"

#include "model/HVQModelHooks.h"

HVQKAPISection::HVQKAPISection(std::shared_ptr<HVQSectionMetadata> metadata)
    : m_metadata(std::move(metadata))
{
}

bool HVQKAPISection::canDisplaySectionFrontVideos() const { return HVQModelHooks::current().isPhoneUserInterface(); }

void HVQKAPISection::addArticle(std::shared_ptr<HVQKAPIArticle> const& article)
{
    if (!article)
        return;
    // A newer article replaces those with its URL. Empty URLs are not compared, or unrelated
    // articles without one would replace each other.
    if (!article->url().empty())
        std::erase_if(m_articleSet, [&](auto const& existing) { return existing->url() == article->url(); });
    // Still needed when the URL is empty. An article added again moves to the end, which matters
    // between equal ranks.
    kapi_set::remove(m_articleSet, article.get());
    article->setUniqueFeedName(uniqueFeedName());
    m_articleSet.push_back(article);
}

void HVQKAPISection::addVideo(std::shared_ptr<HVQKAPINewsVideo> const& video)
{
    // Where videos can't be shown the video is dropped, not kept for later.
    if (canDisplaySectionFrontVideos())
        kapi_set::add(m_videoSet, video);
}

void HVQKAPISection::addInteractive(std::shared_ptr<HVQKAPIInteractive> const& interactive)
{
    kapi_set::add(m_interactiveSet, interactive);
}

void HVQKAPISection::addSlideshow(std::shared_ptr<HVQKAPISlideshow> const& slideshow)
{
    kapi_set::add(m_slideshowSet, slideshow);
}

std::vector<std::shared_ptr<HVQKAPIArticle>> HVQKAPISection::articles() const
{
    return kapi_set::sortedByRank(m_articleSet);
}

std::vector<std::shared_ptr<HVQKAPIAsset>> HVQKAPISection::articlesAndOtherAssets() const
{
    std::vector<std::shared_ptr<HVQKAPIAsset>> assets(m_articleSet.begin(), m_articleSet.end());
    assets.insert(assets.end(), m_interactiveSet.begin(), m_interactiveSet.end());
    assets.insert(assets.end(), m_slideshowSet.begin(), m_slideshowSet.end());
    if (canDisplaySectionFrontVideos())
        assets.insert(assets.end(), m_videoSet.begin(), m_videoSet.end());
    // The sort is stable, so equal ranks keep the order built above: an article and an interactive
    // of rank 2 and a slideshow of rank 1 give slideshow, article, interactive.
    return kapi_set::sortedByRank(std::move(assets));
}

void HVQKAPISection::adjustArticlesAndOtherAssetsForPackage()
{
    if (!m_package)
        return;
    bool videos = canDisplaySectionFrontVideos();
    for (auto const& item : m_package->packageItems()) {
        // The sets hold the concrete objects; compare the objects themselves.
        void const* object = dynamic_cast<void const*>(item.get());
        // The cast to void gives the address of the whole object, so pointers of different base
        // types to one object compare equal.
        std::erase_if(m_articleSet, [&](auto const& e) { return dynamic_cast<void const*>(e.get()) == object; });
        std::erase_if(m_interactiveSet, [&](auto const& e) { return dynamic_cast<void const*>(e.get()) == object; });
        std::erase_if(m_slideshowSet, [&](auto const& e) { return dynamic_cast<void const*>(e.get()) == object; });
        if (videos)
            std::erase_if(m_videoSet, [&](auto const& e) { return dynamic_cast<void const*>(e.get()) == object; });
    }
}
