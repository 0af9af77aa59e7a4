/*
 * Reads a property list of licence texts and shows it as a table with one section per licence, the
 * title as header and the text as its single row. viewDidLoad finds the file, parses it and keeps
 * the sorted result; the table callbacks then read that list through licenseAt, which checks the
 * range. A file that can't be found, read or parsed leaves an empty table instead of an error. Row
 * heights are measured with the same font the cells use, so the two must change together.
 */
#include "settings/HVQLicensesTableViewController.h"
#include "settings/HVQTableInsets.h"

#include "foundation/DeviceAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/PropertyList.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace {
// Shared by all instances; while it holds a path, that path wins over the bundle and the
// build-time file.
std::optional<std::string> pathForTesting;
}

HVQLicensesTableViewController::HVQLicensesTableViewController(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

std::optional<std::string> HVQLicensesTableViewController::licensesFilePath()
{
    if (pathForTesting)
        return pathForTesting;
    // The bundle is asked before the build-time path. That last path is returned without a check
    // that the file exists; licensesFromFile turns a failed read into an empty list.
    if (auto inBundle = core::Bundle::main().pathForResource("HVQSoftwareLicenses", "plist"))
        return inBundle;
#ifdef HVQ_SOFTWARE_LICENSES_FILE
    return std::string(HVQ_SOFTWARE_LICENSES_FILE);
#else
    return std::nullopt;
#endif
}

void HVQLicensesTableViewController::setLicensesFilePathForTesting(std::optional<std::string> path)
{
    pathForTesting = std::move(path);
}

std::shared_ptr<text::Font> HVQLicensesTableViewController::licenseTextFont() { return text::Font::systemFont(12); }

std::vector<HVQSoftwareLicense> HVQLicensesTableViewController::licensesFromFile(std::string const& path)
{
    std::vector<HVQSoftwareLicense> licenses;
    auto bytes = core::readFile(path);
    if (!bytes)
        return licenses;
    auto list = core::PropertyList::read(*bytes);
    if (!list) {
        core::log::warning("settings: the licences list {} is damaged: {}", path, list.error().localizedDescription());
        return licenses;
    }
    // A top-level value that is not an array adds nothing, so the result is empty and no warning
    // is logged.
    if (auto const* array = list->asArray())
        for (auto const& element : *array) {
            // Elements that are not dictionaries, or lack a title, are skipped.
            if (!element.isDictionary() || !element["title"].isString())
                continue;
            licenses.push_back(
                { std::string(element["title"].stringView()), std::string(element["text"].stringView()) });
        }
    // Bytes are compared, so capitals come before small letters: "Zlib" sorts before "abc". Equal
    // titles keep their order in the file.
    std::stable_sort(licenses.begin(), licenses.end(), [](auto const& a, auto const& b) { return a.title < b.title; });
    return licenses;
}

void HVQLicensesTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    setTitle(core::Bundle::main().localizedString("Legal", ""));
    setupDoneButton();
    setupLicenses();
}

void HVQLicensesTableViewController::setupLicenses()
{
    auto path = licensesFilePath();
    m_licenses = path ? licensesFromFile(*path) : std::vector<HVQSoftwareLicense> {};
}

void HVQLicensesTableViewController::setupDoneButton()
{
    if (!isiPhoneUserInterface())
        return;
    // The button belongs to this controller's navigation item, so a strong capture would keep the
    // controller alive through its own button.
    std::weak_ptr<HVQLicensesTableViewController> weak
        = std::static_pointer_cast<HVQLicensesTableViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](auto&) {
            if (auto self = weak.lock())
                self->doneButtonTapped();
        }));
}

void HVQLicensesTableViewController::doneButtonTapped() { dismissViewController(true); }

// The pointer leads into m_licenses and is valid until setupLicenses replaces the list; null means
// the section is out of range.
HVQSoftwareLicense const* HVQLicensesTableViewController::licenseAt(long section) const
{
    if (section < 0 || section >= static_cast<long>(m_licenses.size()))
        return nullptr;
    return &m_licenses[static_cast<std::size_t>(section)];
}

long HVQLicensesTableViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    return licenseAt(section) ? 1 : 0;
}

std::optional<std::string> HVQLicensesTableViewController::titleForHeaderInSection(ui::TableView&, long section)
{
    auto const* license = licenseAt(section);
    return license ? std::optional(license->title) : std::nullopt;
}

std::optional<double> HVQLicensesTableViewController::heightForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    // An unknown section or an empty text gets just the 20 points of vertical margin that a
    // measured row has as well.
    auto const* license = licenseAt(indexPath.section);
    if (!license || license->text.empty())
        return 20;
    text::AttributedString string(
        license->text, text::Attributes { { std::string(text::attr::Font), licenseTextFont() } });
    // The text wraps at the table width less 40, so 320 leaves 280, and a table narrower than 40
    // gives 0 rather than a negative width. The huge height leaves the text uncut. A measured
    // 100.3 becomes 101 + 20 = 121.
    auto rect = text::StringDrawing::boundingRect(
        string, { std::max(0.0, table.bounds().width() - 40), 1e9 }, text::StringDrawing::UsesLineFragmentOrigin);
    return std::ceil(rect.height()) + 20;
}

std::shared_ptr<ui::TableViewCell> HVQLicensesTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell("LicenseCell");
    if (!cell) {
        cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "LicenseCell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Zero lines means no limit, which lets the label wrap over the whole measured height.
        cell->textLabel()->setNumberOfLines(0);
        cell->textLabel()->setFont(licenseTextFont());
    }
    auto const* license = licenseAt(indexPath.section);
    // Set for new and reused cells alike, since a reused one still holds another licence's text.
    cell->textLabel()->setText(license ? license->text : std::string());
    return cell;
}

void HVQLicensesTableViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    adjustTableInsetsForNavigationBar(*this);
}
