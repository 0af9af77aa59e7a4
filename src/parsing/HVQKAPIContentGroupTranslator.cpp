/*
 * Builds a model group from a content-API group, choosing the class by group type and running the
 * article lists through one asset translator, made when first needed. translateContentGroup does
 * the work; translateWhatYouMissedGroup is a typed way into it.
 */
#include "parsing/HVQKAPIContentGroupTranslator.h"

#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQKAPIContentGroup.h"
#include "parsing/HVQKAPIAssetTranslator.h"

namespace {
constexpr int whatYouMissedGroupType = 1;
}

HVQKAPIContentGroupTranslator::HVQKAPIContentGroupTranslator(std::shared_ptr<HVQKAPIAssetTranslator> assetTranslator)
    : m_assetTranslator(std::move(assetTranslator))
{
}

HVQKAPIContentGroupTranslator::HVQKAPIContentGroupTranslator()
    : HVQKAPIContentGroupTranslator(nullptr)
{
}

std::shared_ptr<HVQKAPIAssetTranslator> const& HVQKAPIContentGroupTranslator::assetTranslator()
{
    if (!m_assetTranslator)
        m_assetTranslator = std::make_shared<HVQKAPIAssetTranslator>();
    return m_assetTranslator;
}

std::shared_ptr<HVQContentGroup> HVQKAPIContentGroupTranslator::translateContentGroup(
    std::shared_ptr<HVQKAPIContentGroup> const& source)
{
    if (!source)
        return nullptr;
    std::shared_ptr<HVQContentGroup> group;
    if (source->groupType() == whatYouMissedGroupType) {
        auto missed = std::make_shared<HVQContentWhatYouMissedGroup>();
        // translateAssets gives no list at all when nothing could be translated. value_or turns
        // that into an empty one, so three untranslatable articles leave the group with zero.
        missed->setWhatYouMissedArticles(assetTranslator()
                                             ->translateAssets(source->whatYouMissedArticles())
                                             .value_or(std::vector<std::shared_ptr<HVQAsset>>()));
        // The move empties the typed pointer, so what only this class has must be set before it.
        group = std::move(missed);
    } else {
        group = std::make_shared<HVQContentGroup>();
    }
    group->setArticles(
        assetTranslator()->translateAssets(source->articles()).value_or(std::vector<std::shared_ptr<HVQAsset>>()));
    group->setSectionTitlePrefix(source->sectionTitlePrefix());
    group->setDisplayName(source->displayName());
    group->setSectionUniqueFeedName(source->sectionUniqueFeedName());
    group->setMinimumArticles(source->minimumArticles());
    group->setMaximumArticles(source->maximumArticles());
    return group;
}

std::shared_ptr<HVQContentWhatYouMissedGroup> HVQKAPIContentGroupTranslator::translateWhatYouMissedGroup(
    std::shared_ptr<HVQKAPIContentGroup> const& source)
{
    // Testing the type first avoids translating a whole group just to discard it. With type 1 the
    // cast below succeeds, since translateContentGroup then builds exactly that class.
    if (!source || source->groupType() != whatYouMissedGroupType)
        return nullptr;
    return std::dynamic_pointer_cast<HVQContentWhatYouMissedGroup>(translateContentGroup(source));
}
