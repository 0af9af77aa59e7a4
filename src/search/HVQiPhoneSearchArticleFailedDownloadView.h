#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class Label;
}

// Shown when a found article cannot be fetched: a grey message that the
// article is only on the publisher's web site, and a button that opens it.
class HVQiPhoneSearchArticleFailedDownloadView : public ui::View {
public:
    explicit HVQiPhoneSearchArticleFailedDownloadView(gfx::Rect frame);
    void didInit();

    void setTapHandler(std::function<void()> handler) { m_tapHandler = std::move(handler); }
    std::shared_ptr<ui::Label> const& messageLabel() const { return m_messageLabel; }
    std::shared_ptr<ui::Button> const& openArticleButton() const { return m_button; }
    // The label across the width inside 16-point margins, the button 16
    // below it; applied when committing. Gives the height it needs.
    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    std::function<void()> m_tapHandler;
    std::shared_ptr<ui::Label> m_messageLabel;
    std::shared_ptr<ui::Button> m_button;
};
