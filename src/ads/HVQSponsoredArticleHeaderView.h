#pragma once

#include "platform/ui/View.h"

#include <memory>

// The sponsor line above an article: holds the sponsor's text ad (ad type
// 18, 320 x 25) centred, as tall as the ad; empty until one is installed.
class HVQSponsoredArticleHeaderView : public ui::View {
public:
    explicit HVQSponsoredArticleHeaderView(double width);

    std::shared_ptr<ui::View> const& sponsorTextAdView() const { return m_sponsorTextAdView; }
    // Replaces the ad shown and lays the header out again.
    void setSponsorTextAdView(std::shared_ptr<ui::View> view);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_sponsorTextAdView;
};
