/*
 * Stacks two centred, wrapping labels as one block around the view's vertical middle. The
 * constructors make the labels, didInit adds them as subviews, and each layout pass measures both
 * again.
 */
#include "foundation/HVQEmptyView.h"

#include "platform/core/Make.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {
constexpr double margin = 20;
constexpr double gap = 8;
}

HVQEmptyView::HVQEmptyView()
    : HVQEmptyView(gfx::Rect {})
{
}

HVQEmptyView::HVQEmptyView(gfx::Rect frame)
    : ui::View(frame)
    , m_titleLabel(core::make<ui::Label>())
    , m_detailTextLabel(core::make<ui::Label>())
{
    for (auto const& label : { m_titleLabel, m_detailTextLabel }) {
        label->setTextAlignment(text::TextAlignment::Center);
        label->setNumberOfLines(0);
    }
}

void HVQEmptyView::didInit()
{
    addSubview(m_titleLabel);
    addSubview(m_detailTextLabel);
}

void HVQEmptyView::layoutSubviews()
{
    auto b = bounds();
    double width = std::max(0.0, b.width() - 2 * margin);
    auto title = m_titleLabel->sizeThatFits({ width, 0 });
    auto detail = m_detailTextLabel->sizeThatFits({ width, 0 });
    // The gap counts only between two visible texts. Heights 20 and 30 in a view 200 high total
    // 58, so the title starts at 71 and the detail at 99.
    bool both = title.height > 0 && detail.height > 0;
    double total = title.height + detail.height + (both ? gap : 0);
    double y = b.midY() - total / 2;
    m_titleLabel->setFrame({ margin, y, width, title.height });
    m_detailTextLabel->setFrame({ margin, y + title.height + (both ? gap : 0), width, detail.height });
}
