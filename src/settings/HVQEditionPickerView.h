#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

class HVQBlockBasedButton;
namespace ui {
class Label;
class TableViewCell;
}

// The edition picker's card: the question, the two edition rows with a
// checkmark on the chosen one, the hint and the OK button. Picking the
// other edition than the stored one needs a connection, since its sections
// must be downloaded.
class HVQEditionPickerView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double footerHeight = 40;
    static constexpr double rowHeight = 44;

    explicit HVQEditionPickerView(gfx::Rect frame);
    ~HVQEditionPickerView() override;
    void didInit();

    std::shared_ptr<ui::Label> const& titleLabel() const { return m_titleLabel; }
    std::shared_ptr<ui::Label> const& instructionLabel() const { return m_instructionLabel; }
    std::shared_ptr<ui::TableView> const& editionTableView() const { return m_editionTableView; }
    std::shared_ptr<HVQBlockBasedButton> const& closeButton() const { return m_closeButton; }
    std::shared_ptr<ui::TableViewCell> USEditionTableViewCell() const { return m_USCell.lock(); }
    std::shared_ptr<ui::TableViewCell> internationalEditionTableViewCell() const { return m_internationalCell.lock(); }
    std::uint64_t selectedEdition() const { return m_selectedEdition; }

    void setEditionPickerTitleText(std::string const& text);
    void setEditionPickerInstructionText(std::string const& text);
    void setCloseButtonText(std::string const& text);
    void layoutSubviews() override;

    long numberOfRowsInSection(ui::TableView&, long) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return rowHeight; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return 0; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

private:
    void selectEdition(std::uint64_t edition, std::shared_ptr<ui::TableViewCell> const& tapped);

    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_instructionLabel;
    std::shared_ptr<ui::TableView> m_editionTableView;
    std::shared_ptr<HVQBlockBasedButton> m_closeButton;
    std::weak_ptr<ui::TableViewCell> m_USCell;
    std::weak_ptr<ui::TableViewCell> m_internationalCell;
    // Read once, when the rows are made: the edition the card appeared with.
    std::uint64_t m_storedEdition = 0;
    std::uint64_t m_selectedEdition = 0;
};
