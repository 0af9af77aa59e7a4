/*
 * Runs the app's log-in from end to end against a demo account server that the fixture starts for
 * each test. The fixture builds on the launched tablet delegate of the link tests, puts the real
 * log-in presentation in place and points the account settings at the server. The tests then
 * launch the app, bring up or bypass the log-in screen, and wait in the harness until the server's
 * answers have arrived. They check what follows from a log-in: a held save goes through, the flag
 * shared with the watch changes, and a social sign-in creates an account. The server has to be
 * running before its addresses are read, and the settings must be in place before the launch.
 */
#include "LinkTestSupport.h"

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthViewController.h"
#include "accounts/HVQNativeAuthTextField.h"
#include "accounts/HVQNativeAuthViewController.h"
#include "accounts/HVQRegistrationManager.h"
#include "accounts/HVQSocialAuthViewController.h"
#include "app/HVQAccountServices.h"
#include "demo/AccountService.h"
#include "demo/IdentityProvider.h"
#include "extensions/HVQAppExtensionDefaults.h"
#include "foundation/HVQBlockBasedActivityButton.h"
#include "foundation/ViewControllerAdditions.h"
#include "network/HVQNetworkClient.h"
#include "settings/HVQSettingsTableViewController.h"
#include "support/SignInBrowser.h"
#include "support/TempContainer.h"

#include "platform/core/Make.h"
#include "platform/sdk/SocialSignIn.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/AppScriptEnvironment.h"

#include <httplib.h>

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
        // Each environment gets the demo server's address, so whichever one the app selects, its
        // account requests go there.
        for (auto& environment : values.environmentBaseURLs)
            environment = service->baseURL();
        values.siteBaseURL = service->baseURL();
        values.cookieDomain = service->cookieDomain();
        values.trustedCertificateAuthorityFile = service->certificateAuthorityPath();
        HVQAccountSettings::setValues(values);
    }
    // The sign-in settings go first: the browser callback set by the social test refers to that
    // test's local variables, which no longer exist here. The base TearDown comes last, since it
    // drops the driver and delegate and resets the hook tables.
    void TearDown() override
    {
        sdk::SocialSignIn::resetForTesting();
        service->stop();
        HVQAuth::resetForTesting();
        HVQAccountSettings::resetForTesting();
        LinkTest::TearDown();
    }

    // Searches the screens of all windows and returns null when no log-in is up, which the tests
    // also use to see that it has gone.
    std::shared_ptr<HVQAuthViewController> loginScreen() const
    {
        // Whichever screen presented it: the side panel presents from its children.
        std::function<std::shared_ptr<HVQAuthViewController>(std::shared_ptr<ui::ViewController> const&)> search
            = [&](std::shared_ptr<ui::ViewController> const& controller) -> std::shared_ptr<HVQAuthViewController> {
            if (!controller)
                return nullptr;
            // The log-in counts as found when it is the bottom screen of a navigation controller.
            // The check for an empty stack must come before front(), which is undefined on an
            // empty vector.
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

    // Declared before the service, so it is destroyed after it: the service's accounts lie in this
    // folder.
    hvq::testing::TempContainer folder;
    std::unique_ptr<demo::AccountService> service;
};

}

TEST_F(LoginFlowTest, aReaderWhoIsNotLoggedInLogsInOnTheAppsScreenAndTheSaveGoesThrough)
{
    launch();
    linktest::storeSections();
    bool created = false;
    // Creating the account also logs its owner in, which is why the log-out follows. The callback
    // sets the flag on success and failure alike, so the wait ends in both cases.
    HVQAuth::authController()->createAccountWithUsername(
        "saver@example.com", "saver-pass", true, [&](HVQUserPtr, std::optional<core::Error>) { created = true; });
    ASSERT_TRUE(harness.runUntil([&] { return created; }, 30));
    HVQAuth::logoutCurrentUser();
    harness.runUntilIdle();
    ASSERT_FALSE(HVQAuth::isCurrentUserLoggedIn());

    std::vector<std::string> saved;
    // Records the address in place of saving. It is installed after the launch, so nothing in the
    // launch can replace it.
    HVQAppServices::install([&](HVQAppServices& s) {
        s.saveArticle = [&](std::shared_ptr<HVQArticle> const& article, bool, std::function<void()>) {
            saved.push_back(article->url());
        };
    });
    ui::testing::AppScriptEnvironment environment(harness, *driver);
    // Hands the app an activity as another device would, asking to save storyURL, the story that
    // storeSections has put in the store. With nobody logged in, this must bring up the log-in and
    // hold the save back.
    ASSERT_TRUE(environment.run(R"(handoff {"activityType":"com.hovaquin.login.and.save","userInfo":{"url":")"
        + std::string(linktest::storyURL) + R"(","bnaGuid":{"alert":"x"}}})"));
    settle();
    // Waits for the pages as well as the screen, because front() is called on them further down.
    ASSERT_TRUE(harness.runUntil([&] { return loginScreen() && !loginScreen()->viewControllers().empty(); }));
    auto screen = loginScreen();
    EXPECT_TRUE(saved.empty()) << "nothing is saved before the reader logs in";

    screen->socialAuthViewController()->switchToNativeAuthContext();
    auto form = screen->nativeAuthViewController();
    // The switch to the native form need not be finished when the call returns, so the fields are
    // filled once the form is the front page.
    ASSERT_TRUE(harness.runUntil([&] { return screen->viewControllers().front() == form; }));
    form->usernameTextField()->setText("saver@example.com");
    form->passwordTextField()->setText("saver-pass");
    form->submitActionButtonIfPossible();
    // The log-in alone must release the held save; the test does not ask for it again. The exact
    // comparison below also catches a save made twice.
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
    // Makes the flag wrong while the reader stays logged in. No log-in or log-out follows, so the
    // true expected at the end has to come from createUserActionCoordinator reading the current
    // state.
    HVQAppExtensionDefaults::setCanSave(false);
    HVQAppServices::current().createUserActionCoordinator();
    EXPECT_TRUE(HVQAppExtensionDefaults::canSave());
}

// "Log in with ..." in the running app, at the demo's identity providers: a
// token the provider did not give is refused, the reader's own sign-in in
// the browser logs the reader in, and the settings screen shows the account.
TEST_F(LoginFlowTest, aSocialSignInThroughTheDemoProviderLogsTheReaderInAndAForgedTokenIsRefused)
{
    using sdk::SocialSignIn;
    demo::IdentityProvider identities(*service, {});
    ASSERT_TRUE(identities.start());
    // The identity exists at the provider but has no account at the service yet; the two lookups
    // of service->account below depend on that.
    identities.addIdentity("social.reader@example.com", "social-pass");
    // Answers like a token endpoint, in well-formed JSON, but with a token that the identity
    // provider did not issue.
    service->addService("/forger/", [](httplib::Request const&, httplib::Response& res, std::optional<std::int64_t>) {
        res.set_content(R"({"access_token":"forged","user_id":"g-1"})", "application/json");
    });
    SocialSignIn::setEndpoints(
        SocialSignIn::Provider::Facebook, { identities.authorizationURL("facebook"), identities.tokenURL("facebook") });
    // Google gets the real authorization page and the forger's token address. The browser part
    // therefore succeeds, and the refusal can only come later, from the token. Facebook above has
    // both addresses from the provider.
    SocialSignIn::setEndpoints(SocialSignIn::Provider::Google,
        { identities.authorizationURL("google"), service->baseURL() + "/forger/token" });
    std::vector<std::string> opened;
    // Collects the address and opens nothing; returning true tells the app that the browser took
    // it.
    SocialSignIn::setBrowser([&](std::string const& url) {
        opened.push_back(url);
        return true;
    });
    hvq::testing::SignInBrowser browser(service->certificateAuthorityPath());
    launch();
    ASSERT_FALSE(HVQAuth::currentUser());

    // Filled when the log-in is dismissed, so it stays empty as long as the screen is up.
    std::vector<long> statuses;
    HVQRegistrationManager::sharedManager()->presentLoginWithDismissCompletion(
        [&](long status) { statuses.push_back(status); });
    ASSERT_TRUE(harness.runUntil([&] { return loginScreen() && !loginScreen()->viewControllers().empty(); }));
    auto social = loginScreen()->socialAuthViewController();
    settle();
    // Presses the button, waits for a new address and signs in there as the reader. Comparing with
    // the earlier count matters on the second use, when opened already holds the first address. A
    // status of 200 shows that the browser's part ended well, not that the log-in was accepted:
    // the Google attempt gets this far too.
    auto signInWith = [&](HVQBlockBasedActivityButton& button) {
        std::size_t before = opened.size();
        // The app's own window holds the screen: the button is pressed as a tap ends on it.
        button.sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_TRUE(harness.runUntil([&] { return opened.size() > before; }, 30));
        auto visit = browser.signIn(opened.back(), "social.reader@example.com", "social-pass");
        ASSERT_TRUE(visit.returned);
        EXPECT_EQ(visit.returned->status, 200);
    };

    signInWith(*social->googleButton());
    ASSERT_TRUE(harness.runUntil([] { return ui::testing::Alerts::top() != nullptr; }, 30));
    EXPECT_EQ(ui::testing::Alerts::top()->alertTitle(), "We couldn’t log you in");
    EXPECT_FALSE(HVQAuth::currentUser());
    // The refusal must leave nothing behind on the server either, or the Facebook attempt would
    // meet an existing account.
    EXPECT_FALSE(service->account("social.reader@example.com"));
    // Closes the alert, so the same log-in screen can be used for the second attempt.
    ASSERT_TRUE(ui::testing::Alerts::tap(0));
    settle();

    signInWith(*social->facebookButton());
    ASSERT_TRUE(harness.runUntil([&] { return !statuses.empty(); }, 30));
    // Exactly one status: the refused attempt did not dismiss the screen, and the accepted one did
    // so once.
    EXPECT_EQ(statuses, (std::vector<long> { HVQAuthDismissStatusSucceeded }));
    EXPECT_TRUE(HVQAuth::isCurrentUserLoggedIn());
    ASSERT_TRUE(HVQAuth::currentUser());
    EXPECT_EQ(HVQAuth::currentUser()->email(), "social.reader@example.com");
    ASSERT_TRUE(service->account("social.reader@example.com"));
    settle();
    EXPECT_FALSE(loginScreen());

    auto settings = core::make<HVQSettingsTableViewController>();
    viewControllerForPresentingModalViewController()->presentViewController(
        core::make<ui::NavigationController>(settings), false);
    settle();
    ASSERT_TRUE(harness.writePNG("social-signed-in-settings"));
}
