#pragma once

#include <optional>
#include <string>

// Where an ad belongs in the publisher's ad-unit hierarchy.
class HVQAdTaxonomy {
public:
    HVQAdTaxonomy() = default;
    explicit HVQAdTaxonomy(std::string adUnitID);
    HVQAdTaxonomy(std::optional<std::string> section, std::optional<std::string> subSection,
        std::optional<std::string> feedName, bool isSectionFront);

    // Derived from the names on first read when none was set, then kept:
    // the section name's letters and digits, "/" and the sub-section's when
    // it has any, then "/sectionfront" on a section front.
    std::string const& adUnitID() const;
    void setAdUnitID(std::string value) { m_adUnitID = std::move(value); }
    // The section name, else the feed name, else "fallback".
    std::string section() const;
    std::optional<std::string> const& subSection() const { return m_subSection; }
    std::optional<std::string> const& feedName() const { return m_feedName; }
    bool isSectionFront() const { return m_isSectionFront; }

    // The ad unit is not compared.
    bool operator==(HVQAdTaxonomy const& other) const;

private:
    mutable std::optional<std::string> m_adUnitID;
    std::optional<std::string> m_section;
    std::optional<std::string> m_subSection;
    std::optional<std::string> m_feedName;
    bool m_isSectionFront = false;
};
