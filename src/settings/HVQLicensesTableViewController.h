#pragma once

#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace text {
class Font;
}

class HVQSoftwareLicense {
public:
    std::string title;
    std::string text;
};

// The licences of the libraries the app contains, one section each.
class HVQLicensesTableViewController : public ui::TableViewController {
public:
    explicit HVQLicensesTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    std::string className() const override { return "HVQLicensesTableViewController"; }

    // The list's file: the bundle's, else the one written at build time.
    static std::optional<std::string> licensesFilePath();
    // None goes back to the bundle's file.
    static void setLicensesFilePathForTesting(std::optional<std::string> path);
    static std::shared_ptr<text::Font> licenseTextFont();
    // Sorted by title, byte by byte; empty for a missing or unreadable file.
    static std::vector<HVQSoftwareLicense> licensesFromFile(std::string const& path);

    std::vector<HVQSoftwareLicense> const& licenses() const { return m_licenses; }
    void setupLicenses();
    void setupDoneButton();
    void doneButtonTapped();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    long numberOfSectionsInTableView(ui::TableView&) override { return static_cast<long>(m_licenses.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    HVQSoftwareLicense const* licenseAt(long section) const;
    std::vector<HVQSoftwareLicense> m_licenses;
};
