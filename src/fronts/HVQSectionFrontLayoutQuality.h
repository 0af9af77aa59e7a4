#pragma once

#include "platform/gfx/Geometry.h"

#include <memory>
#include <vector>

class HVQSectionFrontLayout;

// Scores one candidate template by the whitespace it leaves below the
// shorter columns of each row. A column measurement is the column's x, the
// row's top, the column's width and, in the height field, the y of the
// column's bottom.
class HVQSectionFrontLayoutQuality {
public:
    using ColumnMeasurements = std::vector<gfx::Rect>;

    HVQSectionFrontLayoutQuality() = default;

    std::shared_ptr<HVQSectionFrontLayout> const& layoutCollection() const { return m_layoutCollection; }
    void setLayoutCollection(std::shared_ptr<HVQSectionFrontLayout> value) { m_layoutCollection = std::move(value); }
    std::vector<ColumnMeasurements> const& rows() const { return m_rows; }

    void addRowOfColumnMeasurements(ColumnMeasurements measurements);
    // The largest height field, 0 for none.
    static double maxHeightForColumnMeasurements(ColumnMeasurements const&);
    double whitespaceAreaFromColumnMeasurements(ColumnMeasurements const&) const;
    double whitespaceAreaFromRows(std::vector<ColumnMeasurements> const&) const;
    // -1 when this leaves more whitespace than other, 1 when less, 0 when equal.
    int compare(HVQSectionFrontLayoutQuality const& other) const;
    bool isBetterThan(HVQSectionFrontLayoutQuality const& other) const { return compare(other) == 1; }

private:
    std::shared_ptr<HVQSectionFrontLayout> m_layoutCollection;
    std::vector<ColumnMeasurements> m_rows;
};
