/*
 * Fills the browser's three save hooks with blocks that capture nothing and look up the shared
 * saved-article manager at each call. Toggling the list and flipping the button are separate
 * hooks, and neither calls the other here, so the caller has to use both to keep them in step.
 */
#include "saved/HVQSavedWebHooks.h"

#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedForLaterBarButtonItem.h"

#include "web/HVQWebHooks.h"

#include "platform/core/Make.h"

#include <utility>

void installSavedWebHooks()
{
    HVQWebHooks::install([](HVQWebHooks& hooks) {
        hooks.savedForLaterButton = [](HVQArticle const& article, ui::BarButtonItem::Action action) {
            // The saved state is read once, at this moment; later changes reach the item through
            // toggleButtonState.
            return std::shared_ptr<ui::BarButtonItem>(core::make<HVQSavedForLaterBarButtonItem>(
                HVQSavedArticleManager::sharedManager().articleIsSaved(article), std::move(action)));
        };
        hooks.toggleSavedArticle
            = [](std::shared_ptr<HVQArticle> const& article, bool withAlertView, std::function<void(bool)> done) {
                  HVQSavedArticleManager::sharedManager().toggleSavedArticle(
                      article, nullptr, withAlertView, std::move(done));
              };
        // Bar items carry no run-time type: the browser passes only items
        // savedForLaterButton above made.
        hooks.toggleButtonState = [](ui::BarButtonItem& button) {
            static_cast<HVQSavedForLaterBarButtonItem&>(button).toggleButtonState();
        };
    });
}
