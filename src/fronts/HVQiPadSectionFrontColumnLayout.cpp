/*
 * Builds one template column from an array of entries, in the order given. An entry becomes either
 * a cell slot or a nested template looked up by its id, and that lookup can build further columns,
 * so the path object travels along by reference. The package mark is put on slots here.
 */
#include "fronts/HVQiPadSectionFrontColumnLayout.h"

std::shared_ptr<HVQiPadSectionFrontColumnLayout> HVQiPadSectionFrontColumnLayout::columnWithOffset(
    double offset, double width, core::Array const& rows, bool isPackage)
{
    // A build that starts here begins with an empty path.
    HVQSectionFrontLayout::BuildPath path;
    return columnWithOffset(offset, width, rows, isPackage, path);
}

std::shared_ptr<HVQiPadSectionFrontColumnLayout> HVQiPadSectionFrontColumnLayout::columnWithOffset(
    double offset, double width, core::Array const& rows, bool isPackage, HVQSectionFrontLayout::BuildPath& path)
{
    auto column = std::make_shared<HVQiPadSectionFrontColumnLayout>();
    column->m_relativeOffset = offset;
    column->m_relativeWidth = width;
    std::vector<HVQColumnEntry> entries;
    entries.reserve(rows.size());
    for (auto const& entry : rows) {
        if (entry["type"].stringView() != HVQSlotType::Layout) {
            auto slot = std::make_shared<HVQiPadSectionFrontCellLayout>(&entry);
            slot->setPackageCell(isPackage);
            entries.emplace_back(std::move(slot));
            continue;
        }
        auto nested = HVQSectionFrontLayout::layoutCollectionWithIdentifier(entry["id"].stringView(), path);
        if (!nested)
            continue;
        // The nested template takes this column's place in the row: in a column at 0.5 with width
        // 0.5, it gets 0.5 and 0.5 too.
        nested->setRelativeOffset(offset);
        nested->setRelativeWidth(width);
        // One level deep: templates nested further down keep their own marks.
        if (isPackage) {
            // The lookup has already built these slots without this column's package flag, so they
            // are marked afterwards.
            for (auto const& row : nested->rows()) {
                for (auto const& nestedColumn : row) {
                    for (auto const& nestedEntry : nestedColumn->rows()) {
                        if (auto const* slot
                            = std::get_if<std::shared_ptr<HVQiPadSectionFrontCellLayout>>(&nestedEntry))
                            (*slot)->setPackageCell(true);
                    }
                }
            }
        }
        entries.emplace_back(std::move(nested));
    }
    column->m_rows = std::move(entries);
    return column;
}
