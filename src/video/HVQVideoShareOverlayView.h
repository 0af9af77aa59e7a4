#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
}

// Where the overlay's buttons sit in it.
enum HVQVideoShareOverlayButtonPosition : unsigned {
    HVQVideoShareOverlayButtonPositionCenter = 0,
    HVQVideoShareOverlayButtonPositionTopLeft = 1,
    HVQVideoShareOverlayButtonPositionBottomLeft = 2,
    HVQVideoShareOverlayButtonPositionTopRight = 3,
    HVQVideoShareOverlayButtonPositionBottomRight = 4,
};

// The play and share buttons shown over a video's image; it only reports
// the taps, through the blocks its host sets.
class HVQVideoShareOverlayView : public ui::View {
public:
    explicit HVQVideoShareOverlayView(gfx::Rect frame = { 0, 0, 120, 60 });
    // The variant with smaller margins for small displays.
    static std::shared_ptr<HVQVideoShareOverlayView> makeForSmallDisplaySize();
    void didInit();

    std::function<void()> const& playButtonTappedBlock() const { return m_playBlock; }
    void setPlayButtonTappedBlock(std::function<void()> block) { m_playBlock = std::move(block); }
    std::function<void()> const& shareButtonTappedBlock() const { return m_shareBlock; }
    void setShareButtonTappedBlock(std::function<void()> block) { m_shareBlock = std::move(block); }
    std::shared_ptr<ui::Button> const& playButton() const { return m_playButton; }
    std::shared_ptr<ui::Button> const& shareButton() const { return m_shareButton; }
    std::shared_ptr<ui::View> const& containerView() const { return m_container; }

    unsigned buttonPosition() const { return m_position; }
    // A position above 4 keeps the current placement.
    void setButtonPosition(unsigned position);
    bool isDisplaySizeSmall() const { return m_small; }
    // The space between the two buttons; 10 once the overlay has been laid
    // out narrower than 139 points.
    double containerViewWidthConstant() const { return m_widthConstant; }
    static void customizeButton(ui::Button& button);

    void layoutSubviews() override;

private:
    std::function<void()> m_playBlock;
    std::function<void()> m_shareBlock;
    std::shared_ptr<ui::View> m_container;
    std::shared_ptr<ui::Button> m_playButton;
    std::shared_ptr<ui::Button> m_shareButton;
    unsigned m_position = HVQVideoShareOverlayButtonPositionCenter;
    unsigned m_placement = HVQVideoShareOverlayButtonPositionCenter;
    bool m_small = false;
    double m_widthConstant = 16;
};
