#include "web/HVQWebViewController.h"

#include "foundation/HVQPlaceholderView.h"

#include "platform/core/Make.h"
#include "platform/core/URL.h"
#include "platform/sdk/CallLog.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

std::shared_ptr<ui::NavigationController> HVQWebViewController::modalWebViewNavigationControllerWithURL(
    std::string const& url)
{
    return modalWebViewNavigationControllerWithURL(url, url, nullptr);
}

std::shared_ptr<ui::NavigationController> HVQWebViewController::modalWebViewNavigationControllerWithURL(
    std::string const& url, std::string const& shareURL)
{
    return modalWebViewNavigationControllerWithURL(url, shareURL, nullptr);
}

std::shared_ptr<ui::NavigationController> HVQWebViewController::modalWebViewNavigationControllerWithURL(
    std::string const& url, std::string const& shareURL, std::shared_ptr<HVQArticle> articleToSave)
{
    if (!canOpenURL(url))
        return nullptr;
    auto browser = core::make<HVQWebViewController>(url, shareURL, std::move(articleToSave), std::nullopt, false);
    auto navigation = core::make<ui::NavigationController>(browser);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    return navigation;
}

bool HVQWebViewController::presentModalWebViewWithURL(
    std::string const& url, std::string const& title, ui::ViewController& fromViewController)
{
    auto navigation = modalWebViewNavigationControllerWithURL(url);
    if (!navigation)
        return false;
    if (auto browser = std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController()))
        browser->setOverriddenTitle(title);
    fromViewController.presentViewController(navigation, true);
    return true;
}

bool HVQWebViewController::canOpenURL(std::string const& url)
{
    auto parsed = core::URL::parse(url);
    if (!parsed || parsed->host().empty())
        return false;
    auto scheme = parsed->scheme();
    return scheme == "http" || scheme == "https";
}

HVQWebViewController::HVQWebViewController(std::string url, std::string shareURL,
    std::shared_ptr<HVQArticle> articleToSave, std::optional<std::string> referringSource,
    bool shouldShowShareViewController)
    : m_url(std::move(url))
    , m_shareURL(std::move(shareURL))
    , m_articleToSave(std::move(articleToSave))
    , m_referringSource(std::move(referringSource))
    , m_shouldShowShareViewController(shouldShowShareViewController)
{
}

void HVQWebViewController::setOverriddenTitle(std::optional<std::string> title)
{
    m_overriddenTitle = std::move(title);
    if (m_overriddenTitle)
        setTitle(*m_overriddenTitle);
}

void HVQWebViewController::loadURL(std::string const& url)
{
    m_loadedURLs.push_back(url);
    sdk::CallLog::shared().record("web", "loadURL", core::Value(url));
    if (m_page)
        m_page->setLabel("Web page\n" + url);
    if (!m_overriddenTitle)
        setTitle(url);
}

void HVQWebViewController::loadView()
{
    m_page = core::make<HVQPlaceholderView>(gfx::Rect { 0, 0, 320, 480 }, "Web page\n" + m_url);
    m_page->setBackgroundColor(gfx::Color::whiteColor());
    setView(m_page);
}

void HVQWebViewController::viewDidLoad()
{
    std::weak_ptr<ui::ViewController> weak = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(
        core::make<ui::BarButtonItem>("Done", ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto controller = weak.lock())
                controller->dismissViewController(true);
        }));
    loadURL(m_url);
}
