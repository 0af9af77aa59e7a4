#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/ui/BarButtonItem.h"

#include <functional>
#include <memory>

class HVQArticle;

// What the in-app browser's save button asks of the saved articles, which
// are built above it; installed at launch. Neutral until installed: no
// save item, so the bar offers none.
struct HVQWebHooks {
    // The bar's save item for the article, in the state the saved list
    // gives it; a tap sends the action.
    std::function<std::shared_ptr<ui::BarButtonItem>(HVQArticle const&, ui::BarButtonItem::Action)> savedForLaterButton;
    // Saves the article, or un-saves a saved one, with the confirmation
    // alert when asked; the completion follows the saved list's.
    std::function<void(std::shared_ptr<HVQArticle> const&, bool withAlertView, std::function<void(bool)>)>
        toggleSavedArticle;
    // Shows the other state on an item savedForLaterButton made.
    std::function<void(ui::BarButtonItem&)> toggleButtonState;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("savedForLaterButton", savedForLaterButton, HVQSlotUse::Required);
        visit("toggleSavedArticle", toggleSavedArticle, HVQSlotUse::Required);
        visit("toggleButtonState", toggleButtonState, HVQSlotUse::Required);
    }
    static HVQWebHooks current();
    static void install(std::function<void(HVQWebHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQWebHooks installedForTesting();
    static void resetForTesting();
};
