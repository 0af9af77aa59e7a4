/*
 * Shows one row per push channel and turns each flip of a row's switch into a tag change on the
 * subscription manager. The rows start from the tag controller's list, fall back to the manager's
 * default channels while that is empty, and are replaced when the server-side tags arrive. The
 * system's alert permission is asked afresh on each table query: when it is missing, a settings
 * button takes section 0 and the channels move to section 1. Device registration and a return to
 * the foreground both reload the table. Reloads, tag answers and icon downloads hold the screen
 * weakly, so none of them keeps it alive.
 */
#include "alerts/HVQNotificationsTableViewController.h"

#include "alerts/HVQMessagingTag.h"
#include "alerts/HVQMessagingTagController.h"
#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQPellinoSubscription.h"
#include "analytics/HVQAnalytics.h"
#include "data/HVQAssetsCleaner.h"
#include "data/HVQMediaLoader.h"
#include "foundation/HVQHUD.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/ImageAdditions.h"
#include "model/HVQImage.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace {

// Channel rows and the button row are pooled under separate identifiers, so a cell dequeued for a
// channel is of the type that cellForRowAtIndexPath casts to.
constexpr std::string_view subscriptionReuseIdentifier
    = "HVQNotificationsTableViewControllerSubscriptionReuseIdentifier";
constexpr std::string_view buttonReuseIdentifier = "HVQNotificationsTableViewControllerButtonReuseIdentifier";
// Both side margins together: the label starts at x = 15, so a table 375 wide leaves it 345 and 15
// free on the right.
constexpr double headerWidthInset = 30;

std::string localized(char const* text) { return core::Bundle::main().localizedString(text, ""); }

// Takes a level from 0 to 255 and scales it to 0 to 1, so 102 becomes 0.4; the level is a double,
// which keeps the division from truncating.
gfx::Color gray(double level) { return gfx::Color::white(level / 255); }

// The header's text: medium at 13 points in the 102 grey, lines 1.25 apart.
std::shared_ptr<ui::Label> makeHeaderLabel()
{
    auto label = core::make<ui::Label>();
    // Zero lifts the line limit; with it the label can wrap, and its measured height grows with
    // the text.
    label->setNumberOfLines(0);
    text::ParagraphStyle style;
    style.setLineHeightMultiple(1.25);
    text::Attributes attributes;
    attributes.emplace(std::string(text::attr::Font), text::AttributeValue(brasselMediumFontOfSize(13)));
    attributes.emplace(std::string(text::attr::ForegroundColor), text::AttributeValue(gray(102)));
    attributes.emplace(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
    label->setAttributedText(text::AttributedString(
        localized("Be the first to know about big news and must-read stories from The Hovaquin."), attributes));
    return label;
}

}

HVQNotificationsTableViewController::HVQNotificationsTableViewController(
    std::shared_ptr<HVQNewsPellinoSubscriptionManager> subscriptionManager, std::shared_ptr<HVQMediaLoader> mediaLoader)
    : ui::TableViewController(ui::TableViewStyle::Grouped)
    , m_manager(std::move(subscriptionManager))
    , m_mediaLoader(std::move(mediaLoader))
{
    // The members are tested here, not the parameters, because the initialiser list has already
    // moved from those.
    if (!m_mediaLoader && m_manager)
        m_mediaLoader = m_manager->mediaLoader();
    setPreferredContentSize(gfx::Size { 375, 520 });
    // The list is copied, so a later change in the tag controller does not reach the rows by
    // itself. With no controller or no list, m_channels stays empty and channelsArray() fills it
    // later.
    if (m_manager)
        if (auto const& controller = m_manager->tagController())
            if (auto tags = controller->tagsArray())
                m_channels = *tags;
}

HVQNotificationsTableViewController::~HVQNotificationsTableViewController() = default;

std::shared_ptr<ui::NavigationController>
HVQNotificationsTableViewController::presentableNavigationControllerForNotifications()
{
    auto screen = core::make<HVQNotificationsTableViewController>(
        HVQNewsPellinoSubscriptionManager::defaultManager(), HVQMediaLoader::sharedLoader());
    auto navigation = core::make<ui::NavigationController>(screen);
    navigation->navigationBar().setTranslucent(false);
    navigation->navigationBar().setBackgroundColor(gfx::Color::white(1));
    // The container takes the screen's own preferred size, so the two agree when it is presented.
    navigation->setPreferredContentSize(screen->preferredContentSize());
    return navigation;
}

// Fills the list on first need, and asks the manager again on later calls as long as the result is
// empty. The reference is to the member that the server's answer overwrites, so use it at once and
// do not keep it across callbacks.
std::vector<std::shared_ptr<HVQMessagingTag>> const& HVQNotificationsTableViewController::channelsArray()
{
    if (m_channels.empty() && m_manager)
        m_channels = m_manager->defaultMessagingTags();
    return m_channels;
}

std::shared_ptr<HVQMessagingTag> HVQNotificationsTableViewController::tagForIndexPath(ui::IndexPath indexPath)
{
    auto const& channels = channelsArray();
    // The negative test comes before the cast, which would turn -1 into a huge index. With three
    // channels, rows 0 to 2 give a tag; -1 and 3 give null.
    if (indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= channels.size())
        return nullptr;
    return channels[static_cast<std::size_t>(indexPath.row())];
}

bool HVQNotificationsTableViewController::alertsAllowed() const
{
    // Not cached: the section count, the channel section's index and the state of the switches all
    // derive from this answer, and the user can change it in the settings while the screen is
    // open.
    return HVQNewsPellinoSubscriptionManager::remoteNotificationAlertsEnabled();
}

bool HVQNotificationsTableViewController::channelShouldShowSubscribedForTag(std::string const& tag) const
{
    if (!m_manager)
        return false;
    // While the manager asks for default values, a default tag counts as subscribed whatever the
    // subscription says. Any other tag still falls through to the subscription.
    if (m_manager->shouldUseDefaultTagSubscriptionValue()) {
        auto defaults = m_manager->defaultTags();
        if (std::find(defaults.begin(), defaults.end(), tag) != defaults.end())
            return true;
    }
    return m_manager->subscription()->isSubscribedToTag(tag);
}

void HVQNotificationsTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    setTitle(localized("Notifications"));
    // The bar's own title label measures nothing when centred: the title is
    // measured left-aligned and then centred in its own frame.
    auto title = core::make<ui::Label>();
    title->setFont(text::Font::boldSystemFont(17));
    title->setText(this->title());
    title->sizeToFit();
    title->setTextAlignment(text::TextAlignment::Center);
    navigationItem().setTitleView(title);

    tableView().setSeparatorColor(gray(226));
    tableView().setEstimatedRowHeight(100);
    tableView().setBackgroundColor(gray(246));
    // Both identifiers are registered with a factory before the reloads below are set up, so that
    // dequeuing has a way to make a cell of the right type.
    tableView().registerCell(
        [] { return core::make<HVQNotificationsViewTableViewCell>(std::string(subscriptionReuseIdentifier)); },
        std::string(subscriptionReuseIdentifier));
    tableView().registerCell(
        [] {
            return core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string(buttonReuseIdentifier));
        },
        std::string(buttonReuseIdentifier));

    // The screen stores the observer tokens, and a strong capture would let its own observers keep
    // it alive. shared_from_this() also requires that a shared pointer already owns the screen, so
    // this cannot move into the constructor.
    std::weak_ptr<HVQNotificationsTableViewController> weak
        = std::dynamic_pointer_cast<HVQNotificationsTableViewController>(shared_from_this());
    auto reload = [weak](core::Notification const&) {
        if (auto self = weak.lock())
            self->updateDataSource();
    };
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserver(HVQDeviceRegisteredForNotificationName, nullptr, reload));
    // The user may come back from the settings with the permission changed; the reload then adds
    // or drops the button section and enables or dims the channels.
    m_observers.push_back(center.addObserver(ui::ApplicationWillEnterForegroundNotification, nullptr, reload));

    if (m_manager)
        m_manager->setupServerSideTagsWithCompletion([weak](auto const& tags, auto const& error) {
            // A failed or empty answer leaves the present rows in place. Otherwise the list is
            // replaced before the reload, so the row count and the cells come from the same data.
            auto self = weak.lock();
            if (!self || error || !tags || tags->empty())
                return;
            self->m_channels = *tags;
            self->tableView().reloadData();
        });
}

void HVQNotificationsTableViewController::viewDidAppear(bool animated)
{
    ui::TableViewController::viewDidAppear(animated);
    // Runs on each appearance but registers only while the device ID is missing or the device is
    // unverified; once both are settled, reopening the screen sends nothing.
    if (m_manager && (m_manager->subscription()->deviceID().empty() || !m_manager->subscription()->hasVerifiedDevice()))
        m_manager->registerDeviceWithApple();
}

void HVQNotificationsTableViewController::updateDataSource()
{
    std::weak_ptr<HVQNotificationsTableViewController> weak
        = std::dynamic_pointer_cast<HVQNotificationsTableViewController>(shared_from_this());
    // Notifications may be posted from another thread, so the reload is queued on the main one.
    // The screen is locked only when the operation runs, and one that is gone or has no view yet
    // is skipped.
    core::OperationQueue::mainQueue()->addOperation([weak] {
        if (auto self = weak.lock(); self && self->isViewLoaded())
            self->tableView().reloadData();
    });
}

long HVQNotificationsTableViewController::numberOfSectionsInTableView(ui::TableView&)
{
    // Must agree with channelSection(): when alerts are allowed the channels are section 0 alone,
    // otherwise the button is section 0 and the channels are section 1.
    return alertsAllowed() ? 1 : 2;
}

long HVQNotificationsTableViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    if (section != channelSection())
        return 1;
    return static_cast<long>(channelsArray().size());
}

std::shared_ptr<ui::TableViewCell> HVQNotificationsTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.section != channelSection()) {
        auto cell = table.dequeueReusableCell(std::string(buttonReuseIdentifier), indexPath);
        // Only a fresh cell is empty. A reused one already carries the button, and adding another
        // would stack buttons and their actions.
        if (cell && cell->contentView().subviews().empty()) {
            auto button = ui::Button::buttonWithType(ui::ButtonType::System);
            button->setTitle(localized("Turn On Notifications"), ui::ControlStateNormal);
            button->addTarget(
                [](ui::Control&, ui::Event*) {
                    auto& app = ui::Application::shared();
                    if (app.canOpenURL(std::string(settingsURLString)))
                        app.openURL(std::string(settingsURLString));
                },
                ui::ControlEventTouchUpInside);
            button->setFrame(cell->contentView().bounds());
            // The content view may still change size after the cell is made; the flexible width
            // and height let the button follow it.
            button->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
            cell->contentView().addSubview(button);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<HVQNotificationsViewTableViewCell>(
        table.dequeueReusableCell(std::string(subscriptionReuseIdentifier), indexPath));
    auto channel = tagForIndexPath(indexPath);
    if (!cell || !channel)
        return cell;
    // The cell keeps this pointer weakly, so the chain from screen to table to cell does not close
    // into a cycle.
    cell->setDelegate(std::dynamic_pointer_cast<HVQNotificationsTableViewController>(shared_from_this()));
    // The switch shows on only when alerts are allowed and the channel is subscribed. Both setters
    // recompute it, so their order does not matter.
    cell->setChannelTogglingEnabled(alertsAllowed());
    cell->setChannelTitle(channel->title());
    cell->setChannelDescription(channel->tagDescription());
    cell->setSubscribed(channelShouldShowSubscribedForTag(channel->tag()));
    setupImageForCell(*cell, indexPath);
    return cell;
}

void HVQNotificationsTableViewController::setupImageForCell(
    HVQNotificationsViewTableViewCell& cell, ui::IndexPath indexPath)
{
    auto channel = tagForIndexPath(indexPath);
    auto item = channel ? HVQNewsPellinoSubscriptionManager::iconImageItemForTag(*channel) : nullptr;
    // Recorded before any return below, so a download started for this cell's earlier channel is
    // turned away even if the new icon is on disk or there is none. If the cell moves from channel
    // A to B, A's answer finds B's address here and stops.
    m_awaitedIcons[&cell] = item ? item->url() : std::string();
    if (item && m_mediaLoader)
        if (auto icon = HVQNewsPellinoSubscriptionManager::downloadedImage(*m_mediaLoader, *item)) {
            cell.setChannelIcon(std::move(icon));
            return;
        }
    // The app's own picture, untinted (a tint of none would give no image).
    cell.setChannelIcon(HVQNamedImages::imageNamed("homepage"));
    // A channel without an icon keeps the placeholder.
    if (!item || item->url().empty() || !m_mediaLoader)
        return;
    std::weak_ptr<HVQNotificationsTableViewController> weak
        = std::static_pointer_cast<HVQNotificationsTableViewController>(shared_from_this());
    std::weak_ptr<HVQNotificationsViewTableViewCell> weakCell
        = std::static_pointer_cast<HVQNotificationsViewTableViewCell>(cell.shared_from_this());
    // The loader holds this completion while the download runs, so a strong capture would make the
    // loader hold itself.
    std::weak_ptr<HVQMediaLoader> weakLoader = m_mediaLoader;
    // The completion carries only success or failure; the picture is read back from the loader's
    // folder. The item is captured as a shared pointer and so outlives this call.
    m_mediaLoader->downloadImage(*item, [weak, weakCell, weakLoader, item](core::Error const* error) {
        // The cleaner keeps the icon's file for this screen.
        if (auto cleaner = HVQAssetsCleaner::sharedInstance())
            cleaner->addMultimediaToExclusionList(*item, "HVQNotificationsTableViewController");
        // These checks follow the cleaner's entry on purpose: the file stays listed even when the
        // screen or the cell has gone by the time the download ends.
        auto self = weak.lock();
        auto cell = weakCell.lock();
        auto loader = weakLoader.lock();
        if (error || !self || !cell || !loader)
            return;
        // The cell may have been reused meanwhile, so its awaited address must still be this
        // item's.
        if (auto awaited = self->m_awaitedIcons.find(cell.get());
            awaited == self->m_awaitedIcons.end() || awaited->second != item->url())
            return;
        // If the file does not decode, the placeholder set earlier stays.
        if (auto icon = HVQNewsPellinoSubscriptionManager::downloadedImage(*loader, *item))
            cell->setChannelIcon(std::move(icon));
    });
}

std::optional<double> HVQNotificationsTableViewController::heightForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.section != channelSection())
        return 44;
    auto channel = tagForIndexPath(indexPath);
    if (!channel)
        return 44;
    // One cell outside the table is kept for measuring. Only the title and description are set on
    // it, since the height depends on them and the switch, not on the icon or the subscribed
    // state.
    if (!m_measuringCell)
        m_measuringCell = core::make<HVQNotificationsViewTableViewCell>(std::string(subscriptionReuseIdentifier));
    m_measuringCell->setChannelTitle(channel->title());
    m_measuringCell->setChannelDescription(channel->tagDescription());
    return m_measuringCell->heightForWidth(table.bounds().width());
}

std::shared_ptr<ui::View> HVQNotificationsTableViewController::viewForHeaderInSection(
    ui::TableView& table, long section)
{
    if (section != 0)
        return nullptr;
    // The view and its label are built once, but measured on every call because the table's width
    // can change, for example on rotation.
    if (!m_header) {
        m_header = core::make<ui::View>();
        m_header->addSubview(makeHeaderLabel());
    }
    auto& label = *m_header->subviews().front();
    // The floor of 1 keeps the width positive while the table is still narrower than the inset.
    double width = std::max(1.0, table.bounds().width() - headerWidthInset);
    auto size = label.sizeThatFits({ width, 10000 });
    label.setFrame({ 15, 11, width, size.height });
    // 11 above the text and 12 below: at a width of 375, a text 40 high gives a header of 375 by
    // 63.
    m_header->setFrame({ 0, 0, table.bounds().width(), 11 + size.height + 12 });
    return m_header;
}

std::optional<double> HVQNotificationsTableViewController::heightForHeaderInSection(ui::TableView& table, long section)
{
    if (section != 0)
        return 10;
    // The height comes from the method that lays out the header, so the two cannot disagree
    // whichever the table asks for first.
    return viewForHeaderInSection(table, 0)->frame().height();
}

void HVQNotificationsTableViewController::notificationsTableViewCellDidChangeIsSubscribed(
    HVQNotificationsViewTableViewCell& cell, bool subscribed)
{
    // The row is looked up at the moment of the flip, because a reused cell does not know its
    // channel. A cell that is no longer in the table has no index path, and its flip is dropped.
    auto indexPath = tableView().indexPathForCell(cell);
    if (!indexPath)
        return;
    // Only the tag's text and the new state go into the log step, so a channel list replaced
    // before the service answers does not change what is logged.
    auto channel = tagForIndexPath(*indexPath);
    if (!channel)
        return;
    // Logged once the service answers: the log refreshes the profile's
    // channel attributes from the subscription, which changes only then.
    auto log
        = [tag = channel->tag(), subscribed] { HVQAnalytics::logPushNotificationSubscriptionTag(tag, subscribed); };
    if (subscribed)
        updateSubscriptionByAddingTag(channel->tag(), log);
    else
        updateSubscriptionByRemovingTag(channel->tag(), log);
}

void HVQNotificationsTableViewController::updateSubscriptionByAddingTag(
    std::string const& tag, std::function<void()> const& applied)
{
    // With nothing to send, the callback runs before this method returns; in the other case it
    // waits for the manager's answer.
    if (tag.empty() || !m_manager) {
        if (applied)
            applied();
        return;
    }
    // The callback is copied into the completion, because the caller's reference may be gone by
    // the time the answer comes. It runs after an error too, once the message is shown.
    m_manager->addTags({ tag }, [applied](auto const&, auto const& error) {
        if (error)
            HVQHUD::showWithMessage(
                localized("There was a problem changing your alert settings. Please try again later."), 2);
        if (applied)
            applied();
    });
}

void HVQNotificationsTableViewController::updateSubscriptionByRemovingTag(
    std::string const& tag, std::function<void()> const& applied)
{
    // Same contract as for adding: an empty tag or no manager completes at once, without a
    // request.
    if (tag.empty() || !m_manager) {
        if (applied)
            applied();
        return;
    }
    m_manager->removeTags({ tag }, [applied](auto const&, auto const& error) {
        if (error)
            HVQHUD::showWithMessage(
                localized("There was a problem changing your alert settings. Please try again later."), 2);
        if (applied)
            applied();
    });
}
