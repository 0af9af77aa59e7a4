/*
 * Declares a hint view whose label and arrows exist from construction and become subviews in
 * didInit. Callers set the text through the label itself; the view measures that text at layout.
 */
#pragma once

#include "platform/text/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

// A one-line hint between a left and a right arrow: articles can be swiped.
// Made with core::make.
class HVQSwipeReminderView : public ui::View {
public:
    HVQSwipeReminderView();
    explicit HVQSwipeReminderView(gfx::Rect frame);
    void didInit();

    static std::shared_ptr<text::Font> textLabelFont();

    std::shared_ptr<ui::Label> const& textLabel() const { return m_textLabel; }
    std::shared_ptr<ui::ImageView> const& leftArrowImageView() const { return m_leftArrowImageView; }
    std::shared_ptr<ui::ImageView> const& rightArrowImageView() const { return m_rightArrowImageView; }
    bool needsToAdjustVerticalAlignment() const { return m_needsToAdjustVerticalAlignment; }
    // Moves the label and both arrows down by 3.5 points together, keeping them aligned with each
    // other.
    void setNeedsToAdjustVerticalAlignment(bool value);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> m_textLabel;
    std::shared_ptr<ui::ImageView> m_leftArrowImageView;
    std::shared_ptr<ui::ImageView> m_rightArrowImageView;
    bool m_needsToAdjustVerticalAlignment = false;
};
