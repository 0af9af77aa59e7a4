#include "ads/HVQAdViewController.h"

#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"

#include "platform/core/Make.h"
#include "platform/ui/Window.h"

std::shared_ptr<HVQAdViewController> HVQAdViewController::adViewControllerForAdResponse(HVQAdResponse const& response)
{
    if (response.error() || !response.adView())
        return nullptr;
    return adViewControllerForAdView(response.adView(), response.originalRequest());
}

std::shared_ptr<HVQAdViewController> HVQAdViewController::adViewControllerForAdView(
    std::shared_ptr<HVQAdView> adView, std::shared_ptr<HVQAdRequest> originalRequest)
{
    if (!adView)
        return nullptr;
    if (adView->type() == HVQAdView::FullPage)
        return core::make<HVQInterstitialAdViewController>(std::move(adView), std::move(originalRequest));
    return core::make<HVQAdViewController>(std::move(adView), std::move(originalRequest));
}

HVQAdViewController::HVQAdViewController(std::shared_ptr<HVQAdView> adView, std::shared_ptr<HVQAdRequest> adRequest)
    : m_adView(std::move(adView))
    , m_adRequest(std::move(adRequest))
{
}

void HVQAdViewController::viewDidLoad()
{
    view()->setClipsToBounds(true);
    view()->setBackgroundColor(gfx::Color::whiteColor());
    if (!m_adView)
        return;
    m_adView->view().setBackgroundColor(gfx::Color::whiteColor());
    view()->addSubview(m_adView->viewHandle());
    m_adView->setWebViewDelegate(std::static_pointer_cast<HVQAdViewController>(shared_from_this()));
}

void HVQAdViewController::viewWillLayoutSubviews()
{
    if (m_adView)
        m_adView->view().setFrame(view()->bounds());
}

void HVQAdViewController::viewDidAppear(bool)
{
    if (m_adView && adViewIsOnScreen(m_adView->view()))
        confirmAd();
}

bool HVQAdViewController::adViewIsOnScreen(ui::View const& view)
{
    auto* window = ui::Window::keyWindow();
    if (!window || !view.isDescendantOfView(window))
        return false;
    auto* superview = view.superview();
    gfx::Rect frame = superview ? superview->convertRectToView(view.frame(), window) : view.frame();
    return frame.intersects(window->bounds());
}

void HVQAdViewController::confirmAd()
{
    if (!m_adView)
        return;
    m_adView->confirmAd();
    if (m_hasConfirmedAd)
        return;
    m_hasConfirmedAd = true;
    if (auto delegate = m_delegate.lock())
        delegate->adViewControllerDidConfirmAdvertisement(*this);
}

bool HVQAdViewController::adViewShouldOpenLinkURL(HVQAdView&, std::string const& url)
{
    if (auto delegate = m_delegate.lock())
        return delegate->adViewControllerShouldOpenURL(*this, url, 0);
    return true;
}

void HVQInterstitialAdViewController::presentFromViewController(ui::ViewController& controller)
{
    setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    controller.presentViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()), true);
}

bool HVQInterstitialAdViewController::adViewShouldOpenLinkURL(HVQAdView&, std::string const& url)
{
    if (auto delegate = m_presenterDelegate.lock())
        return delegate->interstitialPresenterShouldOpenURL(*this, url, 0);
    return true;
}
