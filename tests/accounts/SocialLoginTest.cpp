/*
 * Runs social log-ins from end to end against a local account service and a demo identity
 * provider, first through the auth object and then through the log-in screen on tablet and phone.
 * The browser hook records the page's address, and the test itself visits that page, signs in or
 * cancels, and follows the redirect to the app's loopback listener. An attempt must therefore be
 * started before its page can be visited, and its result is awaited last. Forged tokens, wrong
 * states, refusals and timeouts are fed in at the matching step. A last test checks the encoded
 * request body by itself.
 */
#include "accounts/AccountsTestSupport.h"

#include "accounts/HVQAuthError.h"
#include "accounts/HVQAuthViewController.h"
#include "accounts/HVQRegistrationManager.h"
#include "accounts/HVQSocialAuthViewController.h"
#include "demo/IdentityProvider.h"
#include "foundation/HVQBlockBasedActivityButton.h"
#include "platform/core/Make.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/URL.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"
#include "platform/web/WebView.h"
#include "support/SignInBrowser.h"
#include "support/WebEngine.h"

#include <httplib.h>

using namespace accountstest;
using hvq::testing::SignInBrowser;
using sdk::SocialSignIn;

namespace {

// Social log-ins the whole way: the account server's credentials, the demo
// provider's page in the reader's "browser" (the test), the redirect to the
// app's loopback listener, the code's exchange, the account server's check.
class SocialLoginTest : public AccountsTest {
protected:
    SocialLoginTest()
        : identities(*service, {})
        , browser(service->certificateAuthorityPath())
    {
        // The provider is started on top of the account service, before its addresses are handed
        // to the sign-in code. These identities exist at the provider alone; a test that needs an
        // account for the same e-mail signs it up itself.
        EXPECT_TRUE(identities.start());
        identities.addIdentity("fb.reader@example.com", "fb-pass");
        identities.addIdentity("both@example.com", "g-pass");
        identities.addIdentity("pending@example.com", "p-pass");
        for (auto [provider, name] : { std::pair { SocialSignIn::Provider::Facebook, "facebook" },
                 std::pair { SocialSignIn::Provider::Google, "google" } })
            SocialSignIn::setEndpoints(provider, { identities.authorizationURL(name), identities.tokenURL(name) });
        // Returning true reports the page as opened although nothing is shown. The hook holds
        // `this`, so it must not be called once the fixture is gone.
        SocialSignIn::setBrowser([this](std::string const& url) {
            opened.push_back(url);
            return true;
        });
    }

    // Starts a social log-in and waits until the provider's page is opened.
    std::string start(std::int64_t provider, HVQAuth::ServerChallenge challenge = {})
    {
        // Replaces the previous attempt's result, so a reference returned by an earlier finish()
        // is dangling from here on.
        result = std::make_unique<UserResult>();
        // `opened` keeps growing through a test, so a new page is recognised by the count going up
        // and not by the list being non-empty.
        std::size_t before = opened.size();
        auth->loginToSocialProvider(provider, nullptr, std::move(challenge), result->completion());
        // An attempt that fails before it has a page also ends the wait; the caller then gets an
        // empty string.
        EXPECT_TRUE(runUntil([&] { return opened.size() > before || result->done; }));
        return opened.size() > before ? opened.back() : std::string();
    }
    UserResult& finish()
    {
        EXPECT_TRUE(runUntil([&] { return result->done; }));
        return *result;
    }
    // For attempts that must fail early: an opened page is itself a test failure here.
    UserResult& logInWithoutPage(std::int64_t provider)
    {
        EXPECT_TRUE(start(provider).empty());
        return finish();
    }
    // The 302 is the provider's answer to the submitted form, and the 200 is the loopback
    // listener's answer to the redirect. The log-in itself may still fail after both, during the
    // code's exchange or the account server's check, so callers look at the result.
    UserResult& logInThroughPage(std::int64_t provider, std::string const& email, std::string const& password,
        HVQAuth::ServerChallenge challenge = {})
    {
        std::string page = start(provider, std::move(challenge));
        EXPECT_FALSE(page.empty());
        auto visit = browser.signIn(page, email, password);
        EXPECT_EQ(visit.submitted.status, 302) << visit.submitted.body;
        EXPECT_TRUE(visit.returned && visit.returned->status == 200);
        return finish();
    }

    // An address that does not parse or has no query gives an empty map. Looking up a missing
    // field with [] then yields an empty string, so the comparison fails instead of the test
    // crashing.
    static std::map<std::string, std::string> queryOf(std::string const& url)
    {
        auto parsed = core::URL::parse(url);
        return parsed && parsed->query() ? core::firstFormValues(*parsed->query())
                                         : std::map<std::string, std::string> {};
    }

    demo::IdentityProvider identities;
    SignInBrowser browser;
    // Page addresses in the order they were asked for; back() is the current attempt's.
    std::vector<std::string> opened;
    // Belongs to the latest attempt and is null until the first start().
    std::unique_ptr<UserResult> result;
};

}

TEST_F(SocialLoginTest, aFacebookIdentityOnTheProvidersPageLogsANewReaderIn)
{
    auto& result = logInThroughPage(HVQSocialProviderTypeFacebook, "fb.reader@example.com", "fb-pass");
    ASSERT_FALSE(result.error) << result.error->localizedDescription();
    ASSERT_TRUE(result.user);
    EXPECT_EQ(result.user->email(), "fb.reader@example.com");
    EXPECT_TRUE(auth->isUserLoggedIn());
    auto account = service->account("fb.reader@example.com");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->registrationSource, "hvq");

    // The page was asked for with the credentials' application id and
    // scopes, an S256 challenge and a loopback redirect.
    ASSERT_EQ(opened.size(), 1u);
    auto query = queryOf(opened[0]);
    EXPECT_EQ(query["client_id"], demo::IdentityProvider::clientID("facebook"));
    EXPECT_EQ(query["scope"], "email public_profile");
    EXPECT_EQ(query["code_challenge_method"], "S256");
    // An S256 challenge is a SHA-256 digest in base64url without padding: 32 bytes are 256 bits,
    // and at 6 bits a character that takes 43 characters.
    EXPECT_EQ(query["code_challenge"].size(), 43u);
    EXPECT_GE(query["state"].size(), 22u);
    EXPECT_EQ(query["redirect_uri"].rfind("http://127.0.0.1:", 0), 0u) << query["redirect_uri"];
    // Port 0 asks the system to pick a port, so the redirect has to name the port that was really
    // bound.
    EXPECT_NE(query["redirect_uri"], "http://127.0.0.1:0/callback");
    // The token is the provider's, and the listener has gone.
    auto token = SocialSignIn::shared(SocialSignIn::Provider::Facebook).currentToken();
    ASSERT_TRUE(token);
    EXPECT_TRUE(identities.verifyAccessToken("facebook", *token));
    EXPECT_FALSE(SocialSignIn::shared(SocialSignIn::Provider::Facebook).pendingRedirectURIForTesting());
    // The same address answered 200 during the log-in; status 0 means that no connection was made
    // this time.
    EXPECT_EQ(browser.get(query["redirect_uri"] + "?code=x&state=" + query["state"]).status, 0)
        << "the code's second coming finds no one listening";
}

// The provider's page and the redirect work as usual; the token endpoint alone is replaced, so the
// refusal comes at the account server's check. No account may be left behind for the e-mail typed
// on the page.
TEST_F(SocialLoginTest, aTokenNoProviderGaveIsRefusedAndNothingIsStored)
{
    // A token endpoint that hands out tokens of its own making.
    service->addService("/forger/", [](httplib::Request const&, httplib::Response& res, std::optional<std::int64_t>) {
        // The token carries "&provider=facebook", which would become a second provider field if it
        // were put into the request body unencoded.
        res.set_content(R"({"access_token":"forged&provider=facebook","user_id":"g-1"})", "application/json");
    });
    SocialSignIn::setEndpoints(SocialSignIn::Provider::Google,
        { identities.authorizationURL("google"), service->baseURL() + "/forger/token" });
    auto& result = logInThroughPage(HVQSocialProviderTypeGoogle, "both@example.com", "g-pass");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), HVQAuthErrorCodeSocialFailed);
    ASSERT_TRUE(result.error->underlyingError());
    EXPECT_EQ(result.error->underlyingError()->localizedDescription(), "The identity could not be verified.");
    EXPECT_FALSE(auth->currentUser());
    EXPECT_FALSE(auth->isUserLoggedIn());
    EXPECT_FALSE(service->account("both@example.com"));
}

// Someone else who finds the port, without the state, is turned away; the
// reader's own answer still goes through.
TEST_F(SocialLoginTest, anAnswerWithAnotherStateIsTurnedAwayAndTheSignInWaitsOn)
{
    std::string page = start(HVQSocialProviderTypeGoogle);
    ASSERT_FALSE(page.empty());
    auto query = queryOf(page);
    // Three near misses: a state that differs by its prefix, no state at all, and the right state
    // on another path. The first two get 400 and the last 404, so a correct state does not help on
    // a path the listener does not serve.
    auto forged = browser.get(query["redirect_uri"] + "?code=0123&state=not-" + query["state"]);
    EXPECT_EQ(forged.status, 400);
    auto stateless = browser.get(query["redirect_uri"] + "?code=0123");
    EXPECT_EQ(stateless.status, 400);
    auto elsewhere = browser.get("http://127.0.0.1:" + std::to_string(*core::URL::parse(query["redirect_uri"])->port())
        + "/other?code=0123&state=" + query["state"]);
    EXPECT_EQ(elsewhere.status, 404);
    // Each was answered after the listener had judged it: none ended the wait.
    EXPECT_EQ(
        SocialSignIn::shared(SocialSignIn::Provider::Google).pendingRedirectURIForTesting(), query["redirect_uri"]);
    // Lets any completion already queued run first; otherwise a wrongly ended attempt could still
    // look unfinished on the next line.
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(result->done);

    auto visit = browser.signIn(page, "both@example.com", "g-pass");
    ASSERT_TRUE(visit.returned);
    EXPECT_EQ(visit.returned->status, 200);
    auto& done = finish();
    ASSERT_FALSE(done.error) << done.error->localizedDescription();
    EXPECT_EQ(done.user->email(), "both@example.com");
}

TEST_F(SocialLoginTest, aCancelledOrRefusedSignInEndsWithItsCodeAndKeepsTheReaderAsTheyWere)
{
    // A reader is logged in before the loop and must still be the current user after every failed
    // attempt.
    ASSERT_FALSE(signUp("kept@example.com", "secret1").error);
    auto before = auth->currentUser();
    // One way for a sign-in to end badly, with the error code and domain the caller must see. The
    // two providers differ on a refusal: Google's is reported as the general social failure in the
    // app's own domain, while Facebook's keeps the provider's code and domain. A cancel looks the
    // same for both.
    struct Case {
        char const* what;
        std::int64_t provider;
        std::string answer; // the redirect's query beside the state; empty: the reader cancels on the page
        std::int64_t code;
        std::string domain;
    };
    Case const cases[] = {
        { "Facebook, cancelled", HVQSocialProviderTypeFacebook, "", HVQAuthErrorCodeSocialCancelled,
            std::string(HVQAuthErrorDomain) },
        { "Google, cancelled", HVQSocialProviderTypeGoogle, "", HVQAuthErrorCodeSocialCancelled,
            std::string(HVQAuthErrorDomain) },
        { "Google, refused", HVQSocialProviderTypeGoogle, "error=server_error", HVQAuthErrorCodeSocialFailed,
            std::string(HVQAuthErrorDomain) },
        { "Facebook, refused", HVQSocialProviderTypeFacebook, "error=temporarily_unavailable&error_description=Later",
            SocialSignIn::providerRefusedErrorCode, "com.facebook.sdk.login" },
        { "Google, a code the provider never gave", HVQSocialProviderTypeGoogle, "code=0123456789",
            HVQAuthErrorCodeSocialFailed, std::string(HVQAuthErrorDomain) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string page = start(c.provider);
        ASSERT_FALSE(page.empty());
        if (c.answer.empty()) {
            // The last argument makes the browser cancel on the page, so the e-mail and password
            // stay empty. The provider still redirects to the listener, which answers 200.
            auto visit = browser.signIn(page, "", "", true);
            EXPECT_TRUE(visit.returned && visit.returned->status == 200)
                << visit.signInPage.status << " " << visit.submitted.status << " " << visit.submitted.location;
        } else {
            auto query = queryOf(page);
            // The state is the right one, so the listener accepts the answer with 200 even when it
            // carries an error. The invented code passes this point too and fails later, when it
            // is exchanged.
            EXPECT_EQ(browser.get(query["redirect_uri"] + "?" + c.answer + "&state=" + query["state"]).status, 200);
        }
        auto& r = finish();
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code(), c.code);
        EXPECT_EQ(r.error->domain(), c.domain);
        EXPECT_TRUE(auth->currentUser()->isEqualToUser(*before));
        EXPECT_TRUE(auth->isUserLoggedIn());
    }
}

TEST_F(SocialLoginTest, withoutTheProvidersAddressesOrABrowserTheSignInFailsAtOnce)
{
    SocialSignIn::setBrowser([](std::string const&) { return false; });
    // A copy, not a reference, because the next start() destroys the result that
    // logInWithoutPage() returns. The copies below are needed for the same reason.
    auto refusedBrowser = logInWithoutPage(HVQSocialProviderTypeFacebook);
    ASSERT_TRUE(refusedBrowser.error);
    EXPECT_EQ(refusedBrowser.error->code(), SocialSignIn::browserErrorCode);

    // An authorization address without a token address counts as not configured: a code obtained
    // from the page could not be exchanged. For Google that cause is found in the underlying
    // error, under the general social failure.
    SocialSignIn::setEndpoints(SocialSignIn::Provider::Google, { "http://127.0.0.1:1/authorize", "" });
    auto unset = logInWithoutPage(HVQSocialProviderTypeGoogle);
    ASSERT_TRUE(unset.error);
    EXPECT_EQ(unset.error->code(), HVQAuthErrorCodeSocialFailed);
    ASSERT_TRUE(unset.error->underlyingError());
    EXPECT_EQ(unset.error->underlyingError()->code(), SocialSignIn::notConfiguredErrorCode);
    // Credentials without the provider's application id: no page that could only refuse.
    SocialSignIn::setEndpoints(
        SocialSignIn::Provider::Google, { identities.authorizationURL("google"), identities.tokenURL("google") });
    service->setCannedAnswer("/svc/vimble/v1/oauth/credentials", { .body = R"({"data":{}})" });
    auto nameless = logInWithoutPage(HVQSocialProviderTypeGoogle);
    ASSERT_TRUE(nameless.error);
    ASSERT_TRUE(nameless.error->underlyingError());
    EXPECT_EQ(nameless.error->underlyingError()->code(), SocialSignIn::notConfiguredErrorCode);
    EXPECT_TRUE(opened.empty());
}

// The identity's e-mail belongs to an account: the reader proves its
// password, which logs that account in, and the identity is linked to it.
TEST_F(SocialLoginTest, anIdentityWhoseEMailHasAnAccountIsLinkedAfterThePasswordIsProved)
{
    auto created = signUp("both@example.com", "secret1");
    ASSERT_FALSE(created.error);
    // The social log-in has to start with nobody logged in, so that the account can be reached
    // only through the challenge.
    auth->logoutUser(created.user);

    std::optional<std::string> challengedEmail;
    auto& result = logInThroughPage(HVQSocialProviderTypeGoogle, "both@example.com", "g-pass",
        [&](HVQAuth::Retry retry, std::optional<std::string> email) {
            challengedEmail = email;
            retry("both@example.com", "secret1");
        });
    EXPECT_EQ(challengedEmail, "both@example.com");
    ASSERT_FALSE(result.error) << result.error->localizedDescription();
    EXPECT_TRUE(auth->isUserLoggedIn());
    EXPECT_EQ(auth->email(), "both@example.com");
    EXPECT_EQ(opened.size(), 1u) << "the link reuses the provider's token";

    // Linked: the next social log-in goes straight in.
    auth->logoutUser(auth->currentUser());
    // No challenge handler is passed this time, so another challenge would end in an error. The
    // equal registration ID shows that the identity leads to the existing account and not to a
    // second one.
    auto& again = logInThroughPage(HVQSocialProviderTypeGoogle, "both@example.com", "g-pass");
    ASSERT_FALSE(again.error);
    EXPECT_EQ(again.user->registrationID(), created.user->registrationID());
}

TEST_F(SocialLoginTest, aPendingIdentityWithoutAChallengeFailsWithCode10)
{
    ASSERT_FALSE(signUp("pending@example.com", "secret1").error);
    auth->logoutUser(auth->currentUser());
    // The default challenge is empty. The provider's part succeeds, but with nobody to ask for the
    // password the attempt must finish with an error instead of waiting on.
    auto& result = logInThroughPage(HVQSocialProviderTypeFacebook, "pending@example.com", "p-pass");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), HVQAuthErrorCodeSocialFailed);
    EXPECT_EQ(result.error->localizedDescription(), "A server challenge was issued, but not handled.");
    EXPECT_FALSE(auth->currentUser());
}

TEST_F(SocialLoginTest, aSignInTheReaderLeavesInTheBrowserEndsAsCancelledInTime)
{
    // Set before the attempt starts, so that its timeout is measured on the clock the test moves
    // by hand.
    core::Clock::setMode(core::Clock::Mode::Virtual);
    std::string page = start(HVQSocialProviderTypeGoogle);
    ASSERT_FALSE(page.empty());
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(result->done);
    // Checks both sides of the limit: one second short of it the attempt still waits, and two more
    // seconds bring the total to one past it.
    core::Clock::advance(SocialSignIn::attemptTimeoutSeconds - 1);
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(result->done);
    core::Clock::advance(2);
    auto& r = finish();
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code(), HVQAuthErrorCodeSocialCancelled);
    // Its listener went with it.
    EXPECT_EQ(browser.get(queryOf(page)["redirect_uri"] + "?code=x&state=" + queryOf(page)["state"]).status, 0);
}

namespace {

// The log-in screen the app presents, on either device: the provider's
// button, the provider's page in the browser, and the screen closing with
// success once the reader is in.
class SocialScreenTest : public SocialLoginTest, public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
protected:
    // The base fixture is built first, so the service, provider and browser hook are in place
    // before any window exists. The phone gets a fixed 375 by 667 portrait screen, while the
    // tablet is in landscape and leaves the size to the harness.
    SocialScreenTest()
        : harness(ui::testing::HarnessOptions {
            .orientation = phone() ? ui::InterfaceOrientation::Portrait : ui::InterfaceOrientation::LandscapeLeft,
            .idiom = GetParam(),
            .screenSize = phone() ? std::optional<gfx::Size>(gfx::Size { 375, 667 }) : std::nullopt,
            .freshContainer = false })
    {
        // A bare controller at the root of the window, for the log-in screen to be presented over;
        // its presented controller tells whether that screen is up.
        root = core::make<ui::ViewController>();
        harness.window().setRootViewController(root);
        harness.runUntilIdle();
    }
    // Static, since the constructor calls it while the harness is still being initialised.
    static bool phone() { return GetParam() == ui::UserInterfaceIdiom::Phone; }
    std::string name(char const* what) const { return std::string(what) + (phone() ? "-phone" : "-tablet"); }

    // Null while nothing is presented or the navigation stack is empty, so tests can poll it
    // during the presentation.
    std::shared_ptr<HVQAuthViewController> pager() const
    {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        if (!navigation || navigation->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<HVQAuthViewController>(navigation->viewControllers().front());
    }

    // The provider's page as the reader's browser shows it.
    void pictureOfPage(std::string const& url, std::string const& picture)
    {
        if (auto why = hvq::testing::webEngineUnavailable()) {
            if (hvq::testing::virtualDisplayRequired())
                FAIL() << *why;
            return;
        }
        auto page = browser.get(url);
        ASSERT_EQ(page.status, 200);
        // Over everything, as the browser's window would be.
        auto view = core::make<web::WebView>(harness.window().bounds());
        harness.window().addSubview(view);
        // The page is fetched through the test's browser and handed over as text; the address is
        // passed along as the base for relative links.
        view->loadHTMLString(page.body, url);
        ASSERT_TRUE(web::WebView::runUntilForTesting([&] {
            harness.runUntilIdle();
            return !view->isLoading();
        }));
        // Loaded, then drawn: the picture waits for a frame after the load.
        auto frames = view->framesReceived();
        view->setNeedsFrame();
        ASSERT_TRUE(web::WebView::runUntilForTesting([&] {
            harness.runUntilIdle();
            return view->framesReceived() > frames;
        }));
        ASSERT_TRUE(harness.writePNG(picture));
        // The view covers the whole window and would otherwise stay on top of the log-in screen
        // for the rest of the test.
        view->removeFromSuperview();
        harness.runUntilIdle();
    }

    ui::testing::Harness harness;
    std::shared_ptr<ui::ViewController> root;
};

}

TEST_P(SocialScreenTest, logInWithEitherProviderSignsTheReaderInAndClosesTheScreenWithSuccess)
{
    struct Case {
        std::int64_t provider;
        char const* email;
        char const* password;
        char const* picture;
    };
    Case const cases[] = {
        { HVQSocialProviderTypeFacebook, "fb.reader@example.com", "fb-pass", "social-facebook" },
        { HVQSocialProviderTypeGoogle, "both@example.com", "g-pass", "social-google" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.picture);
        // The second provider's round begins with the first one's reader still logged in, which
        // would defeat the check that this log-in worked.
        HVQAuth::logoutCurrentUser();
        harness.runUntilIdle();
        // A list and not a single value, so that a completion called twice would show. The
        // callback refers to it, so the screen must close within this round.
        std::vector<long> statuses;
        HVQRegistrationManager::sharedManager()->presentLoginWithDismissCompletion(
            [&](long status) { statuses.push_back(status); });
        // The pager can be found before it has any pages, so the wait covers both before the
        // social page is used.
        ASSERT_TRUE(harness.runUntil([&] { return pager() && !pager()->viewControllers().empty(); }));
        auto social = pager()->socialAuthViewController();
        auto button = c.provider == HVQSocialProviderTypeFacebook ? social->facebookButton() : social->googleButton();
        // Layout has to settle before the button's centre is computed, or the tap could land
        // beside it.
        harness.runUntilIdle();
        std::size_t before = opened.size();
        ASSERT_TRUE(harness.touches().tap(ui::testing::Harness::centerOf(*button)));
        ASSERT_TRUE(harness.runUntil([&] { return opened.size() > before; }, 30));
        // The button stays busy as long as the reader is away in the browser.
        EXPECT_TRUE(button->isShowingActivityIndicator());
        ASSERT_TRUE(harness.writePNG(name(c.picture) + "-waiting"));

        std::string page = opened.back();
        auto query = queryOf(page);
        EXPECT_EQ(query["client_id"],
            demo::IdentityProvider::clientID(c.provider == HVQSocialProviderTypeFacebook ? "facebook" : "google"));
        // The provider's page is pictured for the tablet run alone. Fetching it this way does not
        // use it up: the sign-in below visits the same address.
        if (!phone())
            pictureOfPage(page, name(c.picture) + "-provider-page");
        auto visit = browser.signIn(page, c.email, c.password);
        ASSERT_TRUE(visit.returned);
        EXPECT_EQ(visit.returned->status, 200);
        EXPECT_NE(visit.returned->body.find("return to Hovaquin"), std::string::npos);
        // The dismissal reports its status after the token check, so this wait also covers the
        // exchange and the account server's answer.
        ASSERT_TRUE(harness.runUntil([&] { return !statuses.empty(); }, 30));
        EXPECT_EQ(statuses, (std::vector<long> { HVQAuthDismissStatusSucceeded }));
        EXPECT_TRUE(HVQAuth::isCurrentUserLoggedIn());
        ASSERT_TRUE(HVQAuth::currentUser());
        EXPECT_EQ(HVQAuth::currentUser()->email(), c.email);
        EXPECT_FALSE(root->presentedViewController());
    }
}

TEST_P(SocialScreenTest, aForgedTokenLeavesTheReaderOutAndTheScreenShowsTheFailure)
{
    service->addService("/forger/", [](httplib::Request const&, httplib::Response& res, std::optional<std::int64_t>) {
        res.set_content(R"({"access_token":"forged","user_id":"fb-1"})", "application/json");
    });
    // Must come before the tap. The page stays the provider's own, so the reader signs in normally
    // and the failure appears only after the return to the app.
    SocialSignIn::setEndpoints(SocialSignIn::Provider::Facebook,
        { identities.authorizationURL("facebook"), service->baseURL() + "/forger/token" });
    std::vector<long> statuses;
    HVQRegistrationManager::sharedManager()->presentLoginWithDismissCompletion(
        [&](long status) { statuses.push_back(status); });
    ASSERT_TRUE(harness.runUntil([&] { return pager() && !pager()->viewControllers().empty(); }));
    auto social = pager()->socialAuthViewController();
    harness.runUntilIdle();
    ASSERT_TRUE(harness.touches().tap(ui::testing::Harness::centerOf(*social->facebookButton())));
    ASSERT_TRUE(harness.runUntil([&] { return !opened.empty(); }, 30));
    auto visit = browser.signIn(opened.back(), "fb.reader@example.com", "fb-pass");
    ASSERT_TRUE(visit.returned);
    ASSERT_TRUE(harness.runUntil([] { return ui::testing::Alerts::top() != nullptr; }, 30));
    EXPECT_EQ(ui::testing::Alerts::top()->alertTitle(), "We couldn’t log you in");
    EXPECT_FALSE(HVQAuth::currentUser());
    // A failed log-in does not dismiss the screen: no status is reported, and the button stops
    // spinning so the reader can try again.
    EXPECT_TRUE(statuses.empty());
    EXPECT_FALSE(social->facebookButton()->isShowingActivityIndicator());
    ASSERT_TRUE(harness.writePNG(name("social-forged-token")));
}

// Runs each screen test once per device. The generator gives the cases readable names in place of
// an index.
INSTANTIATE_TEST_SUITE_P(Devices, SocialScreenTest,
    ::testing::Values(ui::UserInterfaceIdiom::Pad, ui::UserInterfaceIdiom::Phone),
    [](auto const& info) { return info.param == ui::UserInterfaceIdiom::Pad ? "Tablet" : "Phone"; });

// Values are form-encoded: a token holding "&", "=" or "+" cannot add fields.
TEST(SocialRequestBody, valuesAreFormEncodedInTheirOrder)
{
    // In the token "&" becomes %26, "=" becomes %3D and "+" becomes %2B, so the server sees one
    // token field and one provider. The absent user ID adds no field, and platform 2 is written as
    // "ipad".
    EXPECT_EQ(HVQSocialRequestBuilder::HTTPBodyWithIdentifier(std::string("a&provider=google+x"),
                  HVQSocialProviderTypeFacebook, std::nullopt, std::string("hvq"), 2),
        "provider=facebook&token=a%26provider%3Dgoogle%2Bx&regi_info_source=hvq&regi_info_platform=ipad");
    // Type 2 has no provider name, so the field is kept with an empty value, whereas absent
    // strings and platform 0 leave their fields out.
    EXPECT_EQ(
        HVQSocialRequestBuilder::HTTPBodyWithIdentifier(std::nullopt, 2, std::nullopt, std::nullopt, 0), "provider=");
    // For Google the identifier goes out as `code` where Facebook's is `token`. A space is written
    // as %20, not as "+".
    EXPECT_EQ(HVQSocialRequestBuilder::HTTPBodyWithIdentifier(
                  std::string("c"), HVQSocialProviderTypeGoogle, std::string("u 1"), std::nullopt, 0),
        "provider=google&code=c&providerUserId=u%201");
}
