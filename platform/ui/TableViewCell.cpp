/*
 * Builds and lays out table rows and section headers or footers, making labels, accessories and
 * editing controls only when they are first needed. Setters store state, rebuild the affected
 * subviews and request layout, and layoutSubviews then shares out the width from the outer edges
 * inwards, leaving the rest to the content view. Taps and drags travel the other way: controls
 * hold a weak reference to their cell and pass the event to its table through m_table, if one is
 * set. Selection and highlighting share one path, updateBackgrounds, which swaps the backdrop and
 * saves or restores the colours of the content views.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/core/Make.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReusableViews.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ui {

namespace {
    constexpr double editingControlWidth = 38;
    constexpr double reorderControlWidth = 40;
    constexpr double deleteButtonWidth = 82;
    // Thickness of both separators, in the same units as the view frames.
    constexpr double hairline = 0.5;
    constexpr gfx::Color deleteRed = gfx::Color::rgba255(255, 59, 48);
    constexpr gfx::Color insertGreen = gfx::Color::rgba255(76, 217, 100);
    constexpr gfx::Color chevronGray = gfx::Color::rgba255(199, 199, 204);

    // The small drawings of the standard cells: accessories and editing controls.
    class CellGlyphView : public View {
    public:
        enum class Kind { Chevron, Checkmark, Info, DeleteControl, InsertControl, Reorder };
        CellGlyphView(Kind kind, gfx::Rect frame)
            : View(frame)
            , m_kind(kind)
        {
            // The shapes leave most of the bounds unpainted, so the view must not claim to be
            // opaque. With interaction off, a touch goes to the button that holds the glyph.
            setOpaque(false);
            setUserInteractionEnabled(false);
        }
        std::string className() const override { return "CellGlyphView"; }
        // The checkmark and info shapes read tintColor() while drawing, so a new tint needs a
        // redraw.
        void tintColorDidChange() override { setNeedsDisplay(); }
        void drawRect(gfx::Rect, gfx::Canvas& canvas) override
        {
            auto b = bounds();
            // Every shape is placed from the centre at a fixed size, so stretching the view moves
            // the drawing without scaling it.
            double cx = b.midX(), cy = b.midY();
            switch (m_kind) {
            case Kind::Chevron: {
                gfx::Path p;
                p.moveTo({ cx - 3, cy - 6.5 });
                p.lineTo({ cx + 3, cy });
                p.lineTo({ cx - 3, cy + 6.5 });
                canvas.stroke(p, chevronGray, 2);
                break;
            }
            case Kind::Checkmark: {
                gfx::Path p;
                p.moveTo({ cx - 6, cy });
                p.lineTo({ cx - 2, cy + 4.5 });
                p.lineTo({ cx + 6.5, cy - 5 });
                canvas.stroke(p, tintColor(), 2);
                break;
            }
            case Kind::Info: {
                canvas.stroke(gfx::Path::oval({ cx - 10.5, cy - 10.5, 21, 21 }), tintColor(), 1);
                canvas.fill(gfx::Rect { cx - 1, cy - 2.5, 2, 8 }, tintColor());
                canvas.fill(gfx::Path::oval({ cx - 1.25, cy - 6.5, 2.5, 2.5 }), tintColor());
                break;
            }
            case Kind::DeleteControl:
            case Kind::InsertControl: {
                // Both controls share the disc and the horizontal bar; the insert one adds a
                // vertical bar to make a plus.
                bool insert = m_kind == Kind::InsertControl;
                canvas.fill(gfx::Path::oval({ cx - 11, cy - 11, 22, 22 }), insert ? insertGreen : deleteRed);
                canvas.fill(gfx::Rect { cx - 6, cy - 1, 12, 2 }, gfx::Color::whiteColor());
                if (insert)
                    canvas.fill(gfx::Rect { cx - 1, cy - 6, 2, 12 }, gfx::Color::whiteColor());
                break;
            }
            case Kind::Reorder:
                // Three bars, 5 apart. Their tops lie at cy - 5.5, cy - 0.5 and cy + 4.5, which
                // centres the middle one on cy.
                for (int i = -1; i <= 1; ++i)
                    canvas.fill(gfx::Rect { cx - 9, cy + i * 5 - 0.5, 18, 1 }, gfx::Color::white(0.55));
                break;
            }
        }

    private:
        Kind m_kind;
    };

    // Follows its touch and tells the table, which moves the row.
    class ReorderControl : public Button {
    public:
        using Button::Button;
        // Gets each tracked position, with ended set on the last call of a drag. It may be empty,
        // so it is tested before each call.
        std::function<void(gfx::Point, bool ended)> moved;
        std::string className() const override { return "TableViewCellReorderControl"; }
        bool beginTracking(Touch& touch, Event* event) override
        {
            // The base result is ignored here and in continueTracking: returning true keeps the
            // drag going wherever the finger moves.
            Button::beginTracking(touch, event);
            report(touch, false);
            return true;
        }
        bool continueTracking(Touch& touch, Event* event) override
        {
            Button::continueTracking(touch, event);
            report(touch, false);
            return true;
        }
        void endTracking(Touch* touch, Event* event) override
        {
            Button::endTracking(touch, event);
            // The touch may be null. The end must still be reported then, or the table would go on
            // treating the row as being dragged.
            if (touch)
                report(*touch, true);
            else if (moved)
                moved({}, true);
        }
        void cancelTracking(Event* event) override
        {
            Button::cancelTracking(event);
            // The negative x marks a cancelled drag. The closure set in updateEditingControls
            // passes such a point on without converting it.
            if (moved)
                moved({ -1, -1 }, true);
        }

    private:
        void report(Touch& touch, bool ended)
        {
            // The position is taken relative to no particular view; the receiver converts it to
            // table coordinates. This keeps it independent of the control, which moves along with
            // its row.
            if (moved)
                moved(touch.locationInView(nullptr), ended);
        }
    };

    // Makes a button whose only picture is a glyph. The glyph has flexible width and height, so it
    // follows the button when layoutSubviews gives the cell's controls their real height.
    std::shared_ptr<Button> glyphButton(CellGlyphView::Kind kind, gfx::Size size)
    {
        auto button = core::make<Button>(gfx::Rect { {}, size });
        auto glyph = core::make<CellGlyphView>(kind, gfx::Rect { {}, size });
        glyph->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        button->addSubview(glyph);
        return button;
    }

    // Visits parents before their children and leaves out the starting view, so the content view's
    // own background is never touched through it. The callbacks in this file change colours and
    // flags only, not the hierarchy being walked.
    void forEachDescendant(View& view, std::function<void(View&)> const& fn)
    {
        for (auto const& sub : view.subviews()) {
            fn(*sub);
            forEachDescendant(*sub, fn);
        }
    }
}

// --- TableViewCell

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
}

TableViewCell::~TableViewCell() = default;

// Creates the parts that layoutSubviews and the setters use without a null check: content view,
// default selected background and both separators. It must therefore run before any of them.
void TableViewCell::didInit()
{
    setBackgroundColor(gfx::Color::whiteColor());
    setClipsToBounds(true);
    setFrame({ 0, 0, 320, TableView::DefaultRowHeight });
    m_contentView = core::make<View>(bounds());
    addSubview(m_contentView);
    // Kept out of the hierarchy for now; updateBackgrounds inserts it while the cell is selected
    // or highlighted and no custom view replaces it.
    m_defaultSelectedBackground = core::make<View>(bounds());
    m_defaultSelectedBackground->setBackgroundColor(gfx::Color::white(0.85));
    m_bottomSeparator = core::make<View>();
    m_bottomSeparator->setUserInteractionEnabled(false);
    // Both separators stay hidden until setSeparators turns them on.
    m_bottomSeparator->setHidden(true);
    addSubview(m_bottomSeparator);
    m_topSeparator = core::make<View>();
    m_topSeparator->setUserInteractionEnabled(false);
    m_topSeparator->setHidden(true);
    addSubview(m_topSeparator);
}

// Returns the label in the slot, creating and styling it on first use. Style defaults are applied
// just that once, so fonts and colours a caller sets later are kept. The cell owns the label; the
// returned pointer is a plain borrowed one.
Label* TableViewCell::makeLabel(std::shared_ptr<Label>& slot, bool detail)
{
    if (slot)
        return slot.get();
    slot = core::make<Label>();
    // A clear background lets the selected backdrop show through the text.
    slot->setBackgroundColor(gfx::Color::clear());
    slot->setOpaque(false);
    slot->setHighlightedTextColor(gfx::Color::black());
    if (!detail) {
        slot->setFont(
            m_style == TableViewCellStyle::Value2 ? text::Font::boldSystemFont(12) : text::Font::systemFont(17));
        if (m_style == TableViewCellStyle::Value2) {
            // The tint is copied at creation, so this label does not follow later tint changes by
            // itself.
            slot->setTextColor(tintColor());
            slot->setTextAlignment(text::TextAlignment::Right);
        }
    } else {
        switch (m_style) {
        case TableViewCellStyle::Value1:
            slot->setFont(text::Font::systemFont(17));
            slot->setTextColor(gfx::Color::rgba255(142, 142, 147));
            slot->setTextAlignment(text::TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            slot->setFont(text::Font::systemFont(15));
            break;
        default:
            slot->setFont(text::Font::systemFont(12));
            break;
        }
    }
    m_contentView->addSubview(slot);
    setNeedsLayout();
    return slot.get();
}

Label* TableViewCell::textLabel() { return makeLabel(m_textLabel, false); }

// Returns null for the Default style, which has no second label, so callers must check before use.
Label* TableViewCell::detailTextLabel()
{
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    return makeLabel(m_detailTextLabel, true);
}

ImageView* TableViewCell::imageView()
{
    // An image view without an image takes up no room: layoutSubviews moves the text aside only
    // once an image is set.
    if (!m_imageView) {
        m_imageView = core::make<ImageView>();
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView.get();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    updateAccessory();
}

// Outside editing this view wins over the accessory type. While editing it is set aside but stays
// stored, and updateAccessory brings it back when editing ends.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    m_accessoryView = std::move(view);
    updateAccessory();
}

void TableViewCell::setEditingAccessoryType(TableViewCellAccessoryType type)
{
    m_editingAccessoryType = type;
    updateAccessory();
}

// Builds a new view for the type, or returns null for None. Only the two detail types have a
// button; it is also kept in m_accessoryButton, which is cleared first so that it can't refer to
// an earlier accessory.
std::shared_ptr<View> TableViewCell::makeAccessory(TableViewCellAccessoryType type)
{
    m_accessoryButton.reset();
    switch (type) {
    case TableViewCellAccessoryType::None:
        return nullptr;
    case TableViewCellAccessoryType::DisclosureIndicator:
        return core::make<CellGlyphView>(CellGlyphView::Kind::Chevron, gfx::Rect { 0, 0, 8, 13 });
    case TableViewCellAccessoryType::Checkmark:
        return core::make<CellGlyphView>(CellGlyphView::Kind::Checkmark, gfx::Rect { 0, 0, 14, 11 });
    case TableViewCellAccessoryType::DetailButton:
    case TableViewCellAccessoryType::DetailDisclosureButton: {
        bool chevron = type == TableViewCellAccessoryType::DetailDisclosureButton;
        // With a chevron the holder is 45 wide: the button covers 0 to 22 and the chevron 37 to
        // 45, leaving a gap of 15. The chevron's y of 4.5 centres its height of 13 in 22.
        auto holder = core::make<View>(gfx::Rect { 0, 0, chevron ? 45.0 : 22.0, 22 });
        holder->setOpaque(false);
        m_accessoryButton = glyphButton(CellGlyphView::Kind::Info, { 22, 22 });
        // The cell owns the button and the button owns this closure, so a strong reference would
        // form a cycle and the cell would never be freed. The other controls below use a weak one
        // for the same reason.
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
        m_accessoryButton->addTarget(
            [weak](Control&, Event*) {
                auto self = std::static_pointer_cast<TableViewCell>(weak.lock());
                if (self && self->m_table)
                    self->m_table->cellAccessoryButtonTapped(*self);
            },
            ControlEventTouchUpInside);
        holder->addSubview(m_accessoryButton);
        if (chevron)
            holder->addSubview(core::make<CellGlyphView>(CellGlyphView::Kind::Chevron, gfx::Rect { 37, 4.5, 8, 13 }));
        return holder;
    }
    }
    return nullptr;
}

// Replaces the visible accessory according to the current state: the editing type while editing,
// otherwise the custom view, otherwise the normal type. The old view is removed before the choice
// is made, so at most one accessory is attached.
void TableViewCell::updateAccessory()
{
    if (m_shownAccessory)
        m_shownAccessory->removeFromSuperview();
    m_shownAccessory.reset();
    m_accessoryButton.reset();
    if (m_editing) {
        m_shownAccessory = makeAccessory(m_editingAccessoryType);
    } else if (m_accessoryView) {
        m_shownAccessory = m_accessoryView;
    } else {
        m_shownAccessory = makeAccessory(m_accessoryType);
    }
    if (m_shownAccessory)
        addSubview(m_shownAccessory);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    // Index 0 puts the view beneath everything else. updateBackgrounds relies on this when it
    // inserts the selected backdrop at index 1.
    replaceSlotSubview(*this, m_backgroundView, std::move(view), 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    // Shown by updateBackgrounds while selected or highlighted.
    replaceSlotSubview(*this, m_selectedBackgroundView, std::move(view), std::nullopt);
    // Without this call a cell that is already selected would not show the new view until its
    // state next changed.
    updateBackgrounds();
}

void TableViewCell::setSeparatorInset(gfx::EdgeInsets insets)
{
    m_separatorInset = insets;
    setNeedsLayout();
}

void TableViewCell::setLayoutMargins(gfx::EdgeInsets margins)
{
    m_layoutMargins = margins;
    setNeedsLayout();
}

void TableViewCell::setIndentationLevel(long level)
{
    // Negative levels count as 0. With a left margin of 15, level 2 and width 10, layoutSubviews
    // starts the content at x = 35.
    m_indentationLevel = std::max(0L, level);
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width)
{
    m_indentationWidth = std::max(0.0, width);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool)
{
    // Returning early when nothing changes spares the walk over all content views in
    // updateBackgrounds.
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateBackgrounds();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    updateBackgrounds();
}

// Brings the backdrop, the content backgrounds and the highlighted look of labels and images into
// line with the current flags. Selected and highlighted are joined, so a cell that goes from one
// to the other without a gap keeps its backdrop. It can be called repeatedly: the insertion and
// the clearing each check whether they are already done.
void TableViewCell::updateBackgrounds()
{
    bool shown = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    auto const& selected = m_selectedBackgroundView ? m_selectedBackgroundView : m_defaultSelectedBackground;
    // When a custom backdrop has taken over, the default one may still be attached from before and
    // would otherwise stay visible.
    if (m_defaultSelectedBackground != selected && m_defaultSelectedBackground->superview())
        m_defaultSelectedBackground->removeFromSuperview();
    if (shown) {
        if (selected->superview() != this) {
            selected->setFrame({ {}, bounds().size });
            // The backdrop goes above the background view, if there is one, but below the content
            // view.
            insertSubview(selected, m_backgroundView ? 1 : 0);
        }
        clearContentBackgrounds();
    } else {
        if (selected->superview() == this)
            selected->removeFromSuperview();
        restoreContentBackgrounds();
    }
    // Labels and images at any depth are switched, including ones the caller added to the content
    // view.
    forEachDescendant(*m_contentView, [&](View& v) {
        if (auto* label = dynamic_cast<Label*>(&v))
            label->setHighlighted(shown);
        else if (auto* image = dynamic_cast<ImageView*>(&v))
            image->setHighlighted(shown);
    });
}

// Makes coloured views inside the content view clear so that they don't hide the backdrop,
// remembering each colour for restoreContentBackgrounds.
void TableViewCell::clearContentBackgrounds()
{
    // A filled list means the colours are already saved, for example when a highlighted cell
    // becomes selected. The saved set is then left as it is.
    if (!m_clearedBackgrounds.empty())
        return;
    forEachDescendant(*m_contentView, [&](View& v) {
        auto color = v.backgroundColor();
        // Views with no colour or a fully transparent one hide nothing and need no restoring.
        if (!color || color->alpha() == 0)
            return;
        // This entry is locked again on restore, so a view that has gone away in the meantime is
        // skipped.
        m_clearedBackgrounds.push_back({ std::static_pointer_cast<View>(v.shared_from_this()), color });
        v.setBackgroundColor(gfx::Color::clear());
    });
}

void TableViewCell::restoreContentBackgrounds()
{
    // The list is emptied before any colour is put back, so the next selection starts a new
    // record. With nothing saved, the loop does nothing.
    auto cleared = std::move(m_clearedBackgrounds);
    m_clearedBackgrounds.clear();
    for (auto& [weak, color] : cleared)
        if (auto v = weak.lock())
            v->setBackgroundColor(color);
}

// Switches the cell in or out of editing. The controls and accessory are swapped at once; only the
// resulting movement of frames is animated, and only when the cell is in a window.
void TableViewCell::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    if (!editing)
        m_showingDeleteConfirmation = false;
    updateEditingControls();
    updateAccessory();
    if (animated && window()) {
        View::animate(TableView::UpdateAnimationDuration, [this] {
            // Forcing the layout inside the animation block is what makes the frame changes
            // animate. Left to the next ordinary layout pass, they would happen outside it.
            setNeedsLayout();
            layoutIfNeeded();
        });
    }
}

void TableViewCell::setShowsReorderControl(bool shows)
{
    m_showsReorderControl = shows;
    updateEditingControls();
}

// Takes the table's choices for this row. They are stored even when the cell isn't editing, and
// updateEditingControls applies them once it is.
void TableViewCell::setEditingDetails(TableViewCellEditingStyle style, bool indent, bool reorder)
{
    m_editingStyle = style;
    m_indentWhileEditing = indent;
    m_reorderAllowed = reorder;
    updateEditingControls();
}

// Shows or removes the delete button at the right edge. The button is created once per showing,
// while the title is set on every call, so a repeated call can change the text.
void TableViewCell::setShowingDeleteConfirmation(bool showing, std::string const& title)
{
    m_showingDeleteConfirmation = showing;
    if (showing) {
        if (!m_deleteButton) {
            m_deleteButton = core::make<Button>(gfx::Rect { 0, 0, deleteButtonWidth, bounds().height() });
            m_deleteButton->setBackgroundColor(deleteRed);
            m_deleteButton->setTitleColor(gfx::Color::whiteColor(), ControlStateNormal);
            m_deleteButton->titleLabel()->setFont(text::Font::systemFont(17));
            std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
            m_deleteButton->addTarget(
                [weak](Control&, Event*) {
                    auto self = std::static_pointer_cast<TableViewCell>(weak.lock());
                    if (self && self->m_table)
                        self->m_table->cellDeleteConfirmationTapped(*self);
                },
                ControlEventTouchUpInside);
        }
        m_deleteButton->setTitle(title, ControlStateNormal);
        addSubview(m_deleteButton);
    } else if (m_deleteButton) {
        m_deleteButton->removeFromSuperview();
        // layoutSubviews tests this pointer, not the flag, so clearing it is what gives the width
        // back to the content and makes the accessory visible again.
        m_deleteButton.reset();
    }
    setNeedsLayout();
}

// Matches the left and right editing controls to the stored flags. Both need m_editing; the right
// one also needs the row to allow reordering and the cell to ask for the control.
void TableViewCell::updateEditingControls()
{
    bool control = m_editing && m_editingStyle != TableViewCellEditingStyle::None;
    if (control) {
        auto kind = m_editingStyle == TableViewCellEditingStyle::Insert ? CellGlyphView::Kind::InsertControl
                                                                        : CellGlyphView::Kind::DeleteControl;
        // The left control is rebuilt on each call, since the style may have changed between
        // insert and delete.
        if (m_editingControl)
            m_editingControl->removeFromSuperview();
        m_editingControl = glyphButton(kind, { editingControlWidth, bounds().height() });
        m_editingControl->setAccessibilityLabel(
            m_editingStyle == TableViewCellEditingStyle::Insert ? "Insert" : "Delete");
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
        m_editingControl->addTarget(
            [weak](Control&, Event*) {
                auto self = std::static_pointer_cast<TableViewCell>(weak.lock());
                if (self && self->m_table)
                    self->m_table->cellEditingControlTapped(*self);
            },
            ControlEventTouchUpInside);
        addSubview(m_editingControl);
    } else if (m_editingControl) {
        m_editingControl->removeFromSuperview();
        m_editingControl.reset();
    }
    bool reorder = m_editing && m_reorderAllowed && m_showsReorderControl;
    // Unlike the left control, an existing reorder control is kept, so a refresh during a drag
    // doesn't remove the view that is tracking the touch.
    if (reorder && !m_reorderControl) {
        auto control = core::make<ReorderControl>(gfx::Rect { 0, 0, reorderControlWidth, bounds().height() });
        auto glyph = core::make<CellGlyphView>(CellGlyphView::Kind::Reorder, control->bounds());
        glyph->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        control->addSubview(glyph);
        control->setAccessibilityLabel("Reorder");
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
        control->moved = [weak](gfx::Point p, bool ended) {
            auto self = std::static_pointer_cast<TableViewCell>(weak.lock());
            if (!self || !self->m_table)
                return;
            auto* table = self->m_table;
            // A negative x, as sent on cancel, goes through unchanged so that the table can still
            // recognise it. Other points are converted to the table's coordinates.
            table->cellReorderDragged(*self, p.x < 0 ? p : table->convertPointFromView(p, nullptr), ended);
        };
        m_reorderControl = control;
        addSubview(m_reorderControl);
    } else if (!reorder && m_reorderControl) {
        m_reorderControl->removeFromSuperview();
        m_reorderControl.reset();
    }
    setNeedsLayout();
}

void TableViewCell::setSeparators(bool top, bool bottomFullWidth, bool bottom, gfx::Color color)
{
    m_topSeparator->setHidden(!top);
    m_bottomSeparator->setHidden(!bottom);
    m_topSeparator->setBackgroundColor(color);
    m_bottomSeparator->setBackgroundColor(color);
    m_bottomFullWidth = bottomFullWidth;
    setNeedsLayout();
}

// Places everything from the outside in. left and right start at the cell's edges and each visible
// control narrows them. At width 320, with both editing controls and a chevron 8 wide: left is 38,
// right drops to 280, the chevron sits at x = 257, right becomes 252, and the content view is 214
// wide.
void TableViewCell::layoutSubviews()
{
    auto size = bounds().size;
    double w = size.width, h = size.height;
    gfx::Rect full { {}, size };
    if (m_backgroundView)
        m_backgroundView->setFrame(full);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(full);
    m_defaultSelectedBackground->setFrame(full);

    double left = 0, right = w;
    if (m_editingControl) {
        m_editingControl->setFrame({ 0, 0, editingControlWidth, h });
        // Without indenting, the control still takes its place at the left edge but the content
        // keeps starting at 0.
        if (m_indentWhileEditing)
            left = editingControlWidth;
    }
    // The delete button takes precedence over the reorder control, which is hidden below while the
    // button exists.
    if (m_deleteButton) {
        m_deleteButton->setFrame({ w - deleteButtonWidth, 0, deleteButtonWidth, h });
        right = w - deleteButtonWidth;
    } else if (m_reorderControl) {
        m_reorderControl->setFrame({ w - reorderControlWidth, 0, reorderControlWidth, h });
        right = w - reorderControlWidth;
    }
    if (m_reorderControl)
        m_reorderControl->setHidden(m_deleteButton != nullptr);
    if (m_shownAccessory) {
        m_shownAccessory->setHidden(m_deleteButton != nullptr || (m_reorderControl && !m_editing));
        auto a = m_shownAccessory->frame().size;
        if (!m_deleteButton) {
            // The accessory keeps its own size, with 15 free to its right and 5 to its left.
            double x = right - 15 - a.width;
            m_shownAccessory->setFrame({ x, std::round((h - a.height) / 2), a.width, a.height });
            right = x - 5;
        }
    }
    m_contentView->setFrame({ left, 0, std::max(0.0, right - left), h });

    // The standard layouts, inside the content view.
    double cw = m_contentView->bounds().width();
    double x = m_layoutMargins.left + m_indentationLevel * m_indentationWidth;
    // A visible accessory has already set the content's right edge, so the right margin applies
    // only when there is none or the delete button hides it.
    double end = cw - (m_shownAccessory && !m_deleteButton ? 0 : m_layoutMargins.right);
    if (m_imageView && m_imageView->image()) {
        auto s = m_imageView->image()->size();
        m_imageView->setFrame({ x, std::round((h - s.height) / 2), s.width, s.height });
        x += s.width + 15;
    }
    // At least 1, so that labels are never measured with a zero or negative width. The frames
    // below clamp to 0 separately. A missing label measures as an empty size.
    double room = std::max(1.0, end - x);
    auto fit = [room](Label* label) { return label ? label->sizeThatFits({ room, 0 }) : gfx::Size {}; };
    Label* text = m_textLabel.get();
    Label* detail = m_detailTextLabel.get();
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (text)
            text->setFrame({ x, 0, std::max(0.0, end - x), h });
        break;
    case TableViewCellStyle::Subtitle: {
        auto ts = fit(text), ds = fit(detail);
        // Only a detail label with text counts towards the height, so a lone title stays centred.
        // With heights 20 and 15 in a row of 44, total is 35 and y is round(4.5) = 5; the detail
        // then starts at 25.
        double total = (text ? ts.height : 0) + (detail && !detail->text().empty() ? ds.height : 0);
        double y = std::round((h - total) / 2);
        if (text)
            text->setFrame({ x, y, std::max(0.0, end - x), ts.height });
        if (detail)
            detail->setFrame({ x, y + ts.height, std::max(0.0, end - x), ds.height });
        break;
    }
    case TableViewCellStyle::Value1: {
        auto ds = fit(detail);
        // The detail text gets its width first and the title takes what is left, less a gap of 8.
        // With x = 15, end = 292 and a detail 60 wide, the detail starts at 232 and the title is
        // 209 wide.
        double dw = std::min(ds.width, std::max(0.0, end - x));
        if (detail)
            detail->setFrame({ end - dw, 0, dw, h });
        if (text)
            text->setFrame({ x, 0, std::max(0.0, end - dw - 8 - x), h });
        break;
    }
    case TableViewCellStyle::Value2: {
        // The title has a fixed column, so the detail texts line up from row to row. With x = 15
        // it spans 15 to 82 and the detail starts at 88.
        double column = 67;
        if (text)
            text->setFrame({ x, 0, column, h });
        if (detail)
            detail->setFrame({ x + column + 6, 0, std::max(0.0, end - x - column - 6), h });
        break;
    }
    }

    // The inset is counted from the content's left edge: an inset of 15 with the editing control
    // indenting by 38 gives 53. Full width ignores both.
    double sepLeft = m_bottomFullWidth ? 0 : m_separatorInset.left + (left > 0 ? left : 0);
    double sepRight = m_bottomFullWidth ? 0 : m_separatorInset.right;
    m_bottomSeparator->setFrame({ sepLeft, h - hairline, std::max(0.0, w - sepLeft - sepRight), hairline });
    m_topSeparator->setFrame({ 0, 0, w, hairline });
    // Controls and accessories are added after the separators and would cover them, so both are
    // raised again on each layout.
    bringSubviewToFront(m_bottomSeparator.get());
    bringSubviewToFront(m_topSeparator.get());
}

// The cell accepts first responder status only while the table is showing a menu for this very
// row. Without a table, or with no such row, the answer is false.
bool TableViewCell::canBecomeFirstResponder() const
{
    return m_table && m_table->rowShowingMenu() && m_table->indexPathForCell(*this) == m_table->rowShowingMenu();
}

// The cell decides nothing itself: the table answers for the row, and performAction sends the
// action the same way. A cell without a table refuses.
bool TableViewCell::canPerformAction(std::string_view action, void const* sender) const
{
    return m_table && m_table->cellCanPerformAction(*this, action, sender);
}

void TableViewCell::performAction(std::string_view action, void const* sender)
{
    if (m_table)
        m_table->cellPerformAction(*this, action, sender);
}

// --- TableViewHeaderFooterView

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : m_reuseIdentifier(std::move(reuseIdentifier))
{
}

void TableViewHeaderFooterView::didInit()
{
    m_contentView = core::make<View>(bounds());
    addSubview(m_contentView);
    // Gives the view a defined look from the start; a later setRole call can change it.
    setRole(Role::PlainHeader);
}

Label* TableViewHeaderFooterView::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = core::make<Label>();
        m_textLabel->setOpaque(false);
        m_contentView->addSubview(m_textLabel);
        // The role may have been set before the label existed, so it is applied again to give the
        // new label its font, colour and line count.
        setRole(m_role);
    }
    return m_textLabel.get();
}

Label* TableViewHeaderFooterView::detailTextLabel()
{
    if (!m_detailTextLabel) {
        m_detailTextLabel = core::make<Label>();
        m_detailTextLabel->setFont(text::Font::systemFont(12));
        m_contentView->addSubview(m_detailTextLabel);
    }
    return m_detailTextLabel.get();
}

// Applies the look of a role. It overwrites the text label's font, colour and line count, so a
// caller's own values must be set afterwards. Plain roles get a light grey background; grouped
// ones have none.
void TableViewHeaderFooterView::setRole(Role role)
{
    m_role = role;
    bool plain = role == Role::PlainHeader || role == Role::PlainFooter;
    setBackgroundColor(plain ? std::optional<gfx::Color>(gfx::Color::rgba255(247, 247, 247)) : std::nullopt);
    if (m_textLabel) {
        m_textLabel->setFont(plain ? text::Font::boldSystemFont(17) : text::Font::systemFont(13));
        m_textLabel->setTextColor(plain ? gfx::Color::black() : gfx::Color::rgba255(109, 109, 114));
        m_textLabel->setNumberOfLines(role == Role::GroupedFooter ? 0 : 1);
    }
    setNeedsLayout();
}

void TableViewHeaderFooterView::layoutSubviews()
{
    auto size = bounds().size;
    m_contentView->setFrame({ {}, size });
    if (!m_textLabel)
        return;
    // Margins of 15 on each side, so a view 320 wide gives the text 290.
    double x = 15, w = std::max(0.0, size.width - 30);
    auto fit = m_textLabel->sizeThatFits({ w, 0 });
    switch (m_role) {
    case Role::PlainHeader:
    case Role::PlainFooter:
        m_textLabel->setFrame({ x, 0, w, size.height });
        break;
    case Role::GroupedHeader:
        // Just above the section's first row.
        m_textLabel->setFrame({ x, std::max(0.0, size.height - 7 - fit.height), w, fit.height });
        break;
    case Role::GroupedFooter:
        m_textLabel->setFrame({ x, 7, w, fit.height });
        break;
    }
}

}
