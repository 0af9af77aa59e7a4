#include "app/HVQDeepLinkArticlePresentation.h"

#include "app/HVQAppServices.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/NavigationController.h"

void displayActivityHUDForMessage(std::string const& message)
{
    core::OperationQueue::mainQueue()->addOperation(
        [message] { HVQAppServices::current().displayDeeplinkLoadingHUD(message); });
}

void hideDeepLinkActivityHUD()
{
    core::OperationQueue::mainQueue()->addOperation([] { HVQAppServices::current().hideDeepLinkLoadingHUD(); });
}

void openURLWithDeepLinkRouter(std::shared_ptr<ui::ViewController> const& screen, std::optional<core::URL> const& url,
    std::shared_ptr<HVQDeepLinkRouter> const& router, bool modal, std::shared_ptr<HVQSection> const& sectionToLog,
    HVQArticleViewControllerCreationBlock const& articleViewControllerCreationBlock)
{
    if (!url || !router || !articleViewControllerCreationBlock)
        return;
    displayActivityHUDForMessage(core::Bundle::main().localizedString("Loading", ""));
    std::weak_ptr<ui::ViewController> weak = screen;
    router->deepLinkArticleForURL(url, true,
        [weak, modal, sectionToLog, articleViewControllerCreationBlock](std::shared_ptr<HVQAsset> const& asset,
            std::optional<core::URL> const& returned, core::Error const* error) {
            hideDeepLinkActivityHUD();
            if (error && error->code() == HVQDeepLinkRouterErrorOffline) {
                HVQAppServices::current().displayCompletedWithMessage(
                    core::Bundle::main().localizedString("No Internet Connection", ""));
                return;
            }
            // A screen that is gone gets nothing presented.
            auto screen = weak.lock();
            if (!screen)
                return;
            auto article = std::dynamic_pointer_cast<HVQArticle>(asset);
            if (!article) {
                presentWebViewWithURLFromScreen(*screen, returned, sectionToLog, true, returned, nullptr);
                return;
            }
            article->setAssetType(std::string(HVQExternalArticleAssetType));
            auto controller = articleViewControllerCreationBlock(article);
            if (!controller)
                return;
            if (modal) {
                screen->presentViewController(core::make<ui::NavigationController>(controller), true);
            } else if (auto* navigation = screen->navigationController()) {
                navigation->pushViewController(controller, true);
            }
        });
}

void presentWebViewWithURLFromScreen(ui::ViewController& screen, std::optional<core::URL> const& url,
    std::shared_ptr<HVQSection> const& section, bool logOpenedExternalURL, std::optional<core::URL> const& shareURL,
    std::shared_ptr<HVQArticle> const& articleToSave)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    if (!url)
        return;
    auto services = HVQAppServices::current();
    if (auto browser = services.makeWebViewController(*url, shareURL, articleToSave, {}, false)) {
        auto navigation = core::make<ui::NavigationController>(browser);
        navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
        screen.presentViewController(navigation, true);
    }
    if (logOpenedExternalURL)
        services.logOpenedExternalURL(*url, section);
}
