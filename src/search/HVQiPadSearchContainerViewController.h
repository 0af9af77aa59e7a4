#pragma once

#include "search/HVQSearchResultsTableViewController.h"

#include "platform/ui/SearchBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <string_view>

class HVQArticle;
class HVQSection;
class HVQiPadSearchContainerViewController;

inline constexpr std::string_view HVQViewControllerDidAppearNotificationName = "HVQViewControllerDidAppearNotification";

class HVQiPadSearchContainerViewControllerDelegate {
public:
    virtual ~HVQiPadSearchContainerViewControllerDelegate() = default;
    virtual void presentArticleFromSearchController(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, HVQiPadSearchContainerViewController& controller)
        = 0;
};

// The tablet's search screen, shown in a popover: a search bar over the
// results list, whose helper searches the device as the reader types and
// the publisher's site after a pause. A picked result goes to the delegate
// with the results as its section; the list keeps its place for the
// reader's return.
class HVQiPadSearchContainerViewController : public ui::ViewController,
                                             public HVQSearchResultsTableViewControllerDelegate,
                                             public ui::SearchControllerDelegate,
                                             public ui::SearchBarDelegate {
public:
    HVQiPadSearchContainerViewController();
    ~HVQiPadSearchContainerViewController() override;
    std::string className() const override { return "HVQiPadSearchContainerViewController"; }

    std::shared_ptr<HVQiPadSearchContainerViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQiPadSearchContainerViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    std::shared_ptr<HVQSearchResultsTableViewController> const& searchResultsController() const
    {
        return m_searchResultsController;
    }
    std::shared_ptr<ui::SearchController> const& searchController() const { return m_searchController; }
    std::shared_ptr<ui::SearchBar> searchBar() const;
    std::shared_ptr<ui::View> const& tableViewTopSeparator() const { return m_tableViewTopSeparator; }
    std::shared_ptr<ui::Label> const& footerLabel() const { return m_footerLabel; }
    double searchResultsScrollPosition() const { return m_searchResultsScrollPosition; }

    // Types the query into the bar, as the reader would.
    void search(std::string const& query);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    void didSelectSearchArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section) override;
    void didPresentSearchController(ui::SearchController&) override;
    void searchBarTextDidChange(ui::SearchBar& bar, std::string const& text) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

private:
    std::weak_ptr<HVQiPadSearchContainerViewControllerDelegate> m_delegate;
    std::shared_ptr<HVQSearchResultsTableViewController> m_searchResultsController;
    std::shared_ptr<ui::SearchController> m_searchController;
    std::shared_ptr<ui::View> m_backgroundView;
    std::shared_ptr<ui::View> m_tableViewTopSeparator;
    std::shared_ptr<ui::Label> m_footerLabel;
    double m_searchResultsScrollPosition = 0;
};
