/*
 * Fills a static table with closures that configure each row and react to its taps. Loading the
 * view adds the sections in display order, sizes the controller to the table and starts listening
 * for device rotation, which reloads the rows. Web rows go through openURL(), which pushes a
 * browser on phones and presents one modally elsewhere, while app rows hand their link to the
 * system. Closures that need the controller hold it weakly and do nothing once it is gone.
 */
#include "settings/HVQAboutViewController.h"
#include "settings/HVQTableInsets.h"

#include "config/HVQRouter.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "settings/HVQLicensesTableViewController.h"
#include "settings/HVQSettingsTableViewCell.h"
#include "settings/HVQTeamViewController.h"
#include "text/HVQFontAdditions.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"

#include <unicode/unistr.h>

#include <cmath>

namespace {

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// Goes through ICU so that letters outside ASCII change case too, as "é" to "É". The result can be
// longer than the input, since "ß" becomes "SS".
std::string upperCased(std::string const& text)
{
    auto unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toUpper();
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

// Returns an empty string when the key is absent or its value is not a string, so a version row
// then shows an empty detail.
std::string bundleString(std::string_view key)
{
    auto const* value = core::Bundle::main().objectForInfoDictionaryKey(key).asString();
    return value ? std::string(*value) : std::string();
}

// Holds plain pointers to string literals, which lets the table below be constexpr. The order of
// that table matters, because devices other than phones show just its leading entries.
struct OtherApp {
    char const* name;
    char const* url;
    char const* icon;
};

// The publisher's other apps: the first two on every device, the rest on phones.
constexpr OtherApp otherApps[] = {
    { "Hovaquin Crosswords", "https://apps.hovaquin.example/crosswords", "HVQAppIconCrosswords" },
    { "Hovaquin Cooking", "https://apps.hovaquin.example/cooking", "HVQAppIconCooking" },
    { "Hovaquin Real Estate", "https://apps.hovaquin.example/real-estate", "HVQAppIconRealEstate" },
    { "Hovaquin Travel", "https://apps.hovaquin.example/travel", "HVQAppIconTravel" },
    { "Hovaquin Video", "https://apps.hovaquin.example/video", "HVQAppIconVideo" },
};

}

HVQCompanyImageCell::HVQCompanyImageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

void HVQCompanyImageCell::didInit()
{
    // The base class is set up first, before its content view is used below.
    ui::TableViewCell::didInit();
    m_companyImage = core::make<ui::ImageView>(HVQNamedImages::companyPhotoImage());
    m_companyImage->setFrame(bounds());
    // The frame set above is only a starting size; the mask makes the picture follow later
    // changes, such as the new row height after a rotation.
    m_companyImage->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Aspect fill scales the picture until it covers the view, so parts of it can reach past the
    // edges and would otherwise draw over neighbouring rows.
    m_companyImage->setClipsToBounds(true);
    m_companyImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    contentView().addSubview(m_companyImage);
}

HVQAboutViewController::HVQAboutViewController(ui::TableViewStyle style)
    : ui::StaticTableViewController(style)
{
}

// Gives closures that run later, such as row taps and the rotation observer, a pointer that does
// not keep the controller alive. It needs a controller already owned by a shared_ptr, so it cannot
// be used in the constructor.
std::weak_ptr<HVQAboutViewController> HVQAboutViewController::weakSelf()
{
    return std::static_pointer_cast<HVQAboutViewController>(shared_from_this());
}

std::string HVQAboutViewController::mastheadURL()
{
    return HVQRouter::publisherWebURLString(HVQRouter::endpoint("webPages", "masthead"));
}

std::string HVQAboutViewController::jobSiteURL()
{
    return HVQRouter::publisherWebURLString(HVQRouter::endpoint("webPages", "careers"));
}

void HVQAboutViewController::viewDidLoad()
{
    ui::StaticTableViewController::viewDidLoad();
    // The sections have to exist before the table is measured below, or the preferred size would
    // not account for their rows.
    setupTableViewSections();
    registerForNotifications();
    setPreferredContentSize(tableView().sizeThatFits(preferredContentSize()));
    setTitle(localized("About"));
    // The same -35 is passed to adjustTableInsetsForNavigationBar() in viewWillLayoutSubviews(),
    // so change both together.
    tableView().setContentInset({ -35, 0, 0, 0 });
}

void HVQAboutViewController::registerForNotifications()
{
    // The device posts orientation changes only while generation is switched on, so this comes
    // before the observer is of use.
    ui::Device::current().beginGeneratingDeviceOrientationNotifications();
    auto weak = weakSelf();
    m_orientationObserver = core::NotificationCenter::defaultCenter().addObserver(
        ui::DeviceOrientationDidChangeNotification, nullptr, [weak](core::Notification const&) {
            // Reloading runs the row closures again. The photo row needs that, because its height
            // is worked out from the view's current width.
            if (auto self = weak.lock())
                self->tableView().reloadData();
        });
}

// Adds the sections from top to bottom; the order of the addSection() calls is the order on
// screen. Each closure locks its weak pointer first and leaves the section unfilled if the
// controller has gone.
void HVQAboutViewController::setupTableViewSections()
{
    auto weak = weakSelf();
    addSection([weak](ui::StaticTableSection& section) {
        auto self = weak.lock();
        if (!self)
            return;
        self->addCompanyPhotoCellInSection(section);
        double width = self->view()->bounds().width();
        // The text is upper-cased before it is measured, so the height is taken from the same
        // characters the label shows.
        auto credit = upperCased(std::string(photoCredit));
        text::AttributedString measured(
            credit, text::Attributes { { std::string(text::attr::Font), text::Font::systemFont(13) } });
        double height = std::ceil(text::StringDrawing::size(measured).height);
        // The footer is 8 points taller than the label, which sits at its top. A measured height
        // of 15.5 rounds up to 16 and gives a footer of 24.
        auto footer = core::make<ui::View>(gfx::Rect { 0, 0, width, height + 8 });
        // Leaves 15 points free on the right, where the right-aligned credit ends: a width of 320
        // gives a label of 305. The lower bound of 0 prevents a negative width when the view is
        // narrower than that gap.
        auto label = core::make<ui::Label>(gfx::Rect { 0, 0, std::max(0.0, width - 15), height });
        label->setText(credit);
        label->setTextAlignment(text::TextAlignment::Right);
        label->setFont(preferredFontForSectionFrontCredit());
        label->setTextColor(hvqcolor::gray165Color());
        // Label and footer both stretch, so the credit stays at the right when the table changes
        // width.
        label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        footer->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        footer->addSubview(label);
        section.footerView = footer;
    });
    addSection([weak](ui::StaticTableSection& section) {
        auto self = weak.lock();
        if (!self)
            return;
        self->addURLCellInSection(section, localized("The Masthead"), localized("The Masthead"), mastheadURL());
        section.addRow(
            [](ui::StaticTableRow&, ui::TableViewCell& cell) {
                cell.textLabel()->setText(localized("iOS Team"));
                cell.textLabel()->setTextColor(gfx::Color::black());
            },
            [weak](ui::StaticTableRow&) {
                // The tap closure locks the weak pointer again instead of capturing the outer
                // strong one, which would tie the controller's lifetime to its own row. Without a
                // navigation controller there is nowhere to push, and the tap does nothing.
                auto self = weak.lock();
                if (!self || !self->navigationController())
                    return;
                self->navigationController()->pushViewController(
                    core::make<HVQTeamViewController>(ui::TableViewStyle::Grouped, "iOS Team"), true);
            });
    });
    addSection([weak](ui::StaticTableSection& section) {
        if (auto self = weak.lock())
            self->addURLCellInSection(
                section, localized("Work at The Hovaquin"), localized("Work at The Hovaquin"), jobSiteURL());
    });
    addSection([weak](ui::StaticTableSection& section) {
        auto self = weak.lock();
        if (!self)
            return;
        section.headerTitle = localized("Other Apps from the Hovaquin");
        // Phones list all five entries of the table; other devices stop after the first two.
        std::size_t count = isiPhoneUserInterface() ? std::size(otherApps) : 2;
        for (std::size_t i = 0; i < count; ++i)
            self->addAppCellWithName(otherApps[i].name, otherApps[i].url, otherApps[i].icon, section);
    });
    addSection([weak](ui::StaticTableSection& section) {
        auto self = weak.lock();
        if (!self)
            return;
        // Either address may be missing. It is then passed on as nullopt: the row still appears,
        // but tapping it has no effect.
        auto terms = HVQRouter::termsOfServiceURL();
        auto privacy = HVQRouter::privacyPolicyURL();
        self->addURLCellInSection(section, localized("Terms of Service"), localized("Terms of Service"),
            terms ? std::optional(terms->absoluteString()) : std::nullopt);
        self->addURLCellInSection(section, localized("Privacy Policy"), localized("Privacy Policy"),
            privacy ? std::optional(privacy->absoluteString()) : std::nullopt);
    });
    addSection([weak](ui::StaticTableSection& section) {
        auto self = weak.lock();
        if (!self)
            return;
        self->addVersionCellWithTitle(localized("Version"), bundleString(core::BundleShortVersionStringKey), section);
        self->addVersionCellWithTitle(localized("Build"), bundleString(core::BundleVersionKey), section);
    });
    addSection([weak](ui::StaticTableSection& section) {
        auto& row = section.addRow(
            [](ui::StaticTableRow&, ui::TableViewCell& cell) { cell.textLabel()->setText(localized("Legal")); },
            [weak](ui::StaticTableRow&) {
                auto self = weak.lock();
                if (!self || !self->navigationController())
                    return;
                self->navigationController()->pushViewController(
                    core::make<HVQLicensesTableViewController>(ui::TableViewStyle::Grouped), true);
            });
        // The row already exists at this point; addRow() returns a reference so that its cell
        // class and identifier can be filled in afterwards.
        row.setCellClass<HVQSettingsTableViewCell>();
        row.reuseIdentifier = "LegalCell";
    });
}

// Adds the photo row, whose height is 0.67 of the view's width, rounded down: a width of 320 gives
// 214. The value is set once when the row is added and again each time its cell is configured, so
// it follows a change of width.
void HVQAboutViewController::addCompanyPhotoCellInSection(ui::StaticTableSection& section)
{
    auto weak = weakSelf();
    auto& row = section.addRow([weak](ui::StaticTableRow& row, ui::TableViewCell& cell) {
        auto self = weak.lock();
        if (!self)
            return;
        double width = self->view()->bounds().width();
        double height = std::floor(0.67 * width);
        // This parameter is the row being configured, not the outer reference of the same name,
        // which is gone by the time the closure runs.
        row.rowHeight = height;
        cell.setFrame({ 0, 0, width, height });
        cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
        // The row has no tap handler, so it should not highlight either.
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    });
    row.setCellClass<HVQCompanyImageCell>();
    row.reuseIdentifier = "PhotoCell";
    row.rowHeight = std::floor(0.67 * view()->bounds().width());
}

// Adds a row that opens a web page. Callers pass temporaries and the closures run after this call
// has returned, so they capture the titles and the address by copy.
void HVQAboutViewController::addURLCellInSection(ui::StaticTableSection& section, std::string const& cellTitle,
    std::string const& webViewTitle, std::optional<std::string> const& url)
{
    auto weak = weakSelf();
    auto& row = section.addRow(
        [cellTitle](ui::StaticTableRow&, ui::TableViewCell& cell) {
            auto* label = cell.textLabel();
            label->setText(cellTitle);
            label->setTextColor(gfx::Color::black());
            // The look matches what openURL() does: an arrow where a page is pushed, tinted link
            // text where it is presented modally.
            if (isiPhoneUserInterface()) {
                cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            } else {
                // Set explicitly because cells are recycled and keep whatever accessory they had
                // before.
                cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
                label->setTextAlignment(text::TextAlignment::Left);
                label->setTextColor(hvqcolor::applicationTintColor());
            }
        },
        [weak, url, webViewTitle](ui::StaticTableRow&) {
            if (auto self = weak.lock(); self && url)
                self->openURL(*url, webViewTitle);
        });
    row.setCellClass<HVQSettingsTableViewCell>();
    // All web rows share this identifier and can swap cells, so anything that differs between them
    // must be set in the configuration closure.
    row.reuseIdentifier = "HVQSettingsViewControllerCellWebsite";
}

// Addresses the web view controller refuses are dropped without a message. A phone without a
// navigation controller falls through to the modal presentation.
void HVQAboutViewController::openURL(std::string const& url, std::string const& title)
{
    if (!HVQWebViewController::canOpenURL(url))
        return;
    if (isiPhoneUserInterface() && navigationController()) {
        auto browser = core::make<HVQWebViewController>(url, std::string(), nullptr, std::nullopt, false);
        browser->setOverriddenTitle(title);
        navigationController()->pushViewController(browser, true);
        return;
    }
    HVQWebViewController::presentModalWebViewWithURL(url, title, *this);
}

// Adds a row that leaves this app: the tap goes to the system's openURL() and not to the web view.
// Neither closure uses the controller, so no weak pointer is needed.
void HVQAboutViewController::addAppCellWithName(
    std::string const& name, std::string const& url, std::string const& icon, ui::StaticTableSection& section)
{
    auto& row = section.addRow(
        [name, icon](ui::StaticTableRow&, ui::TableViewCell& cell) {
            auto* label = cell.textLabel();
            label->setText(name);
            label->setTextAlignment(text::TextAlignment::Left);
            label->setTextColor(hvqcolor::applicationTintColor());
            label->setFont(text::Font::systemFont(15));
            if (auto* image = cell.imageView()) {
                image->setImage(HVQNamedImages::imageNamed(icon));
                image->layer().setCornerRadius(5);
                // The corner radius set above rounds the layer, but the icon itself is cut to that
                // shape only with clipping on.
                image->setClipsToBounds(true);
            }
            cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
        },
        [url](ui::StaticTableRow&) { ui::Application::shared().openURL(url); });
    row.setCellClass<HVQSettingsTableViewCell>();
    row.reuseIdentifier = "AppCell";
}

// Adds a read-only row with a title and a value; it gets no tap handler and does not highlight.
void HVQAboutViewController::addVersionCellWithTitle(
    std::string const& title, std::string const& detailText, ui::StaticTableSection& section)
{
    auto& row = section.addRow([title, detailText](ui::StaticTableRow&, ui::TableViewCell& cell) {
        cell.textLabel()->setText(title);
        if (auto* detail = cell.detailTextLabel())
            detail->setText(detailText);
        cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    });
    row.setCellClass<HVQSettingsTableViewCell>();
    // Value1 is the style with a detail label at the right edge. A cell's style is fixed when it
    // is created, so these rows need an identifier of their own and must not share cells with the
    // web rows.
    row.cellStyle = ui::TableViewCellStyle::Value1;
    row.reuseIdentifier = "InfoCell";
}

void HVQAboutViewController::viewWillLayoutSubviews()
{
    ui::StaticTableViewController::viewWillLayoutSubviews();
    // Applied on every layout pass, after the base class, so the insets are renewed whenever the
    // view's layout changes.
    adjustTableInsetsForNavigationBar(*this, -35);
}
