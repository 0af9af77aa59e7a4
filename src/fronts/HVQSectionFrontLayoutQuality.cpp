/*
 * Adds up the unused area below the shorter columns of every row of a template, so that compare
 * can rank two templates; a template without rows scores 0.
 */
#include "fronts/HVQSectionFrontLayoutQuality.h"

#include <algorithm>

void HVQSectionFrontLayoutQuality::addRowOfColumnMeasurements(ColumnMeasurements measurements)
{
    m_rows.push_back(std::move(measurements));
}

double HVQSectionFrontLayoutQuality::maxHeightForColumnMeasurements(ColumnMeasurements const& measurements)
{
    if (measurements.empty())
        return 0;
    double largest = measurements.front().size.height;
    for (auto const& column : measurements)
        largest = std::max(largest, column.size.height);
    return largest;
}

double HVQSectionFrontLayoutQuality::whitespaceAreaFromColumnMeasurements(ColumnMeasurements const& measurements) const
{
    double bottom = maxHeightForColumnMeasurements(measurements);
    double area = 0;
    // Bottoms at 300 and 200 with both columns 100 wide leave (300 - 200) * 100 = 10000.
    for (auto const& column : measurements)
        area += (bottom - column.size.height) * column.size.width;
    return area;
}

double HVQSectionFrontLayoutQuality::whitespaceAreaFromRows(std::vector<ColumnMeasurements> const& rows) const
{
    double area = 0;
    for (auto const& row : rows)
        area += whitespaceAreaFromColumnMeasurements(row);
    return area;
}

int HVQSectionFrontLayoutQuality::compare(HVQSectionFrontLayoutQuality const& other) const
{
    double own = whitespaceAreaFromRows(m_rows);
    double theirs = other.whitespaceAreaFromRows(other.m_rows);
    // More whitespace is the worse layout, hence -1 for the larger area; the areas are compared
    // exactly, without a tolerance.
    if (own > theirs)
        return -1;
    if (own < theirs)
        return 1;
    return 0;
}
