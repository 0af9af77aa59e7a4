#include "search/HVQiPhoneSearchArticleFailedDownloadView.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cmath>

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
    m_messageLabel->setText("This article could not be downloaded.");
    addSubview(m_messageLabel);
    m_button = core::make<ui::Button>(gfx::Rect { 0, 0, 200, 44 });
    m_button->setTitle("Open Article", 0);
    m_button->setTitleColor(gfx::Color::rgba255(0, 122, 255), 0);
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

void HVQiPhoneSearchArticleFailedDownloadView::layoutSubviews()
{
    auto b = bounds();
    auto size = m_messageLabel->sizeThatFits({ b.width() - 40, b.height() });
    double top = std::floor((b.height() - size.height - 60) / 2);
    m_messageLabel->setFrame({ 20, top, b.width() - 40, size.height });
    m_button->setFrame({ std::floor((b.width() - 200) / 2), top + size.height + 16, 200, 44 });
}
