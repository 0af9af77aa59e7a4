#pragma once

#include "app/HVQDeepLinkRouter.h"

#include "platform/core/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HVQArticle;
class HVQSection;
namespace ui {
class ViewController;
}

// Links tapped inside a screen: resolved with the screen's router, shown as
// the article screen the caller makes (modally or pushed), or in the in-app
// browser. The screen is held weakly while the link resolves.
using HVQArticleViewControllerCreationBlock
    = std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<HVQArticle> const& article)>;

void openURLWithDeepLinkRouter(std::shared_ptr<ui::ViewController> const& screen, std::optional<core::URL> const& url,
    std::shared_ptr<HVQDeepLinkRouter> const& router, bool modal, std::shared_ptr<HVQSection> const& sectionToLog,
    HVQArticleViewControllerCreationBlock const& articleViewControllerCreationBlock);
void presentWebViewWithURLFromScreen(ui::ViewController& screen, std::optional<core::URL> const& url,
    std::shared_ptr<HVQSection> const& section, bool logOpenedExternalURL, std::optional<core::URL> const& shareURL,
    std::shared_ptr<HVQArticle> const& articleToSave);
void displayActivityHUDForMessage(std::string const& message);
void hideDeepLinkActivityHUD();
