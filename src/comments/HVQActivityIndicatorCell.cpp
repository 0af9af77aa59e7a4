/*
 * Shows either a spinner or a failure text in one table row, and can hide the row's separator
 * line. didInit builds both subviews and must run before a failure text is set or the row is laid
 * out. Setting the failure text or the separator flag only stores state and requests layout;
 * layoutSubviews then turns that state into the separator inset, the animation and the frames.
 */
#include "comments/HVQActivityIndicatorCell.h"

#include "foundation/ColorAdditions.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

HVQActivityIndicatorCell::HVQActivityIndicatorCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

void HVQActivityIndicatorCell::didInit()
{
    ui::TableViewCell::didInit();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_realSeparatorInset = separatorInset();
    m_activityIndicatorView = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    contentView().addSubview(m_activityIndicatorView);
    m_failureLabel = core::make<ui::Label>();
    m_failureLabel->setFont(brasselMediumFontOfSize(14));
    m_failureLabel->setTextColor(hvqcolor::gray165Color());
    m_failureLabel->setTextAlignment(text::TextAlignment::Center);
    m_failureLabel->setNumberOfLines(2);
    m_failureLabel->setHidden(true);
    contentView().addSubview(m_failureLabel);
}

void HVQActivityIndicatorCell::setFailureText(std::optional<std::string> text)
{
    m_failureLabel->setHidden(!text);
    m_failureLabel->setText(text.value_or(""));
    m_activityIndicatorView->setHidden(text.has_value());
    setNeedsLayout();
}

void HVQActivityIndicatorCell::setShouldHideSeparator(bool hide)
{
    if (hide == m_shouldHideSeparator)
        return;
    // Saves the visible inset before layout replaces it, so that showing the separator again can
    // restore it.
    if (hide)
        m_realSeparatorInset = separatorInset();
    m_shouldHideSeparator = hide;
    setNeedsLayout();
}

void HVQActivityIndicatorCell::setSeparatorInsetFromCaller(gfx::EdgeInsets inset)
{
    if (inset == separatorInset())
        return;
    m_realSeparatorInset = inset;
    setSeparatorInset(inset);
}

void HVQActivityIndicatorCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Half the width on each side leaves the separator no length: a row 320 wide gets 160 + 160.
    double const w = bounds().width();
    // The base cell marks itself for layout on every inset it is given.
    auto const inset = m_shouldHideSeparator ? gfx::EdgeInsets { 0, w / 2, 0, w / 2 } : m_realSeparatorInset;
    if (inset != separatorInset())
        setSeparatorInset(inset);
    // The animation follows the label's hidden flag, which setFailureText keeps opposite to the
    // spinner's.
    if (m_failureLabel->isHidden() && !m_activityIndicatorView->isAnimating())
        m_activityIndicatorView->startAnimating();
    else if (!m_failureLabel->isHidden() && m_activityIndicatorView->isAnimating())
        m_activityIndicatorView->stopAnimating();
    auto centre = gfx::Point { bounds().midX(), bounds().midY() };
    // Sizing must come first, because the centring below subtracts half of the fitted size.
    m_activityIndicatorView->sizeToFit();
    auto size = m_activityIndicatorView->frame().size;
    m_activityIndicatorView->setFrame(
        { centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height });
    m_failureLabel->setFrame(bounds().inset(15, 2));
}
