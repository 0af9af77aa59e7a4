/*
 * Draws a centred row of dots, one per page, and turns a touch beside the current dot into a step
 * of one page. Drawing and touch handling both derive the row's start from sizeForNumberOfPages,
 * so they must change together.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

namespace {
    constexpr double dot = 7;
    constexpr double spacing = 9;
}

gfx::Size PageControl::sizeForNumberOfPages(int pages)
{
    pages = std::max(0, pages);
    // Three pages give 3 * 7 + 2 * 9 = 39; without the test, zero pages would give -9.
    return { pages > 0 ? pages * dot + (pages - 1) * spacing : 0, 37 };
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // Page 4 becomes 2 when the count drops to 3. The inner max keeps the upper bound from going
    // below 0, which std::clamp does not allow.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    updateHidden();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    updateHidden();
}

void PageControl::updateHidden()
{
    if (m_hidesForSinglePage)
        setHidden(m_pages <= 1);
}

void PageControl::setPageIndicatorTintColor(std::optional<gfx::Color> color)
{
    m_tint = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<gfx::Color> color)
{
    m_currentTint = color;
    setNeedsDisplay();
}

void PageControl::endTracking(Touch* touch, Event* event)
{
    if (!touch || m_pages <= 1 || !bounds().contains(touch->locationInView(this)))
        return;
    auto size = sizeForNumberOfPages(m_pages);
    double start = bounds().midX() - size.width / 2;
    // The current dot's centre: with bounds 100 wide from 0, three pages and page 1 current, 30.5
    // + 16 + 3.5 = 50. A touch at 49 steps back, one at 50 steps forward.
    double currentX = start + m_current * (dot + spacing) + dot / 2;
    int next = touch->locationInView(this).x < currentX ? m_current - 1 : m_current + 1;
    next = std::clamp(next, 0, m_pages - 1);
    // At either end the clamp gives the same page, and no event is sent.
    if (next == m_current)
        return;
    setCurrentPage(next);
    sendActionsForControlEvents(ControlEventValueChanged, event);
}

void PageControl::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto size = sizeForNumberOfPages(m_pages);
    double x = bounds().midX() - size.width / 2;
    double y = bounds().midY() - dot / 2;
    for (int i = 0; i < m_pages; ++i) {
        auto color = i == m_current ? m_currentTint.value_or(gfx::Color::whiteColor())
                                    : m_tint.value_or(gfx::Color::white(1, 0.2));
        canvas.fill(gfx::Path::oval({ x, y, dot, dot }), color);
        x += dot + spacing;
    }
}

}
