#pragma once

#include <memory>
#include <optional>
#include <vector>

class HVQAsset;
class HVQKAPIArticleTranslator;
class HVQKAPIAsset;
class HVQKAPIMultimediaTranslator;

// Sends each content-API asset to the translator of its kind.
class HVQKAPIAssetTranslator {
public:
    // Either may be none; each is then made on first use.
    explicit HVQKAPIAssetTranslator(std::shared_ptr<HVQKAPIArticleTranslator> articleTranslator = nullptr,
        std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator = nullptr);

    // An article, a media item or none.
    std::shared_ptr<HVQAsset> translateAsset(HVQKAPIAsset const*);
    // In input order, without the assets that give nothing; none when
    // nothing was translated.
    template<typename Item>
    std::optional<std::vector<std::shared_ptr<HVQAsset>>> translateAssets(
        std::vector<std::shared_ptr<Item>> const& assets)
    {
        std::vector<std::shared_ptr<HVQAsset>> result;
        for (auto const& asset : assets) {
            if (auto translated = translateAsset(asset.get()))
                result.push_back(std::move(translated));
        }
        if (result.empty())
            return std::nullopt;
        return result;
    }

    // The article translator made on first use shares this translator's
    // multimedia translator.
    std::shared_ptr<HVQKAPIArticleTranslator> const& articleTranslator();
    void setArticleTranslator(std::shared_ptr<HVQKAPIArticleTranslator> value)
    {
        m_articleTranslator = std::move(value);
    }
    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }

private:
    std::shared_ptr<HVQKAPIArticleTranslator> m_articleTranslator;
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
