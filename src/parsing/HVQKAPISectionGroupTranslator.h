#pragma once

#include <memory>

class HVQKAPISectionGroup;
class HVQKAPISectionGroupAssetTranslator;
class HVQSectionGroup;

// Turns a front group of the content API into the model's section group.
class HVQKAPISectionGroupTranslator {
public:
    // A nil translator is replaced by a new one at once.
    explicit HVQKAPISectionGroupTranslator(std::shared_ptr<HVQKAPISectionGroupAssetTranslator> assetTranslator);
    HVQKAPISectionGroupTranslator();

    std::shared_ptr<HVQSectionGroup> translateSectionGroup(std::shared_ptr<HVQKAPISectionGroup> const& group);

    std::shared_ptr<HVQKAPISectionGroupAssetTranslator> const& assetTranslator() const { return m_assetTranslator; }
    void setAssetTranslator(std::shared_ptr<HVQKAPISectionGroupAssetTranslator> value)
    {
        m_assetTranslator = std::move(value);
    }

private:
    std::shared_ptr<HVQKAPISectionGroupAssetTranslator> m_assetTranslator;
};
