/*
 * Computes where the cells, headers and footers of a collection view go. The flow layout does its
 * geometry in one pass, prepareLayout, which stores frames section by section; the query methods
 * only read that store, so they answer from the last preparation. Its setters record a value and
 * invalidate, which clears the valid flag and asks the collection view for a layout pass, and
 * prepareIfNeeded then rebuilds. Queries hand out shared pointers to the stored attributes, not
 * copies, so a caller that changes one changes what later queries return.
 */
#include "platform/ui/CollectionViewLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::forCell(IndexPath indexPath)
{
    auto a = std::make_shared<CollectionViewLayoutAttributes>();
    a->indexPath = indexPath;
    return a;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::forSupplementaryView(
    std::string kind, IndexPath indexPath)
{
    auto a = std::make_shared<CollectionViewLayoutAttributes>();
    a->indexPath = indexPath;
    a->category = CollectionElementCategory::SupplementaryView;
    a->representedElementKind = std::move(kind);
    return a;
}

bool CollectionViewLayoutAttributes::isEqual(CollectionViewLayoutAttributes const& o) const
{
    return frame == o.frame && indexPath == o.indexPath && category == o.category
        && representedElementKind == o.representedElementKind && zIndex == o.zIndex && alpha == o.alpha
        && transform == o.transform && hidden == o.hidden;
}

// --- Base layout

LayoutAttributesList CollectionViewLayout::layoutAttributesForElementsInRect(gfx::Rect) const { return {}; }

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForItemAtIndexPath(
    IndexPath) const
{
    return nullptr;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(
    std::string const&, IndexPath) const
{
    return nullptr;
}

void CollectionViewLayout::invalidateLayout()
{
    // Cleared even when no collection view is attached, so a layout configured beforehand is still
    // prepared at the next prepareIfNeeded.
    m_valid = false;
    if (m_collectionView)
        m_collectionView->setNeedsLayout();
}

void CollectionViewLayout::prepareIfNeeded()
{
    if (m_valid)
        return;
    // Valid first: a layout that asks its collection view for counts may
    // trigger nothing that prepares it twice.
    m_valid = true;
    prepareLayout();
}

// --- Flow layout

void CollectionViewFlowLayout::setItemSize(gfx::Size size)
{
    m_itemSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    m_interitemSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(gfx::EdgeInsets inset)
{
    m_sectionInset = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(gfx::Size size)
{
    m_headerSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(gfx::Size size)
{
    m_footerSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction)
{
    m_direction = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout()
{
    // Emptied before the early return, so preparing without a collection view leaves no sections
    // and a zero content size instead of stale ones.
    m_sections.clear();
    m_contentSize = {};
    auto* cv = collectionView();
    if (!cv)
        return;
    auto bounds = cv->bounds().size;
    m_preparedBoundsSize = bounds;
    // Null when the collection delegate does not implement the flow interface; the layout's own
    // values then apply everywhere.
    auto delegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->collectionDelegate());
    bool vertical = m_direction == CollectionViewScrollDirection::Vertical;
    // Work in (along the line, across lines) coordinates and swap for horizontal.
    auto place = [&](double along, double across, double alongLen, double acrossLen) {
        return vertical ? gfx::Rect { along, across, alongLen, acrossLen }
                        : gfx::Rect { across, along, acrossLen, alongLen };
    };
    double lineLength = vertical ? bounds.width : bounds.height;
    double cursor = 0; // across lines
    long sections = cv->numberOfSections();
    // A negative count is raised to 0 first, as casting it to size_t would ask for an enormous
    // reservation.
    m_sections.reserve(static_cast<std::size_t>(std::max(0L, sections)));
    for (long s = 0; s < sections; ++s) {
        Section section;
        auto inset = m_sectionInset;
        double lineSpacing = m_lineSpacing;
        double interitem = m_interitemSpacing;
        auto header = m_headerSize;
        auto footer = m_footerSize;
        // The delegate may override each value per section; an empty answer keeps the layout's
        // own.
        if (delegate) {
            inset = delegate->insetForSectionAtIndex(*cv, *this, s).value_or(inset);
            lineSpacing = delegate->minimumLineSpacingForSectionAtIndex(*cv, *this, s).value_or(lineSpacing);
            interitem = delegate->minimumInteritemSpacingForSectionAtIndex(*cv, *this, s).value_or(interitem);
            header = delegate->referenceSizeForHeaderInSection(*cv, *this, s).value_or(header);
            footer = delegate->referenceSizeForFooterInSection(*cv, *this, s).value_or(footer);
        }
        double start = cursor;
        double headerExtent = vertical ? header.height : header.width;
        // Only the extent along the scrolling axis is read from the reference size, since the
        // header spans the whole line length. With an extent of 0 the header stays null, and
        // queries for it answer null.
        if (headerExtent > 0) {
            section.header = CollectionViewLayoutAttributes::forSupplementaryView(
                CollectionElementKindSectionHeader, IndexPath::forItem(0, s));
            section.header->frame = place(0, cursor, lineLength, headerExtent);
            section.header->zIndex = 10;
            cursor += headerExtent;
        }
        double lead = vertical ? inset.left : inset.top;
        double trail = vertical ? inset.right : inset.bottom;
        cursor += vertical ? inset.top : inset.left;
        long items = cv->numberOfItemsInSection(s);
        section.items.reserve(static_cast<std::size_t>(std::max(0L, items)));
        double available = lineLength - lead - trail;
        // One line at a time: gather sizes, then spread them.
        std::vector<gfx::Size> line;
        long lineFirst = 0;
        // Places the gathered line at cursor and moves cursor past its thickness. Line spacing is
        // left to the caller, so none follows the last line of a section.
        auto flush = [&](bool last) {
            if (line.empty())
                return;
            double used = 0;
            double thickness = 0;
            for (auto const& size : line) {
                used += vertical ? size.width : size.height;
                thickness = std::max(thickness, vertical ? size.height : size.width);
            }
            double gap = interitem;
            // With 320 available and three items 90 wide, 50 is left over for two gaps: the gap
            // grows to 25 and the third item ends exactly at 320. A line of one item has no gap to
            // divide by and stays at the leading inset.
            if (!last && line.size() > 1)
                gap = std::max(interitem, (available - used) / static_cast<double>(line.size() - 1));
            // Recorded before the items are appended, because the current size of section.items is
            // the index of this line's first item.
            section.lines.push_back({ cursor, cursor + thickness, section.items.size(), line.size() });
            double along = lead;
            for (std::size_t i = 0; i < line.size(); ++i) {
                double a = vertical ? line[i].width : line[i].height;
                double c = vertical ? line[i].height : line[i].width;
                auto attributes
                    = CollectionViewLayoutAttributes::forCell(IndexPath::forItem(lineFirst + static_cast<long>(i), s));
                // A 40 high item in a 60 thick line is moved down by 10, which centres it.
                attributes->frame = place(along, cursor + (thickness - c) / 2, a, c);
                section.items.push_back(std::move(attributes));
                along += a + gap;
            }
            cursor += thickness;
            line.clear();
        };
        double along = 0;
        for (long i = 0; i < items; ++i) {
            auto size = m_itemSize;
            if (delegate)
                size = delegate->sizeForItemAtIndexPath(*cv, *this, IndexPath::forItem(i, s)).value_or(size);
            // Negative sizes become 0, so no item can shrink the used length or the thickness of
            // its line.
            size = { std::max(0.0, size.width), std::max(0.0, size.height) };
            double extent = vertical ? size.width : size.height;
            // The small tolerance keeps an exact fit on the line despite rounding: 100 wide items
            // spaced by 10 fill 320 with three. The empty test lets an item longer than the line
            // have a line to itself, with no line spacing added ahead of it.
            if (!line.empty() && along + interitem + extent > available + 1e-9) {
                flush(false);
                cursor += lineSpacing;
                along = 0;
            }
            if (line.empty()) {
                lineFirst = i;
                along = extent;
            } else {
                along += interitem + extent;
            }
            line.push_back(size);
        }
        // Flushes what remains with the minimum spacing. In a section without items this does
        // nothing, and only the insets, header and footer take up room.
        flush(true);
        cursor += vertical ? inset.bottom : inset.right;
        double footerExtent = vertical ? footer.height : footer.width;
        if (footerExtent > 0) {
            section.footer = CollectionViewLayoutAttributes::forSupplementaryView(
                CollectionElementKindSectionFooter, IndexPath::forItem(0, s));
            section.footer->frame = place(0, cursor, lineLength, footerExtent);
            section.footer->zIndex = 10;
            cursor += footerExtent;
        }
        // Covers header, insets, lines and footer, so layoutAttributesForElementsInRect can skip
        // the whole section with one test.
        section.frame = place(0, start, lineLength, cursor - start);
        m_sections.push_back(std::move(section));
    }
    m_contentSize = vertical ? gfx::Size { bounds.width, cursor } : gfx::Size { cursor, bounds.height };
}

LayoutAttributesList CollectionViewFlowLayout::layoutAttributesForElementsInRect(gfx::Rect rect) const
{
    LayoutAttributesList found;
    bool vertical = m_direction == CollectionViewScrollDirection::Vertical;
    // Results come section by section: header, then items by index, then footer.
    for (auto const& section : m_sections) {
        if (!section.frame.intersects(rect))
            continue;
        if (section.header && section.header->frame.intersects(rect))
            found.push_back(section.header);
        double from = vertical ? rect.minY() : rect.minX();
        double to = vertical ? rect.maxY() : rect.maxX();
        auto line = std::partition_point(
            section.lines.begin(), section.lines.end(), [&](auto const& l) { return l.end <= from; });
        // Stops at the first line starting at or beyond the far edge. Items are still tested one
        // by one, as a line may reach into the rect where a smaller centred item, or one beside
        // the rect, does not.
        for (; line != section.lines.end() && line->start < to; ++line)
            for (std::size_t i = line->first; i < line->first + line->count; ++i)
                if (section.items[i]->frame.intersects(rect))
                    found.push_back(section.items[i]);
        if (section.footer && section.footer->frame.intersects(rect))
            found.push_back(section.footer);
    }
    return found;
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    IndexPath indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_sections.size()))
        return nullptr;
    // Checked against the prepared items, not the collection view's current counts, so an index
    // path added since the last preparation answers null.
    auto const& items = m_sections[static_cast<std::size_t>(indexPath.section)].items;
    if (indexPath.item < 0 || indexPath.item >= static_cast<long>(items.size()))
        return nullptr;
    return items[static_cast<std::size_t>(indexPath.item)];
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    std::string const& kind, IndexPath indexPath) const
{
    // Only the section of the index path matters here; the item is ignored because a section has
    // at most one header and one footer.
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_sections.size()))
        return nullptr;
    auto const& section = m_sections[static_cast<std::size_t>(indexPath.section)];
    if (kind == CollectionElementKindSectionHeader)
        return section.header;
    if (kind == CollectionElementKindSectionFooter)
        return section.footer;
    return nullptr;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(gfx::Rect newBounds) const
{
    // Compares sizes only, so scrolling that merely moves the bounds origin keeps the prepared
    // frames.
    return newBounds.size != m_preparedBoundsSize;
}

}
