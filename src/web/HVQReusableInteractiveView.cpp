/*
 * Holds one interactive view as the cell's content, fills it through setInteractive and empties it
 * when the cell goes back for reuse.
 */
#include "web/HVQReusableInteractiveView.h"

#include "platform/core/Make.h"

void HVQReusableInteractiveView::didInit()
{
    ui::CollectionViewCell::didInit();
    m_interactiveView = core::make<HVQInteractiveView>(gfx::Rect {});
    contentView().addSubview(m_interactiveView);
}

void HVQReusableInteractiveView::setInteractive(std::shared_ptr<HVQInteractive> interactive)
{
    // The view gets the cell's size before the interactive, so it is not handed one while still at
    // the empty frame from didInit.
    m_interactiveView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_interactiveView->setFrame({ 0, 0, bounds().size.width, bounds().size.height });
    m_interactiveView->setInteractive(std::move(interactive));
}

void HVQReusableInteractiveView::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    m_interactiveView->setFrame(contentView().bounds());
}

void HVQReusableInteractiveView::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    m_interactiveView->clearLoadedInteractive();
}
