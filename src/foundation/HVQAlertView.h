#pragma once

#include "platform/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>

// The app's alerts, made but not shown: the caller sends show(). Texts are
// localized from the main bundle's default table.
class HVQAlertView {
public:
    static std::shared_ptr<ui::AlertView> offlineInternetRequiredAlertView();
    static std::shared_ptr<ui::AlertView> offlineAlertView();
    static std::shared_ptr<ui::AlertView> offlineSlideShowAlertView();
    static std::shared_ptr<ui::AlertView> offlineVideoAlertView();
    static std::shared_ptr<ui::AlertView> offlineEmptySectionAlertView();
    static std::shared_ptr<ui::AlertView> alertAppleDemoWithOKButton();
    static std::shared_ptr<ui::AlertView> alertWithOKButtonAndTitle(
        std::string const& title, std::string const& message);
    static std::shared_ptr<ui::AlertView> alertWithTitle(
        std::string const& title, std::string const& message, std::string const& cancelButtonTitle);
    static std::shared_ptr<ui::AlertView> alertWithTitle(std::string const& title, std::string const& message,
        std::weak_ptr<ui::AlertViewDelegate> delegate, std::string const& cancelButtonTitle,
        std::optional<std::string> const& otherButtonTitle, long tag);
};
