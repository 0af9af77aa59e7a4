#pragma once

#include "platform/text/AttributedString.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class BarButtonItem;
class GradientLayer;
class NavigationBar;
class NavigationItem;
class TextView;
}

// The photo viewer's default caption: title, summary and credit, one per
// line, over a gradient that darkens to the bottom; at most three tenths of
// the height of the view it sits in.
class HVQPhotoCaptionView : public ui::View {
public:
    HVQPhotoCaptionView(std::optional<text::AttributedString> title, std::optional<text::AttributedString> summary,
        std::optional<text::AttributedString> credit);
    void didInit();

    std::shared_ptr<ui::TextView> const& textView() const { return m_textView; }
    std::shared_ptr<ui::GradientLayer> const& gradientLayer() const { return m_gradient; }
    double preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    // Rounded up to a whole point; a change of 0.1 or less is ignored.
    void setPreferredMaxLayoutWidth(double width);

    // The height the text needs at the preferred width, capped at three
    // tenths of the superview's height.
    gfx::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    std::optional<text::AttributedString> m_title;
    std::optional<text::AttributedString> m_summary;
    std::optional<text::AttributedString> m_credit;
    std::shared_ptr<ui::TextView> m_textView;
    std::shared_ptr<ui::GradientLayer> m_gradient;
    double m_preferredMaxLayoutWidth = 0;
};

// Over the photo pages: a transparent navigation bar at the top (close,
// share, the count as title) and the caption at the bottom. Touches that
// reach neither go to the pages beneath.
class HVQPhotosOverlayView : public ui::View {
public:
    explicit HVQPhotosOverlayView(gfx::Rect frame);
    void didInit();

    std::shared_ptr<ui::NavigationBar> const& navigationBar() const { return m_navigationBar; }
    std::shared_ptr<ui::NavigationItem> const& navigationItem() const { return m_navigationItem; }
    std::shared_ptr<ui::View> const& captionView() const { return m_captionView; }
    void setCaptionView(std::shared_ptr<ui::View> captionView);

    std::string title() const;
    void setTitle(std::string title);
    void setTitleColor(gfx::Color color);
    std::shared_ptr<ui::BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<ui::BarButtonItem> item);
    std::shared_ptr<ui::BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<ui::BarButtonItem> item);

    void layoutSubviews() override;
    ui::View* hitTest(gfx::Point p, ui::Event* event) override;

private:
    std::shared_ptr<ui::NavigationBar> m_navigationBar;
    std::shared_ptr<ui::NavigationItem> m_navigationItem;
    std::shared_ptr<ui::View> m_captionView;
};
