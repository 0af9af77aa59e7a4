/*
 * Declares a screen that stands between a page controller and the article screens it shows: it is
 * the data source and delegate of the first and the delegate of the second, and it also receives
 * ad view events. The page controller asks it for neighbouring screens, while article screens ask
 * it for further articles and report selections. The section, its article list and the current
 * article are the state these roles share.
 */
#pragma once

#include "articles/HVQArticleViewController.h"

#include "platform/ui/PageViewController.h"

#include <memory>
#include <vector>

// Forward declarations are enough because the buttons are only held in shared_ptr here; code that
// calls their members has to include their headers.
class HVQCommentsBarButtonItem;
class HVQSavedForLaterBarButtonItem;

// The phone article pager: one article screen per article of a section's
// swipe list, made on demand around the current one, with share, save and
// comments in the navigation bar. Made with core::make.
class HVQMultipleArticlesViewController : public ui::ViewController,
                                          public HVQArticleViewControllerDelegate,
                                          public ui::PageViewControllerDataSource,
                                          public ui::PageViewControllerDelegate,
                                          public HVQAdViewUpdatingDelegate,
                                          public HVQAdViewWebViewDelegate {
public:
    HVQMultipleArticlesViewController(std::shared_ptr<HVQArticle> currentArticle, std::shared_ptr<HVQSection> section);
    // Set-up that needs a shared_ptr to this object belongs here, because in the constructor no
    // shared_ptr owns it yet.
    void didInit();

    // These accessors return references to the members, so a caller that may trigger a change of
    // state while it uses the object should copy the shared_ptr first.
    std::shared_ptr<ui::PageViewController> const& pageViewController() const { return m_pageViewController; }
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    std::vector<std::shared_ptr<HVQArticle>> const& sectionArticles() const { return m_sectionArticles; }
    std::shared_ptr<HVQArticle> const& currentArticle() const { return m_currentArticle; }
    std::shared_ptr<HVQCommentsBarButtonItem> const& commentsBarButtonItem() const { return m_commentsItem; }
    std::shared_ptr<HVQSavedForLaterBarButtonItem> const& savedForLaterButton() const { return m_savedItem; }

    // The pointers are taken by value, so passing currentArticle() itself is fine: the copy keeps
    // the article alive while the member is reassigned.
    void setCurrentArticle(std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section);
    void setCurrentArticle(std::shared_ptr<HVQArticle> article);
    std::shared_ptr<HVQArticle> articleAtCurrentArticleOffset(long offset) const;
    void reloadDataSource();
    std::shared_ptr<ui::ViewController> viewControllerForArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section);
    // Const on the pager, so the result has to land on the page passed in and not in the pager's
    // own members.
    void updateSwipeReminderForArticleViewController(HVQArticleViewController& page) const;
    // The screen on show, when it is an article screen.
    std::shared_ptr<HVQArticleViewController> currentArticlePage() const;

    // Bar buttons.
    void updateRightBarButtonItems();
    bool shouldDisplayBarButtonItemForComments(long commentCount) const;
    void savedForLaterButtonTapped();
    void actionButtonTapped();
    void commentsButtonTapped();
    void doneButtonTapped() { dismissViewController(true); }
    bool shouldDisplayAdvertisements() const;
    // An ad view that reports to the pager keeps doing so only while ads may
    // show (HVQMultipleArticlesViewController+Ads.cpp).
    void adRequestCompletedWithAdView(HVQAdView* adView, core::Error const* error);
    // The error is a pointer and can therefore be null, so test it before reading it.
    void adViewDidUpdate(HVQAdView& adView, core::Error const* error) override;
    bool adViewShouldOpenLinkURL(HVQAdView& adView, std::string const& url) override;

    // The lists are returned by value, so what an article screen holds doesn't change when the
    // pager's own list does.
    std::vector<std::shared_ptr<HVQArticle>> moreArticlesForArticle(
        std::shared_ptr<HVQArticle> const& article, bool excludingRead) override;
    std::vector<std::shared_ptr<HVQArticle>> nextUnreadArticlesForArticle(
        std::shared_ptr<HVQArticle> const& article) override;
    std::shared_ptr<HVQArticle> nextArticleForArticle(std::shared_ptr<HVQArticle> const& article) override;
    void didSelectArticle(std::shared_ptr<HVQArticle> const& article, bool ignoreScrollDirection) override;
    void articleWillBeReplacedByArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQArticle> const& replacement) override;

    // Both questions are relative to the screen passed in, which need not be the one that shows
    // currentArticle().
    std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
        ui::PageViewController&, ui::ViewController&) override;
    std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
        ui::PageViewController&, ui::ViewController&) override;
    // The screens are only pending here; the outcome arrives in didFinishAnimating with its
    // completed flag.
    void willTransitionToViewControllers(
        ui::PageViewController&, std::vector<std::shared_ptr<ui::ViewController>> const& pending) override;
    void didFinishAnimating(ui::PageViewController&, bool finished,
        std::vector<std::shared_ptr<ui::ViewController>> const& previous, bool completed) override;

    void viewDidLoad() override;

private:
    std::shared_ptr<HVQMultipleArticlesViewController> self();
    // The result is unsigned, so subtracting 1 from index 0 wraps to a huge value; compare before
    // stepping back.
    std::size_t indexOfArticle(std::shared_ptr<HVQArticle> const& article) const;
    void refreshCommentCount();

    // Owned by the pager, which is also its data source and delegate; a strong reference back
    // would form a cycle and keep both alive.
    std::shared_ptr<ui::PageViewController> m_pageViewController;
    std::shared_ptr<HVQSection> m_section;
    std::vector<std::shared_ptr<HVQArticle>> m_sectionArticles;
    std::shared_ptr<HVQArticle> m_currentArticle;
    std::shared_ptr<HVQCommentsBarButtonItem> m_commentsItem;
    std::shared_ptr<HVQSavedForLaterBarButtonItem> m_savedItem;
    std::shared_ptr<ui::View> m_statusBarBackgroundView;
    core::ObserverToken m_reachabilityObserver;
};
