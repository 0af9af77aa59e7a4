/*
 * Builds the notification actions and groups them into categories, one set for each login state. A
 * table gives every category a scenario number per context, and
 * arrayWithActionsForCategoryScenario turns that number into a list of actions. Actions and sets
 * are created on first request and then kept, so categories share the same action objects.
 * systemCategories finally copies a set into the form the system takes.
 */
#include "alerts/HVQInteractiveNotification.h"

#include "platform/core/Bundle.h"

namespace {

// Only the title is localized. The identifier stays the same in every language, so code can
// compare against it.
std::shared_ptr<ui::UserNotificationAction const> makeAction(
    char const* identifier, char const* title, ui::UserNotificationActivationMode mode)
{
    auto action = std::make_shared<ui::UserNotificationAction>();
    action->identifier = identifier;
    action->title = core::Bundle::main().localizedString(title, "");
    action->activationMode = mode;
    return action;
}

// The numbers are scenarios for arrayWithActionsForCategoryScenario, not counts of actions.
struct Row {
    char const* identifier;
    int loggedInDefault, loggedInMinimal, loggedOutDefault, loggedOutMinimal;
};

// Row "b" has 5 and 0 when logged in: Save for Later alone by default, Read Now with Save for
// Later in the minimal context. Logged out it has 6 and 2, the same choices with the login variant
// of saving. Scenarios 4 and 7 contain no save action, so they are the same in both states.
constexpr Row categoryTable[] = {
    { "a", 7, 4, 7, 4 },
    { "b", 5, 0, 6, 2 },
    { "c", 1, 1, 3, 3 },
    { "d", 5, 5, 6, 6 },
    { "e", 7, 7, 7, 7 },
    { "f", 1, 1, 3, 3 },
    { "g", 5, 0, 6, 2 },
    { "h", 7, 4, 7, 4 },
    { "i", 5, 5, 6, 6 },
    { "j", 7, 7, 7, 7 },
};

}

std::shared_ptr<ui::UserNotificationAction const> const& HVQInteractiveNotification::shareAction()
{
    if (!m_share)
        m_share = makeAction("Share", "Share", ui::UserNotificationActivationMode::Foreground);
    return m_share;
}

std::shared_ptr<ui::UserNotificationAction const> const& HVQInteractiveNotification::readNowAction()
{
    if (!m_readNow)
        m_readNow = makeAction("ReadNow", "Read Now", ui::UserNotificationActivationMode::Foreground);
    return m_readNow;
}

std::shared_ptr<ui::UserNotificationAction const> const& HVQInteractiveNotification::saveForLaterAction()
{
    if (!m_saveForLater)
        m_saveForLater = makeAction("SaveForLater", "Save for Later", ui::UserNotificationActivationMode::Background);
    return m_saveForLater;
}

std::shared_ptr<ui::UserNotificationAction const> const& HVQInteractiveNotification::loginAndSaveAction()
{
    // Shows the same title as saveForLaterAction, so the reader sees no difference. The identifier
    // tells the two apart, and this one opens the app in the foreground where the other runs in
    // the background.
    if (!m_loginAndSave)
        m_loginAndSave = makeAction("LoginAndSave", "Save for Later", ui::UserNotificationActivationMode::Foreground);
    return m_loginAndSave;
}

std::vector<std::shared_ptr<ui::UserNotificationAction const>>
HVQInteractiveNotification::arrayWithActionsForCategoryScenario(int scenario)
{
    // The order within each list is the order in which the actions are handed on. Scenarios 0 and
    // 2, 1 and 3, and 5 and 6 are pairs that differ only in the save action.
    switch (scenario) {
    case 0:
        return { readNowAction(), saveForLaterAction() };
    case 1:
        return { shareAction(), saveForLaterAction() };
    case 2:
        return { readNowAction(), loginAndSaveAction() };
    case 3:
        return { shareAction(), loginAndSaveAction() };
    case 4:
        return { readNowAction(), shareAction() };
    case 5:
        return { saveForLaterAction() };
    case 6:
        return { loginAndSaveAction() };
    case 7:
        return { shareAction() };
    default:
        // A number outside 0 to 7 gives a category without actions, not an error.
        return {};
    }
}

HVQInteractiveNotification::Category HVQInteractiveNotification::categoryWithDefinedActionsWithIdentifier(
    std::string identifier, int scenarioForDefaultContext, int scenarioForMinimalContext)
{
    return { std::move(identifier), arrayWithActionsForCategoryScenario(scenarioForDefaultContext),
        arrayWithActionsForCategoryScenario(scenarioForMinimalContext) };
}

std::vector<HVQInteractiveNotification::Category> const& HVQInteractiveNotification::loggedInCategorySet()
{
    // The optional marks whether the set has been built. Later calls return the same vector, with
    // titles as localized when each action was first made, and the reference is good only while
    // this object lives.
    if (!m_loggedIn) {
        m_loggedIn.emplace();
        for (auto const& row : categoryTable)
            m_loggedIn->push_back(
                categoryWithDefinedActionsWithIdentifier(row.identifier, row.loggedInDefault, row.loggedInMinimal));
    }
    return *m_loggedIn;
}

std::vector<HVQInteractiveNotification::Category> const& HVQInteractiveNotification::loggedOutCategorySet()
{
    if (!m_loggedOut) {
        m_loggedOut.emplace();
        for (auto const& row : categoryTable)
            m_loggedOut->push_back(
                categoryWithDefinedActionsWithIdentifier(row.identifier, row.loggedOutDefault, row.loggedOutMinimal));
    }
    return *m_loggedOut;
}

std::vector<ui::UserNotificationCategory> HVQInteractiveNotification::systemCategories(std::vector<Category> const& set)
{
    std::vector<ui::UserNotificationCategory> categories;
    for (auto const& category : set) {
        ui::UserNotificationCategory system { category.identifier, {} };
        // Actions are copied by value, so the result does not depend on the set afterwards. The
        // minimal lists are not carried over.
        for (auto const& action : category.defaultActions)
            system.actions.push_back(*action);
        categories.push_back(std::move(system));
    }
    return categories;
}
