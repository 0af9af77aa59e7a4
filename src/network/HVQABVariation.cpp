#include "network/HVQABVariation.h"

HVQABVariation::HVQABVariation(
    std::string name, std::vector<std::int64_t> treatmentPositions, std::optional<std::string> analyticsCode)
    : m_name(std::move(name))
    , m_treatmentPositions(std::move(treatmentPositions))
    , m_analyticsCode(std::move(analyticsCode))
{
}

HVQABVariation::HVQABVariation(core::KeyedUnarchiver& coder)
    : m_name(coder.decodeString(nameKey).value_or(""))
    , m_analyticsCode(coder.decodeString(analyticsCodeKey))
{
    core::Value const positions = coder.decodeValue(treatmentPositionsKey);
    if (auto const* array = positions.asArray()) {
        for (auto const& position : *array) {
            if (auto number = position.asInteger())
                m_treatmentPositions.push_back(*number);
        }
    }
}

bool HVQABVariation::isEqual(HVQABVariation const& other) const
{
    return !m_treatmentPositions.empty() && !other.m_treatmentPositions.empty()
        && m_treatmentPositions == other.m_treatmentPositions;
}

void HVQABVariation::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(nameKey, m_name);
    core::Array positions;
    for (auto position : m_treatmentPositions)
        positions.emplace_back(static_cast<long long>(position));
    coder.encodeValue(treatmentPositionsKey, core::Value(std::move(positions)));
    if (m_analyticsCode)
        coder.encodeString(analyticsCodeKey, *m_analyticsCode);
}
