#pragma once

#include "platform/core/Coding.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One treatment arm of an experiment: its name, the treatment numbers it
// gives (the first is the one the app reads) and the code analytics report.
class HVQABVariation : public core::Coding {
public:
    static constexpr std::string_view className = "HVQABVariation";
    static constexpr std::string_view nameKey = "name";
    static constexpr std::string_view treatmentPositionsKey = "treatmentPositions";
    static constexpr std::string_view analyticsCodeKey = "analyticsCode";

    HVQABVariation(
        std::string name, std::vector<std::int64_t> treatmentPositions, std::optional<std::string> analyticsCode);
    explicit HVQABVariation(core::KeyedUnarchiver& coder);

    std::string const& name() const { return m_name; }
    std::vector<std::int64_t> const& treatmentPositions() const { return m_treatmentPositions; }
    std::optional<std::string> const& analyticsCode() const { return m_analyticsCode; }

    // Both have treatment positions, and the same ones.
    bool isEqual(HVQABVariation const& other) const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    std::string m_name;
    std::vector<std::int64_t> m_treatmentPositions;
    std::optional<std::string> m_analyticsCode;
};
