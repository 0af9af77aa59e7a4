/*
 * Builds alert views for the caller to show, and drives a single progress HUD for notices and
 * spinners. Each display function gets onto the main thread, fetches the shared HUD, reset and in
 * front on the key window, then sets its mode and text and shows it; without a key window nothing
 * appears. Because the HUD is shared, a later notice or spinner takes over from an earlier one,
 * and either hide function acts on whatever it is showing.
 */
#include "foundation/HVQAlertView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Image.h"
#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <functional>

namespace {

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text, ""); }

// Both texts are keys into the main bundle's table; an empty title skips the lookup and stays
// empty. The delegate is an empty weak pointer, so nobody is told of the tap.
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
    // The caller's title and message are passed on as given; only the OK button is localized here.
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
    // An absent title leaves this list empty, so the alert has the cancel button alone.
    std::vector<std::string> others;
    if (otherButtonTitle)
        others.push_back(*otherButtonTitle);
    auto alert = std::make_shared<ui::AlertView>(title, message, std::move(delegate), cancelButtonTitle, others);
    // The tag lets one delegate tell several alerts apart.
    alert->setTag(tag);
    return alert;
}

// --- HUDs

namespace {

// Returned by reference so that hudOnKeyWindow can fill it. It has no lock, so work on the HUD
// belongs on the main thread.
std::shared_ptr<sdk::ProgressHUD>& hudSlot()
{
    static std::shared_ptr<sdk::ProgressHUD> hud;
    return hud;
}

// On the main thread the work is done before this returns; from another thread it runs later, so
// callers must capture copies, not references to their arguments.
void onMain(std::function<void()> work)
{
    if (core::isMainThread())
        work();
    else
        core::RunLoop::main().post(std::move(work));
}

// The shared HUD, on the key window and in front; null without a window.
std::shared_ptr<sdk::ProgressHUD> hudOnKeyWindow()
{
    auto* window = ui::Window::keyWindow();
    if (!window)
        return nullptr;
    auto& hud = hudSlot();
    if (!hud)
        hud = core::make<sdk::ProgressHUD>();
    // Above everything on screen, popovers and sheets in them included.
    auto& overlay = window->overlayView();
    // The key window may have changed since the last use, and then the HUD moves over; one already
    // in this overlay only needs raising.
    if (hud->superview() != &overlay) {
        hud->removeFromSuperview();
        overlay.addSubview(hud);
    } else {
        overlay.bringSubviewToFront(hud.get());
    }
    hud->setFrame(window->bounds());
    hud->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Clears what the last use left behind: otherwise a spinner would inherit a completion
    // notice's minimum time, image and text.
    hud->setMinShowTime(0);
    hud->setCustomView(nullptr);
    hud->setLabelText({});
    hud->setDetailsLabelText({});
    return hud;
}

}

std::shared_ptr<sdk::ProgressHUD> HVQAlertView::sharedHUD() { return hudSlot(); }

// The length test counts UTF-16 units: 20 of them still make a title, 21 go to the details, and an
// emoji outside the basic plane counts as two.
void HVQAlertView::displayCompletedWithMessage(std::string const& message, std::shared_ptr<gfx::Image const> image)
{
    onMain([message, image] {
        auto hud = hudOnKeyWindow();
        if (!hud)
            return;
        if (image) {
            auto view = core::make<ui::ImageView>(image);
            view->setFrame({ {}, image->size() });
            hud->setCustomView(view);
            hud->setMode(sdk::ProgressHUDMode::CustomView);
        } else {
            hud->setMode(sdk::ProgressHUDMode::Text);
        }
        // Short one-line messages are the title; others the details.
        if (core::toU16(message).size() < 21 && message.find('\n') == std::string::npos)
            hud->setLabelText(message);
        else
            hud->setDetailsLabelText(message);
        // One constant sets both the minimum time and the hide delay, so the two stay equal.
        hud->setMinShowTime(completionNoticeDuration);
        hud->show(true);
        hud->hide(true, completionNoticeDuration);
    });
}

void HVQAlertView::displayActivityHUD(std::optional<std::string> const& label)
{
    onMain([label] {
        auto hud = hudOnKeyWindow();
        if (!hud)
            return;
        hud->setMode(sdk::ProgressHUDMode::Indeterminate);
        hud->setLabelText(label.value_or(""));
        hud->show(true);
    });
}

void HVQAlertView::hideActivityHUD()
{
    onMain([] {
        // Reads the slot directly, so hiding before anything was shown does nothing instead of
        // making a HUD.
        if (auto hud = hudSlot())
            hud->hide(true);
    });
}

void HVQAlertView::displayDeeplinkLoadingHUD(std::string const& message)
{
    onMain([message] {
        auto hud = hudOnKeyWindow();
        if (!hud)
            return;
        hud->setMode(sdk::ProgressHUDMode::Indeterminate);
        hud->setLabelText(message);
        hud->show(true);
    });
}

void HVQAlertView::hideDeepLinkLoadingHUD()
{
    onMain([] {
        if (auto hud = hudSlot())
            hud->hide(false);
    });
}
