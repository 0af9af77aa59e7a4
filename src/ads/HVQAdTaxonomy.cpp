#include "ads/HVQAdTaxonomy.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

// Letters, marks and digits of any script, case unchanged.
std::string alphanumericOnly(std::string const& text)
{
    std::string result;
    std::int32_t i = 0;
    auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        std::int32_t start = i;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0)
            continue;
        auto category = U_GET_GC_MASK(c);
        if (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK))
            result.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return result;
}

}

HVQAdTaxonomy::HVQAdTaxonomy(std::string adUnitID)
    : m_adUnitID(std::move(adUnitID))
{
}

HVQAdTaxonomy::HVQAdTaxonomy(std::optional<std::string> section, std::optional<std::string> subSection,
    std::optional<std::string> feedName, bool isSectionFront)
    : m_section(std::move(section))
    , m_subSection(std::move(subSection))
    , m_feedName(std::move(feedName))
    , m_isSectionFront(isSectionFront)
{
}

std::string HVQAdTaxonomy::section() const
{
    if (m_section && !m_section->empty())
        return *m_section;
    if (m_feedName && !m_feedName->empty())
        return *m_feedName;
    return "fallback";
}

std::string const& HVQAdTaxonomy::adUnitID() const
{
    if (!m_adUnitID) {
        std::string unit = alphanumericOnly(section());
        if (m_subSection) {
            if (auto sub = alphanumericOnly(*m_subSection); !sub.empty())
                unit += "/" + sub;
        }
        if (m_isSectionFront)
            unit += "/sectionfront";
        m_adUnitID = std::move(unit);
    }
    return *m_adUnitID;
}

bool HVQAdTaxonomy::operator==(HVQAdTaxonomy const& other) const
{
    return m_section == other.m_section && m_subSection == other.m_subSection && m_feedName == other.m_feedName
        && m_isSectionFront == other.m_isSectionFront;
}
