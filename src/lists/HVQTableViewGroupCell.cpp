/*
 * Puts a white card behind a table row's content and lets the colour around it be set. The card is
 * made on first request, goes into the content view once during didInit, and gets its frame again
 * on each layout pass from the row's background view. The surround has no view of its own.
 */
#include "lists/HVQTableViewGroupCell.h"

#include "foundation/ViewAdditions.h"

#include "platform/core/Make.h"
#include "platform/ui/View.h"

HVQTableViewGroupCell::HVQTableViewGroupCell(
    std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, std::string reuseIdentifier)
    : HVQTableViewCell(style, groupType, groupStatus, std::move(reuseIdentifier))
{
}

void HVQTableViewGroupCell::didInit()
{
    HVQTableViewCell::didInit();
    // Index 0 puts the card behind the subviews already in the content view, so it does not cover
    // them.
    contentView().insertSubview(groupArticleBackground(), 0);
}

std::shared_ptr<ui::View> const& HVQTableViewGroupCell::groupArticleBackground()
{
    if (!m_groupArticleBackground) {
        m_groupArticleBackground = core::make<ui::View>(gfx::Rect {});
        m_groupArticleBackground->setBackgroundColor(gfx::Color::whiteColor());
    }
    return m_groupArticleBackground;
}

void HVQTableViewGroupCell::setGroupArticleBackground(std::shared_ptr<ui::View> view)
{
    m_groupArticleBackground = std::move(view);
}

std::optional<gfx::Color> HVQTableViewGroupCell::groupBorderColor() const { return contentView().backgroundColor(); }

void HVQTableViewGroupCell::setGroupBorderColor(std::optional<gfx::Color> color)
{
    contentView().setBackgroundColor(color);
}

void HVQTableViewGroupCell::layoutSubviews()
{
    HVQTableViewCell::layoutSubviews();
    auto const& background = backgroundView();
    gfx::Rect const frame = background ? background->frame() : gfx::Rect {};
    auto& card = *groupArticleBackground();
    // For a background 320 wide, the present inset of 0 gives a card at x 0, 320 wide; an inset of
    // 8 would give x 8 and width 304. Without a background view the frame is empty.
    card.setFrame({ groupArticleBackgroundHorizontalInset, 0, frame.width() - 2 * groupArticleBackgroundHorizontalInset,
        frame.height() });
    adjustFrameToPixelBoundaries(card);
}
