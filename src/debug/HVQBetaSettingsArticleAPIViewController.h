#pragma once

#include "debug/HVQDebugTableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HVQArticleProvider;
namespace ui {
class Button;
}

inline constexpr std::string_view HVQDefaultsSelectedArticleAPIEnvironmentRow
    = "HVQDefaultsSelectedArticleAPIEnvironmentRow";
inline constexpr std::string_view HVQDefaultsArticlePreviewTestingID = "HVQDefaultsArticlePreviewTestingID";

// "Article API": which article-API environment the app asks (publish or
// preview batches), and any article opened by its asset id from there.
// The checkmark follows the row this screen stored, not the router, so a
// change made elsewhere does not move it.
class HVQBetaSettingsArticleAPIViewController : public HVQDebugTableViewController {
public:
    static constexpr char const* cellIdentifier = "cellIdentifierDefault";
    static constexpr long environmentSection = 0;
    static constexpr long previewSection = 1;

    HVQBetaSettingsArticleAPIViewController();
    std::string className() const override { return "HVQBetaSettingsArticleAPIViewController"; }

    std::shared_ptr<HVQArticleProvider> const& articleProvider() const { return m_articleProvider; }
    // Made on first use, then moved from cell to cell.
    std::shared_ptr<ui::Button> const& clipboardButton();

    void viewDidLoad() override;
    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    void configureArticleEnvironmentCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void configureArticleIDCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void provideArticleID();
    void pasteArticlePreviewClipboardAction();
    void reloadArticleIDCell();
    void presentArticle();
    // The row title of the router's environment; none for an unknown one.
    static std::optional<std::string> articleAPIEnvironmentString();

private:
    std::shared_ptr<HVQArticleProvider> m_articleProvider;
    std::shared_ptr<ui::Button> m_clipboardButton;
};
