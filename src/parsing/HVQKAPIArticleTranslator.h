#pragma once

#include <memory>
#include <vector>

class HVQArticle;
class HVQKAPIArticle;
class HVQKAPIMultimedia;
class HVQKAPIMultimediaTranslator;
class HVQMultimedia;

// Builds an article of the model from a content-API article, field by field.
class HVQKAPIArticleTranslator {
public:
    // Without a multimedia translator, a new one is made.
    explicit HVQKAPIArticleTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator = nullptr);

    std::shared_ptr<HVQArticle> translateArticle(HVQKAPIArticle const*);
    // Each item at its medium full-frame crop; untranslatable items are left out.
    template<typename Item>
    std::vector<std::shared_ptr<HVQMultimedia>> multimediaForKAPIMultimedia(
        std::vector<std::shared_ptr<Item>> const& items)
    {
        std::vector<std::shared_ptr<HVQMultimedia>> result;
        for (auto const& item : items)
            addTranslation(result, item.get());
        return result;
    }

    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator() const { return m_multimediaTranslator; }
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value);

private:
    void addTranslation(std::vector<std::shared_ptr<HVQMultimedia>>& set, HVQKAPIMultimedia const* item);

    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
