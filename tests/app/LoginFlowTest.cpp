#include "LinkTestSupport.h"

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthViewController.h"
#include "accounts/HVQNativeAuthTextField.h"
#include "accounts/HVQNativeAuthViewController.h"
#include "accounts/HVQSocialAuthViewController.h"
#include "app/HVQAccountServices.h"
#include "demo/AccountService.h"
#include "extensions/HVQAppExtensionDefaults.h"
#include "foundation/ViewControllerAdditions.h"
#include "network/HVQNetworkClient.h"
#include "support/TempContainer.h"

#include "platform/core/Make.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/AppScriptEnvironment.h"

using linktest::LinkTest;

namespace {

// The app's own log-in screen between a reader who is not logged in and a
// save that needs an account, against the demo account server.
class LoginFlowTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The app's own log-in presentation, not the link tests' recorder.
        installAccountServices();
        service = std::make_unique<demo::AccountService>(demo::AccountService::Options { folder.root() + "/accounts" });
        ASSERT_TRUE(service->start());
        HVQAccountSettings::Values values;
        for (auto& environment : values.environmentBaseURLs)
            environment = service->baseURL();
        values.siteBaseURL = service->baseURL();
        values.cookieDomain = service->cookieDomain();
        values.trustedCertificateAuthorityFile = service->certificateAuthorityPath();
        HVQAccountSettings::setValues(values);
    }
    void TearDown() override
    {
        service->stop();
        HVQAuth::resetForTesting();
        HVQAccountSettings::resetForTesting();
        LinkTest::TearDown();
    }

    std::shared_ptr<HVQAuthViewController> loginScreen() const
    {
        // Whichever screen presented it: the side panel presents from its children.
        std::function<std::shared_ptr<HVQAuthViewController>(std::shared_ptr<ui::ViewController> const&)> search
            = [&](std::shared_ptr<ui::ViewController> const& controller) -> std::shared_ptr<HVQAuthViewController> {
            if (!controller)
                return nullptr;
            if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller);
                navigation && !navigation->viewControllers().empty())
                if (auto pager
                    = std::dynamic_pointer_cast<HVQAuthViewController>(navigation->viewControllers().front()))
                    return pager;
            if (auto found = search(controller->presentedViewController()))
                return found;
            for (auto const& child : controller->childViewControllers())
                if (auto found = search(child))
                    return found;
            return nullptr;
        };
        for (auto* window : ui::Window::allWindows())
            if (auto found = search(window->rootViewController()))
                return found;
        return nullptr;
    }

    hvq::testing::TempContainer folder;
    std::unique_ptr<demo::AccountService> service;
};

}

TEST_F(LoginFlowTest, aReaderWhoIsNotLoggedInLogsInOnTheAppsScreenAndTheSaveGoesThrough)
{
    launch();
    linktest::storeSections();
    bool created = false;
    HVQAuth::authController()->createAccountWithUsername(
        "saver@example.com", "saver-pass", true, [&](HVQUserPtr, std::optional<core::Error>) { created = true; });
    ASSERT_TRUE(harness.runUntil([&] { return created; }, 30));
    HVQAuth::logoutCurrentUser();
    harness.runUntilIdle();
    ASSERT_FALSE(HVQAuth::isCurrentUserLoggedIn());

    std::vector<std::string> saved;
    HVQAppServices::install([&](HVQAppServices& s) {
        s.saveArticle = [&](std::shared_ptr<HVQArticle> const& article, bool, std::function<void()>) {
            saved.push_back(article->url());
        };
    });
    ui::testing::AppScriptEnvironment environment(harness, *driver);
    ASSERT_TRUE(environment.run(R"(handoff {"activityType":"com.hovaquin.login.and.save","userInfo":{"url":")"
        + std::string(linktest::storyURL) + R"(","bnaGuid":{"alert":"x"}}})"));
    settle();
    ASSERT_TRUE(harness.runUntil([&] { return loginScreen() && !loginScreen()->viewControllers().empty(); }));
    auto screen = loginScreen();
    EXPECT_TRUE(saved.empty()) << "nothing is saved before the reader logs in";

    screen->socialAuthViewController()->switchToNativeAuthContext();
    auto form = screen->nativeAuthViewController();
    ASSERT_TRUE(harness.runUntil([&] { return screen->viewControllers().front() == form; }));
    form->usernameTextField()->setText("saver@example.com");
    form->passwordTextField()->setText("saver-pass");
    form->submitActionButtonIfPossible();
    ASSERT_TRUE(harness.runUntil([&] { return !saved.empty(); }, 30));
    EXPECT_EQ(saved, (std::vector<std::string> { linktest::storyURL }));
    EXPECT_TRUE(HVQAuth::isCurrentUserLoggedIn());
    EXPECT_FALSE(loginScreen());
}

TEST_F(LoginFlowTest, theWatchMaySaveExactlyWhileAReaderIsLoggedIn)
{
    // A flag left set by an earlier run is put right at launch.
    HVQAppExtensionDefaults::setCanSave(true);
    launch();
    EXPECT_FALSE(HVQAppExtensionDefaults::canSave());
    bool created = false;
    HVQAuth::authController()->createAccountWithUsername(
        "watcher@example.com", "watcher-pass", true, [&](HVQUserPtr, std::optional<core::Error>) { created = true; });
    ASSERT_TRUE(harness.runUntil([&] { return created; }, 30));
    harness.runUntilIdle();
    ASSERT_TRUE(HVQAuth::isCurrentUserLoggedIn());
    EXPECT_TRUE(HVQAppExtensionDefaults::canSave());
    HVQAuth::logoutCurrentUser();
    harness.runUntilIdle();
    EXPECT_FALSE(HVQAppExtensionDefaults::canSave());

    // A launch with a reader still logged in starts with the flag set, even
    // when the shared flag says otherwise.
    bool loggedIn = false;
    HVQAuth::authController()->loginWithUsername(
        "watcher@example.com", "watcher-pass", [&](HVQUserPtr, std::optional<core::Error>) { loggedIn = true; });
    ASSERT_TRUE(harness.runUntil([&] { return loggedIn; }, 30));
    harness.runUntilIdle();
    ASSERT_TRUE(HVQAppExtensionDefaults::canSave());
    HVQAppExtensionDefaults::setCanSave(false);
    HVQAppServices::current().createUserActionCoordinator();
    EXPECT_TRUE(HVQAppExtensionDefaults::canSave());
}
