#pragma once

#include "platform/ui/Application.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The notification actions the app offers and the ten categories that
// group them, in a set for a logged-in reader and one for a logged-out one.
class HVQInteractiveNotification {
public:
    // A category with the actions of its default context (up to four) and
    // of its minimal context (up to two).
    struct Category {
        std::string identifier;
        std::vector<std::shared_ptr<ui::UserNotificationAction const>> defaultActions;
        std::vector<std::shared_ptr<ui::UserNotificationAction const>> minimalActions;
    };

    std::shared_ptr<ui::UserNotificationAction const> const& shareAction();
    std::shared_ptr<ui::UserNotificationAction const> const& readNowAction();
    std::shared_ptr<ui::UserNotificationAction const> const& saveForLaterAction();
    std::shared_ptr<ui::UserNotificationAction const> const& loginAndSaveAction();

    std::vector<std::shared_ptr<ui::UserNotificationAction const>> arrayWithActionsForCategoryScenario(int scenario);
    Category categoryWithDefinedActionsWithIdentifier(
        std::string identifier, int scenarioForDefaultContext, int scenarioForMinimalContext);
    std::vector<Category> const& loggedInCategorySet();
    std::vector<Category> const& loggedOutCategorySet();

    // The set as the system takes it: each category with its default actions.
    static std::vector<ui::UserNotificationCategory> systemCategories(std::vector<Category> const& set);

private:
    std::shared_ptr<ui::UserNotificationAction const> m_share, m_readNow, m_saveForLater, m_loginAndSave;
    std::optional<std::vector<Category>> m_loggedIn, m_loggedOut;
};
