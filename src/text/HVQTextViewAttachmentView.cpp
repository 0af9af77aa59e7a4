/*
 * Wraps a content view in insets so that it can stand in a text view's paragraph gap. Sizing runs
 * in two directions: the first frame and sizeThatFits() add the insets to the content's size,
 * while layoutSubviews() takes them off the bounds to place the content. Each of these also copes
 * with a null content view.
 */
#include "text/HVQTextViewAttachmentView.h"

#include <fmt/format.h>

namespace {
gfx::Rect frameAround(ui::View const* content, gfx::EdgeInsets insets)
{
    gfx::Size size = content ? content->frame().size : gfx::Size {};
    return { 0, 0, size.width + insets.left + insets.right, size.height + insets.top + insets.bottom };
}
}

// The base class is built before any member, so contentView still holds its pointer here and is
// moved from only afterwards. Content of 300 x 200 with insets of 10 gives a 320 x 220 frame at
// the origin.
HVQTextViewAttachmentView::HVQTextViewAttachmentView(
    std::shared_ptr<ui::View> contentView, core::Range paragraphRange, gfx::EdgeInsets contentInsets)
    : ui::View(frameAround(contentView.get(), contentInsets))
    , m_contentView(std::move(contentView))
    , m_paragraphRange(paragraphRange)
    , m_contentInsets(contentInsets)
{
}

void HVQTextViewAttachmentView::didInit()
{
    if (m_contentView)
        addSubview(m_contentView);
}

// The frame keeps its size, so larger insets shrink the content at the next layout pass.
void HVQTextViewAttachmentView::setContentInsets(gfx::EdgeInsets insets)
{
    m_contentInsets = insets;
    setNeedsLayout();
}

void HVQTextViewAttachmentView::layoutSubviews()
{
    if (!m_contentView)
        return;
    auto b = bounds();
    auto const& i = m_contentInsets;
    m_contentView->setFrame(
        { b.minX() + i.left, b.minY() + i.top, b.width() - i.left - i.right, b.height() - i.top - i.bottom });
}

gfx::Size HVQTextViewAttachmentView::sizeThatFits(gfx::Size size) const
{
    gfx::Size content = m_contentView ? m_contentView->sizeThatFits(size) : gfx::Size {};
    auto const& i = m_contentInsets;
    return { content.width + i.left + i.right, content.height + i.top + i.bottom };
}

std::string HVQTextViewAttachmentView::description() const
{
    auto f = frame();
    return fmt::format("<{}: frame = ({:g} {:g}; {:g} {:g}), paragraphRange:{{{}, {}}}>", className(), f.minX(),
        f.minY(), f.width(), f.height(), m_paragraphRange.location, m_paragraphRange.length);
}
