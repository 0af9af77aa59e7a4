#pragma once

#include "platform/core/URL.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

class HVQArticle;
class HVQSection;

// How a link tapped in an article opens. The app shell installs its
// deep-link routine (it resolves article URLs, shows the loading HUD and the
// offline message); until then a link opens in the in-app browser.
struct HVQArticleLinkHooks {
    using PagerForArticle = std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<HVQArticle> const&)>;
    std::function<void(ui::ViewController& from, core::URL const& url, bool modal,
        std::shared_ptr<HVQSection> const& sectionToLog, PagerForArticle const& makePager)>
        openURL;

    static HVQArticleLinkHooks const& current();
    static void install(std::function<void(HVQArticleLinkHooks&)> const& fill);
    static void resetForTesting();
};
