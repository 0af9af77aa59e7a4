#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Label;
}

// An ad view with the "ADVERTISEMENT" label above it (style 0) or below it
// (style 1), sized from the ad. Made with core::make.
class HVQAdContainerView : public ui::View {
public:
    explicit HVQAdContainerView(std::shared_ptr<ui::View> adView, long style = 0);
    void didInit();

    std::shared_ptr<ui::View> const& adView() const { return m_adView; }
    long style() const { return m_style; }
    std::shared_ptr<ui::Label> const& advertisementLabel() const { return m_advertisementLabel; }

    static gfx::Rect frameForViewWithAdView(ui::View const* adView);
    static double widthForViewWithAdView(ui::View const* adView);
    static double heightForViewWithAdView(ui::View const* adView);
    // A flexible-width ad has no label.
    static double heightForAdvertisementLabelForAdView(ui::View const* adView);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_adView;
    long m_style = 0;
    std::shared_ptr<ui::Label> m_advertisementLabel;
};
