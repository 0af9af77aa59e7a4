#include "accounts/HVQOnePasswordHelper.h"

#include "foundation/ImageAdditions.h"

#include "platform/core/Value.h"
#include "platform/sdk/PasswordManagerExtension.h"

namespace {

std::optional<std::string> stringFor(std::optional<core::Value> const& login, std::string_view key)
{
    if (!login)
        return std::nullopt;
    auto const& value = (*login)[key];
    if (!value.isString())
        return std::nullopt;
    return std::string(value.stringView());
}

}

HVQOnePasswordHelper::HVQOnePasswordHelper()
    : HVQOnePasswordHelper(sdk::PasswordManagerExtension::sharedExtension())
{
}

HVQOnePasswordHelper::HVQOnePasswordHelper(sdk::PasswordManagerExtension& extension)
    : m_extension(&extension)
{
}

bool HVQOnePasswordHelper::isAppExtensionAvailable() const { return m_extension->isAppExtensionAvailable(); }

void HVQOnePasswordHelper::findLoginDetailsWithViewController(
    ui::ViewController* viewController, ui::View* sender, Completion completion)
{
    if (!viewController || !completion)
        return;
    m_extension->findLoginForURLString(std::string(webDomain), viewController, sender,
        [completion = std::move(completion)](std::optional<core::Value> login, std::optional<core::Error> error) {
            completion(stringFor(login, "username"), stringFor(login, "password"), std::move(error));
        });
}

void HVQOnePasswordHelper::saveLoginDetailsWithEmail(std::optional<std::string> const& email,
    std::optional<std::string> const& password, ui::ViewController* viewController, ui::View* sender,
    Completion completion)
{
    if (!viewController || !completion)
        return;
    auto details = core::Value::dictionary({
        { "username", core::Value(email.value_or("")) },
        { "password", core::Value(password.value_or("")) },
        { "login_title", core::Value(std::string(loginTitle)) },
    });
    m_extension->storeLoginForURLString(std::string(webDomain), details, core::Value(core::Dictionary()),
        viewController, sender,
        [completion = std::move(completion)](std::optional<core::Value> login, std::optional<core::Error> error) {
            completion(stringFor(login, "username"), stringFor(login, "password"), std::move(error));
        });
}

std::shared_ptr<gfx::Image> HVQOnePasswordHelper::buttonImage() { return templateImageNamed("onepassword-button"); }
