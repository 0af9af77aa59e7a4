#pragma once

#include "ads/HVQAdView.h"

#include "foundation/HVQPlaceholderView.h"

#include <memory>

class HVQAdRequest;

// The ad view the stand-in ad provider answers with until the ad-serving
// SDK exists: a labelled box of the slot's size naming the ad type, size and
// ad unit. It records what it is asked (sdk::CallLog, "ads"), and a link tap
// inside it goes through its web-view delegate as a creative's would.
class HVQPlaceholderAdView : public HVQPlaceholderView, public HVQAdView {
public:
    explicit HVQPlaceholderAdView(HVQAdRequest const& request);

    ui::View& view() override { return *this; }
    std::shared_ptr<ui::View> viewHandle() override
    {
        return std::static_pointer_cast<ui::View>(HVQPlaceholderView::shared_from_this());
    }
    void confirmAd() override;
    unsigned type() const override { return m_type; }
    std::weak_ptr<HVQAdViewUpdatingDelegate> updatingDelegate() const override { return m_updatingDelegate; }
    void setUpdatingDelegate(std::weak_ptr<HVQAdViewUpdatingDelegate> d) override { m_updatingDelegate = std::move(d); }
    std::weak_ptr<HVQAdViewEventDelegate> eventDelegate() const override { return m_eventDelegate; }
    void setEventDelegate(std::weak_ptr<HVQAdViewEventDelegate> d) override { m_eventDelegate = std::move(d); }
    std::weak_ptr<HVQAdViewWebViewDelegate> webViewDelegate() const override { return m_webViewDelegate; }
    void setWebViewDelegate(std::weak_ptr<HVQAdViewWebViewDelegate> d) override { m_webViewDelegate = std::move(d); }

    std::string const& adUnitID() const { return m_adUnitID; }
    unsigned adType() const { return m_adType; }
    // A tap on a link of the creative: whether the ad itself would follow it.
    bool tapLinkURL(std::string const& url);
    std::size_t confirmationCount() const { return m_confirmations; }

private:
    unsigned m_adType;
    unsigned m_type;
    std::string m_adUnitID;
    std::size_t m_confirmations = 0;
    std::weak_ptr<HVQAdViewUpdatingDelegate> m_updatingDelegate;
    std::weak_ptr<HVQAdViewEventDelegate> m_eventDelegate;
    std::weak_ptr<HVQAdViewWebViewDelegate> m_webViewDelegate;
};
