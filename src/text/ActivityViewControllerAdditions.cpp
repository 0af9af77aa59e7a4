/*
 * Builds the share sheet from what the item provider supplies: items, excluded types and an
 * analytics handler. The text search activity is added only when isArticleTextSearchEnabled() says
 * so.
 */
#include "text/ActivityViewControllerAdditions.h"

#include "config/HVQFeatureFlagManager.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQActivityItemProvider.h"
#include "foundation/HVQShareActivities.h"
#include "model/HVQSection.h"
#include "platform/core/Make.h"
#include "platform/ui/ActivityViewController.h"

bool isArticleTextSearchEnabled()
{
    // The flag is looked at only on a tablet; a device that is neither phone nor tablet gets
    // false.
    if (isiPhoneUserInterface())
        return true;
    return isiPadUserInterface()
        && HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagArticleTextSearchPad);
}

std::shared_ptr<ui::ActivityViewController> activityViewControllerForItemProvider(
    HVQActivityItemProvider const& provider, HVQSection const* section, std::optional<std::string> source)
{
    std::vector<std::shared_ptr<ui::Activity>> activities;
    if (isArticleTextSearchEnabled())
        activities.push_back(std::make_shared<HVQTextViewSearchActivity>());
    auto controller = core::make<ui::ActivityViewController>(provider.activityItems(), std::move(activities));
    controller->setExcludedActivityTypes(provider.excludedActivityTypes());
    // Without a section the handler is made with an empty title.
    auto handler
        = provider.analyticsHandlerForSectionTitle(section ? section->title() : std::string(), std::move(source));
    // With no handler, the sheet's completion is left unset.
    if (handler)
        controller->setCompletionWithItemsHandler(
            [handler](std::optional<std::string> type, bool completed, auto const&, auto const&) {
                // A sheet closed without a choice can have no activity type, which reaches the
                // handler as an empty string.
                handler(type.value_or(std::string()), completed);
            });
    return controller;
}
