/*
 * Keeps the strip's own list of articles, trims it for display and drops what the reader has read
 * or dismissed. Archiving runs the base group's helpers first and then adds the extra list.
 * Changes to the strip are persisted by saving the whole top news section, which is found through
 * the model hooks.
 */
#include "model/HVQContentWhatYouMissedGroup.h"

#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view whatYouMissedArticlesKey = "whatYouMissedArticles";

}

std::vector<std::string> HVQContentWhatYouMissedGroup::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQContentGroup::archiveName), "NSObject" };
}

void HVQContentWhatYouMissedGroup::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeGroupWithCoder(coder);
    coder.encodeObjects(whatYouMissedArticlesKey, m_whatYouMissedArticles);
}

void HVQContentWhatYouMissedGroup::initWithCoder(core::KeyedUnarchiver& coder)
{
    initGroupWithCoder(coder);
    m_whatYouMissedArticles = coder.decodeOwnedObjects<HVQAsset>(whatYouMissedArticlesKey);
}

std::vector<std::shared_ptr<HVQAsset>> HVQContentWhatYouMissedGroup::articlesForSectionFront() const
{
    // The clamp keeps a negative minimum from turning into a huge unsigned number, which would
    // hide the strip for good.
    if (m_whatYouMissedArticles.size() < static_cast<std::size_t>(std::max(minimumArticles(), 0)))
        return {};
    // Capping works on a copy, so the stored list stays whole. With limits 3 and 5, 2 articles
    // give none, 4 give 4, and 7 give the first 5.
    auto result = m_whatYouMissedArticles;
    if (maximumArticles() > 0 && result.size() > static_cast<std::size_t>(maximumArticles()))
        result.resize(static_cast<std::size_t>(maximumArticles()));
    return result;
}

void HVQContentWhatYouMissedGroup::updateSectionFrontArticles()
{
    if (m_whatYouMissedArticles.empty())
        return;
    auto count = m_whatYouMissedArticles.size();
    std::erase_if(m_whatYouMissedArticles, [](auto const& item) {
        // Items that are not articles have no read state here and stay.
        auto const* article = dynamic_cast<HVQArticle const*>(item.get());
        return article && (article->isRead() || article->isDismissed());
    });
    if (m_whatYouMissedArticles.size() != count)
        saveTopNewsSection();
}

void HVQContentWhatYouMissedGroup::dismissArticle(std::shared_ptr<HVQArticle> const& article)
{
    if (!article)
        return;
    article->setDismissed(true);
    model_set::remove(m_whatYouMissedArticles, *article);
    // Saves even when the article was not in the strip, since its dismissed flag was set.
    saveTopNewsSection();
}

void HVQContentWhatYouMissedGroup::saveTopNewsSection() const
{
    auto const& hooks = HVQModelHooks::current();
    // Without a section for the current edition, nothing is saved.
    if (auto section = hooks.topNewsSectionForCurrentEdition())
        hooks.saveSection(section);
}
