/*
 * Builds a labelled box from an ad request and logs confirmations and link taps, so callers can be
 * exercised without a real creative. The label and ad unit are taken at construction; later
 * changes to the request do not show.
 */
#include "ads/HVQPlaceholderAdView.h"

#include "ads/HVQAdRequest.h"

#include "platform/sdk/CallLog.h"

#include <fmt/format.h>

HVQPlaceholderAdView::HVQPlaceholderAdView(HVQAdRequest const& request)
    : HVQPlaceholderView({ 0, 0, request.size().width, request.size().height },
        fmt::format("Ad {} · {}×{}\n{}", request.type(), request.size().width, request.size().height,
            request.taxonomy().adUnitID()))
    , m_adType(request.type())
    , m_type(request.type() == HVQAdTypeInterstitial ? HVQAdView::FullPage : HVQAdView::Banner)
    , m_adUnitID(request.taxonomy().adUnitID())
{
}

void HVQPlaceholderAdView::confirmAd()
{
    ++m_confirmations;
    sdk::CallLog::shared().record("ads", "confirmAd", core::Value(m_adUnitID));
}

bool HVQPlaceholderAdView::tapLinkURL(std::string const& url)
{
    sdk::CallLog::shared().record("ads", "tapLinkURL", core::Value(url));
    if (auto delegate = m_webViewDelegate.lock())
        return delegate->adViewShouldOpenLinkURL(*this, url);
    // Without a live web-view delegate the link is followed.
    return true;
}
