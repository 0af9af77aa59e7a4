/*
 * Declares the results table, the cell for its information rows and the interface through which a
 * picked article leaves the table. The controller owns its search manager and helper, both made on
 * demand, but holds its delegate and search controller weakly, so whoever creates it must keep
 * those two alive. The helper reports changes through the two delegate overrides, and the table
 * answers by reading the helper's groups again.
 */
#pragma once

#include "search/HVQSearchHelper.h"

#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class HVQArticle;
class HVQSection;
class HVQSectionFrontGroup;
class HVQSectionFrontItem;
class HVQSectionFrontSearchInfoItem;
class HVQTableViewCell;

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
}

// Implemented by the screen that holds the table. The table keeps only a weak pointer to it, and a
// pick made after it has gone is dropped.
class HVQSearchResultsTableViewControllerDelegate {
public:
    virtual ~HVQSearchResultsTableViewControllerDelegate() = default;
    // The section is the helper's synthesized one, built from the search results, and not a
    // section the article was published in.
    virtual void didSelectSearchArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
        = 0;
};

// An information row: a spinner while results come, "nothing found", or
// the failed web search with Try Again.
class HVQSearchInfoCell : public ui::TableViewCell {
public:
    HVQSearchInfoCell(std::shared_ptr<HVQSectionFrontSearchInfoItem> item, std::string reuseIdentifier);
    // Has to run before the cell is shown, because the constructor only stores the item and
    // creates no subviews.
    void didInit();
    std::string className() const override { return "HVQSearchInfoCell"; }

    std::shared_ptr<HVQSectionFrontSearchInfoItem> const& infoItem() const { return m_infoItem; }
    // Null unless the cell was made for a waiting row. In the same way, the error label and the
    // button below exist only for the no-connection type, so callers test before use.
    std::shared_ptr<ui::ActivityIndicatorView> const& activityIndicator() const { return m_activityIndicator; }
    std::shared_ptr<ui::Label> const& errorMessageLabel() const { return m_errorMessageLabel; }
    std::shared_ptr<ui::Button> const& tryAgainButton() const { return m_tryAgainButton; }
    void layoutSubviews() override;

private:
    // Set once in the constructor. A reused cell keeps the item it was first made with, so only
    // the item's type is sure to match the row now shown.
    std::shared_ptr<HVQSectionFrontSearchInfoItem> m_infoItem;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityIndicator;
    std::shared_ptr<ui::Label> m_messageLabel;
    std::shared_ptr<ui::Label> m_errorMessageLabel;
    // Made together with m_errorMessageLabel; layoutSubviews relies on the two being both set or
    // both null.
    std::shared_ptr<ui::Button> m_tryAgainButton;
};

// The results list of the search screen: section 0 the articles found on
// the device, section 1 those of the site search, in rows of cell style 9.
class HVQSearchResultsTableViewController : public ui::TableViewController, public HVQSearchHelperDelegate {
public:
    // Used both to measure rows and to make their cells, so the two agree as long as both read
    // this constant.
    static constexpr std::int64_t cellStyle = 9;
    // Shared by the reported header height, the header view and its label, which keeps the three
    // in step.
    static constexpr double webHeaderHeight = 41;

    HVQSearchResultsTableViewController();
    std::string className() const override { return "HVQSearchResultsTableViewController"; }

    // Gives null once the delegate is gone. Hold the returned pointer for the length of the call,
    // as didSelectRowAtIndexPath does.
    std::shared_ptr<HVQSearchResultsTableViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQSearchResultsTableViewControllerDelegate> d) { m_delegate = std::move(d); }
    std::shared_ptr<ui::SearchController> searchController() const { return m_searchController.lock(); }
    // Call this before the first searchHelper(); a search controller set later is stored here but
    // does not reach the existing helper.
    void setSearchController(std::weak_ptr<ui::SearchController> c) { m_searchController = std::move(c); }
    bool showKeyboardWhileScrolling() const { return m_showKeyboardWhileScrolling; }
    void setShowKeyboardWhileScrolling(bool value) { m_showKeyboardWhileScrolling = value; }

    // Made on first use: the table's own manager on the shared network client.
    std::shared_ptr<HVQSearchManager> const& searchManager();
    std::shared_ptr<HVQSearchHelper> const& searchHelper();

    // Both lookups return null for an index outside the current groups, and callers have to check.
    std::shared_ptr<HVQSectionFrontGroup> sectionFrontGroupForIndexPath(ui::IndexPath indexPath);
    std::shared_ptr<HVQSectionFrontItem> sectionFrontItemAtIndexPath(ui::IndexPath indexPath);
    void handleKeyboardDismissedEvent();
    void tryAgainButtonTapped();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void searchHelperDidUpdateSectionWithType(HVQSearchHelper&, HVQSearchType) override;
    void promptReloadForSearchHelper(HVQSearchHelper&) override;

    // Fixed at two even before any search, so the web section keeps index 1 when the device's
    // results are empty.
    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    std::shared_ptr<ui::TableViewCell> cellForSectionFrontSearchInfoItem(
        std::shared_ptr<HVQSectionFrontSearchInfoItem> const& item);
    void configureCell(HVQTableViewCell& cell, HVQSectionFrontItem const& item);

    // Weak because the delegate may own this table, as the tablet container does; strong pointers
    // both ways would keep the pair alive for good.
    std::weak_ptr<HVQSearchResultsTableViewControllerDelegate> m_delegate;
    std::weak_ptr<ui::SearchController> m_searchController;
    std::shared_ptr<HVQSearchManager> m_searchManager;
    // Given the manager above and the search controller when it is made, and not replaced
    // afterwards.
    std::shared_ptr<HVQSearchHelper> m_searchHelper;
    bool m_showKeyboardWhileScrolling = false;
    // Holds a registration from viewWillAppear until viewDidDisappear empties it.
    core::ObserverToken m_keyboardObserver;
};
