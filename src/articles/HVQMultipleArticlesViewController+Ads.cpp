/*
 * Makes the pager the delegate of ad views whose request succeeded while ads may be shown; each
 * later update goes through the same checks.
 */
#include "articles/HVQMultipleArticlesViewController.h"

#include "ads/HVQAdHelpers.h"

void HVQMultipleArticlesViewController::adRequestCompletedWithAdView(HVQAdView* adView, core::Error const* error)
{
    if (error || !adView || !shouldDisplayAdvertisements())
        return;
    adView->setUpdatingDelegate(std::static_pointer_cast<HVQAdViewUpdatingDelegate>(self()));
    adView->setWebViewDelegate(std::static_pointer_cast<HVQAdViewWebViewDelegate>(self()));
}

void HVQMultipleArticlesViewController::adViewDidUpdate(HVQAdView& adView, core::Error const* error)
{
    adRequestCompletedWithAdView(&adView, error);
}

bool HVQMultipleArticlesViewController::adViewShouldOpenLinkURL(HVQAdView& adView, std::string const& url)
{
    // The leading :: reaches the free function, which the method's own name hides.
    return ::adViewShouldOpenLinkURL(*this, adView, url);
}
