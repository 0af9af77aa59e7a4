#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQSectionFrontItem;
class HVQSectionGroup;

// Rows gathered under one header: blog posts (4), results found on the
// device (5), results of the publisher's web site search (6).
class HVQSectionFrontGroup {
public:
    using Items = std::vector<std::shared_ptr<HVQSectionFrontItem>>;

    // Keeps its own copy of the items; later changes to the caller's list don't reach it.
    HVQSectionFrontGroup(std::int32_t type, Items items);
    HVQSectionFrontGroup(std::int32_t type, std::shared_ptr<HVQSectionFrontItem> item);

    std::int32_t type() const { return m_type; }
    void setType(std::int32_t type) { m_type = type; }
    Items& sectionFrontItems() { return m_items; }
    Items const& sectionFrontItems() const { return m_items; }
    void setSectionFrontItems(Items items) { m_items = std::move(items); }
    std::shared_ptr<HVQSectionGroup> const& sectionGroup() const { return m_sectionGroup; }
    void setSectionGroup(std::shared_ptr<HVQSectionGroup> group) { m_sectionGroup = std::move(group); }
    // Derived from the type on every read; none for other types.
    std::optional<std::string> title() const;

    // The publisher's web site, as the search texts name it.
    static std::string websiteName() { return "hovaquin.example"; }

private:
    std::int32_t m_type;
    Items m_items;
    std::shared_ptr<HVQSectionGroup> m_sectionGroup;
};
