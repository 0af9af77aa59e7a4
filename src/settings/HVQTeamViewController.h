/*
 * Declares the table screen that lists teams and their members. The overrides answer the table's
 * questions from the team provider, which the controller creates itself and also hands out through
 * teamProvider().
 */
#pragma once

#include "platform/ui/TableView.h"

#include <memory>
#include <string>

class HVQTeamProvider;

// The team list: one section per team, one row per member.
class HVQTeamViewController : public ui::TableViewController {
public:
    HVQTeamViewController(ui::TableViewStyle style, std::string const& barTitle);
    std::string className() const override { return "HVQTeamViewController"; }
    std::shared_ptr<HVQTeamProvider> const& teamProvider() const { return m_teamProvider; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    // Set in the constructor and not replaced in this class. The provider must be held by
    // shared_ptr, as its fetch calls shared_from_this.
    std::shared_ptr<HVQTeamProvider> m_teamProvider;
};
