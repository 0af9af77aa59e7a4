/*
 * Holds a sheet's titles in one list and marks the cancel and destructive buttons by index, so the
 * same numbers serve title lookups, taps and delegate calls. The sheet reports to a weakly held
 * delegate and offers its title and buttons through the alert interface too. It must be owned by a
 * shared_ptr before it is shown, because showing and dismissing call shared_from_this().
 */
#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/AlertPanelView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class BarButtonItem;
class PopoverBackdropView;

// The callbacks have empty bodies, so a delegate overrides just those it needs.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, long) { }
    virtual void willDismissWithButtonIndex(ActionSheet&, long) { }
    virtual void didDismissWithButtonIndex(ActionSheet&, long) { }
    virtual void actionSheetCancel(ActionSheet&) { }
    // Sent before the panel is built; didPresentActionSheet() follows once the backdrop is in the
    // overlay.
    virtual void willPresentActionSheet(ActionSheet&) { }
    virtual void didPresentActionSheet(ActionSheet&) { }
};

// A list of choices. Indexes: the destructive button 0 when there is one,
// the others in order, the cancel button last. On the tablet it shows in a
// popover beside its anchor without the cancel button; a tap outside
// counts as the cancel button.
class ActionSheet : public AlertPresentable, public std::enable_shared_from_this<ActionSheet> {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
        std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
        std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;

    std::string const& title() const { return m_title; }
    std::weak_ptr<ActionSheetDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(m_buttons.size()); }
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return m_cancelIndex; }
    // Moves the mark and leaves the buttons where they are. addButtonWithTitle() inserts ahead of
    // the cancel button only while this index is the last one, and appends otherwise.
    void setCancelButtonIndex(long index) { m_cancelIndex = index; }
    long destructiveButtonIndex() const { return m_destructiveIndex; }
    long firstOtherButtonIndex() const;

    void showInView(View& view);
    void showFromRect(gfx::Rect rect, View& view, bool animated);
    void showFromBarButtonItem(BarButtonItem& item, bool animated);
    bool isVisible() const { return m_backdrop != nullptr; }
    void dismissWithClickedButtonIndex(long index, bool animated);

    // AlertPresentable
    std::string alertTitle() const override { return m_title; }
    std::string alertMessage() const override { return {}; }
    // Includes the cancel button even on the tablet, where the panel omits it, so positions here
    // match the indexes tapAlertButton() takes.
    std::vector<std::string> alertButtonTitles() const override { return m_buttons; }
    void tapAlertButton(std::size_t index) override;
    // A tap outside the popover.
    void tapOutside();

private:
    void show(gfx::Rect anchorInWindow, Window& window, bool popover);
    void dismiss(long index, bool clicked);

    std::string m_title;
    std::weak_ptr<ActionSheetDelegate> m_delegate;
    long m_tag = 0;
    std::vector<std::string> m_buttons;
    std::optional<std::string> m_cancelTitle;
    // -1 means there is no such button and equals no position in the list, so comparisons against
    // it need no separate test.
    long m_cancelIndex = -1;
    long m_destructiveIndex = -1;
    std::shared_ptr<View> m_backdrop;
};

}
