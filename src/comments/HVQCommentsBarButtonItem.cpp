/*
 * Draws a comment count on a button inside a bar item's custom view. The static title function
 * turns the count into text for both the item's own title and the button, so the two agree. The
 * constructor and setNumberOfComments store the count before updateCommentsButtonText reads it
 * back from the member.
 */
#include "comments/HVQCommentsBarButtonItem.h"

#include "foundation/HVQNamedImages.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {
// U+FF0B, the full-width plus: the bubble's mark when there are no comments yet.
constexpr std::string_view fullWidthPlus = "\uFF0B";
}

// The title function is static, so it can run here before the members exist.
HVQCommentsBarButtonItem::HVQCommentsBarButtonItem(int numberOfComments, Action action)
    : ui::BarButtonItem(titleForNumberOfComments(numberOfComments), ui::BarButtonItemStyle::Plain, action)
    , m_numberOfComments(numberOfComments)
{
    m_commentsButton = core::make<ui::Button>(ui::ButtonType::System);
    // Without the image the button still works and shows its title on no background.
    if (auto bubble = HVQNamedImages::imageNamed("HVQCommentBubble"))
        m_commentsButton->setBackgroundImage(bubble->resizable({ 3, 3, 8, 22 }), ui::ControlStateNormal);
    m_commentsButton->setTitleEdgeInsets({ 0, 1, 4, 0 });
    m_commentsButton->setFrame({ 17, 2, 40, 30 });
    m_commentsButton->setContentEdgeInsets({ 10, 5, 10, 5 });
    // The closure holds a plain this: the item owns the button, so a shared pointer back to the
    // item would form a cycle and neither would be freed.
    m_commentsButton->addTarget(
        [this, action](ui::Control&, ui::Event*) {
            if (action)
                action(*this);
        },
        ui::ControlEventTouchUpInside);
    updateCommentsButtonText();
    // The width is 40 - 5 + 17 = 52, while the button spans 17 to 57, so the holder ends 5 points
    // before the button's right edge.
    auto holder = core::make<ui::View>(gfx::Rect { 0, 0, m_commentsButton->frame().size.width - 5 + 17, 30 });
    holder->addSubview(m_commentsButton);
    setCustomView(holder);
}

std::string HVQCommentsBarButtonItem::titleForNumberOfComments(int count)
{
    // 999 is still shown as "999"; 1000 is the first count to become "999+".
    if (count >= 1000)
        return "999+";
    // Negative counts are treated like zero.
    if (count <= 0)
        return std::string(fullWidthPlus);
    return std::to_string(count);
}

void HVQCommentsBarButtonItem::setNumberOfComments(int count)
{
    // The raw count is kept, so numberOfComments() returns 5000 even while the bubble reads
    // "999+".
    m_numberOfComments = count;
    setTitle(titleForNumberOfComments(count));
    updateCommentsButtonText();
}

void HVQCommentsBarButtonItem::updateCommentsButtonText()
{
    std::string const text = titleForNumberOfComments(m_numberOfComments);
    m_commentsButton->titleLabel()->setFont(
        m_numberOfComments <= 0 ? text::Font::boldSystemFont(15) : text::Font::systemFont(11));
    m_commentsButton->setTitle(text, ui::ControlStateNormal);
    // The count goes in after translation, so each language can place it where its grammar wants;
    // 12 gives "12 Comments" in English.
    m_commentsButton->setAccessibilityLabel(
        core::replacingOccurrences(core::Bundle::main().localizedString("%@ Comments"), "%@", text));
}
