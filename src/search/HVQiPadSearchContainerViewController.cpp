#include "search/HVQiPadSearchContainerViewController.h"

#include "search/HVQSearchManager.h"
#include "search/HVQiPhoneSearchArticleFailedDownloadView.h"

#include "data/HVQDataManager.h"
#include "foundation/StringAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <set>

namespace {

constexpr std::string_view resultCellIdentifier = "HVQSearchResultCell";
constexpr double resultRowHeight = 64;

}

HVQiPadSearchContainerViewController::HVQiPadSearchContainerViewController()
{
    setPreferredContentSize(gfx::Size { 400, 600 });
}

HVQiPadSearchContainerViewController::~HVQiPadSearchContainerViewController() = default;

void HVQiPadSearchContainerViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto self = std::dynamic_pointer_cast<HVQiPadSearchContainerViewController>(shared_from_this());
    auto const& root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    m_searchBar = core::make<ui::SearchBar>(gfx::Rect { 0, 0, root->bounds().width(), ui::SearchBar::Height });
    m_searchBar->setPlaceholder("Search");
    m_searchBar->setDelegate(self);
    root->addSubview(m_searchBar);
    m_tableView = core::make<ui::TableView>(gfx::Rect {});
    m_tableView->registerCell(
        [] {
            return core::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, std::string(resultCellIdentifier));
        },
        std::string(resultCellIdentifier));
    m_tableView->setRowHeight(resultRowHeight);
    m_tableView->setDataSource(self);
    m_tableView->setDelegate(self);
    root->addSubview(m_tableView);

    std::weak_ptr<HVQiPadSearchContainerViewController> weak = self;
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserver(HVQArticleDownloadedNotification, nullptr, [weak](auto const& note) {
        if (auto controller = weak.lock())
            controller->articleDownloaded(note);
    }));
    m_observers.push_back(center.addObserver(HVQArticleNotFoundNotification, nullptr, [weak](auto const& note) {
        if (auto controller = weak.lock())
            controller->articleNotFound(note);
    }));
}

void HVQiPadSearchContainerViewController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    auto bounds = view()->bounds();
    m_searchBar->setFrame(gfx::Rect { 0, 0, bounds.width(), ui::SearchBar::Height });
    gfx::Rect below { 0, ui::SearchBar::Height, bounds.width(), bounds.height() - ui::SearchBar::Height };
    m_tableView->setFrame(below);
    if (m_failedView)
        m_failedView->setFrame(below);
}

// --- Searching

void HVQiPadSearchContainerViewController::search(std::string const& query)
{
    m_query = query;
    m_results.clear();
    if (!query.empty()) {
        std::set<std::string> seen;
        for (auto const& section : HVQDataManager::sharedDataManager()->sectionsSortedByRankAscending(true)) {
            for (auto const& article : section->articleSet()) {
                if (m_results.size() == maximumResults)
                    break;
                if (!article || !containsCaseInsensitiveSubstring(article->headline(), query))
                    continue;
                // An article several sections carry shows once, under the first.
                if (!seen.insert(article->url()).second)
                    continue;
                m_results.push_back({ article, section });
            }
        }
    }
    hideFailedDownload();
    // A search asked for in code shows its query as typed.
    if (m_searchBar && m_searchBar->text() != query)
        m_searchBar->setText(query);
    if (m_tableView)
        m_tableView->reloadData();
}

void HVQiPadSearchContainerViewController::searchBarSearchButtonClicked(ui::SearchBar& bar)
{
    search(bar.text());
    bar.resignFirstResponder();
}

void HVQiPadSearchContainerViewController::searchBarTextDidChange(ui::SearchBar&, std::string const& text)
{
    search(text);
}

// --- Picking a result

void HVQiPadSearchContainerViewController::selectResultAtIndex(std::size_t index)
{
    if (index >= m_results.size())
        return;
    m_pending = m_results[index];
    hideFailedDownload();
    HVQSearchManager::sharedSearchManager()->downloadContentForArticle(m_pending.article);
}

void HVQiPadSearchContainerViewController::articleDownloaded(core::Notification const& notification)
{
    auto fetched = notification.payloadAs<HVQArticle>();
    if (!fetched || !m_pending.article || fetched->url() != m_pending.article->url())
        return;
    auto section = m_pending.section;
    m_pending = {};
    // The manager made this article for us alone.
    if (auto target = delegate())
        target->presentArticleFromSearchController(std::const_pointer_cast<HVQArticle>(fetched), section, *this);
}

void HVQiPadSearchContainerViewController::articleNotFound(core::Notification const& notification)
{
    if (!m_pending.article || notification.object != m_pending.article.get())
        return;
    showFailedDownload();
}

// The fetch failed: the reader may still open the copy the section holds.
void HVQiPadSearchContainerViewController::showFailedDownload()
{
    if (!m_failedView) {
        m_failedView = core::make<HVQiPhoneSearchArticleFailedDownloadView>(gfx::Rect {});
        std::weak_ptr<HVQiPadSearchContainerViewController> weak
            = std::dynamic_pointer_cast<HVQiPadSearchContainerViewController>(shared_from_this());
        m_failedView->setTapHandler([weak] {
            auto controller = weak.lock();
            if (!controller || !controller->m_pending.article)
                return;
            auto pending = controller->m_pending;
            controller->m_pending = {};
            controller->hideFailedDownload();
            if (auto target = controller->delegate())
                target->presentArticleFromSearchController(pending.article, pending.section, *controller);
        });
    }
    view()->addSubview(m_failedView);
    view()->setNeedsLayout();
}

void HVQiPadSearchContainerViewController::hideFailedDownload()
{
    if (m_failedView)
        m_failedView->removeFromSuperview();
}

// --- The table

long HVQiPadSearchContainerViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(m_results.size());
}

std::shared_ptr<ui::TableViewCell> HVQiPadSearchContainerViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(std::string(resultCellIdentifier), indexPath);
    auto index = static_cast<std::size_t>(indexPath.row());
    if (!cell || index >= m_results.size())
        return cell;
    auto const& result = m_results[index];
    cell->textLabel()->setText(result.article->headline());
    cell->textLabel()->setNumberOfLines(2);
    cell->detailTextLabel()->setText(result.section ? result.section->title() : std::string());
    return cell;
}

void HVQiPadSearchContainerViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    selectResultAtIndex(static_cast<std::size_t>(indexPath.row()));
}
