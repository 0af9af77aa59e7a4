#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

class HVQAnalyticsReferringData;
class HVQArticle;
class HVQSection;

namespace ui {
class Label;
}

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
// which lives above the screens that open it. The article pages install
// theirs at launch; without them (the fronts' own tests, which don't link
// the article pages) the plain pager below is made.
struct HVQArticlePagerHooks {
    std::function<std::shared_ptr<ui::ViewController>(HVQArticlePagerRequest const&)> makeArticlePager;

    static HVQArticlePagerHooks current();
    static void install(std::function<void(HVQArticlePagerHooks&)> const& change);
    static void resetForTesting();
};

// The pager for the request through the installed maker; null without a
// target article or a list.
std::shared_ptr<ui::ViewController> articlePagerWithRequest(HVQArticlePagerRequest const& request);

// Stands in for the article pager: the current article's headline and
// summary, paged along the swipe list with showAssetAtIndex.
class HVQStandInArticlePagerViewController : public ui::ViewController {
public:
    explicit HVQStandInArticlePagerViewController(HVQArticlePagerRequest request);

    HVQArticlePagerRequest const& request() const { return m_request; }
    std::shared_ptr<HVQArticle> currentAsset() const;
    std::size_t currentIndex() const { return m_index; }
    // Out-of-range indexes are ignored.
    void showAssetAtIndex(std::size_t index);
    // The back button: tells the delegate, then leaves the navigation stack.
    void returnToSectionFront();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void showCurrent();

    HVQArticlePagerRequest m_request;
    std::size_t m_index = 0;
    std::shared_ptr<ui::Label> m_headlineLabel;
    std::shared_ptr<ui::Label> m_summaryLabel;
    std::shared_ptr<ui::Label> m_positionLabel;
};
