#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

class HVQAnalyticsReferringData;
class HVQArticle;
class HVQSection;

// What the article pager tells the screen that opened it (the tablet front).
class HVQArticleSelectionDelegate {
public:
    virtual ~HVQArticleSelectionDelegate() = default;
    virtual void didSelectArticleInSection(std::shared_ptr<HVQSection> const&) { }
    virtual void willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const&) { }
    virtual void didFinishInteractiveTransition(std::shared_ptr<HVQArticle> const&) { }
};

// What a screen hands the tablet article pager: the swipe list, the article
// to open at, its section and how the reader got there.
struct HVQArticlePagerRequest {
    std::vector<std::shared_ptr<HVQArticle>> assets;
    std::shared_ptr<HVQArticle> targetAsset;
    std::shared_ptr<HVQSection> section;
    std::shared_ptr<HVQAnalyticsReferringData> referringData;
    // Open the share sheet on the first page.
    bool shouldPresentShareViewController = false;
    std::weak_ptr<HVQArticleSelectionDelegate> multipleArticlesDelegate;
};

// The maker of the tablet article pager (HVQiPadMultipleArticlesViewController),
// which lives above the screens that open it; the app installs it at launch.
// Tests that don't link the article pages set a stand-in as the fallback.
struct HVQArticlePagerHooks {
    std::function<std::shared_ptr<ui::ViewController>(HVQArticlePagerRequest const&)> makeArticlePager;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("makeArticlePager", makeArticlePager, HVQSlotUse::Required);
    }
    static HVQArticlePagerHooks current();
    // The maker used while none is installed.
    static void setFallbackForTesting(std::shared_ptr<ui::ViewController> (*make)(HVQArticlePagerRequest const&));
    static void install(std::function<void(HVQArticlePagerHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQArticlePagerHooks installedForTesting();
    static void resetForTesting();
};

// The pager for the request through the installed maker; null without a
// target article or a list, or without a maker.
std::shared_ptr<ui::ViewController> articlePagerWithRequest(HVQArticlePagerRequest const& request);
