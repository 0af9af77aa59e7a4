#pragma once

#include <memory>

class HVQKAPIMultimediaTranslator;
class HVQKAPISectionGroupAsset;
class HVQSectionGroupAsset;

// Turns the display overrides of one group entry into the model's group asset.
class HVQKAPISectionGroupAssetTranslator {
public:
    // A nil translator is replaced by a new one at once.
    explicit HVQKAPISectionGroupAssetTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator);
    HVQKAPISectionGroupAssetTranslator();

    std::shared_ptr<HVQSectionGroupAsset> translateSectionGroupAsset(
        std::shared_ptr<HVQKAPISectionGroupAsset> const& asset);

    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator() const { return m_multimediaTranslator; }
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }

private:
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
