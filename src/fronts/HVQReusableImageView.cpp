/*
 * Fills the view with one centred image view that resizes along with the bounds.
 */
#include "fronts/HVQReusableImageView.h"

#include "platform/core/Make.h"

void HVQReusableImageView::didInit()
{
    m_imageView = core::make<ui::ImageView>(bounds());
    m_imageView->setContentMode(ui::ContentMode::Center);
    m_imageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(m_imageView);
}
