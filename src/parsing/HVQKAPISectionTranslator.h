#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HVQArticle;
class HVQKAPIArticle;
class HVQKAPIArticleTranslator;
class HVQKAPIAssetTranslator;
class HVQKAPIContentGroupTranslator;
class HVQKAPIMultimedia;
class HVQKAPIMultimediaTranslator;
class HVQKAPIPackageTranslator;
class HVQKAPISection;
class HVQKAPISectionGroup;
class HVQKAPISectionGroupTranslator;
class HVQMultimedia;
class HVQSection;
class HVQSectionGroup;

// Turns a section read from its feed, with its section-list entry, into the
// section the app keeps. Collaborators missing at first use are made so that
// articles, media, packages and content groups share one media translator;
// long article and media sets are translated on several threads instead,
// each with translators of its own (a media translator's only state is a
// cache, so the result is the same).
class HVQKAPISectionTranslator {
public:
    HVQKAPISectionTranslator(std::shared_ptr<HVQKAPIArticleTranslator> articleTranslator,
        std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator,
        std::shared_ptr<HVQKAPISectionGroupTranslator> sectionGroupTranslator,
        std::shared_ptr<HVQKAPIContentGroupTranslator> contentGroupTranslator,
        std::shared_ptr<HVQKAPIPackageTranslator> packageTranslator);
    HVQKAPISectionTranslator();

    std::shared_ptr<HVQSection> translateSection(std::shared_ptr<HVQKAPISection> const& section);

    // Each item once (by identity), never null.
    template<typename Item>
    std::vector<std::shared_ptr<HVQMultimedia>> multimediaForKAPIMultimedia(
        std::vector<std::shared_ptr<Item>> const& items);
    // One article per URL: a later one with a URL already present is left out.
    std::vector<std::shared_ptr<HVQArticle>> articlesForKAPIArticles(
        std::vector<std::shared_ptr<HVQKAPIArticle>> const& articles);
    // Feed order; empty when none translate.
    std::vector<std::shared_ptr<HVQSectionGroup>> sectionGroupsForKAPISectionGroups(
        std::vector<std::shared_ptr<HVQKAPISectionGroup>> const& groups);
    // 1 to 4 name the magazine, news, features and opinion styles; others none.
    static std::string sectionStyleStringWithSectionStyle(std::uint32_t style);

    std::shared_ptr<HVQKAPIArticleTranslator> const& articleTranslator();
    void setArticleTranslator(std::shared_ptr<HVQKAPIArticleTranslator> value)
    {
        m_articleTranslator = std::move(value);
        m_madeArticleTranslator = false;
    }
    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
        m_madeMultimediaTranslator = false;
    }
    std::shared_ptr<HVQKAPISectionGroupTranslator> const& sectionGroupTranslator();
    void setSectionGroupTranslator(std::shared_ptr<HVQKAPISectionGroupTranslator> value)
    {
        m_sectionGroupTranslator = std::move(value);
    }
    std::shared_ptr<HVQKAPIContentGroupTranslator> const& contentGroupTranslator();
    void setContentGroupTranslator(std::shared_ptr<HVQKAPIContentGroupTranslator> value)
    {
        m_contentGroupTranslator = std::move(value);
    }
    std::shared_ptr<HVQKAPIPackageTranslator> const& packageTranslator();
    void setPackageTranslator(std::shared_ptr<HVQKAPIPackageTranslator> value)
    {
        m_packageTranslator = std::move(value);
    }
    std::shared_ptr<HVQKAPIAssetTranslator> const& assetTranslator();
    void setAssetTranslator(std::shared_ptr<HVQKAPIAssetTranslator> value) { m_assetTranslator = std::move(value); }

private:
    // Each translated item, never null, in order.
    std::vector<std::shared_ptr<HVQMultimedia>> translatedMultimedia(
        std::vector<HVQKAPIMultimedia const*> const& items);
    bool translatesOnSeveralThreads() const;

    std::shared_ptr<HVQKAPIArticleTranslator> m_articleTranslator;
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
    // Made by the getters, not given: the translation may use translators of its own.
    bool m_madeArticleTranslator { false };
    bool m_madeMultimediaTranslator { false };
    std::shared_ptr<HVQKAPISectionGroupTranslator> m_sectionGroupTranslator;
    std::shared_ptr<HVQKAPIContentGroupTranslator> m_contentGroupTranslator;
    std::shared_ptr<HVQKAPIPackageTranslator> m_packageTranslator;
    std::shared_ptr<HVQKAPIAssetTranslator> m_assetTranslator;
};

template<typename Item>
std::vector<std::shared_ptr<HVQMultimedia>> HVQKAPISectionTranslator::multimediaForKAPIMultimedia(
    std::vector<std::shared_ptr<Item>> const& items)
{
    std::vector<HVQKAPIMultimedia const*> sources;
    sources.reserve(items.size());
    for (auto const& item : items)
        sources.push_back(item.get());
    return translatedMultimedia(sources);
}
