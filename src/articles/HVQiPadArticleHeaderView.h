#pragma once

#include "fronts/HVQiPadSectionFrontHeaderView.h"

#include "platform/ui/Label.h"

#include <memory>
#include <optional>

// The title band of the article pager's navigation bar: the section's name,
// or the magazine's nameplate, centred on the bar whatever buttons stand at
// its sides, with the article's header text in the same place for the pager
// to cross-fade in. Made with core::make.
class HVQiPadArticleHeaderView : public HVQiPadSectionFrontHeaderView {
public:
    static constexpr double articleHeaderFontSize = 22;

    using HVQiPadSectionFrontHeaderView::HVQiPadSectionFrontHeaderView;
    void didInit();

    std::shared_ptr<ui::Label> const& articleHeaderLabel() const { return m_articleHeaderLabel; }
    // Kept as a place in the superview (the bar), so that the bar moving
    // the band keeps the name on its centre; the band's own centre until set.
    double layoutCenterX() const;
    void setLayoutCenterX(double x);
    void setFrame(gfx::Rect frame) override;
    void setCenter(gfx::Point center) override;

    void layoutSubviews() override;
    void layoutNameplateImageView();
    void layoutSectionLabel();

    void setupLines() override;
    double fontSize() const override { return articleHeaderFontSize; }
    bool shouldShowNameplate() const override;
    std::shared_ptr<gfx::Image> nameplateImage() const override;
    gfx::Rect sectionLabelFrame() const override { return { 0, 0, bounds().width(), bounds().height() }; }

private:
    void setupArticleHeaderLabel();
    double centredWidth() const;

    std::shared_ptr<ui::Label> m_articleHeaderLabel;
    std::optional<double> m_layoutCenterX; // in the superview's coordinates
};
