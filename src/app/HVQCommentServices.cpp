#include "app/HVQCommentServices.h"

#include "accounts/HVQAuth.h"
#include "app/HVQAppServices.h"
#include "comments/HVQCommentsHooks.h"
#include "comments/HVQCommentsManager.h"
#include "network/HVQNetworkClient.h"

void installCommentServices()
{
    HVQAppServices::install([](HVQAppServices& s) {
        s.setupAndFetchComments = [](std::int64_t environment) {
            auto& manager = HVQCommentsManager::sharedManager();
            manager.setNetworkClient(HVQNetworkClient::sharedClient(), HVQAuth::authController());
            manager.setEnvironment(static_cast<std::int32_t>(environment));
            manager.fetchCommentsData();
        };
        s.fetchCommentsData = [] { HVQCommentsManager::sharedManager().fetchCommentsData(); };
    });
    HVQCommentsHooks::install([](HVQCommentsHooks& hooks) {
        hooks.presentLoginWithDismissCompletion = [](std::function<void(int)> completion) {
            HVQAppServices::current().presentLoginWithDismissCompletion(std::move(completion));
        };
    });
}
