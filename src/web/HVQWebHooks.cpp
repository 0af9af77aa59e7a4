/*
 * Gives callers a copy of the installed hook table with neutral functions for its slots, so they
 * can call a slot without testing it first.
 */
#include "web/HVQWebHooks.h"

#include "platform/core/Log.h"

HVQWebHooks HVQWebHooks::current()
{
    auto hooks = HVQHookStore<HVQWebHooks>::copy();
    fillHook(hooks.savedForLaterButton, [](HVQArticle const&, ui::BarButtonItem::Action) {
        core::log::info("web: no saved articles are installed");
        return std::shared_ptr<ui::BarButtonItem>();
    });
    // This neutral version does not run its completion, so a caller must not wait for it.
    fillHook(hooks.toggleSavedArticle, [](std::shared_ptr<HVQArticle> const&, bool, std::function<void(bool)>) {});
    fillHook(hooks.toggleButtonState, [](ui::BarButtonItem&) {});
    return hooks;
}

void HVQWebHooks::install(std::function<void(HVQWebHooks&)> const& change)
{
    HVQHookStore<HVQWebHooks>::install(change);
}

void HVQWebHooks::resetForTesting() { HVQHookStore<HVQWebHooks>::reset(); }

HVQWebHooks HVQWebHooks::installedForTesting() { return HVQHookStore<HVQWebHooks>::copy(); }
