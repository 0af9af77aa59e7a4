#pragma once

#include "foundation/HVQHookStore.h"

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

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit) { visit("openURL", openURL, HVQSlotUse::Required); }
    static HVQArticleLinkHooks const& current();
    static void install(std::function<void(HVQArticleLinkHooks&)> const& fill);
    // The installed table as it is, empty slots included.
    static HVQArticleLinkHooks installedForTesting();
    static void resetForTesting();
};
