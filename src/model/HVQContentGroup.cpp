/*
 * Archives a content group and picks out the articles that can be paged through. The public coding
 * methods only forward to the protected group helpers, which a subclass reuses before adding its
 * own keys.
 */
#include "model/HVQContentGroup.h"

#include "model/HVQArticle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view articlesKey = "articles";
inline constexpr std::string_view sectionTitlePrefixKey = "sectionTitlePrefix";
inline constexpr std::string_view displayNameKey = "displayName";
inline constexpr std::string_view sectionUniqueFeedNameKey = "sectionUniqueFeedName";
inline constexpr std::string_view minimumArticlesKey = "minimumArticles";
inline constexpr std::string_view maximumArticlesKey = "maximumArticles";

}

void HVQContentGroup::encodeWithCoder(core::KeyedArchiver& coder) const { encodeGroupWithCoder(coder); }

void HVQContentGroup::initWithCoder(core::KeyedUnarchiver& coder) { initGroupWithCoder(coder); }

void HVQContentGroup::encodeGroupWithCoder(core::KeyedArchiver& coder) const
{
    // Writes the stored member, not articles(): a subclass may override that method with another
    // list, which it archives under its own key.
    coder.encodeObjects(articlesKey, m_articles);
    coder.encodeString(sectionTitlePrefixKey, m_sectionTitlePrefix);
    coder.encodeString(displayNameKey, m_displayName);
    coder.encodeString(sectionUniqueFeedNameKey, m_sectionUniqueFeedName);
    coder.encodeInt32(minimumArticlesKey, m_minimumArticles);
    coder.encodeInt32(maximumArticlesKey, m_maximumArticles);
}

void HVQContentGroup::initGroupWithCoder(core::KeyedUnarchiver& coder)
{
    // Decoded as assets, so the list is not limited to articles.
    m_articles = coder.decodeOwnedObjects<HVQAsset>(articlesKey);
    m_sectionTitlePrefix = model_coding::decodeString(coder, sectionTitlePrefixKey);
    m_displayName = model_coding::decodeString(coder, displayNameKey);
    m_sectionUniqueFeedName = model_coding::decodeString(coder, sectionUniqueFeedNameKey);
    m_minimumArticles = coder.decodeInt32(minimumArticlesKey);
    m_maximumArticles = coder.decodeInt32(maximumArticlesKey);
}

std::vector<std::shared_ptr<HVQArticle>> HVQContentGroup::swipeableArticles() const
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    // The virtual call makes this work on a subclass's list too.
    for (auto const& item : articles()) {
        // The cast gives null for a null item or another kind of asset. From an article, an
        // interactive article and an image, only the first is kept; order is preserved.
        auto article = std::dynamic_pointer_cast<HVQArticle>(item);
        if (article && !article->isInteractive())
            result.push_back(std::move(article));
    }
    return result;
}
