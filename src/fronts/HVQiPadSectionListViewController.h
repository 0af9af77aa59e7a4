#pragma once

#include "fronts/HVQSectionListViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

#include <memory>
#include <vector>

// The side panel's list in three groups: the reader's top sections (what
// the front shows), the other sections, and the blogs, which fold away.
// Editing moves sections between the groups and reorders them; the order
// becomes the store's user ranks.
class HVQiPadSectionListViewController : public HVQSectionListViewController {
public:
    using Sections = std::vector<std::shared_ptr<HVQSection>>;
    enum Group : long { TopSections = 0, OtherSections = 1, Blogs = 2 };

    std::string className() const override { return "HVQiPadSectionListViewController"; }

    Sections const& topSections() const { return m_topSections; }
    Sections const& otherSections() const { return m_otherSections; }
    Sections const& blogs() const { return m_blogs; }
    bool isShowingBlogs() const { return m_showingBlogs; }
    bool allowSelection() const { return m_allowSelection; }
    void setAllowSelection(bool allow) { m_allowSelection = allow; }

    // Selects the section's row when none is, then switches the front to it.
    void goToSection(std::shared_ptr<HVQSection> const& section, bool animated);
    void endEditingIfNecessary();
    void fakeTapEditButton();

    void setupSections();
    void setupBlogs();
    void toggleShowBlogs();
    void showHideBlogsButtonAction();
    void updateContentInsets();
    void configureBlogsForEditing(bool editing);
    void updateRanks();
    Sections* backingArrayForSectionType(long group);
    std::string blogHeaderButtonTitle() const;
    bool sectionExistsInDatasource(HVQSection const& section) const;
    void showSettings();

    std::shared_ptr<HVQSection> objectAtIndexPath(ui::IndexPath indexPath) const override;
    void reloadTableViewDataSource() override;
    void sectionUpdated(core::Notification const& notification) override;
    void configureNavigationItemAnimated(bool animated) override;
    void endedEditingModeAnimated(bool animated) override;
    void setEditing(bool editing, bool animated) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    long numberOfRowsInSection(ui::TableView&, long group) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long group) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long group) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long group) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    // The rows indent while editing: the plain cells would otherwise run
    // their titles under the editing controls.
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) override
    {
        return "Remove";
    }
    ui::IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        ui::TableView&, ui::IndexPath source, ui::IndexPath proposed) override;
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;
    void moveRowAtIndexPath(ui::TableView&, ui::IndexPath source, ui::IndexPath destination) override;

private:
    Sections m_topSections;
    Sections m_otherSections;
    Sections m_blogs;
    bool m_showingBlogs = false;
    bool m_allowSelection = false;
    std::vector<core::ObserverToken> m_observers;
};

// The blogs group's header: its title and the show/hide button.
class HVQiPadSectionListHeaderView : public ui::View {
public:
    using ui::View::View;
    void didInit();
    std::shared_ptr<ui::Label> const& headerLabel() const { return m_headerLabel; }
    std::shared_ptr<ui::Button> const& headerButton() const { return m_headerButton; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> m_headerLabel;
    std::shared_ptr<ui::Button> m_headerButton;
};

// The front's last view, "+ Add More Sections": a tap opens this list.
class HVQAddSectionsView : public ui::CollectionReusableView {
public:
    static constexpr double labelHeight = 88;

    using ui::CollectionReusableView::CollectionReusableView;
    std::string className() const override { return "HVQAddSectionsView"; }
    void didInit();
    std::shared_ptr<ui::Label> const& addSectionsLabel() const { return m_addSectionsLabel; }
    std::shared_ptr<ui::TapGestureRecognizer> const& tapRecognizer() const { return m_tapRecognizer; }
    void setTapRecognizer(std::shared_ptr<ui::TapGestureRecognizer> recognizer);

private:
    std::shared_ptr<ui::Label> m_addSectionsLabel;
    std::shared_ptr<ui::TapGestureRecognizer> m_tapRecognizer;
};
