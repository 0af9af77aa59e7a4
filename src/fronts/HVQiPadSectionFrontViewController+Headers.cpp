// The floating section headers: the front keeps them itself, pooled, and
// places them after every scroll, layout pass and reload.
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "fronts/HVQiPadSectionFrontHeaderView.h"

#include "model/HVQSection.h"

#include "platform/core/Make.h"

// Walks the layout's headers and the front's sections side by side and stops at the shorter list,
// so a layout that lags behind the sections is not read past its end.
void HVQiPadSectionFrontViewController::iterateSectionRects(SectionRectBlock const& block) const
{
    if (!m_collectionView)
        return;
    auto const& headers = m_layout->headerAttributes();
    double const width = m_collectionView->bounds().width();
    auto const offset = m_collectionView->contentOffset();
    // In content coordinates, like the header frames: the scroll offset is the top of what the
    // reader sees.
    gfx::Rect visible { 0, offset.y, width, m_collectionView->bounds().height() };
    for (std::size_t i = 0; i < headers.size() && i < m_sections.size(); ++i) {
        auto const& header = *headers[i];
        double top = header.frame.minY();
        // A section reaches from its own header to the next one; the last ends one header height
        // before the end of the content. With headers at 0 and 900, each 40 high, and content 2000
        // high, the sections span 0 to 900 and 900 to 1960.
        double bottom = i + 1 < headers.size() ? headers[i + 1]->frame.minY()
                                               : m_layout->contentSize().height - header.frame.height();
        block(m_sections[i], static_cast<long>(i), header, gfx::Rect { 0, top, width, bottom - top }, visible);
    }
}

void HVQiPadSectionFrontViewController::iterateOnscreenSectionRects(SectionRectBlock const& block) const
{
    iterateSectionRects([&](auto const& section, long index, auto const& header, gfx::Rect rect, gfx::Rect visible) {
        if (rect.intersects(visible))
            block(section, index, header, rect, visible);
    });
}

std::shared_ptr<HVQiPadSectionFrontHeaderView> HVQiPadSectionFrontViewController::headerViewForSection(
    HVQSection const& section)
{
    auto const& name = section.uniqueFeedName();
    // The set of names and the map of views are changed together and keyed by feed name, so
    // sections need distinct names to get headers of their own.
    if (m_onscreenSectionFeedNames.contains(name)) {
        if (auto it = m_headerViews.find(name); it != m_headerViews.end())
            return it->second;
    }
    std::shared_ptr<HVQiPadSectionFrontHeaderView> header;
    if (!m_reusableHeaderViews.empty()) {
        // A pooled header still carries its former section and frame. The section is replaced
        // below, the frame by syncOnscreenHeadersAndFooters.
        header = m_reusableHeaderViews.back();
        m_reusableHeaderViews.pop_back();
    } else {
        header = core::make<HVQiPadSectionFrontHeaderView>(gfx::Rect::zero());
    }
    // The header takes a shared, non-const section, so the section passed in must already be owned
    // by a shared pointer.
    header->setSection(
        std::const_pointer_cast<HVQSection>(std::static_pointer_cast<HVQSection const>(section.shared_from_this())));
    m_headerViews[name] = header;
    m_onscreenSectionFeedNames.insert(name);
    return header;
}

void HVQiPadSectionFrontViewController::removeHeaderForSection(HVQSection const& section)
{
    auto const& name = section.uniqueFeedName();
    if (!m_onscreenSectionFeedNames.contains(name))
        return;
    if (auto it = m_headerViews.find(name); it != m_headerViews.end()) {
        it->second->removeFromSuperview();
        // Kept for headerViewForSection, which can hand it to a section further down within the
        // same pass.
        m_reusableHeaderViews.push_back(it->second);
        m_headerViews.erase(it);
    }
    m_onscreenSectionFeedNames.erase(name);
}

void HVQiPadSectionFrontViewController::removeAllHeaders()
{
    for (auto const& [name, header] : m_headerViews)
        header->removeFromSuperview();
    m_headerViews.clear();
    // The pool is emptied too, unlike in removeHeaderForSection, so the next sync makes fresh
    // headers.
    m_reusableHeaderViews.clear();
    m_onscreenSectionFeedNames.clear();
}

void HVQiPadSectionFrontViewController::syncOnscreenHeadersAndFooters()
{
    if (!m_collectionView)
        return;
    double const offsetY = m_collectionView->contentOffset().y;
    std::shared_ptr<HVQiPadSectionFrontHeaderView> previous;
    iterateSectionRects(
        [&](auto const& section, long index, auto const& attributes, gfx::Rect rect, gfx::Rect visible) {
            // A section of no height, whose successor's header starts at the same place, gets no
            // header.
            if (rect.intersects(visible) && rect.height() > 0) {
                auto frame = attributes.frame;
                // Pinned under the top of the visible area; pulled down beyond
                // the top, the first header follows the pull. (At rest the offset
                // is already negative, so the pull may not move the headers of
                // the sections below, which would all pile up at the top.)
                if (frame.minY() < offsetY || (offsetY < 0 && index == 0))
                    frame.origin.y = offsetY;
                auto header = headerViewForSection(*section);
                header->setAlpha(HVQSectionFrontHeaderAlpha);
                if (header->frame() != frame)
                    header->setFrame(frame);
                if (!header->superview())
                    m_collectionView->addSubview(header);
                // Cells added since stay under the headers.
                m_collectionView->bringSubviewToFront(header.get());
                // The next header pushes the pinned one up. With the offset at 500, headers 40
                // high and the next one at 520, the pinned header would cover 500 to 540 and is
                // moved to 480, so that it ends at 520.
                if (previous && previous->frame().intersects(header->frame())) {
                    auto moved = previous->frame();
                    moved.origin.y = header->frame().minY() - moved.height();
                    previous->setFrame(moved);
                }
                previous = header;
            } else {
                removeHeaderForSection(*section);
            }
        });
    // Compares header positions, so it has to wait until the loop has placed and pushed them all.
    updateTopOnScreenHeaderView();
    m_expander->syncExpandedFooters();
}

void HVQiPadSectionFrontViewController::updateTopOnScreenHeaderView()
{
    // The map is ordered by its keys at best, not by position, so all headers are compared. With
    // none on screen the result is null.
    std::shared_ptr<HVQiPadSectionFrontHeaderView> top;
    for (auto const& [name, header] : m_headerViews) {
        if (!top || header->frame().minY() < top->frame().minY())
            top = header;
    }
    // This runs with every sync, so the status bar is asked to update only when the top header is
    // another one.
    if (top != m_topOnScreenHeaderView) {
        m_topOnScreenHeaderView = top;
        setNeedsStatusBarAppearanceUpdate();
    }
}
