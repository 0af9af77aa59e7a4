#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle : int { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType : int {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3,
    DetailButton = 4,
};
enum class TableViewCellSelectionStyle : int { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellEditingStyle : int { None = 0, Delete = 1, Insert = 2 };

// A row of a table: content goes into contentView; the styles lay out the
// text label, the detail label and the image view as the platform's
// standard cells do. Accessories sit at the right, the editing control at
// the left and the reorder control at the right while editing. Highlight
// and selection show the selected background and clear the content's
// background colours (restored when they end), as the platform does.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;
    void didInit();

    TableViewCellStyle style() const { return m_style; }
    std::string const& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    virtual void prepareForReuse() { }

    View& contentView() const { return *m_contentView; }
    // Made on first use (the platform's labels are lazy too); the detail
    // label exists only for the styles that have one.
    Label* textLabel();
    Label* detailTextLabel();
    ImageView* imageView();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    std::shared_ptr<View> const& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellAccessoryType editingAccessoryType() const { return m_editingAccessoryType; }
    void setEditingAccessoryType(TableViewCellAccessoryType type);

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    std::shared_ptr<View> const& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> const& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    gfx::EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(gfx::EdgeInsets insets);
    gfx::EdgeInsets layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(gfx::EdgeInsets margins);
    long indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(long level);
    double indentationWidth() const { return m_indentationWidth; }
    void setIndentationWidth(double width);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    bool showsReorderControl() const { return m_showsReorderControl; }
    void setShowsReorderControl(bool shows);
    // What the table gives the cell for its row while editing.
    TableViewCellEditingStyle editingStyle() const { return m_editingStyle; }
    bool shouldIndentWhileEditing() const { return m_indentWhileEditing; }
    bool showingDeleteConfirmation() const { return m_showingDeleteConfirmation; }

    // The controls the table wires up (null until editing shows them).
    Button* editingControl() const { return m_editingControl.get(); }
    Button* reorderControl() const { return m_reorderControl.get(); }
    Button* deleteConfirmationButton() const { return m_deleteButton.get(); }
    Button* accessoryButton() const { return m_accessoryButton.get(); }

    void layoutSubviews() override;

    // --- The table's side (not for app code)
    void setTable(TableView* table) { m_table = table; }
    void setEditingDetails(TableViewCellEditingStyle style, bool indent, bool reorder);
    void setShowingDeleteConfirmation(bool showing, std::string const& title);
    // Hairlines: the bottom one by the separator inset (full width for the
    // last row of a grouped section), and a top one for a grouped section's first row.
    void setSeparators(bool top, bool bottomFullWidth, bool bottom, gfx::Color color);

private:
    void updateBackgrounds();
    void clearContentBackgrounds();
    void restoreContentBackgrounds();
    void updateAccessory();
    void updateEditingControls();
    Label* makeLabel(std::shared_ptr<Label>& slot, bool detail);
    std::shared_ptr<View> makeAccessory(TableViewCellAccessoryType type);

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    TableView* m_table = nullptr;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    TableViewCellAccessoryType m_editingAccessoryType = TableViewCellAccessoryType::None;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_shownAccessory; // the view for the type, or the custom one
    std::shared_ptr<Button> m_accessoryButton;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    std::shared_ptr<View> m_defaultSelectedBackground;
    gfx::EdgeInsets m_separatorInset { 0, 15, 0, 0 };
    gfx::EdgeInsets m_layoutMargins { 8, 15, 8, 15 };
    long m_indentationLevel = 0;
    double m_indentationWidth = 10;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_showsReorderControl = false;
    TableViewCellEditingStyle m_editingStyle = TableViewCellEditingStyle::Delete;
    bool m_indentWhileEditing = true;
    bool m_reorderAllowed = false;
    bool m_showingDeleteConfirmation = false;
    std::shared_ptr<Button> m_editingControl;
    std::shared_ptr<Button> m_reorderControl;
    std::shared_ptr<Button> m_deleteButton;
    std::shared_ptr<View> m_topSeparator;
    std::shared_ptr<View> m_bottomSeparator;
    bool m_bottomFullWidth = false;
    // Content background colours put aside while highlighted or selected.
    std::vector<std::pair<std::weak_ptr<View>, std::optional<gfx::Color>>> m_clearedBackgrounds;
};

// A section's header or footer, reused by identifier.
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});
    void didInit();

    std::string const& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    virtual void prepareForReuse() { }
    View& contentView() const { return *m_contentView; }
    Label* textLabel();
    Label* detailTextLabel();

    void layoutSubviews() override;

    // How the table shows a title: the style's font, colour and place.
    enum class Role { PlainHeader, PlainFooter, GroupedHeader, GroupedFooter };
    void setRole(Role role);

private:
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    Role m_role = Role::PlainHeader;
};

}
