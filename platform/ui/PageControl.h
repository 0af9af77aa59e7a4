#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace ui {

// A row of dots, one per page; a tap left or right of the current dot
// moves one page that way and sends ValueChanged.
class PageControl : public Control {
public:
    using Control::Control;

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    std::optional<gfx::Color> pageIndicatorTintColor() const { return m_tint; }
    void setPageIndicatorTintColor(std::optional<gfx::Color> color);
    std::optional<gfx::Color> currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(std::optional<gfx::Color> color);

    static gfx::Size sizeForNumberOfPages(int pages);
    gfx::Size sizeThatFits(gfx::Size) const override { return sizeForNumberOfPages(m_pages); }
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    void updateHidden();
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    std::optional<gfx::Color> m_tint;
    std::optional<gfx::Color> m_currentTint;
};

}
