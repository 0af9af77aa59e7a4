/*
 * Declares the About screen and the cell that shows its photograph. The controller fills its table
 * once, when the view loads, through the add...InSection and add...WithName or ...WithTitle
 * helpers, and row taps lead back to openURL() or to a pushed screen.
 */
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/StaticTableViewController.h"

namespace ui {
class ImageView;
}

// The photograph of the publisher's building in a row of its own.
class HVQCompanyImageCell : public ui::TableViewCell {
public:
    HVQCompanyImageCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    // Creates the image view, so companyImage() is null until this has run.
    void didInit();
    std::shared_ptr<ui::ImageView> const& companyImage() const { return m_companyImage; }

private:
    std::shared_ptr<ui::ImageView> m_companyImage;
};

// About: the building, the masthead and the team, careers, the
// publisher's other apps, the legal pages, version and build, licences.
class HVQAboutViewController : public ui::StaticTableViewController {
public:
    // Stored in mixed case; the footer under the photograph upper-cases it for display.
    static constexpr std::string_view photoCredit = "Photograph by the Hovaquin photo desk";

    explicit HVQAboutViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    std::string className() const override { return "HVQAboutViewController"; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    // Called once from viewDidLoad(), as is setupTableViewSections(); a second call to the latter
    // would add the sections again.
    void registerForNotifications();
    void setupTableViewSections();
    static std::string mastheadURL();
    static std::string jobSiteURL();

    void addCompanyPhotoCellInSection(ui::StaticTableSection& section);
    // An empty url still adds the row, but its tap does nothing.
    void addURLCellInSection(ui::StaticTableSection& section, std::string const& cellTitle,
        std::string const& webViewTitle, std::optional<std::string> const& url);
    void addAppCellWithName(
        std::string const& name, std::string const& url, std::string const& icon, ui::StaticTableSection& section);
    void addVersionCellWithTitle(
        std::string const& title, std::string const& detailText, ui::StaticTableSection& section);
    void openURL(std::string const& url, std::string const& title);

private:
    std::weak_ptr<HVQAboutViewController> weakSelf();
    core::ObserverToken m_orientationObserver;
};
