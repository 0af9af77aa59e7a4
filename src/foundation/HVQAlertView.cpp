#include "foundation/HVQAlertView.h"

#include "platform/core/Bundle.h"

namespace {

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text, ""); }

std::shared_ptr<ui::AlertView> okAlert(std::string_view title, std::string_view message)
{
    return std::make_shared<ui::AlertView>(title.empty() ? std::string() : localized(title), localized(message),
        std::weak_ptr<ui::AlertViewDelegate>(), localized("OK"));
}

constexpr std::string_view NoConnection = "No Internet Connection";

}

std::shared_ptr<ui::AlertView> HVQAlertView::offlineInternetRequiredAlertView()
{
    return okAlert(NoConnection, "An Internet connection is required. Please connect to the Internet and try again.");
}

std::shared_ptr<ui::AlertView> HVQAlertView::offlineAlertView()
{
    return okAlert(NoConnection, "An Internet connection is required to use this function.");
}

std::shared_ptr<ui::AlertView> HVQAlertView::offlineSlideShowAlertView()
{
    return okAlert(NoConnection, "An Internet connection is required to view slide shows.");
}

std::shared_ptr<ui::AlertView> HVQAlertView::offlineVideoAlertView()
{
    return okAlert(NoConnection, "An Internet connection is required to view videos.");
}

std::shared_ptr<ui::AlertView> HVQAlertView::offlineEmptySectionAlertView()
{
    return okAlert(NoConnection, "An Internet connection is required to view this section.");
}

std::shared_ptr<ui::AlertView> HVQAlertView::alertAppleDemoWithOKButton()
{
    return okAlert({}, "Feature not enabled for this demo");
}

std::shared_ptr<ui::AlertView> HVQAlertView::alertWithOKButtonAndTitle(
    std::string const& title, std::string const& message)
{
    return std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), localized("OK"));
}

std::shared_ptr<ui::AlertView> HVQAlertView::alertWithTitle(
    std::string const& title, std::string const& message, std::string const& cancelButtonTitle)
{
    return std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), cancelButtonTitle);
}

std::shared_ptr<ui::AlertView> HVQAlertView::alertWithTitle(std::string const& title, std::string const& message,
    std::weak_ptr<ui::AlertViewDelegate> delegate, std::string const& cancelButtonTitle,
    std::optional<std::string> const& otherButtonTitle, long tag)
{
    std::vector<std::string> others;
    if (otherButtonTitle)
        others.push_back(*otherButtonTitle);
    auto alert = std::make_shared<ui::AlertView>(title, message, std::move(delegate), cancelButtonTitle, others);
    alert->setTag(tag);
    return alert;
}
