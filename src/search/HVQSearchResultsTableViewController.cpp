/*
 * Turns the groups kept by the search helper into table rows, and turns what happens in the table
 * back into searches. Helper callbacks lead to a full reload, and the reload reads the groups
 * again through two bounds-checked lookups that the row methods share. Rows are either information
 * rows, whose cells are fixed to one type, or article rows, whose cells are refilled on reuse.
 * Displaying a row can start an image download or ask for more web results. The helper is created
 * once and takes the search controller at that moment, so the search controller has to be set
 * first.
 */
#include "search/HVQSearchResultsTableViewController.h"

#include "analytics/HVQAnalytics.h"
#include "model/HVQSection.h"

#include <algorithm>

#include "search/HVQSectionFrontSearchInfoItem.h"

#include "data/HVQArticleProvider.h"
#include "data/HVQMediaLoader.h"
#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQSectionFrontGroup.h"
#include "lists/HVQTableViewCell.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQDateFormatter.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// One identifier serves all article rows, since configureCell refills a reused cell; information
// cells get an identifier for each type instead.
constexpr std::string_view articleCellIdentifier = "HVQArticleCell";

std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key); }

// Replaces the first "%@" only, and returns a format without one unchanged. For example, "my %@"
// with "iPad" gives "my iPad", and putting that into "No articles found on %@" gives "No articles
// found on my iPad".
std::string withArgument(std::string format, std::string const& argument)
{
    if (auto at = format.find("%@"); at != std::string::npos)
        format.replace(at, 2, argument);
    return format;
}

// The downloaded picture: all its frames when it is an animated GIF.
std::shared_ptr<gfx::AnimatedImage const> thumbnailOf(HVQImage const& image)
{
    // Null stands for "nothing to show yet" in three cases: not downloaded, no data, or data that
    // does not decode. configureCell treats them alike and clears the picture.
    if (!image.isDownloaded())
        return nullptr;
    auto data = image.imageData();
    if (!data)
        return nullptr;
    auto decoded = gfx::AnimatedImage::decode(std::span<std::uint8_t const>(data->data(), data->size()), 2);
    return decoded ? std::shared_ptr<gfx::AnimatedImage const>(decoded.value()) : nullptr;
}

}

// --- Info cells

HVQSearchInfoCell::HVQSearchInfoCell(std::shared_ptr<HVQSectionFrontSearchInfoItem> item, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , m_infoItem(std::move(item))
{
}

// Builds the subviews for the item's type once. Nothing rebuilds them later, so a cell can only be
// reused for a row of the same type; cellForSectionFrontSearchInfoItem keeps to this by putting
// the type into the reuse identifier.
void HVQSearchInfoCell::didInit()
{
    ui::TableViewCell::didInit();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Without an item the type is 0, which matches none of the branches below, and the cell stays
    // blank.
    auto type = m_infoItem ? m_infoItem->infoType() : 0;
    gfx::Color const grey = gfx::Color::white(0.35);
    if (type == HVQSearchInfoTypeWaiting) {
        m_activityIndicator = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
        addSubview(m_activityIndicator);
        m_activityIndicator->startAnimating();
    } else if (type == HVQSearchInfoTypeNothingOnDevice || type == HVQSearchInfoTypeNothingOnWeb) {
        m_messageLabel = core::make<ui::Label>();
        m_messageLabel->setFont(text::Font::systemFont(15));
        m_messageLabel->setTextColor(grey);
        m_messageLabel->setTextAlignment(text::TextAlignment::Center);
        // The device name is itself a translated phrase with a placeholder, so it is filled in
        // first and then becomes the argument of the outer message.
        std::string place = type == HVQSearchInfoTypeNothingOnDevice
            ? withArgument(localized("my %@"), ui::Device::current().localizedModel())
            : HVQSectionFrontGroup::websiteName();
        m_messageLabel->setText(withArgument(localized("No articles found on %@"), place));
        contentView().addSubview(m_messageLabel);
    } else if (type == HVQSearchInfoTypeNoConnection) {
        m_errorMessageLabel = core::make<ui::Label>();
        m_errorMessageLabel->setFont(brasselMediumFontOfSize(16));
        m_errorMessageLabel->setTextColor(grey);
        m_errorMessageLabel->setTextAlignment(text::TextAlignment::Center);
        m_errorMessageLabel->setText(localized("No Internet Connection"));
        addSubview(m_errorMessageLabel);
        m_tryAgainButton = ui::Button::buttonWithType(ui::ButtonType::System);
        m_tryAgainButton->setTitle(localized("Try Again"), ui::ControlStateNormal);
        m_tryAgainButton->setTitleColor(gfx::Color::black(), ui::ControlStateNormal);
        m_tryAgainButton->setBackgroundColor(gfx::Color::white(0.93));
        addSubview(m_tryAgainButton);
    }
}

void HVQSearchInfoCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    auto content = contentView().frame();
    if (m_activityIndicator) {
        auto size = m_activityIndicator->sizeThatFits({});
        m_activityIndicator->setFrame({ std::round(content.midX() - size.width / 2),
            std::round(content.midY() - size.height / 2), size.width, size.height });
    }
    if (m_messageLabel)
        m_messageLabel->setFrame(content);
    if (m_errorMessageLabel) {
        // The label is measured at the full content width, and the button hangs below it. With a
        // height of 20, the label covers 10 to 30 and the button 45 to 90, which fits the row
        // height of 99 for this type. A taller font or larger gaps need that height raised too.
        double height = m_errorMessageLabel->sizeThatFits({ content.width(), 100 }).height;
        m_errorMessageLabel->setFrame({ 0, 10, content.width(), height });
        // The button needs no null check of its own because didInit makes it in the same branch as
        // the error label.
        m_tryAgainButton->setFrame({ content.midX() - 60, m_errorMessageLabel->frame().maxY() + 15, 120, 45 });
    }
}

// --- The table

HVQSearchResultsTableViewController::HVQSearchResultsTableViewController()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

// The manager and its article provider are given the same client. Later calls return the same
// manager, so the helper and the follow-up searches from willDisplayCell work on one search state.
std::shared_ptr<HVQSearchManager> const& HVQSearchResultsTableViewController::searchManager()
{
    if (!m_searchManager) {
        auto client = HVQNetworkClient::sharedClient();
        m_searchManager = std::make_shared<HVQSearchManager>(client, std::make_shared<HVQArticleProvider>(client));
    }
    return m_searchManager;
}

// Creates the helper on the first call and keeps it. The search controller is read at that moment
// only, so setSearchController has to come before the first call, and before the view loads,
// because viewDidLoad calls this too. shared_from_this also means that the table controller must
// already be owned by a shared_ptr, so this can't be called from the constructor.
std::shared_ptr<HVQSearchHelper> const& HVQSearchResultsTableViewController::searchHelper()
{
    if (!m_searchHelper) {
        auto self = std::dynamic_pointer_cast<HVQSearchResultsTableViewController>(shared_from_this());
        m_searchHelper = core::make<HVQSearchHelper>(
            std::static_pointer_cast<HVQSearchHelperDelegate>(self), searchManager(), searchController());
    }
    return m_searchHelper;
}

void HVQSearchResultsTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    tableView().setSeparatorColor(gfx::Color::clear());
    // Called for its side effect: the helper exists from here on, even if no row has been asked
    // for yet.
    searchHelper();
}

// Listens for the keyboard only between appearing and disappearing. The callback holds a weak
// pointer, so the registration does not keep the controller alive, and a notification that comes
// after its end does nothing.
void HVQSearchResultsTableViewController::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    std::weak_ptr<HVQSearchResultsTableViewController> weak
        = std::dynamic_pointer_cast<HVQSearchResultsTableViewController>(shared_from_this());
    m_keyboardObserver = core::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardDidHideNotification, nullptr, [weak](core::Notification const&) {
            if (auto self = weak.lock())
                self->handleKeyboardDismissedEvent();
        });
}

void HVQSearchResultsTableViewController::viewDidDisappear(bool animated)
{
    ui::TableViewController::viewDidDisappear(animated);
    // Swaps the token for an empty one, so no keyboard registration is held while the list is off
    // screen; viewWillAppear makes a new one.
    m_keyboardObserver = {};
}

void HVQSearchResultsTableViewController::handleKeyboardDismissedEvent()
{
    searchHelper()->handleKeyboardDismissedEvent();
}

// The type of the changed section is ignored and both sections are reloaded, so row counts,
// heights and cells are all read again from the same groups.
void HVQSearchResultsTableViewController::searchHelperDidUpdateSectionWithType(HVQSearchHelper&, HVQSearchType)
{
    tableView().reloadData();
}

void HVQSearchResultsTableViewController::promptReloadForSearchHelper(HVQSearchHelper&) { tableView().reloadData(); }

// Looks at the section only; the row is ignored. The table reports two sections however many
// groups the helper has, so a section without a group is an ordinary case and gives null.
std::shared_ptr<HVQSectionFrontGroup> HVQSearchResultsTableViewController::sectionFrontGroupForIndexPath(
    ui::IndexPath indexPath)
{
    auto const& groups = searchHelper()->sectionFrontGroups();
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= groups.size())
        return nullptr;
    return groups[static_cast<std::size_t>(indexPath.section)];
}

// Gives null for a missing group or a row outside it. The callers test for null instead of
// checking the index again, so a path that no longer fits the groups does not read past the end.
std::shared_ptr<HVQSectionFrontItem> HVQSearchResultsTableViewController::sectionFrontItemAtIndexPath(
    ui::IndexPath indexPath)
{
    auto group = sectionFrontGroupForIndexPath(indexPath);
    if (!group || indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= group->sectionFrontItems().size())
        return nullptr;
    return group->sectionFrontItems()[static_cast<std::size_t>(indexPath.row())];
}

long HVQSearchResultsTableViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    // The row 0 is only a filler for the index path. A section without a group has no rows.
    auto group = sectionFrontGroupForIndexPath({ section, 0 });
    return group ? static_cast<long>(group->sectionFrontItems().size()) : 0;
}

// Has to tell information rows from article rows in the same way as cellForRowAtIndexPath, or a
// row would get the height of the other kind. Information rows have a fixed height for each type,
// while article rows depend on the item and the table's width.
std::optional<double> HVQSearchResultsTableViewController::heightForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto item = sectionFrontItemAtIndexPath(indexPath);
    if (!item)
        return 0.0;
    if (auto info = std::dynamic_pointer_cast<HVQSectionFrontSearchInfoItem>(item))
        return HVQSectionFrontSearchInfoItem::heightForInfoType(info->infoType());
    return HVQTableViewCell::heightForSectionFrontItem(*item, cellStyle, static_cast<float>(table.bounds().width()));
}

std::optional<double> HVQSearchResultsTableViewController::heightForHeaderInSection(ui::TableView&, long section)
{
    // Only the web section has a header; the device's results start directly at the top of the
    // list.
    return section == 1 ? webHeaderHeight : 0.0;
}

// Returns null for section 0 and for a web group that is missing or has no title. The label is
// inset by the article cells' margin on both sides: with a margin of 15 and a table 320 wide it
// would be 290 wide.
std::shared_ptr<ui::View> HVQSearchResultsTableViewController::viewForHeaderInSection(
    ui::TableView& table, long section)
{
    if (section != 1)
        return nullptr;
    auto group = sectionFrontGroupForIndexPath({ 1, 0 });
    auto title = group ? group->title() : std::nullopt;
    if (!title || title->empty())
        return nullptr;
    auto header = core::make<ui::View>(gfx::Rect { 0, 0, table.bounds().width(), webHeaderHeight });
    header->setBackgroundColor(gfx::Color::white(0.96));
    auto label = core::make<ui::Label>(gfx::Rect { HVQTableViewCell::horizontalMargin(), 0,
        table.bounds().width() - 2 * HVQTableViewCell::horizontalMargin(), webHeaderHeight });
    label->setFont(brasselBoldFontOfSize(12));
    label->setTextColor(gfx::Color::white(0.4));
    label->setText(core::uppercased(*title));
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> HVQSearchResultsTableViewController::cellForSectionFrontSearchInfoItem(
    std::shared_ptr<HVQSectionFrontSearchInfoItem> const& item)
{
    // The type is part of the identifier, for example "HVQSearchInfoCell-3" for the row without a
    // connection. With one shared identifier, a dequeued spinner cell could turn up where "nothing
    // found" belongs.
    std::string identifier = fmt::format("HVQSearchInfoCell-{}", item->infoType());
    auto cell = std::dynamic_pointer_cast<HVQSearchInfoCell>(tableView().dequeueReusableCell(identifier));
    if (!cell) {
        cell = core::make<HVQSearchInfoCell>(item, identifier);
        // The button exists only in the no-connection cell. Its handler is attached when the cell
        // is made and not on reuse, so one tap does not start several searches. The weak pointer
        // keeps the handler from holding the controller alive.
        if (auto const& button = cell->tryAgainButton()) {
            std::weak_ptr<HVQSearchResultsTableViewController> weak
                = std::dynamic_pointer_cast<HVQSearchResultsTableViewController>(shared_from_this());
            button->addTarget(
                [weak](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock())
                        self->tryAgainButtonTapped();
                },
                ui::ControlEventTouchUpInside);
        }
    }
    // A new spinner is already running from didInit; this restarts one that has stopped by the
    // time its cell is reused.
    if (auto const& spinner = cell->activityIndicator(); spinner && !spinner->isAnimating())
        spinner->startAnimating();
    return cell;
}

// Fills a new or reused cell. Values that only articles have are set to false for other items, so
// that a mark from the cell's last row does not remain.
void HVQSearchResultsTableViewController::configureCell(HVQTableViewCell& cell, HVQSectionFrontItem const& item)
{
    cell.setHeadlineText(item.title());
    cell.setKickerText(item.kickerText());
    cell.setLive(false);
    auto const* articleItem = dynamic_cast<HVQSectionFrontArticleItem const*>(&item);
    if (articleItem && articleItem->article()) {
        auto const& article = *articleItem->article();
        // The live mark needs a connection as well as a live blog, so the same article loses it
        // when its cell is configured offline.
        cell.setLive(article.isLiveBlog() && HVQNetworkReachability::isOnline());
        cell.setDisplaysInteractive(article.isInteractive());
        // Joins date and byline with a dash only when both are there. A date alone has no trailing
        // dash, a byline alone has no leading one, and with neither the line is empty, which
        // clears the text of a reused cell.
        std::string line;
        if (article.pubDate()) {
            line = HVQStaticDateFormatter::mediumFormatter().stringFromDate(*article.pubDate());
            if (!article.byline().empty())
                line += " \u2013 ";
        }
        line += article.byline();
        if (auto* date = cell.publishedDateLabel())
            date->setText(line);
    } else {
        cell.setDisplaysInteractive(false);
    }
    cell.setSummaryText(item.summary());
    auto image = item.image();
    // Depends on whether the item has an image, not on whether it is downloaded. Until then the
    // picture below is empty, and the reload started by willDisplayCell fills it in.
    cell.setHasThumbnail(image != nullptr);
    if (auto* view = cell.primaryImageView()) {
        auto picture = image ? thumbnailOf(*image) : nullptr;
        // More than one frame is shown as an animation and exactly one as a still image. No
        // picture or no frames sets a null image, which removes the one left by the cell's last
        // row.
        if (picture && picture->frameCount() > 1)
            view->setAnimatedImage(picture);
        else
            view->setImage(picture && picture->frameCount() == 1 ? picture->frames().front().image : nullptr);
    }
    cell.setRead(item.isRead());
    cell.setDisplaysLargerHeadline(item.displaysLargerHeadline());
}

// A path without an item passes the cast below as null and gets an article cell that is not
// configured, so a cell is returned in this case too.
std::shared_ptr<ui::TableViewCell> HVQSearchResultsTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto item = sectionFrontItemAtIndexPath(indexPath);
    if (auto info = std::dynamic_pointer_cast<HVQSectionFrontSearchInfoItem>(item))
        return cellForSectionFrontSearchInfoItem(info);
    auto cell
        = std::dynamic_pointer_cast<HVQTableViewCell>(table.dequeueReusableCell(std::string(articleCellIdentifier)));
    if (cell) {
        cell->updatePreferredFonts();
    } else {
        cell = core::make<HVQTableViewCell>(cellStyle, std::string(articleCellIdentifier));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    }
    if (item)
        configureCell(*cell, *item);
    return cell;
}

// Does the work that should wait until a row is really shown: fetching its image and, for the
// waiting row, asking for more web results.
void HVQSearchResultsTableViewController::willDisplayCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath indexPath)
{
    auto item = sectionFrontItemAtIndexPath(indexPath);
    if (!item)
        return;
    if (auto image = item->image(); image && !image->url().empty() && !image->isDownloaded()) {
        std::weak_ptr<HVQSearchResultsTableViewController> weak
            = std::dynamic_pointer_cast<HVQSearchResultsTableViewController>(shared_from_this());
        // A successful download reloads the table, which may bring this row here again;
        // isDownloaded then stops a second request. After an error there is no reload, so a
        // failing image does not cause a loop of requests.
        HVQMediaLoader::sharedLoader()->downloadImage(*image, [weak](core::Error const* error) {
            if (auto self = weak.lock(); self && !error)
                self->tableView().reloadData();
        });
    }
    auto info = std::dynamic_pointer_cast<HVQSectionFrontSearchInfoItem>(item);
    // Scrolling to the waiting row loads the next results. The status check holds this back while
    // a web search is still scheduled, because that search has yet to bring the results to follow
    // up on.
    if (info && info->shouldPromptFolllowUpSearch()
        && searchHelper()->searchStatus() != HVQSearchStatusWebSearchScheduled)
        searchManager()->followUpSearchFromServer();
}

// Information rows fail the cast, so tapping one logs nothing and tells the delegate nothing.
void HVQSearchResultsTableViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto item = std::dynamic_pointer_cast<HVQSectionFrontArticleItem>(sectionFrontItemAtIndexPath(indexPath));
    if (item) {
        // Type 1: a result of the publisher's site search; else the local index's.
        auto const& web = searchHelper()->webSearchSection();
        // Decided by whether the web section contains the article, not by the tapped row's
        // section. Without a web section the tap counts as type 0.
        bool fromWeb = web
            && std::find(web->articleSet().begin(), web->articleSet().end(), item->article())
                != web->articleSet().end();
        HVQAnalytics::logSearchResultTapWithType(fromWeb ? 1 : 0, searchHelper()->searchText());
        if (auto d = delegate())
            d->didSelectSearchArticle(item->article(), searchHelper()->synthesizedSearchSection());
    }
    // Sends the visible rows through configureCell again, so an article that has become read is
    // shown as read.
    table.reloadData();
}

// Does nothing while offline, so the row with the button stays for another try. Online, the search
// is scheduled before the reload so that the table is drawn from the helper's new state.
void HVQSearchResultsTableViewController::tryAgainButtonTapped()
{
    if (!HVQNetworkReachability::isOnline())
        return;
    searchHelper()->scheduleWebSearchForKeyword();
    tableView().reloadData();
}
