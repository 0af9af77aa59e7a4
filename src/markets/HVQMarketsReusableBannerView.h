#pragma once

#include "foundation/HVQChildViewControllerCollectionCell.h"

#include "platform/gfx/Geometry.h"

#include <memory>
#include <string>

class HVQMarketsReusableBannerView;
namespace ui {
class GestureRecognizer;
}

class HVQMarketsReusableBannerViewDelegate {
public:
    virtual ~HVQMarketsReusableBannerViewDelegate() = default;
    virtual void marketsBannerViewShouldOpenURL(HVQMarketsReusableBannerView& view, std::string const& url) = 0;
};

// The front's markets strip: hosts the markets controller as its child,
// with a hairline rule along its bottom inside the rule insets; a tap on it
// asks the delegate to open the markets page of the web site.
class HVQMarketsReusableBannerView : public HVQChildViewControllerCollectionCell {
public:
    using HVQChildViewControllerCollectionCell::HVQChildViewControllerCollectionCell;
    void didInit();

    std::weak_ptr<HVQMarketsReusableBannerViewDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQMarketsReusableBannerViewDelegate> d) { m_delegate = std::move(d); }
    gfx::EdgeInsets ruleInsets() const { return m_ruleInsets; }
    void setRuleInsets(gfx::EdgeInsets insets);
    ui::View& bottomRule() const { return *m_bottomRule; }
    // "/business/markets" on the publisher's web site.
    static std::string marketsPageURL();
    // Only an ended tap opens the page.
    void handleTap(ui::GestureRecognizer& recognizer);
    // Asks the delegate to open a page.
    void openURL(std::string const& url);

    void layoutSubviews() override;

private:
    std::weak_ptr<HVQMarketsReusableBannerViewDelegate> m_delegate;
    gfx::EdgeInsets m_ruleInsets;
    std::shared_ptr<ui::View> m_bottomRule;
};
