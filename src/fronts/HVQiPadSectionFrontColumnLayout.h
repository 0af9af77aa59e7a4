#pragma once

#include "fronts/HVQSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontCellLayout.h"

#include "platform/core/Value.h"

#include <memory>
#include <variant>
#include <vector>

// One entry of a column: a cell slot or a nested template.
using HVQColumnEntry
    = std::variant<std::shared_ptr<HVQiPadSectionFrontCellLayout>, std::shared_ptr<HVQSectionFrontLayout>>;

// One column of a template row: where it sits, as fractions of the row's
// width, and its entries from top to bottom.
class HVQiPadSectionFrontColumnLayout {
public:
    HVQiPadSectionFrontColumnLayout() = default;

    // Entries whose "type" is "layout" become the template their "id" names
    // (dropped when there is none); any other entry becomes a cell slot.
    static std::shared_ptr<HVQiPadSectionFrontColumnLayout> columnWithOffset(
        double offset, double width, core::Array const& rows, bool isPackage);
    static std::shared_ptr<HVQiPadSectionFrontColumnLayout> columnWithOffset(
        double offset, double width, core::Array const& rows, bool isPackage, HVQSectionFrontLayout::BuildPath& path);

    double relativeOffset() const { return m_relativeOffset; }
    void setRelativeOffset(double value) { m_relativeOffset = value; }
    double relativeWidth() const { return m_relativeWidth; }
    void setRelativeWidth(double value) { m_relativeWidth = value; }
    std::vector<HVQColumnEntry> const& rows() const { return m_rows; }
    void setRows(std::vector<HVQColumnEntry> value) { m_rows = std::move(value); }

private:
    double m_relativeOffset = 0;
    double m_relativeWidth = 0;
    std::vector<HVQColumnEntry> m_rows;
};
