#pragma once

#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ContentTouchHighlight.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusableViews.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace ui {

enum class TableViewStyle : int { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition : int { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation : int {
    Fade = 0,
    Right = 1,
    Left = 2,
    Top = 3,
    Bottom = 4,
    None = 5,
    Middle = 6,
    Automatic = 100,
};

// A height the delegate answers to keep the table's own.
inline constexpr double TableViewAutomaticDimension = -1;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(TableView&) { return 1; }
    virtual long numberOfRowsInSection(TableView&, long section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, long) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, long) { return std::nullopt; }
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return true; }
    virtual bool canMoveRowAtIndexPath(TableView&, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) { }
    virtual void moveRowAtIndexPath(TableView&, IndexPath /*from*/, IndexPath /*to*/) { }
};

// All optional; heights answer nullopt (or TableViewAutomaticDimension) to keep the table's.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, long) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, long) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, long) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) { }
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, IndexPath) { }
    virtual void willDisplayHeaderView(TableView&, View&, long) { }
    virtual void willDisplayFooterView(TableView&, View&, long) { }
    virtual bool shouldHighlightRowAtIndexPath(TableView&, IndexPath) { return true; }
    virtual void didHighlightRowAtIndexPath(TableView&, IndexPath) { }
    virtual void didUnhighlightRowAtIndexPath(TableView&, IndexPath) { }
    // The row to select instead, or nullopt to select none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath p) { return p; }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) { }
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, IndexPath p) { return p; }
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) { }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, IndexPath) { }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) { return "Delete"; }
    virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView&, IndexPath) { return true; }
    virtual void willBeginEditingRowAtIndexPath(TableView&, IndexPath) { }
    virtual void didEndEditingRowAtIndexPath(TableView&, std::optional<IndexPath>) { }
    virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView&, IndexPath /*from*/, IndexPath proposed)
    {
        return proposed;
    }
    // The edit menu a long press on a row shows: the standard commands the
    // delegate can perform there.
    virtual bool shouldShowMenuForRowAtIndexPath(TableView&, IndexPath) { return false; }
    virtual bool canPerformAction(TableView&, std::string_view /*action*/, IndexPath, void const* /*sender*/)
    {
        return false;
    }
    virtual void performAction(TableView&, std::string_view /*action*/, IndexPath, void const* /*sender*/) { }
};

// Rows in sections, one column, in the plain or grouped style. Every row's
// height is asked at each reload (no estimates are used); reloadData is
// lazy: the cells change at the next layout pass. The visible cells follow
// the bounds at every layout pass; cells that leave are hidden and pooled
// by identifier, and prepareForReuse runs when one is taken again. Plain
// headers stick to the top while their section scrolls by; grouped ones do not.
class TableView : public ScrollView {
public:
    static constexpr double DefaultRowHeight = 44;
    static constexpr double UpdateAnimationDuration = 0.3;

    explicit TableView(gfx::Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    void didInit();

    TableViewStyle style() const { return m_style; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return m_delegate.lock(); }

    // --- Metrics
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(double height) { m_estimatedRowHeight = height > 0 ? height : 0; }
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);
    std::optional<gfx::Color> separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(std::optional<gfx::Color> color);
    gfx::EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(gfx::EdgeInsets insets);
    std::shared_ptr<View> const& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> const& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);
    std::shared_ptr<View> const& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);

    // --- Registration and reuse
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
    using HeaderFooterFactory = std::function<std::shared_ptr<TableViewHeaderFooterView>()>;
    void registerCell(CellFactory factory, std::string const& identifier);
    template<typename T> void registerCellClass(std::string const& identifier)
    {
        registerCell([identifier] { return core::make<T>(TableViewCellStyle::Default, identifier); }, identifier);
    }
    void registerHeaderFooterView(HeaderFooterFactory factory, std::string const& identifier);
    template<typename T> void registerHeaderFooterViewClass(std::string const& identifier)
    {
        registerHeaderFooterView([identifier] { return core::make<T>(identifier); }, identifier);
    }
    // A pooled cell, or null when there is none (the data source then makes one).
    std::shared_ptr<TableViewCell> dequeueReusableCell(std::string const& identifier);
    // A pooled or newly made cell; null with a log line for an identifier never registered.
    std::shared_ptr<TableViewCell> dequeueReusableCell(std::string const& identifier, IndexPath indexPath);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(std::string const& identifier);

    // --- Data
    void reloadData();
    void reloadRowsAtIndexPaths(std::vector<IndexPath> const& indexPaths, TableViewRowAnimation animation);
    void reloadSections(std::vector<long> const& sections, TableViewRowAnimation animation);
    long numberOfSections() const;
    long numberOfRowsInSection(long section) const;

    // --- Updates: between beginUpdates and endUpdates they make one batch.
    // Deletions and reloads name rows as they were, insertions as they
    // will be. A batch the data source's new counts do not bear out reloads
    // everything instead (the platform throws). Cells that stay move to
    // their new places in one animation.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(std::vector<IndexPath> const& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(std::vector<IndexPath> const& indexPaths, TableViewRowAnimation animation);
    void moveRowAtIndexPath(IndexPath from, IndexPath to);
    void insertSections(std::vector<long> const& sections, TableViewRowAnimation animation);
    void deleteSections(std::vector<long> const& sections, TableViewRowAnimation animation);

    // --- Geometry and visible views
    gfx::Rect rectForSection(long section);
    gfx::Rect rectForHeaderInSection(long section);
    gfx::Rect rectForFooterInSection(long section);
    gfx::Rect rectForRowAtIndexPath(IndexPath indexPath);
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    std::optional<IndexPath> indexPathForCell(TableViewCell const& cell) const;
    // Null for a row off screen.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
    // In index path order.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<View> headerViewForSection(long section) const;
    std::shared_ptr<View> footerViewForSection(long section) const;
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    // --- Selection (programmatic changes call no delegate)
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return { m_selected.begin(), m_selected.end() }; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);

    // --- Editing: the editing control asks for the delete confirmation,
    // the confirmation commits; reorder controls drag rows to new places.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // The row showing its delete confirmation.
    std::optional<IndexPath> const& rowShowingDeleteConfirmation() const { return m_confirming; }

    void layoutSubviews() override;
    void touchesBegan(TouchSet const& touches, Event* event) override;
    void touchesMoved(TouchSet const& touches, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void touchesCancelled(TouchSet const& touches, Event* event) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

    static constexpr double contentTouchDelay = ContentTouchHighlight::delay;

    // --- From the cells' controls (not for app code)
    void cellEditingControlTapped(TableViewCell& cell);
    void cellDeleteConfirmationTapped(TableViewCell& cell);
    void cellAccessoryButtonTapped(TableViewCell& cell);
    void cellReorderDragged(TableViewCell& cell, gfx::Point locationInTable, bool ended);
    // The row whose edit menu shows, and what its cell answers for it.
    std::optional<IndexPath> const& rowShowingMenu() const { return m_menuRow; }
    bool cellCanPerformAction(TableViewCell const& cell, std::string_view action, void const* sender);
    void cellPerformAction(TableViewCell& cell, std::string_view action, void const* sender);

protected:
    void contentOffsetDidChange() override;
    void contentDragDidBegin() override;
    void boundsSizeDidChange(gfx::Size oldSize) override;

private:
    struct SectionGeometry {
        double top = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops; // relative to the table's content
        std::vector<double> rowHeights;
        double bottom = 0;
    };
    enum class Element { Header, Footer };
    struct Update {
        enum class Kind { InsertRow, DeleteRow, ReloadRow, MoveRow, InsertSection, DeleteSection, ReloadSection };
        Kind kind;
        IndexPath from;
        IndexPath to;
    };

    void reloadNow();
    void readCounts();
    void computeGeometry();
    void ensureGeometry();
    void updateVisibleViews();
    void placeHeadersAndFooters(gfx::Rect visible);
    std::shared_ptr<View> makeSupplementary(Element element, long section);
    std::shared_ptr<TableViewCell> makeCell(IndexPath indexPath);
    void configureCell(TableViewCell& cell, IndexPath indexPath);
    void retireCell(IndexPath indexPath, std::shared_ptr<TableViewCell> const& cell);
    void retireSupplementary(Element element, long section, std::shared_ptr<View> const& view);
    double defaultHeaderHeight(long section, bool hasTitle) const;
    double defaultFooterHeight(long section, bool hasTitle) const;
    std::optional<std::string> headerTitle(long section);
    std::optional<std::string> footerTitle(long section);
    void applyUpdates(std::vector<Update> updates);
    std::optional<IndexPath> mapOldToNew(IndexPath old, std::vector<Update> const& updates,
        std::vector<long> const& oldCounts, std::vector<long> const& newCounts) const;
    void layoutTableHeaderFooter();
    void cancelTouch() { m_touch.cancel(); }
    void showHighlight(IndexPath indexPath, bool highlighted);
    void userSelect(IndexPath indexPath);
    void hideDeleteConfirmation();
    void finishReorder(TableViewCell& cell);
    void handleMenuPress(GestureRecognizer& press);

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;

    double m_rowHeight = DefaultRowHeight;
    double m_estimatedRowHeight = 0;
    double m_sectionHeaderHeight = TableViewAutomaticDimension;
    double m_sectionFooterHeight = TableViewAutomaticDimension;
    std::optional<gfx::Color> m_separatorColor;
    gfx::EdgeInsets m_separatorInset { 0, 15, 0, 0 };
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    std::shared_ptr<View> m_backgroundView;

    // Both by reuse identifier.
    ReusePool<TableViewCell> m_cellPool;
    ReusePool<TableViewHeaderFooterView> m_headerFooterPool;

    SectionCounts m_counts;
    bool m_needsReload = true;
    bool m_geometryValid = false;
    std::vector<SectionGeometry> m_sections;
    double m_contentHeight = 0;

    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visibleCells;
    std::map<std::pair<int, long>, std::shared_ptr<View>> m_visibleSupplementary;

    std::set<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_allowsSelectionDuringEditing = false;
    bool m_editing = false;
    std::optional<IndexPath> m_confirming;

    int m_updateDepth = 0;
    std::vector<Update> m_updates;
    bool m_animateNextPlacement = false;

    ContentTouchHighlight m_touch;

    // A reorder drag in flight: the row it started on and where it would drop.
    std::optional<IndexPath> m_reorderFrom;
    std::optional<IndexPath> m_reorderTo;
    std::optional<IndexPath> m_menuRow;
    std::shared_ptr<GestureRecognizer> m_menuPress;
};

// A controller whose view is a table it is the data source and delegate of.
// The selection clears in viewWillAppear and the rows reload the first
// time it appears, as on the platform.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);

    TableView& tableView();
    std::shared_ptr<TableView> tableViewHandle();
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool value) { m_clearsSelection = value; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    long numberOfRowsInSection(TableView&, long) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override { return nullptr; }

private:
    TableViewStyle m_style;
    bool m_clearsSelection = true;
    bool m_reloadedOnce = false;
};

}
