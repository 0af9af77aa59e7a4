#pragma once

#include "platform/ui/AlertView.h"

namespace gfx {
class Image;
}
namespace sdk {
class ProgressHUD;
}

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

    // HUDs: one shared progress HUD on the key window, shown at once (from
    // another thread, on the main queue).
    // A completion notice for at least 2.3 s, then it hides itself, animated.
    static void displayCompletedWithMessage(std::string const& message, std::shared_ptr<gfx::Image const> image);
    // The spinner until hideActivityHUD (animated).
    static void displayActivityHUD(std::optional<std::string> const& label);
    static void hideActivityHUD();
    // The spinner with the message until hideDeepLinkLoadingHUD (at once).
    static void displayDeeplinkLoadingHUD(std::string const& message);
    static void hideDeepLinkLoadingHUD();
    static constexpr double completionNoticeDuration = 2.3;
    // The shared HUD, once one was shown.
    static std::shared_ptr<sdk::ProgressHUD> sharedHUD();
};
