#pragma once

#include "platform/ui/View.h"

#include <memory>

// The sponsor line above an article: a place for the sponsor's text ad (ad
// type 18, 320 x 25) with a hairline rule under it. On the phone the
// header places the ad itself; on the tablet its caller does.
class HVQSponsoredArticleHeaderView : public ui::View {
public:
    // Made as wide as the width and expectedHeight() tall.
    explicit HVQSponsoredArticleHeaderView(double width);
    void didInit();

    std::shared_ptr<ui::View> const& sponsorTextAdView() const { return m_sponsorTextAdView; }
    // Keeps the view, adds it and lays the header out again.
    void setSponsorTextAdView(std::shared_ptr<ui::View> view);
    std::shared_ptr<ui::View> const& ruleView() const { return m_ruleView; }

    // Where the rule starts: 27 on the tablet; on the phone 2 below the ad
    // (below a 25-point line when there is none).
    double ruleYOrigin() const;
    // The rule's bottom, plus 30 below it on the tablet.
    double expectedHeight() const;
    // One device pixel.
    static double hairlineHeight();

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_sponsorTextAdView;
    std::shared_ptr<ui::View> m_ruleView;
};
