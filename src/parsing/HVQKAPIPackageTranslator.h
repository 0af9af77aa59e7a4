#pragma once

#include <memory>

class HVQKAPIAssetTranslator;
class HVQKAPIMultimediaTranslator;
class HVQKAPIPackage;
class HVQPackage;

// Turns a package of the content API into the model's package.
class HVQKAPIPackageTranslator {
public:
    HVQKAPIPackageTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> multimediaTranslator,
        std::shared_ptr<HVQKAPIAssetTranslator> assetTranslator);
    HVQKAPIPackageTranslator();

    std::shared_ptr<HVQPackage> translatePackage(std::shared_ptr<HVQKAPIPackage> const& package);

    // Made on first use; the asset translator shares the media translator.
    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }
    std::shared_ptr<HVQKAPIAssetTranslator> const& assetTranslator();
    void setAssetTranslator(std::shared_ptr<HVQKAPIAssetTranslator> value) { m_assetTranslator = std::move(value); }

private:
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
    std::shared_ptr<HVQKAPIAssetTranslator> m_assetTranslator;
};
