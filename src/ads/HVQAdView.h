#pragma once

#include "platform/core/Error.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class HVQAdView;

// Told of every load result after the first, and of size changes.
class HVQAdViewUpdatingDelegate {
public:
    virtual ~HVQAdViewUpdatingDelegate() = default;
    virtual void adViewDidUpdate(HVQAdView& adView, core::Error const* error) = 0;
    virtual void adViewWillChangeAdSizeTo(HVQAdView&, gfx::Size) { }
};

// Asked before a tapped link inside the ad opens.
class HVQAdViewWebViewDelegate {
public:
    virtual ~HVQAdViewWebViewDelegate() = default;
    virtual bool adViewShouldOpenLinkURL(HVQAdView& adView, std::string const& url) = 0;
};

// Told of the ad's app events.
class HVQAdViewEventDelegate {
public:
    virtual ~HVQAdViewEventDelegate() = default;
    virtual void adViewDidReceiveEvent(HVQAdView& adView, std::string const& name, std::string const& info) = 0;
};

// A loaded ad as a view.
class HVQAdView {
public:
    enum Type : unsigned { Banner = 0, FullPage = 1, FlexibleWidth = 2 };

    virtual ~HVQAdView() = default;
    virtual ui::View& view() = 0;
    virtual std::shared_ptr<ui::View> viewHandle() = 0;
    virtual void confirmAd() = 0;
    virtual unsigned type() const = 0;
    virtual std::weak_ptr<HVQAdViewUpdatingDelegate> updatingDelegate() const = 0;
    virtual void setUpdatingDelegate(std::weak_ptr<HVQAdViewUpdatingDelegate>) = 0;
    virtual std::weak_ptr<HVQAdViewEventDelegate> eventDelegate() const = 0;
    virtual void setEventDelegate(std::weak_ptr<HVQAdViewEventDelegate>) = 0;
    virtual std::weak_ptr<HVQAdViewWebViewDelegate> webViewDelegate() const = 0;
    virtual void setWebViewDelegate(std::weak_ptr<HVQAdViewWebViewDelegate>) = 0;
};
