/*
 * Builds and lays out the view a reader sees when a search result cannot be downloaded. The
 * controls are made in didInit(), and one layout routine then serves both sizing queries and real
 * layout. A tap on the button is passed on to whatever handler the owner has set by then.
 */
#include "search/HVQiPhoneSearchArticleFailedDownloadView.h"

#include "foundation/ColorAdditions.h"
#include "lists/HVQSectionFrontGroup.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

// The controls wait for didInit(), because shared_from_this() has no owning pointer to hand out
// during construction.
HVQiPhoneSearchArticleFailedDownloadView::HVQiPhoneSearchArticleFailedDownloadView(gfx::Rect frame)
    : ui::View(frame)
{
}

void HVQiPhoneSearchArticleFailedDownloadView::didInit()
{
    setBackgroundColor(gfx::Color::whiteColor());
    m_messageLabel = core::make<ui::Label>();
    m_messageLabel->setFont(text::Font::systemFont(17));
    m_messageLabel->setTextAlignment(text::TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setTextColor(hvqcolor::gray128Color());
    m_messageLabel->setText(core::Bundle::main().localizedString("This article is only available on ")
        + HVQSectionFrontGroup::websiteName());
    addSubview(m_messageLabel);
    // A bordered button, as wide as the text.
    m_button = core::make<ui::Button>(gfx::Rect { 0, 0, 200, 44 });
    m_button->setTitle(core::Bundle::main().localizedString("Open Article"), 0);
    m_button->setTitleColor(gfx::Color::rgba255(0, 122, 255), 0);
    m_button->layer().setBorderWidth(1);
    m_button->layer().setBorderColor(gfx::Color::rgba255(0, 122, 255));
    m_button->layer().setCornerRadius(4);
    // The view owns the button and the button keeps this closure, so a strong pointer here would
    // form a cycle.
    std::weak_ptr<HVQiPhoneSearchArticleFailedDownloadView> weak
        = std::static_pointer_cast<HVQiPhoneSearchArticleFailedDownloadView>(shared_from_this());
    m_button->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto view = weak.lock(); view && view->m_tapHandler)
                view->m_tapHandler();
        },
        ui::ControlEventTouchUpInside);
    addSubview(m_button);
}

gfx::Size HVQiPhoneSearchArticleFailedDownloadView::layoutForSize(gfx::Size size, bool commitLayout)
{
    // With a width of 320 the text gets 288; a label 40 high puts the button at 56 and the
    // returned height is 100.
    constexpr double margin = 16;
    double const textWidth = size.width - 2 * margin;
    double const labelHeight = m_messageLabel->sizeThatFits({ textWidth, size.height }).height;
    double const buttonTop = labelHeight + margin;
    if (commitLayout) {
        m_messageLabel->setFrame({ margin, 0, textWidth, labelHeight });
        m_button->setFrame({ margin, buttonTop, textWidth, 44 });
    }
    return { size.width, buttonTop + 44 };
}

gfx::Size HVQiPhoneSearchArticleFailedDownloadView::sizeThatFits(gfx::Size size) const
{
    // The cast is sound because passing false skips both setFrame() calls, so measuring leaves the
    // view unchanged.
    return const_cast<HVQiPhoneSearchArticleFailedDownloadView*>(this)->layoutForSize(size, false);
}

void HVQiPhoneSearchArticleFailedDownloadView::layoutSubviews() { layoutForSize(bounds().size, true); }
