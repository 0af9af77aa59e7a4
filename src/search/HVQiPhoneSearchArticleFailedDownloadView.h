#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class Label;
}

// Shown when a found article cannot be fetched: a message and a button that
// opens the article on the web.
class HVQiPhoneSearchArticleFailedDownloadView : public ui::View {
public:
    explicit HVQiPhoneSearchArticleFailedDownloadView(gfx::Rect frame);
    void didInit();

    void setTapHandler(std::function<void()> handler) { m_tapHandler = std::move(handler); }
    std::shared_ptr<ui::Label> const& messageLabel() const { return m_messageLabel; }
    std::shared_ptr<ui::Button> const& openArticleButton() const { return m_button; }
    void layoutSubviews() override;

private:
    std::function<void()> m_tapHandler;
    std::shared_ptr<ui::Label> m_messageLabel;
    std::shared_ptr<ui::Button> m_button;
};
