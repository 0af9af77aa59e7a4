#include "network/HVQABExperiment.h"

HVQABExperiment::HVQABExperiment(
    std::string identifier, std::string name, std::vector<std::shared_ptr<HVQABVariation const>> variations)
    : m_identifier(std::move(identifier))
    , m_name(std::move(name))
    , m_variations(std::move(variations))
{
}

HVQABExperiment::HVQABExperiment(core::KeyedUnarchiver& coder)
    : m_identifier(coder.decodeString(identifierKey).value_or(""))
    , m_name(coder.decodeString(nameKey).value_or(""))
{
    for (auto& variation : coder.decodeOwnedObjects<HVQABVariation>(variationsKey))
        m_variations.push_back(std::move(variation));
    m_variation = coder.decodeOwnedObject<HVQABVariation>(variationKey);
    m_betaVariation = coder.decodeOwnedObject<HVQABVariation>(betaVariationKey);
    if (m_identifier.empty())
        coder.failWithError(core::Error(std::string(core::KeyedUnarchiver::errorDomain),
            core::KeyedUnarchiver::corruptErrorCode, "An archived experiment has no identifier."));
}

std::shared_ptr<HVQABVariation const> HVQABExperiment::variationNamed(std::string_view name) const
{
    for (auto const& variation : m_variations) {
        if (variation->name() == name)
            return variation;
    }
    return nullptr;
}

void HVQABExperiment::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(identifierKey, m_identifier);
    coder.encodeString(nameKey, m_name);
    coder.encodeObjects(variationsKey, m_variations);
    coder.encodeObject(variationKey, m_variation);
    coder.encodeObject(betaVariationKey, m_betaVariation);
}
