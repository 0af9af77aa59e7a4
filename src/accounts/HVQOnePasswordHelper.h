#pragma once

#include "platform/core/Error.h"

#include <functional>
#include <optional>
#include <string>

namespace gfx {
class Image;
}
namespace sdk {
class PasswordManagerExtension;
}
namespace ui {
class View;
class ViewController;
}

// The app's side of the password manager's extension: find the reader's
// log-in for the publisher's site, or offer a new one to be kept.
class HVQOnePasswordHelper {
public:
    using Completion = std::function<void(
        std::optional<std::string> username, std::optional<std::string> password, std::optional<core::Error> error)>;
    // The web domain the log-ins are filed under.
    static constexpr std::string_view webDomain = "www.hovaquin.example";
    static constexpr std::string_view loginTitle = "The Hovaquin";

    HVQOnePasswordHelper();
    explicit HVQOnePasswordHelper(sdk::PasswordManagerExtension& extension);

    bool isAppExtensionAvailable() const;
    void findLoginDetailsWithViewController(
        ui::ViewController* viewController, ui::View* sender, Completion completion);
    void saveLoginDetailsWithEmail(std::optional<std::string> const& email, std::optional<std::string> const& password,
        ui::ViewController* viewController, ui::View* sender, Completion completion);
    static std::shared_ptr<gfx::Image> buttonImage();

private:
    sdk::PasswordManagerExtension* m_extension;
};
