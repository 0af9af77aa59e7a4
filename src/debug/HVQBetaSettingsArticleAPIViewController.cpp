/*
 * Runs a settings screen with two sections: one picks the article-API environment, the other
 * stores an article ID and opens that article. The ID lives in user defaults as raw text, written
 * by the alert or the clipboard button, and is parsed only when a preview is launched. Every
 * change of the ID is followed by a reload of its row, which reads the stored value again. A
 * preview fetches through the article provider and returns to the main queue to show either the
 * article or an alert.
 */
#include "debug/HVQBetaSettingsArticleAPIViewController.h"

#include "config/HVQNewsRouter.h"
#include "data/HVQArticleProvider.h"
#include "debug/HVQDebugHooks.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/NumberFormatter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace {

// The title doubles as the environment's name in the "No article" alert. Both row number and
// router value index the table, so reordering entries changes which environment a row selects.
struct Environment {
    char const* title;
    char const* detail;
};

// Indexed by the router's article-API environment.
constexpr std::array<Environment, 5> environments { {
    { "Production", "Data - Production :: Kestova Code - Production" },
    { "Staging", "Data - Production :: Kestova Code - Staging" },
    { "Test Staging", "Data - Staging :: Kestova Code - Staging" },
    { "Preview Production", "Data - Production :: Kestova Code - Production" },
    { "Preview Staging", "Data - Staging :: Kestova Code - Staging" },
} };

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text, ""); }

// None means that no string is stored under the key. An empty string is returned as a value, and
// callers decide what it means.
std::optional<std::string> storedID()
{
    auto value = core::UserDefaults::standard().objectForKey(HVQDefaultsArticlePreviewTestingID);
    auto const* id = value.asString();
    return id ? std::optional<std::string>(std::string(*id)) : std::nullopt;
}

// The id as a decimal number of the reader's locale (grouping allowed);
// none for text that is no whole number.
std::optional<std::int64_t> assetIDFromText(std::string const& text)
{
    core::NumberFormatter formatter;
    formatter.setNumberStyle(core::NumberFormatterStyle::Decimal);
    auto number = formatter.numberFromString(text);
    // Below 9.0e15 a double still holds every whole number exactly, so the cast loses nothing. In
    // a locale that groups with commas, "1,234" gives 1234, while "12.5" differs from its floor
    // and gives none.
    if (!number || *number != std::floor(*number) || std::fabs(*number) > 9.0e15)
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

}

HVQBetaSettingsArticleAPIViewController::HVQBetaSettingsArticleAPIViewController()
    : HVQDebugTableViewController(ui::TableViewStyle::Grouped)
{
}

void HVQBetaSettingsArticleAPIViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    setTitle("Article API");
    // Made once the view loads; presentArticle() makes its own if it is called earlier.
    m_articleProvider = std::make_shared<HVQArticleProvider>(HVQNetworkClient::sharedClient());
}

long HVQBetaSettingsArticleAPIViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    if (section == environmentSection)
        return static_cast<long>(environments.size());
    return section == previewSection ? 2 : 0;
}

std::optional<std::string> HVQBetaSettingsArticleAPIViewController::titleForHeaderInSection(
    ui::TableView&, long section)
{
    if (section == environmentSection)
        return std::string("Environment");
    if (section == previewSection)
        return std::string("Preview");
    return std::nullopt;
}

std::shared_ptr<ui::TableViewCell> HVQBetaSettingsArticleAPIViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(cellIdentifier);
    if (!cell)
        cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, cellIdentifier);
    // All rows share one reuse identifier, so a recycled cell may still carry a checkmark, arrow
    // or detail text from another row. These are cleared before the row is configured.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setAccessoryView(nullptr);
    cell->detailTextLabel()->setText("");
    if (indexPath.section == environmentSection)
        configureArticleEnvironmentCell(*cell, indexPath);
    else if (indexPath.section == previewSection && indexPath.row() == 0)
        configureArticleIDCell(*cell, indexPath);
    else if (indexPath.section == previewSection) {
        cell->textLabel()->setText("Launch Article Preview");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    return cell;
}

void HVQBetaSettingsArticleAPIViewController::configureArticleEnvironmentCell(
    ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    auto row = indexPath.row();
    // The row indexes a fixed array, so a row outside 0 to 4 leaves the cell as it is.
    if (row < 0 || row >= static_cast<long>(environments.size()))
        return;
    cell.textLabel()->setText(environments[static_cast<std::size_t>(row)].title);
    cell.detailTextLabel()->setText(environments[static_cast<std::size_t>(row)].detail);
    bool checked = core::UserDefaults::standard().integerForKey(HVQDefaultsSelectedArticleAPIEnvironmentRow) == row;
    cell.setAccessoryType(checked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
}

std::shared_ptr<ui::Button> const& HVQBetaSettingsArticleAPIViewController::clipboardButton()
{
    if (!m_clipboardButton) {
        m_clipboardButton = ui::Button::buttonWithType(ui::ButtonType::System);
        m_clipboardButton->setTitle("CB", ui::ControlStateNormal);
        m_clipboardButton->setBackgroundColor(hvqcolor::gray246Color());
        m_clipboardButton->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
        // The controller owns the button and the button owns this handler, so a strong pointer
        // here would keep both alive forever. shared_from_this() requires the controller to be
        // held by a shared_ptr already.
        auto weak = std::weak_ptr<HVQBetaSettingsArticleAPIViewController>(
            std::static_pointer_cast<HVQBetaSettingsArticleAPIViewController>(shared_from_this()));
        m_clipboardButton->addTarget(
            [weak](ui::Control&, ui::Event*) {
                if (auto me = weak.lock())
                    me->pasteArticlePreviewClipboardAction();
            },
            ui::ControlEventTouchUpInside);
    }
    return m_clipboardButton;
}

void HVQBetaSettingsArticleAPIViewController::configureArticleIDCell(ui::TableViewCell& cell, ui::IndexPath)
{
    auto id = storedID();
    // An empty id is still a stored one.
    cell.textLabel()->setText(id ? fmt::format("Article ID: {}", *id) : std::string("Set Article ID"));
    auto const& button = clipboardButton();
    // The one button is taken out of its former cell before it is placed in this one.
    button->removeFromSuperview();
    auto bounds = cell.contentView().bounds();
    // A square as high as the row, flush with the right edge: in a 320 by 44 content view it
    // starts at x = 276. The flexible left margin keeps it at that edge when the cell widens.
    button->setFrame({ bounds.size.width - bounds.size.height, 0, bounds.size.height, bounds.size.height });
    cell.contentView().addSubview(button);
}

void HVQBetaSettingsArticleAPIViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == environmentSection) {
        // The router changes what the app asks, while the stored row drives the checkmark, so both
        // are set together. The reload comes last because the cells read the stored row.
        HVQNewsRouter::setArticleAPIEnvironment(static_cast<std::uint64_t>(indexPath.row()));
        core::UserDefaults::standard().set(
            HVQDefaultsSelectedArticleAPIEnvironmentRow, core::Value(static_cast<std::int64_t>(indexPath.row())));
        table.reloadData();
    } else if (indexPath.section == previewSection && indexPath.row() == 0) {
        provideArticleID();
    } else if (indexPath.section == previewSection && indexPath.row() == 1) {
        presentArticle();
    }
}

// Asks for the ID in an alert prefilled with the stored one. Both buttons write to user defaults
// even if this screen has gone by then; only the row reload needs the controller.
void HVQBetaSettingsArticleAPIViewController::provideArticleID()
{
    auto alert = core::make<ui::AlertController>(
        "Article ID", "Please provide the article ID", ui::AlertControllerStyle::Alert);
    auto id = storedID();
    alert->addTextField([id](ui::AlertTextField& field) {
        if (id && !id->empty())
            field.text = *id;
    });
    auto weak = std::weak_ptr<HVQBetaSettingsArticleAPIViewController>(
        std::static_pointer_cast<HVQBetaSettingsArticleAPIViewController>(shared_from_this()));
    // The alert owns its actions, so they refer back to it weakly to avoid a cycle.
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    alert->addAction(std::make_shared<ui::AlertAction>(
        localized("Clear"), ui::AlertActionStyle::Cancel, [weak, weakAlert](ui::AlertAction&) {
            // Clear stores an empty string and does not remove the key. The row then reads
            // "Article ID: " without a number, and presentArticle() asks for an ID.
            core::UserDefaults::standard().set(HVQDefaultsArticlePreviewTestingID, core::Value(std::string()));
            if (auto shown = weakAlert.lock(); shown && !shown->textFields().empty())
                shown->textFields().front()->text.clear();
            if (auto me = weak.lock())
                me->reloadArticleIDCell();
        }));
    alert->addAction(std::make_shared<ui::AlertAction>(
        localized("OK"), ui::AlertActionStyle::Default, [weak, weakAlert](ui::AlertAction&) {
            auto shown = weakAlert.lock();
            // An empty field, or an alert that no longer exists, yields empty text, which has the
            // same effect as Clear.
            std::string text = shown && !shown->textFields().empty() ? shown->textFields().front()->text : "";
            core::UserDefaults::standard().set(HVQDefaultsArticlePreviewTestingID, core::Value(text));
            if (auto me = weak.lock())
                me->reloadArticleIDCell();
        }));
    presentViewController(alert, true);
}

void HVQBetaSettingsArticleAPIViewController::pasteArticlePreviewClipboardAction()
{
    auto const& text = ui::Pasteboard::general().string();
    // Without text on the pasteboard the stored ID stays as it was. Any text is accepted here,
    // numeric or not.
    if (!text)
        return;
    core::UserDefaults::standard().set(HVQDefaultsArticlePreviewTestingID, core::Value(*text));
    reloadArticleIDCell();
}

// Reloads only the ID row, which makes the table ask for the cell again and so picks up the new
// ID.
void HVQBetaSettingsArticleAPIViewController::reloadArticleIDCell()
{
    auto& table = tableView();
    table.beginUpdates();
    table.reloadRowsAtIndexPaths({ ui::IndexPath::forRow(0, previewSection) }, ui::TableViewRowAnimation::None);
    table.endUpdates();
}

// Reads the router and not the stored row, so it names the environment actually in use. A value of
// 5 or more has no title.
std::optional<std::string> HVQBetaSettingsArticleAPIViewController::articleAPIEnvironmentString()
{
    auto environment = HVQNewsRouter::articleAPIEnvironment();
    if (environment >= environments.size())
        return std::nullopt;
    return std::string(environments[environment].title);
}

// Fetches the stored ID and shows the result. Text that is no whole number is passed to the
// provider as an absent ID, and the alert still quotes the text as typed.
void HVQBetaSettingsArticleAPIViewController::presentArticle()
{
    auto id = storedID();
    if (!id || id->empty()) {
        HVQAlertView::displayCompletedWithMessage("Please provide an Article ID", nullptr);
        return;
    }
    if (!m_articleProvider)
        m_articleProvider = std::make_shared<HVQArticleProvider>(HVQNetworkClient::sharedClient());
    // The fetch holds the screen until its answer is shown.
    auto me = std::static_pointer_cast<HVQBetaSettingsArticleAPIViewController>(shared_from_this());
    m_articleProvider->articleWithID(assetIDFromText(*id), nullptr, false,
        [me, id = *id](std::shared_ptr<HVQAsset> const& asset, core::Error const*) {
            // The cast gives null both for a missing asset and for an asset that is not an
            // article, so either case ends in the alert.
            auto article = std::dynamic_pointer_cast<HVQArticle>(asset);
            // Presenting touches the UI, so it is queued on the main queue whichever thread the
            // answer arrives on.
            core::OperationQueue::mainQueue()->addOperation([me, id, article] {
                if (article) {
                    HVQDebugHooks::current().presentArticle(article);
                    return;
                }
                auto alert = core::make<ui::AlertController>("No article",
                    fmt::format("{} {}", articleAPIEnvironmentString().value_or(""), id),
                    ui::AlertControllerStyle::Alert);
                alert->addAction(std::make_shared<ui::AlertAction>(localized("OK"), ui::AlertActionStyle::Default));
                me->presentViewController(alert, true);
            });
        });
}
