#pragma once

#include "network/HVQABVariation.h"

#include <memory>
#include <string>
#include <vector>

// An experiment the device takes part in: its local definition (the
// variations), the variation the A/B service assigned, and the one a tester
// forced, which wins.
class HVQABExperiment : public core::Coding {
public:
    static constexpr std::string_view className = "HVQABExperiment";
    static constexpr std::string_view identifierKey = "identifier";
    static constexpr std::string_view nameKey = "name";
    static constexpr std::string_view variationsKey = "variations";
    static constexpr std::string_view variationKey = "variation";
    static constexpr std::string_view betaVariationKey = "betaVariation";

    HVQABExperiment(
        std::string identifier, std::string name, std::vector<std::shared_ptr<HVQABVariation const>> variations);
    explicit HVQABExperiment(core::KeyedUnarchiver& coder);

    std::string const& identifier() const { return m_identifier; }
    std::string const& name() const { return m_name; }
    std::vector<std::shared_ptr<HVQABVariation const>> const& variations() const { return m_variations; }
    std::shared_ptr<HVQABVariation const> const& variation() const { return m_variation; }
    void setVariation(std::shared_ptr<HVQABVariation const> variation) { m_variation = std::move(variation); }
    std::shared_ptr<HVQABVariation const> const& betaVariation() const { return m_betaVariation; }
    void setBetaVariation(std::shared_ptr<HVQABVariation const> variation) { m_betaVariation = std::move(variation); }

    // The forced variation, else the assigned one.
    std::shared_ptr<HVQABVariation const> effectiveVariation() const
    {
        return m_betaVariation ? m_betaVariation : m_variation;
    }
    // The local variation of that name.
    std::shared_ptr<HVQABVariation const> variationNamed(std::string_view name) const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    std::string m_identifier;
    std::string m_name;
    std::vector<std::shared_ptr<HVQABVariation const>> m_variations;
    std::shared_ptr<HVQABVariation const> m_variation;
    std::shared_ptr<HVQABVariation const> m_betaVariation;
};
