/*
 * Builds a fixed, centred notice whose height follows from its text, in a tablet and a phone
 * layout. didInit creates the background panel, the text view and the hairline rules, measures the
 * text at the given width and then sizes the view itself. layoutSubviews later keeps the tablet
 * panel's rounded mask in step with the panel's size. Both member views are null until didInit has
 * run, so it must come before the first layout.
 */
#include "comments/HVQCommentsClosedMessageView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQRuleView.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/TextContainer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

#include <cfloat>
#include <cmath>

namespace {

std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key, key); }

}

HVQCommentsClosedMessageView::HVQCommentsClosedMessageView(gfx::Rect frame)
    : ui::View(frame)
{
}

// Meant to run once: a second run would add another panel, text view and set of rules on top of
// the first.
void HVQCommentsClosedMessageView::didInit()
{
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // Width is the one part of the initial frame that is used; it must be final enough for the
    // text to wrap properly, since the height is not measured again later.
    double const W = frame().width();
    bool const tablet = isiPadUserInterface();
    m_backgroundColoredView = core::make<ui::View>();
    m_backgroundColoredView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_backgroundColoredView->setBackgroundColor(hvqcolor::gray246Color());
    addSubview(m_backgroundColoredView);
    // The tablet text has two lines, with the address ending the second; the phone text has three,
    // with the address on its own.
    std::string text = tablet ? localized("The comments section is closed. To send a letter to") + "\n"
            + localized("the editor, write to") + " " + std::string(lettersAddress)
                              : localized("The comments section is closed.") + "\n"
            + localized("To send a letter to the editor, write to") + "\n" + std::string(lettersAddress);
    auto font = brasselMediumFontOfSize(14);
    text::ParagraphStyle centred;
    centred.setAlignment(text::TextAlignment::Center);
    // The same styled string is shown and measured, so font and alignment cannot differ between
    // the two.
    text::AttributedString styled(text,
        text::Attributes { { std::string(text::attr::Font), font },
            { std::string(text::attr::ParagraphStyle), std::make_shared<text::ParagraphStyle const>(centred) } });
    m_textView = core::make<ui::TextView>();
    m_textView->setBackgroundColor(hvqcolor::gray246Color());
    m_textView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // With no inset or line padding, the phone's text wraps at the full width W, just as it was
    // measured; H leaves no room for extra margins.
    m_textView->setTextContainerInset({});
    m_textView->textContainer().setLineFragmentPadding(0);
    m_textView->setScrollEnabled(false);
    m_textView->setEditable(false);
    m_textView->setAttributedText(styled);
    addSubview(m_textView);
    // The height is unbounded so that all lines count, and rounding up keeps the last line from
    // being cut: 50.3 becomes 51, for a view 83 high.
    double const H = std::ceil(
        text::StringDrawing::boundingRect(styled, { W, DBL_MAX }, text::StringDrawing::UsesLineFragmentOrigin)
            .size.height);
    // The origin is reset to zero, so a caller that wants the banner elsewhere must move it
    // afterwards.
    setFrame({ 0, 0, W, H + 32 });
    if (tablet) {
        m_textView->setFrame({ 4, 18, W - 8, H });
        // The panel runs from 4 to H + 28, which leaves a 4-point margin on each side of the view.
        m_backgroundColoredView->setFrame({ 4, 4, W - 8, H + 32 - 8 });
    } else {
        m_textView->setFrame({ 0, 16, W, H });
        // frame() can serve as local coordinates here because its origin was just set to zero.
        m_backgroundColoredView->setFrame(frame());
    }
    // One device pixel in points, for example 0.5 at scale 2.
    double const pixel = 1.0 / ui::Screen::main().scale();
    // The bottom rule sits one point above the lower edge, at 82 when H is 51. A phone gets
    // another at the top.
    std::vector<double> rules { H + 32 - 1 };
    if (!tablet)
        rules.insert(rules.begin(), 0);
    // The rules are added last so that they lie over the panel.
    for (double y : rules) {
        auto rule = core::make<HVQRuleView>();
        rule->setColor(hvqcolor::gray204Color());
        rule->setStyle(1);
        rule->setOrientation(0);
        rule->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        rule->setFrame({ 0, y, W, pixel });
        addSubview(rule);
    }
}

void HVQCommentsClosedMessageView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (!isiPadUserInterface())
        return;
    // The tablet's panel has its top corners rounded.
    auto bounds = m_backgroundColoredView->bounds();
    // A mask's path fits one size, so it is rebuilt when the bounds change and kept otherwise. The
    // cast gives null when there is no mask yet, which also leads to a new one.
    if (auto const* current = dynamic_cast<ui::ShapeLayer const*>(m_backgroundColoredView->layer().mask().get());
        current && current->frame() == bounds)
        return;
    auto mask = std::make_shared<ui::ShapeLayer>();
    mask->setFrame(bounds);
    mask->setPath(gfx::Path::roundedRect(bounds, gfx::RectCornerTopLeft | gfx::RectCornerTopRight, { 10, 10 }));
    m_backgroundColoredView->layer().setMask(mask);
}
