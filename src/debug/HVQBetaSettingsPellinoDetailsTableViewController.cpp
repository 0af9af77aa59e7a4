/*
 * Shows the push identity of the device in a four-section table, and from its last section either
 * mails those values as text or opens the push service's JSON record in a web view. The table
 * screen copies its values into members in the constructor, and cells, row heights and the mail
 * body all read those copies, so they agree with each other but do not follow later changes. The
 * web screen instead keeps the subscription manager and asks it again when it builds the address.
 * There loadView has to run before viewDidLoad and layout, because it finds the label and page
 * that both of them use.
 */
#include "debug/HVQBetaSettingsPellinoDetailsTableViewController.h"

#include "accounts/HVQAuth.h"
#include "alerts/HVQMessagingEnvironmentProvider.h"
#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQPellinoSubscription.h"
#include "debug/HVQDebugMail.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableViewCell.h"
#include "platform/web/WebView.h"

#include <fmt/format.h>

namespace {

// The values are the table's own section numbers, so they must run from 0 to 3 to fit the section
// count of 4 given in the header.
enum Section : long { SectionToken = 0, SectionEnvironment = 1, SectionTags = 2, SectionActions = 3 };

constexpr std::string_view apiNibName = "HVQBetaSettingsPellinoAPIViewController";

// The screen's interface file: the label over the page.
void buildAPINib(ui::NibContents& contents)
{
    // The frames fit a 768 by 1024 design size: 44 points of label and 980 of page.
    // viewWillLayoutSubviews later replaces them, but keeps the label's height of 44.
    auto root = core::make<ui::View>(gfx::Rect { 0, 0, 768, 1024 });
    root->setBackgroundColor(gfx::Color::whiteColor());
    auto label = core::make<ui::Label>();
    label->setFrame({ 0, 0, 768, 44 });
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    label->setTextAlignment(text::TextAlignment::Center);
    label->setFont(text::Font::boldSystemFont(14));
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color(0.75, 0.2, 0.15));
    label->setText("Showing the production service's record: this build uses another push environment");
    auto page = core::make<web::WebView>(gfx::Rect { 0, 44, 768, 980 });
    page->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(page);
    root->addSubview(label);
    contents.topLevelViews.push_back(root);
    // loadView looks the views up by these two names, so a name must be changed in both places.
    contents.outlets.emplace("environmentLabel", label);
    contents.outlets.emplace("pellinoWebView", page);
}

}

HVQBetaSettingsPellinoDetailsTableViewController::HVQBetaSettingsPellinoDetailsTableViewController(
    ui::TableViewStyle style)
    : HVQDebugTableViewController(style)
{
    auto manager = HVQNewsPellinoSubscriptionManager::defaultManager();
    // Without a subscription the token, type and tags stay empty, while the environment and
    // registration ID below are still filled.
    if (auto const& subscription = manager->subscription()) {
        m_deviceToken = subscription->deviceID();
        m_deviceType = subscription->deviceType();
        // Absent tags become an empty list, so joinedTags needs no case for them.
        m_subscriptionTags = subscription->tags().value_or(std::vector<std::string> {});
    }
    m_environment = environmentStringForMessagingEnvironment(manager->environment());
    m_registrationID = HVQAuth::authController()->userIDString();
}

std::string HVQBetaSettingsPellinoDetailsTableViewController::environmentStringForMessagingEnvironment(
    std::int64_t environment)
{
    switch (environment) {
    case 1:
        return "Staging";
    case 2:
        return "Development";
    default:
        return "Production";
    }
}

std::string HVQBetaSettingsPellinoDetailsTableViewController::registrationText() const
{
    // A missing ID and an empty one both read "unregistered", on the screen and in the mail.
    return m_registrationID && !m_registrationID->empty() ? *m_registrationID : std::string("unregistered");
}

std::string HVQBetaSettingsPellinoDetailsTableViewController::joinedTags() const
{
    // Tags "a" and "b" give "a, b"; an empty list gives an empty string.
    return fmt::format("{}", fmt::join(m_subscriptionTags, ", "));
}

std::string HVQBetaSettingsPellinoDetailsTableViewController::emailBody() const
{
    // The ten placeholders take five label and value pairs in order. The token and the tags stand
    // on a line below their label, the three short values beside theirs.
    return fmt::format("{}\n{}\n\n{} {}\n\n{} {}\n\n{} {}\n\n{}\n{}\n\n---- end ----", "Device Token:", m_deviceToken,
        "Environment:", m_environment, "Device Type:", m_deviceType, "Registration ID:", registrationText(),
        "Subscribed Tags:", joinedTags());
}

void HVQBetaSettingsPellinoDetailsTableViewController::sendToiOSTeam()
{
    HVQDebugMail::present(*this, "[Pellino Diagnostic] APNS Details", emailBody());
}

void HVQBetaSettingsPellinoDetailsTableViewController::presentPellinoWebView()
{
    // Without a navigation controller there is nothing to push onto, and the tap has no effect.
    if (auto* navigation = navigationController())
        navigation->pushViewController(
            core::make<HVQBetaSettingsPellinoAPIViewController>(HVQNewsPellinoSubscriptionManager::defaultManager()),
            true);
}

void HVQBetaSettingsPellinoDetailsTableViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    setTitle("Push Notification Details");
}

std::optional<std::string> HVQBetaSettingsPellinoDetailsTableViewController::titleForHeaderInSection(
    ui::TableView&, long section)
{
    switch (section) {
    case SectionToken:
        return "Device Token:";
    case SectionEnvironment:
        return "Environment Details:";
    case SectionTags:
        return "Subscribed Tags:";
    default:
        return std::nullopt;
    }
}

long HVQBetaSettingsPellinoDetailsTableViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    // These counts must match cellForRowAtIndexPath: three label and value pairs under the
    // environment, two buttons under the actions.
    switch (section) {
    case SectionToken:
    case SectionTags:
        return 1;
    case SectionEnvironment:
        return 3;
    case SectionActions:
        return 2;
    default:
        return 0;
    }
}

std::shared_ptr<ui::TableViewCell> HVQBetaSettingsPellinoDetailsTableViewController::cellForRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    // Few rows, each different: none is reused.
    auto cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "PellinoDetail");
    if (indexPath.section == SectionActions) {
        bool mail = indexPath.row() == 0;
        auto button = ui::Button::buttonWithType(ui::ButtonType::System);
        button->setTitle(mail ? "Send to iOS Team for Diagnostics" : "View Pellino API Output", ui::ControlStateNormal);
        button->setFrame(cell->contentView().bounds());
        button->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // The button belongs to a cell of this controller's table, so a strong pointer in its
        // closure could keep the controller alive through its own view. The closure locks the weak
        // one at the tap and does nothing once the controller is gone.
        std::weak_ptr<HVQBetaSettingsPellinoDetailsTableViewController> weak
            = std::dynamic_pointer_cast<HVQBetaSettingsPellinoDetailsTableViewController>(shared_from_this());
        button->addTarget(
            [weak, mail](ui::Control&, ui::Event*) {
                auto self = weak.lock();
                if (!self)
                    return;
                if (mail)
                    self->sendToiOSTeam();
                else
                    self->presentPellinoWebView();
            },
            ui::ControlEventTouchDown);
        cell->contentView().addSubview(button);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
        return cell;
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto* title = cell->textLabel();
    // Zero lifts the line limit so that long values wrap. heightForRowAtIndexPath measures with
    // the same limit, font and wrapping, and a change here must be made there too.
    title->setNumberOfLines(0);
    title->setFont(text::Font::systemFont(14));
    switch (indexPath.section) {
    case SectionToken:
        // Breaking at any character lets a long token without spaces wrap inside the row.
        title->setLineBreakMode(text::LineBreakMode::CharWrapping);
        title->setText(m_deviceToken);
        break;
    case SectionEnvironment: {
        static char const* const titles[] = { "Environment:", "Device Type:", "Registration ID:" };
        std::string const details[] = { m_environment, m_deviceType, registrationText() };
        // Keeps the index within the two three-entry arrays: row 7 would read entry 2, row -1
        // entry 0. Both arrays must stay in the same order.
        auto row = static_cast<std::size_t>(std::clamp<long>(indexPath.row(), 0, 2));
        title->setText(titles[row]);
        cell->detailTextLabel()->setText(details[row]);
        break;
    }
    case SectionTags:
        title->setLineBreakMode(text::LineBreakMode::WordWrapping);
        title->setText(joinedTags());
        break;
    default:
        break;
    }
    return cell;
}

std::optional<double> HVQBetaSettingsPellinoDetailsTableViewController::heightForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.section != SectionToken && indexPath.section != SectionTags)
        return std::nullopt;
    // The wrapped text, within the row's margins.
    ui::Label measure;
    measure.setNumberOfLines(0);
    measure.setFont(text::Font::systemFont(14));
    measure.setLineBreakMode(
        indexPath.section == SectionToken ? text::LineBreakMode::CharWrapping : text::LineBreakMode::WordWrapping);
    measure.setText(indexPath.section == SectionToken ? m_deviceToken : joinedTags());
    // Takes 15 points off each side, so a table 320 wide measures at 290. The floor of 100 keeps
    // the measure usable while the table has little or no width.
    double width = std::max(100.0, table.bounds().width() - 2 * 15);
    // Adds 22 points around the text and never goes below 44: text 17 high gives 39 and so 44,
    // text 51 high gives 73.
    return std::max(44.0, measure.sizeThatFits({ width, 10000 }).height + 22);
}

std::optional<ui::IndexPath> HVQBetaSettingsPellinoDetailsTableViewController::willSelectRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    if (indexPath.section == SectionActions)
        return indexPath;
    return std::nullopt;
}

HVQBetaSettingsPellinoAPIViewController::HVQBetaSettingsPellinoAPIViewController(
    std::shared_ptr<HVQNewsPellinoSubscriptionManager> manager)
    : m_subscriptionManager(std::move(manager))
{
}

std::string HVQBetaSettingsPellinoAPIViewController::messagingAPIURL() const
{
    std::string type;
    std::string id;
    // Without a manager or subscription both parts stay empty and the address is still built,
    // ending in "/device//.json".
    if (m_subscriptionManager && m_subscriptionManager->subscription()) {
        type = m_subscriptionManager->subscription()->deviceType();
        id = m_subscriptionManager->subscription()->deviceID();
    }
    // Always the production service's record, whichever environment the app uses.
    return fmt::format("{}/services/pushmobile/v1/device/{}/{}.json",
        HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(0), type, id);
}

void HVQBetaSettingsPellinoAPIViewController::loadView()
{
    // The builder is registered by the first screen that loads; later ones find the name taken and
    // reuse it.
    if (!ui::Nib::exists(apiNibName))
        ui::Nib::registerNib(std::string(apiNibName), &buildAPINib);
    auto nib = ui::Nib::nibWithName(apiNibName);
    auto contents = nib ? nib->instantiate() : ui::NibContents {};
    // With no nib view the base class supplies the view. The label and page pointers then stay
    // empty, which viewDidLoad and the layout allow for.
    if (contents.topLevelViews.empty()) {
        ui::ViewController::loadView();
        return;
    }
    setView(contents.topLevelViews.front());
    // Both members are weak because the view tree owns the views. The root must therefore be set
    // as the view before contents goes out of scope.
    m_environmentLabel = std::dynamic_pointer_cast<ui::Label>(contents.outlet("environmentLabel"));
    m_pellinoWebView = std::dynamic_pointer_cast<web::WebView>(contents.outlet("pellinoWebView"));
}

void HVQBetaSettingsPellinoAPIViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle("Pellino API Output");
    // Environment 0 is the one messagingAPIURL asks for, so the notice is needed just when the
    // manager reports another value. No manager counts as production.
    bool production = !m_subscriptionManager || m_subscriptionManager->environment() == 0;
    if (auto label = m_environmentLabel.lock())
        label->setHidden(production);
    if (auto page = m_pellinoWebView.lock())
        page->loadURL(messagingAPIURL());
}

void HVQBetaSettingsPellinoAPIViewController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    // Below the bar: the label when shown, then the page.
    auto bounds = view()->bounds();
    double top = topLayoutGuideLength();
    auto label = m_environmentLabel.lock();
    if (label) {
        // The label is placed even when hidden but takes up room only when shown. With a top guide
        // of 64 and a height of 1024, a shown label puts the page at 108 with 916 points; a hidden
        // one leaves it at 64 with 960.
        label->setFrame({ 0, top, bounds.width(), label->frame().height() });
        if (!label->isHidden())
            top += label->frame().height();
    }
    if (auto page = m_pellinoWebView.lock())
        page->setFrame({ 0, top, bounds.width(), std::max(0.0, bounds.height() - top) });
}
