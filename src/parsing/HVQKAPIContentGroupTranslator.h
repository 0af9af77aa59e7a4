#pragma once

#include <memory>

class HVQContentGroup;
class HVQContentWhatYouMissedGroup;
class HVQKAPIAssetTranslator;
class HVQKAPIContentGroup;

// Turns the carousel and the "In Case You Missed It" group of the content
// API into the model's content groups.
class HVQKAPIContentGroupTranslator {
public:
    explicit HVQKAPIContentGroupTranslator(std::shared_ptr<HVQKAPIAssetTranslator> assetTranslator);
    HVQKAPIContentGroupTranslator();

    // The class follows the group type: 1 gives a what-you-missed group.
    std::shared_ptr<HVQContentGroup> translateContentGroup(std::shared_ptr<HVQKAPIContentGroup> const& group);
    // None unless the group type is 1.
    std::shared_ptr<HVQContentWhatYouMissedGroup> translateWhatYouMissedGroup(
        std::shared_ptr<HVQKAPIContentGroup> const& group);

    std::shared_ptr<HVQKAPIAssetTranslator> const& assetTranslator();
    void setAssetTranslator(std::shared_ptr<HVQKAPIAssetTranslator> value) { m_assetTranslator = std::move(value); }

private:
    std::shared_ptr<HVQKAPIAssetTranslator> m_assetTranslator;
};
