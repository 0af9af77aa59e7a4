#include "app/HVQAccountServices.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthMigration.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "app/HVQAppServices.h"
#include "app/HVQHockey.h"
#include "data/HVQDataHooks.h"

void installAccountServices()
{
    auto loggedIn = [] { return HVQAuth::isCurrentUserLoggedIn(); };
    auto userID = [] { return HVQAppServices::current().userIDString(); };
    HVQAppServices::install([](HVQAppServices& s) {
        s.createUserActionCoordinator = [] {
            HVQUserActionCoordinator::setUserChangeReaction([] { HVQHockey::updateHockeyServiceForUserInfoChange(); });
            HVQUserActionCoordinator::defaultCoordinator();
        };
    });
    HVQDataHooks::install([=](HVQDataHooks& hooks) { hooks.isUserLoggedIn = loggedIn; });
    HVQAnalyticsHooks::install([=](HVQAnalyticsHooks& hooks) {
        hooks.isUserLoggedIn = loggedIn;
        hooks.userIDString = userID;
    });
}
