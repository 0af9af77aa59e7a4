/*
 * Finds the analytics name of the screen on show and logs it as controllers come and go.
 * Presenting defers the presenter's own name and then logs the presented screen; dismissing pops
 * that deferred entry, so the two calls have to stay paired.
 */
#include "analytics/HVQScreenTaggableViewController.h"

#include "analytics/HVQAnalytics.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

std::string classNameOf(ui::ViewController const& controller)
{
    // The reference is to a polymorphic type, so typeid gives the subclass's name, not
    // ViewController's.
    char const* mangled = typeid(controller).name();
    int status = 0;
    // The demangler allocates with malloc, hence free; when it fails, the mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}

std::string HVQScreenTaggableViewController::screenName() const { return classNameOf(*this); }

std::string HVQScreenTaggableViewController::screenNameForViewController(ui::ViewController const& controller)
{
    ui::ViewController const& named
        = controller.presentedViewController() ? *controller.presentedViewController() : controller;
    if (auto const* taggable = dynamic_cast<HVQTaggableScreen const*>(&named))
        return taggable->screenName();
    return classNameOf(named);
}

void HVQScreenTaggableViewController::tagScreen()
{
    HVQAnalytics::logScreen(screenNameForViewController(*this), std::shared_ptr<HVQAsset>());
}

void HVQScreenTaggableViewController::presentViewController(
    std::shared_ptr<ui::ViewController> controller, bool animated, std::function<void()> completion)
{
    HVQAnalytics::pushDeferredScreenLog(screenName());
    // Comes before tagScreen(), which looks up presentedViewController() to find the name to log.
    ui::ViewController::presentViewController(std::move(controller), animated, std::move(completion));
    tagScreen();
}

void HVQScreenTaggableViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ui::ViewController::dismissViewController(animated, std::move(completion));
    HVQAnalytics::popDeferredScreenLog();
}
