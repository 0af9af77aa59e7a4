/*
 * Restyles the instruction label when its text changes, moves a row's label to its margin and sets
 * up the rule view.
 */
#include "accounts/HVQLoginTableViewCells.h"

#include "accounts/HVQNativeAuthTextField.h"
#include "foundation/ColorAdditions.h"

#include "platform/ui/Label.h"

void HVQLoginTitleTableViewCell::setTitleText(std::optional<std::string> text)
{
    // While no text is stored the test fails, so setting none on a new cell still styles it.
    if (m_titleText && text == m_titleText)
        return;
    m_titleText = std::move(text);
    styleAndDisplayTitleText();
}

void HVQLoginTitleTableViewCell::styleAndDisplayTitleText()
{
    ++m_styled;
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto* label = textLabel())
        setAttributedTextForLoginWithString(*label, m_titleText);
}

void HVQLoginTableViewCell::layoutSubviews()
{
    // The base class places the label first; afterwards only its x changes.
    ui::TableViewCell::layoutSubviews();
    if (auto* label = textLabel()) {
        auto frame = label->frame();
        label->setFrame({ m_horizontalMargin, frame.minY(), frame.width(), frame.height() });
    }
}

HVQLoginCellRuleView::HVQLoginCellRuleView(gfx::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(hvqcolor::gray204Color());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
}
