#include "ads/HVQDFPAdView.h"

#include "platform/core/URL.h"
#include "platform/ui/Screen.h"

#include <algorithm>

HVQDFPAdView::HVQDFPAdView(gfx::Size adSize)
    : sdk::BannerView(adSize)
{
}

void HVQDFPAdView::didInit()
{
    sdk::BannerView::didInit();
    setDelegate(std::dynamic_pointer_cast<sdk::BannerViewDelegate>(sdk::BannerView::shared_from_this()));
}

void HVQDFPAdView::loadRequest(sdk::AdRequest request, Completion completion)
{
    m_completion = std::move(completion);
    sdk::BannerView::loadRequest(std::move(request));
}

void HVQDFPAdView::runCompletionWithError(std::optional<core::Error> error)
{
    if (auto completion = std::exchange(m_completion, {})) {
        completion(*this, std::move(error));
        return;
    }
    if (auto delegate = m_updatingDelegate.lock())
        delegate->adViewDidUpdate(*this, error ? &*error : nullptr);
}

void HVQDFPAdView::bannerViewDidReceiveAd(sdk::BannerView&) { runCompletionWithError(std::nullopt); }

void HVQDFPAdView::bannerViewDidFailToReceiveAd(sdk::BannerView&, core::Error const& error)
{
    runCompletionWithError(error);
}

void HVQDFPAdView::bannerViewDidReceiveAppEvent(sdk::BannerView&, std::string const& name, std::string const& info)
{
    if (name == "openPaidPost") {
        auto url = core::URL::parse(info);
        bool web = url && (url->scheme() == "http" || url->scheme() == "https");
        auto delegate = m_webViewDelegate.lock();
        if (web && (!delegate || delegate->adViewShouldOpenLinkURL(*this, info)))
            loadPageURL(info);
    }
    if (auto delegate = m_eventDelegate.lock())
        delegate->adViewDidReceiveEvent(*this, name, info);
}

void HVQDFPAdView::bannerViewWillChangeAdSizeTo(sdk::BannerView&, gfx::Size size)
{
    if (auto delegate = m_updatingDelegate.lock())
        delegate->adViewWillChangeAdSizeTo(*this, size);
}

bool HVQDFPAdView::bannerViewShouldOpenClickURL(sdk::BannerView&, std::string const& url)
{
    if (auto delegate = m_webViewDelegate.lock())
        return delegate->adViewShouldOpenLinkURL(*this, url);
    return true;
}

void HVQDFPAdView::setFrame(gfx::Rect frame)
{
    m_insideSetFrame = true;
    sdk::BannerView::setFrame(frame);
    m_insideSetFrame = false;
}

void HVQDFPAdView::setAdSize(gfx::Size size, bool reload)
{
    sdk::BannerView::setAdSize(size, reload && !m_insideSetFrame);
}

void HVQDFPAdView::resizeFlexAdToWidth(float width)
{
    auto current = adSize();
    double scale = width / std::max(current.width, 1.0);
    gfx::Size const size { current.width * scale, current.height * scale };
    setAdSize(size, false);
    auto const f = frame();
    setFrame({ f.minX(), f.minY(), size.width, size.height });
}

void HVQDFPAdView::resizeFlexAdToScreenWidth()
{
    resizeFlexAdToWidth(static_cast<float>(ui::Screen::main().fixedCoordinateSpaceBounds().width()));
}
