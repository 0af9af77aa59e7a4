/*
 * Swaps the button's title for a spinner and back; the spinner is made on first display and kept
 * for reuse.
 */
#include "foundation/HVQBlockBasedActivityButton.h"

#include "platform/core/Make.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

void HVQBlockBasedActivityButton::displayActivityIndicator()
{
    if (!m_indicator) {
        m_indicator = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
        m_indicator->setHidesWhenStopped(true);
        addSubview(m_indicator);
    }
    if (titleLabel())
        titleLabel()->setHidden(true);
    m_indicator->startAnimating();
    setNeedsLayout();
}

void HVQBlockBasedActivityButton::hideActivityIndicator()
{
    // Stopping also hides the spinner, because hidesWhenStopped was set when it was made.
    if (m_indicator)
        m_indicator->stopAnimating();
    if (titleLabel())
        titleLabel()->setHidden(false);
}

bool HVQBlockBasedActivityButton::isShowingActivityIndicator() const
{
    return m_indicator && m_indicator->isAnimating();
}

void HVQBlockBasedActivityButton::layoutSubviews()
{
    HVQBlockBasedButton::layoutSubviews();
    if (m_indicator) {
        auto size = m_indicator->sizeThatFits({});
        auto b = bounds();
        // Centred: in bounds of 100 by 40 at the origin, a 20 by 20 spinner goes to x 40, y 10.
        m_indicator->setFrame({ b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height });
        // Hides the title again in case the base class's layout has brought it back.
        if (isShowingActivityIndicator() && titleLabel())
            titleLabel()->setHidden(true);
    }
}
