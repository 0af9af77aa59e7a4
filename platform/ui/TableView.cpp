/*
 * Shows sections of rows in a scroll view and keeps displayed cells for the rows in sight. Reloads
 * and size changes mark state as stale; the next layout pass reads the counts, computes positions,
 * recycles cells that left and asks the data source for those that came in. Touches, editing taps
 * and reorder drags are traced to an index path and end in delegate or data source calls. Batched
 * updates are checked against the new counts before cells, selection and an open delete
 * confirmation move to their new index paths. The controller at the end wires itself up as both
 * data source and delegate.
 */
#include "platform/ui/TableView.h"

#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

namespace {
    constexpr gfx::Color groupedBackground = gfx::Color::rgba255(239, 239, 244);
    constexpr gfx::Color defaultSeparator = gfx::Color::rgba255(200, 199, 204);
    // First half of the key in m_visibleSupplementary; the second half is the section, so a
    // section's header and footer have separate entries.
    constexpr int headerKey = 0;
    constexpr int footerKey = 1;

    std::string upper(std::string const& s) { return core::uppercased(s); }

    // Measures with a throwaway label whose line count is unlimited, so a long title wraps. The
    // width is held at 1 or more because computeGeometry passes the table's width less 30, which
    // is negative while the table has no size.
    double measuredTitleHeight(std::string const& title, double width, double size)
    {
        auto label = core::make<Label>();
        label->setFont(text::Font::systemFont(size));
        label->setNumberOfLines(0);
        label->setText(title);
        return label->sizeThatFits({ std::max(1.0, width), 0 }).height;
    }
}

TableView::TableView(gfx::Rect frame, TableViewStyle style)
    : ScrollView(frame)
    , m_style(style)
    , m_touch({ [this](IndexPath p) {
                   // Without a delegate, a row may highlight.
                   auto delegate = tableDelegate();
                   return !delegate || delegate->shouldHighlightRowAtIndexPath(*this, p);
               },
          [this](IndexPath p, bool highlighted) { showHighlight(p, highlighted); } })
{
    setBackgroundColor(style == TableViewStyle::Grouped ? groupedBackground : gfx::Color::whiteColor());
    setAlwaysBounceVertical(true);
}

// This work cannot sit in the constructor: shared_from_this needs the owning shared_ptr, which
// does not exist until construction is done.
void TableView::didInit()
{
    ScrollView::didInit();
    // The table owns the recognizer, so a strong pointer in its callback would keep the table
    // alive for good.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    auto press = core::make<LongPressGestureRecognizer>([weak](GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<TableView>(weak.lock()))
            self->handleMenuPress(r);
    });
    // Rows keep their own touches until the menu shows.
    press->setCancelsTouchesInView(false);
    m_menuPress = press;
    addGestureRecognizer(press);
}

// Opens the edit menu for the row under a long press. The delegate must agree, the cell must be on
// screen and become first responder, and the menu must really show; otherwise no row is left
// marked as having a menu.
void TableView::handleMenuPress(GestureRecognizer& press)
{
    if (press.state() != GestureRecognizerState::Began || m_editing)
        return;
    auto p = indexPathForRowAtPoint(press.locationInView(this));
    auto delegate = tableDelegate();
    if (!p || !delegate)
        return;
    // Keeps the table alive while delegate and menu code runs, since that code may drop the last
    // outside reference.
    auto self = shared_from_this();
    if (!delegate->shouldShowMenuForRowAtIndexPath(*this, *p))
        return;
    auto cell = cellForRowAtIndexPath(*p);
    if (!cell)
        return;
    // Ends the row's pending touch, so lifting the finger does not also select the row.
    cancelTouch();
    // Set before the responder and menu calls, because cellCanPerformAction refuses actions for a
    // row other than m_menuRow.
    m_menuRow = p;
    if (!cell->becomeFirstResponder()) {
        m_menuRow.reset();
        return;
    }
    auto& menu = MenuController::shared();
    menu.setTargetRect(cell->bounds(), cell.get());
    menu.setMenuVisible(true, true);
    if (!menu.isMenuVisible()) {
        m_menuRow.reset();
        cell->resignFirstResponder();
    }
}

bool TableView::cellCanPerformAction(TableViewCell const& cell, std::string_view action, void const* sender)
{
    auto p = indexPathForCell(cell);
    auto delegate = tableDelegate();
    return p && m_menuRow == p && delegate && delegate->canPerformAction(*this, action, *p, sender);
}

void TableView::cellPerformAction(TableViewCell& cell, std::string_view action, void const* sender)
{
    auto p = indexPathForCell(cell);
    auto delegate = tableDelegate();
    if (!p || m_menuRow != p)
        return;
    auto self = shared_from_this();
    // Cleared before the delegate acts; p keeps the row for the call, and code that comes back
    // into the table finds no menu open.
    m_menuRow.reset();
    if (delegate)
        delegate->performAction(*this, action, *p, sender);
    cell.resignFirstResponder();
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_delegate = delegate;
    // The same object also serves as the scroll view's delegate. Row and band heights may come
    // from it, so the geometry is stale once it changes.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    // Zero and other negative heights become the default; the automatic value is stored as given.
    m_rowHeight = height > 0 || height == TableViewAutomaticDimension ? height : DefaultRowHeight;
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height)
{
    // A negative height means the style's default, while 0 is a real height that closes the band.
    // The footer height works the same way.
    m_sectionHeaderHeight = height;
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSeparatorColor(std::optional<gfx::Color> color)
{
    m_separatorColor = color;
    // Cells made later pick the colour up in configureCell, so just those on screen need
    // restyling.
    for (auto const& [p, cell] : m_visibleCells)
        configureCell(*cell, p);
}

void TableView::setSeparatorInset(gfx::EdgeInsets insets)
{
    m_separatorInset = insets;
    for (auto const& [p, cell] : m_visibleCells)
        cell->setSeparatorInset(insets);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    // The view's height is read from its frame when the geometry is computed. After resizing the
    // view, setting it again makes the table read the new height.
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView)
        addSubview(m_tableHeaderView);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        addSubview(m_tableFooterView);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    replaceSlotSubview(*this, m_backgroundView, std::move(view), 0);
    setNeedsLayout();
}

// --- Reuse

void TableView::registerCell(CellFactory factory, std::string const& identifier)
{
    m_cellPool.registerFactory(identifier, std::move(factory));
}

void TableView::registerHeaderFooterView(HeaderFooterFactory factory, std::string const& identifier)
{
    m_headerFooterPool.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(std::string const& identifier)
{
    return m_cellPool.dequeue(identifier, identifier);
}

// Logs when neither the pool nor a registered factory has a cell. The null still goes back to the
// caller, and makeCell replaces it if the data source passes it on.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(std::string const& identifier, IndexPath)
{
    auto cell = dequeueReusableCell(identifier);
    if (!cell)
        core::log::error("ui: no cell registered for the reuse identifier \"{}\"", identifier);
    return cell;
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(std::string const& identifier)
{
    return m_headerFooterPool.dequeue(identifier, identifier);
}

// --- Data

void TableView::reloadData()
{
    UI_MAIN_THREAD();
    // Several reloads before the next layout cost one: the data source is asked again in
    // reloadNow, and until then the old cells stay up.
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::readCounts()
{
    // Without a data source there are 0 sections, which is why the row callback uses ds unchecked.
    auto ds = dataSource();
    m_counts.read([&] { return ds ? ds->numberOfSectionsInTableView(*this) : 0L; },
        [&](long section) { return ds->numberOfRowsInSection(*this, section); });
}

long TableView::numberOfSections() const
{
    // Counts are read on first use, so a caller may ask before any layout has run. The cast lets a
    // const query fill that cache.
    if (!m_counts.isRead())
        const_cast<TableView*>(this)->readCounts();
    return m_counts.sections();
}

long TableView::numberOfRowsInSection(long section) const
{
    if (!m_counts.isRead())
        const_cast<TableView*>(this)->readCounts();
    return m_counts.items(section);
}

void TableView::reloadNow()
{
    m_needsReload = false;
    cancelTouch();
    // Runs while m_visibleCells is still filled, because it looks up the cell whose button it
    // hides.
    hideDeleteConfirmation();
    // The map is emptied before the cells are retired: retiring calls the delegate, which may ask
    // the table for its visible cells in the middle of the loop.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto const& [p, cell] : cells)
        retireCell(p, cell);
    auto views = std::move(m_visibleSupplementary);
    m_visibleSupplementary.clear();
    for (auto const& [key, view] : views)
        retireSupplementary(key.first == headerKey ? Element::Header : Element::Footer, key.second, view);
    readCounts();
    // Selection survives a reload by position, not by content. If a section shrinks from 5 rows to
    // 3, rows 3 and 4 are dropped and a selected row 1 stays selected. The new counts must be read
    // first.
    std::erase_if(m_selected, [&](IndexPath const& p) { return p.row() >= numberOfRowsInSection(p.section); });
    m_geometryValid = false;
}

std::optional<std::string> TableView::headerTitle(long section)
{
    auto ds = dataSource();
    auto title = ds ? ds->titleForHeaderInSection(*this, section) : std::nullopt;
    // An empty title counts as none, so it gets neither a band nor the extra height of a titled
    // one.
    if (title && title->empty())
        title.reset();
    return title;
}

std::optional<std::string> TableView::footerTitle(long section)
{
    auto ds = dataSource();
    auto title = ds ? ds->titleForFooterInSection(*this, section) : std::nullopt;
    if (title && title->empty())
        title.reset();
    return title;
}

// Our choice of the platform's default band heights: plain bands only
// with a title; grouped sections 35 points apart, titles measured.
double TableView::defaultHeaderHeight(long section, bool hasTitle) const
{
    // A height set on the table wins over the style, even for a section without a title.
    if (m_sectionHeaderHeight >= 0)
        return m_sectionHeaderHeight;
    if (m_style == TableViewStyle::Plain)
        return hasTitle ? 28 : 0;
    // The first section gets the full 35 points here; later ones get 17.5 and the footer above
    // gives the other 17.5. With a title, section 0 takes 55 and later sections 37.5.
    double gap = section == 0 ? 35 : 17.5;
    return hasTitle ? gap + 20 : gap;
}

double TableView::defaultFooterHeight(long, bool hasTitle) const
{
    if (m_sectionFooterHeight >= 0)
        return m_sectionFooterHeight;
    if (m_style == TableViewStyle::Plain)
        return hasTitle ? 28 : 0;
    // The 0 for a titled grouped footer is a placeholder: computeGeometry replaces it with the
    // measured height.
    return hasTitle ? 0 : 17.5;
}

// Walks down the sections with a running y and records where each band and row starts, in content
// coordinates. It asks the delegate for the height of every row, shown or not, so its cost grows
// with the whole table.
void TableView::computeGeometry()
{
    // Set before the delegate is asked. A height callback that asks the table for a rect comes
    // back through ensureGeometry, which would otherwise start this computation again without end.
    m_geometryValid = true;
    auto delegate = tableDelegate();
    double width = bounds().width();
    double y = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    m_sections.assign(static_cast<std::size_t>(m_counts.sections()), {});
    for (long s = 0; s < m_counts.sections(); ++s) {
        // With no table header, a header of 28 and two rows of 44, the first section has top 0,
        // row tops 28 and 72, and bottom 116 when its footer is 0.
        auto& g = m_sections[static_cast<std::size_t>(s)];
        g.top = y;
        std::optional<double> header = delegate ? delegate->heightForHeaderInSection(*this, s) : std::nullopt;
        g.header = header && *header >= 0 ? *header : defaultHeaderHeight(s, headerTitle(s).has_value());
        y += g.header;
        long rows = m_counts.items(s);
        g.rowTops.reserve(static_cast<std::size_t>(rows));
        g.rowHeights.reserve(static_cast<std::size_t>(rows));
        for (long r = 0; r < rows; ++r) {
            std::optional<double> h
                = delegate ? delegate->heightForRowAtIndexPath(*this, IndexPath::forRow(r, s)) : std::nullopt;
            // The delegate's height comes first, then the table's, then the default. A negative
            // answer counts as none, but 0 is kept and hides the row.
            double height = h && *h >= 0 ? *h : (m_rowHeight > 0 ? m_rowHeight : DefaultRowHeight);
            g.rowTops.push_back(y);
            g.rowHeights.push_back(height);
            y += height;
        }
        std::optional<double> footer = delegate ? delegate->heightForFooterInSection(*this, s) : std::nullopt;
        if (footer && *footer >= 0) {
            g.footer = *footer;
        } else {
            auto title = footerTitle(s);
            g.footer = defaultFooterHeight(s, title.has_value());
            // A title measuring 16 gives 16 + 7 + 17.5 = 40.5, so the usual gap to the next
            // section remains below the text.
            if (title && m_style == TableViewStyle::Grouped && m_sectionFooterHeight < 0)
                g.footer = measuredTitleHeight(*title, width - 30, 13) + 7 + 17.5;
        }
        y += g.footer;
        g.bottom = y;
    }
    if (m_tableFooterView)
        y += m_tableFooterView->frame().height();
    m_contentHeight = y;
    setContentSize({ width, y });
}

// The steps build on one another: a reload reads counts and makes the geometry stale, and
// computing geometry needs counts. When nothing is stale this costs three tests, so the rect
// queries call it first.
void TableView::ensureGeometry()
{
    if (m_needsReload)
        reloadNow();
    if (!m_counts.isRead())
        readCounts();
    if (!m_geometryValid)
        computeGeometry();
}

void TableView::layoutTableHeaderFooter()
{
    double width = bounds().width();
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame({ 0, 0, width, m_tableHeaderView->frame().height() });
    if (m_tableFooterView) {
        double h = m_tableFooterView->frame().height();
        // The footer ends where the content ends: with 500 points of content and a height of 60 it
        // starts at 440. computeGeometry has already counted that height.
        m_tableFooterView->setFrame({ 0, m_contentHeight - h, width, h });
    }
    // The bounds move with the content offset, so following them keeps the background behind the
    // visible part.
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Must come before the two calls below, which read m_contentHeight and m_sections.
    ensureGeometry();
    layoutTableHeaderFooter();
    updateVisibleViews();
}

// Scrolling changes no geometry, but a layout pass is what brings rows in and recycles those that
// left.
void TableView::contentOffsetDidChange() { setNeedsLayout(); }

void TableView::boundsSizeDidChange(gfx::Size old)
{
    // Wrapped footer titles, and perhaps the delegate's heights, depend on the width. A new height
    // alters just which rows are in sight.
    if (old.width != bounds().width())
        m_geometryValid = false;
    setNeedsLayout();
}

// --- Visible views

void TableView::updateVisibleViews()
{
    // Works out which rows are in sight, keeps the cells that still match, retires the others and
    // makes the missing ones. Bands follow last.
    auto visible = bounds();
    std::vector<IndexPath> wanted;
    for (long s = 0; s < static_cast<long>(m_sections.size()); ++s) {
        auto const& g = m_sections[static_cast<std::size_t>(s)];
        if (g.bottom < visible.minY() || g.top > visible.maxY())
            continue;
        // Row tops ascend, so a binary search finds the row that crosses the upper edge. With tops
        // 0, 44 and 88 and an edge at 50, upper_bound stops at 88 and the step back gives row 1.
        auto first = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), visible.minY());
        std::size_t r = first == g.rowTops.begin() ? 0 : static_cast<std::size_t>(first - g.rowTops.begin() - 1);
        // Rows without height are passed over, so no cell is made for them.
        for (; r < g.rowTops.size() && g.rowTops[r] < visible.maxY(); ++r)
            if (g.rowTops[r] + g.rowHeights[r] > visible.minY() && g.rowHeights[r] > 0)
                wanted.push_back(IndexPath::forRow(static_cast<long>(r), s));
    }
    // The dragged row stays whatever happens.
    if (m_reorderFrom && m_visibleCells.contains(*m_reorderFrom)
        && std::find(wanted.begin(), wanted.end(), *m_reorderFrom) == wanted.end())
        wanted.push_back(*m_reorderFrom);
    // Cells that stay move into the new map, which leaves in m_visibleCells exactly those that
    // have to go.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> next;
    std::vector<IndexPath> fresh;
    for (auto p : wanted) {
        if (auto it = m_visibleCells.find(p); it != m_visibleCells.end()) {
            next.emplace(p, std::move(it->second));
            m_visibleCells.erase(it);
        } else {
            fresh.push_back(p);
        }
    }
    // Rows that left go to the pool first, so the new ones reuse them.
    auto leaving = std::move(m_visibleCells);
    // The new map is in place before cells are retired, so a delegate told of a departing cell
    // sees the rows that remain.
    m_visibleCells = std::move(next);
    for (auto const& [p, cell] : leaving)
        retireCell(p, cell);
    bool animate = m_animateNextPlacement;
    // The request holds for one pass; scrolling afterwards places cells at once.
    m_animateNextPlacement = false;
    // The row being dragged is left out because cellReorderDragged places it under the finger.
    auto place = [&] {
        for (auto const& [p, cell] : m_visibleCells)
            if (p != m_reorderFrom)
                cell->setFrame(rectForRowAtIndexPath(p));
    };
    if (animate)
        View::animate(UpdateAnimationDuration, place);
    else
        place();
    auto delegate = tableDelegate();
    // New cells come after the animation block, so they appear in place while the kept ones slide.
    // Each is in the map before willDisplayCell, so the delegate can look it up.
    for (auto p : fresh) {
        auto cell = makeCell(p);
        m_visibleCells.emplace(p, cell);
        if (delegate)
            delegate->willDisplayCell(*this, *cell, p);
    }
    placeHeadersAndFooters(visible);
}

std::shared_ptr<TableViewCell> TableView::makeCell(IndexPath p)
{
    auto ds = dataSource();
    // A null from the data source is logged and replaced by a plain cell, so the row still has a
    // view and later code needs no null check.
    std::shared_ptr<TableViewCell> cell = ds ? ds->cellForRowAtIndexPath(*this, p) : nullptr;
    if (!cell) {
        core::log::error("ui: the table's data source gave no cell for row {} of section {}", p.row(), p.section);
        cell = core::make<TableViewCell>();
    }
    // Layout may run inside someone's animation, and a recycled cell would then glide in from its
    // last position.
    View::performWithoutAnimation([&] {
        cell->setFrame(rectForRowAtIndexPath(p));
        configureCell(*cell, p);
    });
    // A cell from the pool is normally still a hidden subview, so insertion is for new cells or
    // those from elsewhere. They go in low, just above a background view, beneath the bands.
    if (cell->superview() != this) {
        cell->removeFromSuperview();
        insertSubview(cell, m_backgroundView ? 1 : 0);
    }
    cell->setHidden(false);
    return cell;
}

// Brings a cell in line with the table's state for its row. It runs for new cells and again after
// an update or a change of editing mode, so it has to overwrite what a recycled cell kept from its
// previous row.
void TableView::configureCell(TableViewCell& cell, IndexPath p)
{
    cell.setTable(this);
    cell.setSelected(m_selected.contains(p), false);
    cell.setHighlighted(m_touch.isHighlighted(p), false);
    auto ds = dataSource();
    auto delegate = tableDelegate();
    bool editable = !ds || ds->canEditRowAtIndexPath(*this, p);
    // The delegate is asked just for editable rows. An editable row without a delegate gets
    // Delete, and one that cannot be edited gets None.
    auto style = editable && delegate
        ? delegate->editingStyleForRowAtIndexPath(*this, p)
        : (editable ? TableViewCellEditingStyle::Delete : TableViewCellEditingStyle::None);
    bool indent = delegate ? delegate->shouldIndentWhileEditingRowAtIndexPath(*this, p) : true;
    bool movable = ds && ds->canMoveRowAtIndexPath(*this, p);
    // As on the device, a row its data source lets move shows the reorder
    // handle while editing, whether or not the cell was told to when made.
    if (movable)
        cell.setShowsReorderControl(true);
    cell.setEditingDetails(style, indent, movable);
    cell.setEditing(m_editing, false);
    // Touched just when the state differs, so a button already showing is not set up again.
    if (cell.showingDeleteConfirmation() != (m_confirming == p))
        cell.setShowingDeleteConfirmation(m_confirming == p,
            delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, p) : "Delete");
    cell.setSeparatorInset(m_separatorInset);
    auto color = m_separatorColor.value_or(defaultSeparator);
    long rows = numberOfRowsInSection(p.section);
    bool grouped = m_style == TableViewStyle::Grouped;
    // In a grouped section of one row, that row is both first and last and gets both edges.
    bool last = p.row() == rows - 1;
    cell.setSeparators(grouped && p.row() == 0, grouped && last, true, color);
}

void TableView::retireCell(IndexPath p, std::shared_ptr<TableViewCell> const& cell)
{
    if (!cell)
        return;
    // Once its row has gone, a lift must not select it.
    if (m_touch.touched() == p)
        cancelTouch();
    if (auto delegate = tableDelegate())
        delegate->didEndDisplayingCell(*this, *cell, p);
    cell->setHighlighted(false, false);
    // Without an identifier no later dequeue could find the cell, so it leaves the view tree
    // instead of the pool.
    if (cell->reuseIdentifier().empty()) {
        cell->removeFromSuperview();
        return;
    }
    // Pooled cells stay in the tree, hidden, as the platform keeps them.
    cell->setHidden(true);
    m_cellPool.enqueue(cell->reuseIdentifier(), cell);
}

// The delegate's own view comes first, then a standard band around the data source's title. Null
// means the section has neither, and the caller leaves the space empty.
std::shared_ptr<View> TableView::makeSupplementary(Element element, long section)
{
    auto delegate = tableDelegate();
    std::shared_ptr<View> view = delegate
        ? (element == Element::Header ? delegate->viewForHeaderInSection(*this, section)
                                      : delegate->viewForFooterInSection(*this, section))
        : nullptr;
    if (!view) {
        auto title = element == Element::Header ? headerTitle(section) : footerTitle(section);
        if (!title)
            return nullptr;
        auto band = dequeueReusableHeaderFooterView("\n title");
        if (!band) {
            band = core::make<TableViewHeaderFooterView>("\n title");
        }
        bool plain = m_style == TableViewStyle::Plain;
        // Role and text are set each time because a pooled band may have served as the other kind:
        // headers and footers share one identifier.
        band->setRole(element == Element::Header ? (plain ? TableViewHeaderFooterView::Role::PlainHeader
                                                          : TableViewHeaderFooterView::Role::GroupedHeader)
                                                 : (plain ? TableViewHeaderFooterView::Role::PlainFooter
                                                          : TableViewHeaderFooterView::Role::GroupedFooter));
        // Grouped headers are shown in capitals, so "General" becomes "GENERAL" there and stays as
        // it is in plain tables and in footers.
        band->textLabel()->setText(plain || element == Element::Footer ? *title : upper(*title));
        view = band;
    }
    if (view->superview() != this) {
        view->removeFromSuperview();
        addSubview(view);
    }
    view->setHidden(false);
    if (delegate) {
        if (element == Element::Header)
            delegate->willDisplayHeaderView(*this, *view, section);
        else
            delegate->willDisplayFooterView(*this, *view, section);
    }
    return view;
}

void TableView::retireSupplementary(Element, long, std::shared_ptr<View> const& view)
{
    if (!view)
        return;
    // Header and footer views with an identifier are hidden and pooled; other views are taken out
    // of the tree. Unlike for cells, the delegate is not told.
    auto* band = dynamic_cast<TableViewHeaderFooterView*>(view.get());
    if (band && !band->reuseIdentifier().empty()) {
        band->setHidden(true);
        m_headerFooterPool.enqueue(band->reuseIdentifier(), std::static_pointer_cast<TableViewHeaderFooterView>(view));
        return;
    }
    view->removeFromSuperview();
}

void TableView::placeHeadersAndFooters(gfx::Rect visible)
{
    bool plain = m_style == TableViewStyle::Plain;
    // Pinned headers stop below the top inset rather than at the very edge.
    double pinTop = visible.minY() + contentInset().top;
    std::map<std::pair<int, long>, gfx::Rect> wanted;
    for (long s = 0; s < static_cast<long>(m_sections.size()); ++s) {
        auto const& g = m_sections[static_cast<std::size_t>(s)];
        if (g.header > 0) {
            // For a plain section from 100 to 400 with a 28-point header and no footer, a pin line
            // at 50 leaves the header at 100, one at 250 moves it to 250, and one at 390 holds it
            // at 372, so the next section pushes it out.
            gfx::Rect r = rectForHeaderInSection(s);
            // Plain headers stay at the top while their rows pass beneath.
            if (plain)
                r.origin.y = std::max(r.minY(), std::min(pinTop, g.bottom - g.footer - g.header));
            if (r.intersects(visible))
                wanted[{ headerKey, s }] = r;
        }
        if (g.footer > 0) {
            gfx::Rect r = rectForFooterInSection(s);
            if (r.intersects(visible))
                wanted[{ footerKey, s }] = r;
        }
    }
    // Bands that left are retired before new ones are made, so the new ones can reuse them.
    for (auto it = m_visibleSupplementary.begin(); it != m_visibleSupplementary.end();) {
        if (!wanted.contains(it->first)) {
            retireSupplementary(
                it->first.first == headerKey ? Element::Header : Element::Footer, it->first.second, it->second);
            it = m_visibleSupplementary.erase(it);
        } else {
            ++it;
        }
    }
    // Keys sort headers before footers, and later bands are brought to the front last, so a footer
    // draws over a header where they meet.
    for (auto const& [key, rect] : wanted) {
        auto it = m_visibleSupplementary.find(key);
        if (it == m_visibleSupplementary.end()) {
            auto view = makeSupplementary(key.first == headerKey ? Element::Header : Element::Footer, key.second);
            // A band can have height and no view, like the gap between untitled grouped sections.
            // Nothing is stored for it, so the next layout asks again.
            if (!view)
                continue;
            it = m_visibleSupplementary.emplace(key, view).first;
        }
        it->second->setFrame(rect);
        // Bands draw above the rows.
        bringSubviewToFront(it->second.get());
    }
}

// --- Geometry

gfx::Rect TableView::rectForSection(long section)
{
    // Applies a pending reload first, so the answer may be ahead of what is on screen. A section
    // out of range gives an empty rect; the other rect queries behave alike.
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return {};
    auto const& g = m_sections[static_cast<std::size_t>(section)];
    return { 0, g.top, bounds().width(), g.bottom - g.top };
}

gfx::Rect TableView::rectForHeaderInSection(long section)
{
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return {};
    auto const& g = m_sections[static_cast<std::size_t>(section)];
    return { 0, g.top, bounds().width(), g.header };
}

gfx::Rect TableView::rectForFooterInSection(long section)
{
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return {};
    auto const& g = m_sections[static_cast<std::size_t>(section)];
    // Measured up from the section's bottom, so the rows need not be summed.
    return { 0, g.bottom - g.footer, bounds().width(), g.footer };
}

gfx::Rect TableView::rectForRowAtIndexPath(IndexPath p)
{
    ensureGeometry();
    if (p.section < 0 || p.section >= static_cast<long>(m_sections.size()))
        return {};
    auto const& g = m_sections[static_cast<std::size_t>(p.section)];
    if (p.row() < 0 || p.row() >= static_cast<long>(g.rowTops.size()))
        return {};
    auto r = static_cast<std::size_t>(p.row());
    return { 0, g.rowTops[r], bounds().width(), g.rowHeights[r] };
}

// Takes a point in content coordinates. Headers, footers and gaps give no row, nor does a point
// beside the table.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point)
{
    ensureGeometry();
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (long s = 0; s < static_cast<long>(m_sections.size()); ++s) {
        auto const& g = m_sections[static_cast<std::size_t>(s)];
        if (point.y < g.top || point.y >= g.bottom)
            continue;
        // The upper edge belongs to a row and the lower edge to the next one: with tops 28 and 72,
        // y = 72 gives row 1, y = 71 gives row 0, and y = 20 falls in the header.
        auto it = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), point.y);
        if (it == g.rowTops.begin())
            return std::nullopt;
        auto r = static_cast<std::size_t>(it - g.rowTops.begin() - 1);
        if (point.y < g.rowTops[r] + g.rowHeights[r])
            return IndexPath::forRow(static_cast<long>(r), s);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(TableViewCell const& cell) const
{
    // Compares by identity among displayed cells, so a pooled cell or one from another table has
    // no index path. The cell callbacks below rely on this to ignore cells that no longer stand
    // for a row.
    for (auto const& [p, c] : m_visibleCells)
        if (c.get() == &cell)
            return p;
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath p) const
{
    // Null does not mean the row is missing; it may just be out of sight.
    auto it = m_visibleCells.find(p);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    // The map is ordered by index path, so the cells come out in the order of their rows.
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto const& [p, c] : m_visibleCells)
        cells.push_back(c);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> paths;
    for (auto const& [p, c] : m_visibleCells)
        paths.push_back(p);
    return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) const
{
    auto it = m_visibleSupplementary.find({ headerKey, section });
    return it == m_visibleSupplementary.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(long section) const
{
    auto it = m_visibleSupplementary.find({ footerKey, section });
    return it == m_visibleSupplementary.end() ? nullptr : it->second;
}

void TableView::scrollToRowAtIndexPath(IndexPath p, TableViewScrollPosition position, bool animated)
{
    auto rect = rectForRowAtIndexPath(p);
    // Covers an unknown row as well as one without height; neither scrolls.
    if (rect.isEmpty())
        return;
    auto offset = contentOffset();
    double h = bounds().height();
    // A plain table's header covers the top of the visible part, so Top stops short by its height:
    // a row at 500 under a 28-point header, with no inset, scrolls to 472.
    double pinned = m_style == TableViewStyle::Plain ? rectForHeaderInSection(p.section).height() : 0;
    switch (position) {
    case TableViewScrollPosition::None:
        scrollRectToVisible(rect, animated);
        return;
    case TableViewScrollPosition::Top:
        // Below the header that sticks there.
        offset.y = rect.minY() - pinned - contentInset().top;
        break;
    case TableViewScrollPosition::Middle:
        offset.y = rect.midY() - h / 2;
        break;
    case TableViewScrollPosition::Bottom:
        // A row ending at 544 in a table 400 high with a bottom inset of 50 gives 194, which puts
        // the row just above the inset.
        offset.y = rect.maxY() - h + contentInset().bottom;
        break;
    }
    // Rows near either end may not reach the wanted position, since the offset stays within the
    // scrollable range.
    auto min = minimumContentOffset();
    auto max = maximumContentOffset();
    offset.y = std::clamp(offset.y, min.y, max.y);
    setContentOffset(offset, animated);
}

// --- Selection

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    // With several rows selected this is the first by index path, not the one chosen first.
    return *m_selected.begin();
}

// Selection from code: no delegate call is made, unlike in userSelect. No index path clears the
// whole selection, even when multiple selection is allowed.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> p, bool animated, TableViewScrollPosition position)
{
    if (!m_allowsMultipleSelection || !p) {
        // Loops over a copy because deselecting erases from m_selected.
        for (auto const& old : std::vector<IndexPath>(m_selected.begin(), m_selected.end()))
            if (!p || old != *p)
                deselectRowAtIndexPath(old, animated);
    }
    if (!p)
        return;
    m_selected.insert(*p);
    if (auto cell = cellForRowAtIndexPath(*p))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*p, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath p, bool animated)
{
    m_selected.erase(p);
    if (auto cell = cellForRowAtIndexPath(p))
        cell->setSelected(false, animated);
}

// --- Touches: highlight after the content delay, a drag takes it away, a
// lift selects. A touch while a delete confirmation shows only hides it.

void TableView::touchesBegan(TouchSet const& touches, Event*)
{
    if (touches.empty())
        return;
    // A touch elsewhere puts the edit menu away.
    if (m_menuRow) {
        // Looked up before the reset, which drops the path it needs. The touch then carries on and
        // may still select a row.
        auto cell = cellForRowAtIndexPath(*m_menuRow);
        m_menuRow.reset();
        MenuController::shared().setMenuVisible(false);
        if (cell)
            cell->resignFirstResponder();
    }
    // This touch is used up by hiding the button, so it neither highlights nor selects.
    if (m_confirming) {
        hideDeleteConfirmation();
        return;
    }
    if (!m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing))
        return;
    auto p = touches.front()->locationInView(this);
    if (auto indexPath = indexPathForRowAtPoint(p))
        m_touch.begin(*indexPath, delaysContentTouches());
}

// Movement by itself changes nothing here; contentDragDidBegin ends the row's touch once scrolling
// takes over.
void TableView::touchesMoved(TouchSet const&, Event*) { }

void TableView::touchesEnded(TouchSet const&, Event*)
{
    // Gives no row when there is none to select, for instance after the touch was cancelled.
    if (auto indexPath = m_touch.lift())
        userSelect(*indexPath);
}

void TableView::touchesCancelled(TouchSet const&, Event*) { cancelTouch(); }

void TableView::contentDragDidBegin()
{
    cancelTouch();
    hideDeleteConfirmation();
}

void TableView::showHighlight(IndexPath p, bool highlighted)
{
    // The row may have no cell at the moment; the delegate is told all the same.
    if (auto cell = cellForRowAtIndexPath(p))
        cell->setHighlighted(highlighted, false);
    if (auto delegate = tableDelegate()) {
        if (highlighted)
            delegate->didHighlightRowAtIndexPath(*this, p);
        else
            delegate->didUnhighlightRowAtIndexPath(*this, p);
    }
}

// Selection by touch, with the delegate asked before each change and told after it. Its answer may
// name a different row, which is then used in place of the tapped one, or none, which stops the
// change.
void TableView::userSelect(IndexPath p)
{
    auto self = shared_from_this();
    auto delegate = tableDelegate();
    cancelTouch();
    // With multiple selection, a tap on a selected row deselects it and selects nothing.
    if (m_allowsMultipleSelection && m_selected.contains(p)) {
        auto target = delegate ? delegate->willDeselectRowAtIndexPath(*this, p) : std::optional<IndexPath>(p);
        if (!target)
            return;
        deselectRowAtIndexPath(*target, true);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(*this, *target);
        return;
    }
    auto target = delegate ? delegate->willSelectRowAtIndexPath(*this, p) : std::optional<IndexPath>(p);
    if (!target)
        return;
    if (!m_allowsMultipleSelection) {
        for (auto const& old : std::vector<IndexPath>(m_selected.begin(), m_selected.end())) {
            // Tapping the row already selected skips the deselection, but didSelect is still sent
            // below.
            if (old == *target)
                continue;
            auto gone = delegate ? delegate->willDeselectRowAtIndexPath(*this, old) : std::optional<IndexPath>(old);
            // A row the delegate refuses to release stays selected beside the new one, even in
            // single selection.
            if (!gone)
                continue;
            deselectRowAtIndexPath(*gone, true);
            if (delegate)
                delegate->didDeselectRowAtIndexPath(*this, *gone);
        }
    }
    m_selected.insert(*target);
    if (auto cell = cellForRowAtIndexPath(*target))
        cell->setSelected(true, true);
    if (delegate)
        delegate->didSelectRowAtIndexPath(*this, *target);
}

// --- Editing

void TableView::setEditing(bool editing, bool animated)
{
    UI_MAIN_THREAD();
    if (m_editing == editing)
        return;
    hideDeleteConfirmation();
    m_editing = editing;
    cancelTouch();
    for (auto const& [p, cell] : m_visibleCells) {
        configureCell(*cell, p);
        cell->setEditing(editing, animated);
    }
}

void TableView::hideDeleteConfirmation()
{
    if (!m_confirming)
        return;
    auto p = *m_confirming;
    // Cleared whether or not the row has a cell: one made later gets the right state from
    // configureCell.
    m_confirming.reset();
    if (auto cell = cellForRowAtIndexPath(p))
        cell->setShowingDeleteConfirmation(false, {});
}

void TableView::cellEditingControlTapped(TableViewCell& cell)
{
    auto p = indexPathForCell(cell);
    if (!p || !m_editing)
        return;
    auto self = shared_from_this();
    // Insert commits at once, while delete first shows the confirmation button.
    if (cell.editingStyle() == TableViewCellEditingStyle::Insert) {
        if (auto ds = dataSource())
            ds->commitEditingStyle(*this, TableViewCellEditingStyle::Insert, *p);
        return;
    }
    // A second tap on the same row's control closes its button; a tap on another row's control
    // moves the button there, so at most one is open.
    if (m_confirming == p) {
        hideDeleteConfirmation();
        return;
    }
    hideDeleteConfirmation();
    auto delegate = tableDelegate();
    m_confirming = p;
    cell.setShowingDeleteConfirmation(
        true, delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *p) : "Delete");
}

void TableView::cellDeleteConfirmationTapped(TableViewCell& cell)
{
    auto p = indexPathForCell(cell);
    if (!p)
        return;
    auto self = shared_from_this();
    hideDeleteConfirmation();
    // The table does not remove the row itself. The data source changes its data and then reports
    // it, for example through deleteRowsAtIndexPaths.
    if (auto ds = dataSource())
        ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *p);
}

void TableView::cellAccessoryButtonTapped(TableViewCell& cell)
{
    auto p = indexPathForCell(cell);
    auto delegate = tableDelegate();
    if (p && delegate)
        delegate->accessoryButtonTappedForRowWithIndexPath(*this, *p);
}

// Called for each step of a drag on the reorder handle. The first call records the row, later ones
// move the cell and update the target, and the one marked ended goes to finishReorder.
void TableView::cellReorderDragged(TableViewCell& cell, gfx::Point location, bool ended)
{
    if (!m_reorderFrom) {
        auto p = indexPathForCell(cell);
        if (!p)
            return;
        cancelTouch();
        m_reorderFrom = p;
        m_reorderTo = p;
        bringSubviewToFront(&cell);
    }
    // A negative x stands for a cancelled drag; the target goes back to the start, which
    // finishReorder treats as no move.
    bool cancelled = location.x < 0;
    if (!cancelled) {
        auto frame = cell.frame();
        // The centre of the cell stays within the content. The inner max keeps the upper bound at
        // 0 or more, as std::clamp needs a range that is not reversed.
        double y = std::clamp(location.y, 0.0, std::max(0.0, m_contentHeight));
        View::performWithoutAnimation([&] { cell.setCenter({ frame.midX(), y }); });
        // Looks straight down the middle, so sideways drift of the finger does not matter. Over a
        // header or footer no row is proposed, and the last target stands.
        if (auto proposed = indexPathForRowAtPoint({ bounds().width() / 2, y })) {
            auto delegate = tableDelegate();
            m_reorderTo = delegate
                ? delegate->targetIndexPathForMoveFromRowAtIndexPath(*this, *m_reorderFrom, *proposed)
                : *proposed;
        }
    } else {
        m_reorderTo = m_reorderFrom;
    }
    if (ended)
        finishReorder(cell);
}

void TableView::finishReorder(TableViewCell&)
{
    auto from = *m_reorderFrom;
    auto to = m_reorderTo.value_or(from);
    // Cleared before any layout, since updateVisibleViews skips the row being dragged and would
    // leave the cell where it was dropped.
    m_reorderFrom.reset();
    m_reorderTo.reset();
    if (to == from || to.section < 0 || to.section >= numberOfSections()) {
        // No move took place, so the cell slides back to its own row.
        m_animateNextPlacement = true;
        setNeedsLayout();
        layoutIfNeeded();
        return;
    }
    auto self = shared_from_this();
    // The data source moves its item first, because applyUpdates reads the counts again and checks
    // them against the move.
    if (auto ds = dataSource())
        ds->moveRowAtIndexPath(*this, from, to);
    applyUpdates({ { Update::Kind::MoveRow, from, to } });
}

// --- Updates

void TableView::beginUpdates()
{
    UI_MAIN_THREAD();
    // Only the outermost call prepares the old state. Nested pairs, such as those inside
    // insertRowsAtIndexPaths, just add to the same batch.
    if (m_updateDepth++ == 0) {
        // The old state must be the one on screen before the changes are read.
        if (m_needsReload || !m_counts.isRead())
            layoutIfNeeded();
        ensureGeometry();
    }
}

void TableView::endUpdates()
{
    // An end without a begin is ignored.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth > 0)
        return;
    // Taken out before it is applied, so updates started by a callback go into a list of their
    // own.
    auto updates = std::move(m_updates);
    m_updates.clear();
    applyUpdates(std::move(updates));
}

// On its own this makes and applies a batch of one call; between beginUpdates and endUpdates it
// waits for the outer end. Inserted paths use the numbering after the batch.
void TableView::insertRowsAtIndexPaths(std::vector<IndexPath> const& paths, TableViewRowAnimation)
{
    beginUpdates();
    for (auto p : paths)
        m_updates.push_back({ Update::Kind::InsertRow, {}, p });
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths(std::vector<IndexPath> const& paths, TableViewRowAnimation)
{
    beginUpdates();
    // Deleted paths use the numbering from before the batch, whatever else the batch holds.
    for (auto p : paths)
        m_updates.push_back({ Update::Kind::DeleteRow, p, {} });
    endUpdates();
}

void TableView::reloadRowsAtIndexPaths(std::vector<IndexPath> const& paths, TableViewRowAnimation)
{
    beginUpdates();
    for (auto p : paths)
        m_updates.push_back({ Update::Kind::ReloadRow, p, p });
    endUpdates();
}

void TableView::moveRowAtIndexPath(IndexPath from, IndexPath to)
{
    beginUpdates();
    m_updates.push_back({ Update::Kind::MoveRow, from, to });
    endUpdates();
}

void TableView::insertSections(std::vector<long> const& sections, TableViewRowAnimation)
{
    beginUpdates();
    // Section changes carry row -1, since just their section is read.
    for (auto s : sections)
        m_updates.push_back({ Update::Kind::InsertSection, {}, { s, -1 } });
    endUpdates();
}

void TableView::deleteSections(std::vector<long> const& sections, TableViewRowAnimation)
{
    beginUpdates();
    for (auto s : sections)
        m_updates.push_back({ Update::Kind::DeleteSection, { s, -1 }, {} });
    endUpdates();
}

void TableView::reloadSections(std::vector<long> const& sections, TableViewRowAnimation)
{
    beginUpdates();
    for (auto s : sections)
        m_updates.push_back({ Update::Kind::ReloadSection, { s, -1 }, { s, -1 } });
    endUpdates();
}

// Tells where a row from before the batch ends up. Deletions are taken off in the old numbering
// first, then insertions are added in the new one: with row 1 deleted and a row inserted at 0, old
// row 3 becomes 2 and then 3 again.
std::optional<IndexPath> TableView::mapOldToNew(
    IndexPath old, std::vector<Update> const& updates, std::vector<long> const&, std::vector<long> const&) const
{
    using K = Update::Kind;
    auto has = [&](K kind, auto pred) {
        return std::any_of(updates.begin(), updates.end(), [&](Update const& u) { return u.kind == kind && pred(u); });
    };
    // Rows in deleted or reloaded sections have no new place, so their cells are retired and made
    // afresh where needed.
    if (has(K::DeleteSection, [&](Update const& u) { return u.from.section == old.section; })
        || has(K::ReloadSection, [&](Update const& u) { return u.from.section == old.section; }))
        return std::nullopt;
    // A moved row goes exactly where it was told, without the shifts below.
    for (auto const& u : updates)
        if (u.kind == K::MoveRow && u.from == old)
            return u.to;
    if (has(K::DeleteRow, [&](Update const& u) { return u.from == old; })
        || has(K::ReloadRow, [&](Update const& u) { return u.from == old; }))
        return std::nullopt;
    long section = old.section;
    for (auto const& u : updates)
        if (u.kind == K::DeleteSection && u.from.section < old.section)
            --section;
    std::vector<long> inserted;
    for (auto const& u : updates)
        if (u.kind == K::InsertSection)
            inserted.push_back(u.to.section);
    // Ascending order matters because each insertion can push the section into reach of the next.
    // Old section 1 with insertions at 1 and 2 becomes 2, then 3; taking 2 first would stop at 2.
    std::sort(inserted.begin(), inserted.end());
    for (long s : inserted)
        if (s <= section)
            ++section;
    long row = old.row();
    // A row moved away closes its gap like a deletion, and one moved in takes space like an
    // insertion.
    for (auto const& u : updates)
        if ((u.kind == K::DeleteRow || u.kind == K::MoveRow) && u.from.section == old.section
            && u.from.row() < old.row())
            --row;
    std::vector<long> rowsIn;
    for (auto const& u : updates)
        if ((u.kind == K::InsertRow || u.kind == K::MoveRow) && u.to.section == section)
            rowsIn.push_back(u.to.row());
    std::sort(rowsIn.begin(), rowsIn.end());
    for (long r : rowsIn)
        if (r <= row)
            ++row;
    return IndexPath::forRow(row, section);
}

// Checks a batch against the data source's new counts, then carries cells, selection and
// confirmation over to the new numbering and animates the result. The data source must already
// hold the new data when this runs.
void TableView::applyUpdates(std::vector<Update> updates)
{
    if (updates.empty())
        return;
    using K = Update::Kind;
    // Copied before readCounts replaces the stored counts.
    auto oldCounts = m_counts.all();
    readCounts();
    auto const& newCounts = m_counts.all();
    // Do the changes bear out the new counts?
    long deletedSections = 0, insertedSections = 0;
    // Inserted and reloaded sections may hold any number of rows, so the row check leaves them
    // out.
    std::set<long> freshSections;
    for (auto const& u : updates) {
        if (u.kind == K::DeleteSection)
            ++deletedSections;
        if (u.kind == K::InsertSection) {
            ++insertedSections;
            freshSections.insert(u.to.section);
        }
        if (u.kind == K::ReloadSection)
            freshSections.insert(u.to.section);
    }
    // Three sections with one deleted and two inserted must now be four.
    bool valid = static_cast<long>(oldCounts.size()) - deletedSections + insertedSections
        == static_cast<long>(newCounts.size());
    // Builds the row count each new section should have: old rows, less those deleted or moved
    // out, plus those inserted or moved in. A section of 5 with one deletion and two insertions
    // must report 6.
    std::vector<long> expected(newCounts.size(), 0);
    for (long s = 0; valid && s < static_cast<long>(oldCounts.size()); ++s) {
        bool gone = std::any_of(updates.begin(), updates.end(),
            [&](Update const& u) { return u.kind == K::DeleteSection && u.from.section == s; });
        if (gone)
            continue;
        // Where the section's first row would go tells where the section goes.
        long mapped = s;
        for (auto const& u : updates)
            if (u.kind == K::DeleteSection && u.from.section < s)
                --mapped;
        std::vector<long> ins;
        for (auto const& u : updates)
            if (u.kind == K::InsertSection)
                ins.push_back(u.to.section);
        std::sort(ins.begin(), ins.end());
        for (long i : ins)
            if (i <= mapped)
                ++mapped;
        // An index outside the new sections would write past the end of expected.
        if (mapped < 0 || mapped >= static_cast<long>(expected.size())) {
            valid = false;
            break;
        }
        expected[static_cast<std::size_t>(mapped)] += oldCounts[static_cast<std::size_t>(s)];
        for (auto const& u : updates)
            if ((u.kind == K::DeleteRow || u.kind == K::MoveRow) && u.from.section == s)
                expected[static_cast<std::size_t>(mapped)] -= 1;
    }
    for (auto const& u : updates)
        if ((u.kind == K::InsertRow || u.kind == K::MoveRow) && u.to.section >= 0
            && u.to.section < static_cast<long>(expected.size()))
            expected[static_cast<std::size_t>(u.to.section)] += 1;
    for (std::size_t s = 0; valid && s < newCounts.size(); ++s)
        if (!freshSections.contains(static_cast<long>(s)) && expected[s] != newCounts[s])
            valid = false;
    // A mismatch drops the batch and reloads at once, so the table agrees with its data when the
    // call returns, just without the animation.
    if (!valid) {
        core::log::error("ui: the table's updates do not match its data source's new counts; reloading instead");
        reloadData();
        layoutIfNeeded();
        return;
    }
    cancelTouch();
    auto oldCells = std::move(m_visibleCells);
    m_visibleCells.clear();
    // Cells keep their views and get new keys, so rows that merely shifted are not asked for
    // again. Those without a place are retired under their old path.
    for (auto& [p, cell] : oldCells) {
        auto to = mapOldToNew(p, updates, oldCounts, newCounts);
        if (to && to->section < static_cast<long>(newCounts.size())
            && to->row() < newCounts[static_cast<std::size_t>(to->section)])
            m_visibleCells.emplace(*to, cell);
        else
            retireCell(p, cell);
    }
    std::set<IndexPath> selected;
    // Deleted and reloaded rows lose their selection; the others keep it under their new path.
    for (auto p : m_selected)
        if (auto to = mapOldToNew(p, updates, oldCounts, newCounts))
            selected.insert(*to);
    m_selected = std::move(selected);
    if (m_confirming) {
        auto to = mapOldToNew(*m_confirming, updates, oldCounts, newCounts);
        // The open confirmation follows its row and ends if the row was deleted or reloaded.
        if (!to) {
            m_confirming.reset();
        } else {
            m_confirming = to;
        }
    }
    // Bands are keyed by section number, and both numbers and titles may have changed, so all are
    // given back and the layout below makes them again.
    auto bands = std::move(m_visibleSupplementary);
    m_visibleSupplementary.clear();
    for (auto const& [key, view] : bands)
        retireSupplementary(key.first == headerKey ? Element::Header : Element::Footer, key.second, view);
    m_geometryValid = false;
    computeGeometry();
    // A row may have become the first or last of its section, or have different editing rules at
    // its new path.
    for (auto const& [p, cell] : m_visibleCells)
        configureCell(*cell, p);
    // Kept cells still have their old frames, so the layout forced here slides them to the new
    // ones.
    m_animateNextPlacement = true;
    setNeedsLayout();
    layoutIfNeeded();
}

bool TableView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
{
    // A row being reordered keeps the touch from the scrolling.
    if (m_reorderFrom && &recognizer == &panGestureRecognizer())
        return false;
    return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

// --- TableViewController

TableViewController::TableViewController(TableViewStyle style)
    : m_style(style)
{
}

void TableViewController::loadView()
{
    auto table = core::make<TableView>(Screen::main().bounds(), m_style);
    // The table is handed weak pointers to its controller; the controller holds the table through
    // its view, so a strong pointer back would keep both alive.
    auto self = std::static_pointer_cast<TableViewController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setView(table);
}

TableView& TableViewController::tableView() { return *tableViewHandle(); }

std::shared_ptr<TableView> TableViewController::tableViewHandle()
{
    // The cast is unchecked, so a subclass that sets its own view must give it a TableView.
    return std::static_pointer_cast<TableView>(view());
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    auto& table = tableView();
    // The first appearance reloads, so data filled in after the view was loaded still shows. Later
    // appearances leave reloading to the subclass.
    if (!m_reloadedOnce) {
        m_reloadedOnce = true;
        table.reloadData();
    }
    // Clears what was selected before, such as the row that led to another screen, each time the
    // view is about to appear.
    if (m_clearsSelection)
        for (auto p : table.indexPathsForSelectedRows())
            table.deselectRowAtIndexPath(p, animated);
}

void TableViewController::setEditing(bool editing, bool animated)
{
    // The controller's own editing state changes first, then the table follows it.
    ViewController::setEditing(editing, animated);
    tableView().setEditing(editing, animated);
}

}
