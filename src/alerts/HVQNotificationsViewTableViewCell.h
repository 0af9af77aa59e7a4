/*
 * Declares a channel row and the interface through which it reports a flipped switch. The owner
 * sets the delegate and the content, and hears back with the cell itself and the switch's new
 * state. The row does not know its tag, so the owner must map the cell to a channel.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class Label;
class Switch;
}

class HVQNotificationsViewTableViewCell;

// Implemented by whoever owns the rows; the cell refers to it weakly, so the implementer must be
// held elsewhere.
class HVQNotificationsViewTableViewCellProtocol {
public:
    virtual ~HVQNotificationsViewTableViewCellProtocol() = default;
    virtual void notificationsTableViewCellDidChangeIsSubscribed(
        HVQNotificationsViewTableViewCell& cell, bool subscribed)
        = 0;
};

// One notification channel: icon, title, description and a switch.
class HVQNotificationsViewTableViewCell : public ui::TableViewCell {
public:
    // Shared by the layout and the height calculation, so a change moves both.
    static constexpr double iconSize = 18;

    explicit HVQNotificationsViewTableViewCell(std::string reuseIdentifier);
    // Creates the subviews; until it has run, the setters and the label, image and switch
    // accessors would dereference null pointers.
    void didInit();
    std::string className() const override { return "HVQNotificationsViewTableViewCell"; }

    std::weak_ptr<HVQNotificationsViewTableViewCellProtocol> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQNotificationsViewTableViewCellProtocol> delegate)
    {
        m_delegate = std::move(delegate);
    }
    void setChannelTitle(std::string title);
    void setChannelDescription(std::optional<std::string> description);
    void setChannelIcon(std::shared_ptr<gfx::Image> icon);
    // The value last set by the owner, which can be true while the switch shows off because
    // toggling is disabled.
    bool isSubscribed() const { return m_subscribed; }
    void setSubscribed(bool subscribed);
    bool isChannelTogglingEnabled() const { return m_togglingEnabled; }
    void setChannelTogglingEnabled(bool enabled);

    ui::ImageView& channelIconImageView() const { return *m_icon; }
    ui::Label& channelTitleLabel() const { return *m_title; }
    ui::Label& channelDescriptionLabel() const { return *m_description; }
    ui::Switch& activationSwitch() const { return *m_switch; }

    // The height the cell needs at this width.
    double heightForWidth(double width) const;
    void layoutSubviews() override;
    // Reads the switch and tells the delegate; without a living delegate it does nothing.
    void switchValueChanged();

private:
    // Called by both flag setters, so the switch follows whichever changed last.
    void updateSwitch();

    std::weak_ptr<HVQNotificationsViewTableViewCellProtocol> m_delegate;
    std::shared_ptr<ui::ImageView> m_icon;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::Label> m_description;
    std::shared_ptr<ui::Switch> m_switch;
    bool m_subscribed = false;
    bool m_togglingEnabled = false;
};
