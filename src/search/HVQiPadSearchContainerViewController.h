#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class HVQArticle;
class HVQSection;
class HVQiPadSearchContainerViewController;
class HVQiPhoneSearchArticleFailedDownloadView;

class HVQiPadSearchContainerViewControllerDelegate {
public:
    virtual ~HVQiPadSearchContainerViewControllerDelegate() = default;
    virtual void presentArticleFromSearchController(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, HVQiPadSearchContainerViewController& controller)
        = 0;
};

// The tablet's search screen: a search bar over a table of the articles
// whose headline holds the query. A picked result is fetched afresh by the
// search manager and handed to the delegate; the screen keeps its results
// and scroll position for the reader's return.
class HVQiPadSearchContainerViewController : public ui::ViewController,
                                             public ui::SearchBarDelegate,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
public:
    struct Result {
        std::shared_ptr<HVQArticle> article;
        std::shared_ptr<HVQSection> section;
    };
    // A longer list is cut: the reader refines the query instead.
    static constexpr std::size_t maximumResults = 50;

    HVQiPadSearchContainerViewController();
    ~HVQiPadSearchContainerViewController() override;
    std::string className() const override { return "HVQiPadSearchContainerViewController"; }

    std::shared_ptr<HVQiPadSearchContainerViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQiPadSearchContainerViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    std::shared_ptr<ui::SearchBar> const& searchBar() const { return m_searchBar; }
    std::shared_ptr<ui::TableView> const& tableView() const { return m_tableView; }
    std::vector<Result> const& results() const { return m_results; }
    std::string const& query() const { return m_query; }
    // The article being fetched, until the search manager answers.
    std::shared_ptr<HVQArticle> const& pendingArticle() const { return m_pending.article; }
    std::shared_ptr<HVQiPhoneSearchArticleFailedDownloadView> const& failedDownloadView() const { return m_failedView; }

    // Searches the loaded sections' headlines, each article once.
    void search(std::string const& query);
    void selectResultAtIndex(std::size_t index);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarTextDidChange(ui::SearchBar& bar, std::string const& text) override;

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

private:
    void articleDownloaded(core::Notification const& notification);
    void articleNotFound(core::Notification const& notification);
    void showFailedDownload();
    void hideFailedDownload();

    std::weak_ptr<HVQiPadSearchContainerViewControllerDelegate> m_delegate;
    std::shared_ptr<ui::SearchBar> m_searchBar;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<HVQiPhoneSearchArticleFailedDownloadView> m_failedView;
    std::string m_query;
    std::vector<Result> m_results;
    Result m_pending;
    std::vector<core::ObserverToken> m_observers;
};
