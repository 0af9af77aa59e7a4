#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
}

// The play and share buttons shown over a video's image.
class HVQVideoShareOverlayView : public ui::View {
public:
    HVQVideoShareOverlayView();
    void didInit();

    std::function<void()> const& playButtonTappedBlock() const { return m_playBlock; }
    void setPlayButtonTappedBlock(std::function<void()> block) { m_playBlock = std::move(block); }
    std::function<void()> const& shareButtonTappedBlock() const { return m_shareBlock; }
    void setShareButtonTappedBlock(std::function<void()> block) { m_shareBlock = std::move(block); }
    std::shared_ptr<ui::Button> const& playButton() const { return m_playButton; }
    std::shared_ptr<ui::Button> const& shareButton() const { return m_shareButton; }

    void layoutSubviews() override;

private:
    std::function<void()> m_playBlock;
    std::function<void()> m_shareBlock;
    std::shared_ptr<ui::Button> m_playButton;
    std::shared_ptr<ui::Button> m_shareButton;
};
