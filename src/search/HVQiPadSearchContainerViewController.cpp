/*
 * Sets up the tablet search screen and passes events between its search bar, the results table and
 * the delegate. viewDidLoad makes the table first, then the search controller around it, and then
 * gives the table that search controller before the helper is created. Text changes reset the
 * stored scroll position, picking a result saves it, and layout writes it back to the table. Until
 * viewDidLoad has run the members are null, which is why several methods check them.
 */
#include "search/HVQiPadSearchContainerViewController.h"

#include "search/HVQSearchManager.h"

#include "foundation/ColorAdditions.h"
#include "lists/HVQSectionFrontGroup.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace hvqcolor;

HVQiPadSearchContainerViewController::HVQiPadSearchContainerViewController()
{
    setPreferredContentSize(gfx::Size { 500, 630 });
}

HVQiPadSearchContainerViewController::~HVQiPadSearchContainerViewController() = default;

// Null until viewDidLoad has made the search controller.
std::shared_ptr<ui::SearchBar> HVQiPadSearchContainerViewController::searchBar() const
{
    return m_searchController ? m_searchController->searchBarHandle() : nullptr;
}

void HVQiPadSearchContainerViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // The container becomes the delegate of the table, the search controller and the bar.
    // shared_from_this requires that it is already owned by a shared_ptr when its view loads.
    auto self = std::dynamic_pointer_cast<HVQiPadSearchContainerViewController>(shared_from_this());
    auto const& root = view();
    auto bounds = root->bounds();

    m_backgroundView = core::make<ui::View>(bounds);
    m_backgroundView->setBackgroundColor(gfx::Color::whiteColor());
    m_backgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(m_backgroundView);
    // The CSE service asks for its credit under the results.
    if (HVQSearchManager::sharedSearchManager()->searchProvider() == 0) {
        // Sits in the bottom 40 points: with a height of 630 it starts at 590. The flexible top
        // margin set below keeps it at the bottom when the popover changes height.
        m_footerLabel = core::make<ui::Label>(gfx::Rect { 0, bounds.height() - 40, bounds.width(), 40 });
        m_footerLabel->setText(
            HVQSectionFrontGroup::websiteName() + core::Bundle::main().localizedString(" results powered by Google."));
        m_footerLabel->setFont(text::Font::systemFont(12));
        m_footerLabel->setTextColor(gfx::Color::white(0.5));
        m_footerLabel->setTextAlignment(text::TextAlignment::Center);
        m_footerLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
        m_backgroundView->addSubview(m_footerLabel);
    }
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);

    m_searchResultsController = core::make<HVQSearchResultsTableViewController>();
    m_searchResultsController->setDelegate(self);
    m_searchResultsController->setShowKeyboardWhileScrolling(true);
    m_searchController = core::make<ui::SearchController>(m_searchResultsController);
    m_searchController->setDimsBackgroundDuringPresentation(false);
    m_searchController->setDelegate(self);
    // Must come before the searchHelper() call below, since the helper takes the search controller
    // when it is created and does not ask for it again.
    m_searchResultsController->setSearchController(m_searchController);
    // The helper listens to the bar from the start.
    m_searchResultsController->searchHelper();

    auto const& bar = m_searchController->searchBarHandle();
    bar->setFrame({ 0, 0, bounds.width(), ui::SearchBar::Height });
    bar->setDelegate(self);
    root->addSubview(bar);

    // A line one point high, from 43 to 44 in the bar's own coordinates, as it is added to the bar
    // and moves with it. It starts hidden and shows only while there is text.
    m_tableViewTopSeparator = core::make<ui::View>(gfx::Rect { 0, 43, bounds.width(), 1 });
    m_tableViewTopSeparator->setBackgroundColor(separatorColor());
    m_tableViewTopSeparator->setHidden(true);
    bar->addSubview(m_tableViewTopSeparator);
    setDefinesPresentationContext(true);
}

// Activates search each time the screen appears, also on return from an article. The keyboard
// follows separately, in didPresentSearchController.
void HVQiPadSearchContainerViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    core::NotificationCenter::defaultCenter().post(HVQViewControllerDidAppearNotificationName);
    m_searchController->setActive(true);
}

// Focus is requested only now, when the search controller has been presented, instead of right
// after setActive.
void HVQiPadSearchContainerViewController::didPresentSearchController(ui::SearchController& controller)
{
    controller.searchBar().becomeFirstResponder();
}

// Runs whenever the size changes, so the bar and separator get the new width here. The null checks
// cover a layout pass that comes before the views are made.
void HVQiPadSearchContainerViewController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    auto bounds = view()->bounds();
    if (auto bar = searchBar())
        bar->setFrame({ 0, 0, bounds.width(), ui::SearchBar::Height });
    if (m_tableViewTopSeparator)
        m_tableViewTopSeparator->setFrame({ 0, 43, bounds.width(), 1 });
    // Puts the list back to the saved place. After a pick at offset 240 it returns to 240; after
    // new text it returns to 0, because searchBarTextDidChange clears the value.
    if (m_searchResultsController && m_searchResultsController->isViewLoaded())
        m_searchResultsController->tableView().setContentOffset({ 0, m_searchResultsScrollPosition }, false);
}

// Follows the path of typed text: activate if needed, set the text, tell the search controller,
// then run this screen's own handler for the separator and scroll position. The text has to be set
// before the search controller is told, so that it finds the new query. Before viewDidLoad the
// call does nothing.
void HVQiPadSearchContainerViewController::search(std::string const& query)
{
    if (!m_searchController)
        return;
    if (!m_searchController->isActive())
        m_searchController->setActive(true);
    m_searchController->searchBar().setText(query);
    m_searchController->searchBarTextDidChange();
    searchBarTextDidChange(m_searchController->searchBar(), query);
}

// Runs for typed text and for search(). Empty text hides the separator again.
void HVQiPadSearchContainerViewController::searchBarTextDidChange(ui::SearchBar&, std::string const& text)
{
    if (m_tableViewTopSeparator)
        m_tableViewTopSeparator->setHidden(text.empty());
    // A new query's results start at the top, not where the last pick left the list.
    m_searchResultsScrollPosition = 0;
    // Clearing the saved value alone would move the list only at the next layout pass, so a loaded
    // table is also scrolled at once.
    if (m_searchResultsController && m_searchResultsController->isViewLoaded())
        m_searchResultsController->tableView().setContentOffset({ 0, 0 }, false);
}

void HVQiPadSearchContainerViewController::searchBarSearchButtonClicked(ui::SearchBar&)
{
    // Return: the site's results without waiting for the typing pause.
    if (m_searchResultsController)
        m_searchResultsController->searchHelper()->searchWithoutTypingPause();
}

// Hides the separator directly instead of relying on a text change to do it, then closes the
// screen.
void HVQiPadSearchContainerViewController::searchBarCancelButtonClicked(ui::SearchBar&)
{
    if (m_tableViewTopSeparator)
        m_tableViewTopSeparator->setHidden(true);
    dismissViewController(true);
}

// Saves the offset first, before closing the keyboard or showing the article can cause a layout or
// move the list.
void HVQiPadSearchContainerViewController::didSelectSearchArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    m_searchResultsScrollPosition = m_searchResultsController->tableView().contentOffset().y;
    // Calls the table's handler directly, so the helper hears of the end of typing without waiting
    // for the keyboard notification.
    m_searchResultsController->handleKeyboardDismissedEvent();
    if (auto d = delegate())
        d->presentArticleFromSearchController(article, section, *this);
}
