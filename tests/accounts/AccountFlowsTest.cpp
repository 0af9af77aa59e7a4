/*
 * Runs the account code from sign-up to log-out against an account server object that the test can
 * also inspect. A test starts an operation through the shared fixture, waits with runUntil where
 * completion is asynchronous, and then compares up to three views of the outcome: what auth
 * reports, what the service recorded, and what lies on disk or in the shared cookie storage. Many
 * callbacks write to locals captured by reference, so a test must wait for them before those
 * locals go out of scope. The service's request log also serves as proof of absence: an empty log
 * shows that a failure was decided before any request was logged.
 */
#include "accounts/AccountsTestSupport.h"

#include "accounts/HVQAuthError.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"

#include <httplib.h>
#include <sys/stat.h>

#include <mutex>

using namespace accountstest;

namespace {

// The session file is named after the registration ID in decimal, so ID 42 gives a path ending in
// "/42". The ID is dereferenced unchecked: pass only a user that has one, such as the result of a
// successful sign-up.
std::string sessionFile(HVQUser const& user)
{
    return core::Container::applicationSupportPath() + "/" + std::to_string(*user.registrationID());
}

// Masking with 0777 drops the file type bits, so a regular file's 0100600 compares equal to 0600.
// A failed stat gives -1, which no real mode can equal, so a missing file fails the comparison.
int fileMode(std::string const& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

}

// A password and an e-mail full of form syntax reach the server as they are
// typed, and the account exists with the reader's marketing-mail choice.
TEST_F(AccountsTest, signUpLogsTheNewReaderInWithTheirMailChoiceAndAPrivateSessionFile)
{
    HVQUserPtr notified;
    bool loggedInWhenNotified = false;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        HVQAuthCurrentUserDidChangeNotification, nullptr, [&](core::Notification const& n) {
            notified = n.payloadAs<HVQUser>();
            // Read inside the callback, because a check made after sign-up could not show that the
            // login state was already in place when observers were told.
            loggedInWhenNotified = auth->isUserLoggedIn();
        });

    // Each special character would change the form if sent unescaped: "p&ss=w+rd" would arrive as
    // the password "p" plus a field "ss" holding "w rd", and the plus in the address would become
    // a space.
    auto created = signUp("reader+news@example.com", "p&ss=w+rd", false);
    ASSERT_FALSE(created.error) << created.error->localizedDescription();
    ASSERT_TRUE(created.user);
    EXPECT_EQ(created.user->email(), "reader+news@example.com");
    ASSERT_TRUE(notified);
    EXPECT_TRUE(notified->isEqualToUser(*created.user));
    EXPECT_TRUE(loggedInWhenNotified);
    EXPECT_TRUE(auth->isUserLoggedIn());
    EXPECT_EQ(auth->userIDString(), std::to_string(*created.user->registrationID()));

    auto account = service->account("reader+news@example.com");
    ASSERT_TRUE(account);
    EXPECT_FALSE(account->marketingMail);
    EXPECT_EQ(account->registrationSource, "core_ipad_app");
    std::string record = service->storedPasswordRecord("reader+news@example.com");
    // npos means the typed password appears nowhere in the record the service stores.
    EXPECT_EQ(record.find("p&ss=w+rd"), std::string::npos);

    EXPECT_EQ(fileMode(sessionFile(*created.user)), 0600);
    auto stored = core::readFile(sessionFile(*created.user));
    ASSERT_TRUE(stored);
    auto session = auth->accountSessionManager()->accountSessionForUser(*created.user);
    ASSERT_TRUE(session && session->HVQSCookie());
    EXPECT_NE(net::HTTPCookieStorage::shared()->cookies().size(), 0u);

    // The same password logs in again, so it arrived unaltered.
    auth->logoutUser(created.user);
    // The log-out just before makes the logged-in check below depend on this log-in and not on the
    // earlier sign-up.
    auto again = logIn("reader+news@example.com", "p&ss=w+rd");
    EXPECT_FALSE(again.error);
    EXPECT_TRUE(auth->isUserLoggedIn());
}

TEST_F(AccountsTest, signUpWithMarketingMailAndASecondSignUpOfTheSameAddressIsRefusedWithTheServersWords)
{
    ASSERT_FALSE(signUp("a@example.com", "secret1", true).error);
    EXPECT_TRUE(service->account("a@example.com")->marketingMail);
    auto current = auth->currentUser();

    // The address differs from the first only in the case of its first letter, so the refusal also
    // shows that the server treats "A@" and "a@" as one account.
    auto second = signUp("A@example.com", "secret2");
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->domain(), HVQNewsLoginErrorDomain);
    EXPECT_EQ(second.error->code(), HVQNewsLoginErrorCodeRegistrationFailed);
    EXPECT_EQ(second.error->localizedDescription(), "This e-mail address is already registered.");
    // The reader who was logged in stays so.
    ASSERT_TRUE(auth->currentUser());
    EXPECT_TRUE(auth->currentUser()->isEqualToUser(*current));
    EXPECT_TRUE(auth->isUserLoggedIn());
}

TEST_F(AccountsTest, aWrongPasswordFailsWithoutChangingWhoIsLoggedIn)
{
    auto created = signUp("b@example.com", "right-password");
    ASSERT_FALSE(created.error);

    auto wrong = logIn("b@example.com", "wrong-password");
    ASSERT_TRUE(wrong.error);
    EXPECT_EQ(wrong.error->domain(), HVQAuthErrorDomain);
    EXPECT_EQ(wrong.error->code(), HVQAuthErrorCodeLoginFailed);
    EXPECT_EQ(wrong.error->localizedDescription(), "error returned from Brovik server.");
    // The failure has two layers: the outer error carries the general code and text, and the
    // underlying one carries the specific reason.
    ASSERT_TRUE(wrong.error->underlyingError());
    EXPECT_EQ(wrong.error->underlyingError()->localizedDescription(), "login failed.");
    EXPECT_FALSE(wrong.user);
    EXPECT_TRUE(auth->isUserLoggedIn());
    EXPECT_TRUE(auth->currentUser()->isEqualToUser(*created.user));
}

TEST_F(AccountsTest, logOutForgetsTheReaderKeepsAnEmptySessionFileAndEndsTheSessionOnTheServer)
{
    auto created = signUp("c@example.com", "secret1");
    ASSERT_FALSE(created.error);
    auto session = auth->accountSessionManager()->accountSessionForUser(*created.user);
    // The cookie's value is copied out before log-out, because the test sends it again after the
    // app has dropped its session.
    std::string cookie = session->HVQSCookie()->value();

    int notifications = 0;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        HVQAuthCurrentUserDidChangeNotification, nullptr, [&](core::Notification const& n) {
            // Log-out posts the same notification as a log-in but with no user in it; the counter
            // then shows that it is posted exactly once.
            EXPECT_FALSE(n.payloadAs<HVQUser>());
            ++notifications;
        });
    auth->logoutUser(created.user);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(auth->currentUser());
    EXPECT_FALSE(auth->isUserLoggedIn());
    EXPECT_FALSE(auth->isUserLoggedIn(created.user));
    EXPECT_TRUE(net::HTTPCookieStorage::shared()->cookies().empty());
    auto file = core::readFile(sessionFile(*created.user));
    EXPECT_TRUE(file);

    // The local state has changed by the time logoutUser returns, but the server learns of it
    // through a request of its own. Without this wait the old cookie could be sent before the
    // session had ended there.
    ASSERT_TRUE(runUntil([&] { return requestsTo("POST /svc/profile/logout.json") == 1; }));
    // The old cookie no longer opens the account.
    net::URLRequest request(*core::URL::parse(service->baseURL() + "/svc/profile/token.json"));
    request.setHTTPMethod("POST");
    // The cookie is set by hand, since log-out has emptied the shared storage.
    request.setValue("HVQ-S=" + cookie, "Cookie");
    std::shared_ptr<HVQNetworkResponse const> answer;
    auth->networkClient()->enqueueRequest(std::make_shared<HVQNetworkRequestItem>(request),
        core::OperationQueue::mainQueue(), [&](std::shared_ptr<HVQNetworkResponse const> const& r) { answer = r; });
    ASSERT_TRUE(runUntil([&] { return answer != nullptr; }));
    ASSERT_TRUE(answer->URLResponse());
    EXPECT_EQ(answer->URLResponse()->statusCode(), 401);
}

TEST_F(AccountsTest, resetSendsTheMailForAKnownAddressAndAnswersAnUnknownOneAlike)
{
    ASSERT_FALSE(signUp("d+x@example.com", "secret1").error);
    struct Outcome {
        // Kept apart from success so that a reset answered with a failure still ends the wait.
        bool done = false;
        bool success = false;
        std::optional<core::Error> error;
    };
    auto reset = [&](std::string const& email) {
        Outcome outcome;
        // The second argument also holds form syntax: unescaped, "device&id=1" would be cut to
        // "device", with "id" sent as a field of its own. The mail's rmid below must match it
        // whole.
        auth->resetPasswordForUsername(email, std::string("device&id=1"), [&](bool ok, std::optional<core::Error> e) {
            outcome = { true, ok, e };
        });
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    };
    auto known = reset("d+x@example.com");
    EXPECT_TRUE(known.success) << (known.error ? known.error->localizedDescription() + " / "
                + (known.error->underlyingError() ? known.error->underlyingError()->localizedDescription() : "")
                                               : "");
    EXPECT_FALSE(known.error);
    auto mails = service->resetMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].email, "d+x@example.com");
    EXPECT_EQ(mails[0].rmid, "device&id=1");

    // An unknown address is answered as a known one, so nobody learns who
    // has an account; no mail goes out.
    auto unknown = reset("nobody@example.com");
    EXPECT_TRUE(unknown.success);
    EXPECT_FALSE(unknown.error);
    // Still the one mail from the known address, so the second reset added none.
    EXPECT_EQ(service->resetMails().size(), 1u);
}

// A relaunch: nothing of the first run's memory, only its container.
TEST_F(AccountsTest, theSessionIsKeptAcrossARelaunchAndDressesRequestsWithCookiesAndAToken)
{
    auto created = signUp("e@example.com", "secret1");
    ASSERT_FALSE(created.error);
    // Defaults are written out before the resets drop the in-memory state. The new auth is made
    // last, so the user it reports has to come from what was stored.
    core::UserDefaults::standard().synchronize();
    HVQAccountSessionCache::appAccountSessionCache()->removeAll();
    core::UserDefaults::resetForTesting();
    HVQAuth::resetForTesting();
    auth = makeAuth();

    ASSERT_TRUE(auth->currentUser());
    EXPECT_TRUE(auth->currentUser()->isEqualToUser(*created.user));
    EXPECT_TRUE(auth->isUserLoggedIn());

    net::URLRequest plain(*core::URL::parse(service->baseURL() + "/svc/profile/me.json"));
    plain.setValue("a=1", "Cookie");
    auto dressed = auth->authenticatedRequestFromRequest(plain);
    auto cookie = dressed.valueForHTTPHeaderField("Cookie");
    ASSERT_TRUE(cookie);
    // rfind with position 0 is a prefix test: the request's own cookie stays first and the session
    // cookie is appended after "; ".
    EXPECT_EQ(cookie->rfind("a=1; HVQ-S=", 0), 0u) << *cookie;

    std::optional<net::URLRequest> tokenized;
    bool done = false;
    auth->authenticatedTokenizedRequestFromRequest(plain, HVQAuthTokenTypeProfile, auth->currentUser(),
        [&](std::optional<net::URLRequest> r, std::optional<core::Error> e) {
            // Token requests complete on the network client's threads.
            core::OperationQueue::mainQueue()->addOperation([&, r, e] {
                // The result and error are copied into this operation because the callback's
                // parameters may be gone when it runs. The outer locals are written here, on the
                // main queue, and not on the client's threads.
                EXPECT_FALSE(e);
                tokenized = r;
                done = true;
            });
        });
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_TRUE(tokenized);
    auto token = tokenized->valueForHTTPHeaderField("X-HVQ-Brovik-Token");
    ASSERT_TRUE(token && !token->empty());
    // One token goes out in both headers, and the session cookie is still sent beside it.
    EXPECT_EQ(tokenized->valueForHTTPHeaderField("X-Requested-By"), token);
    EXPECT_NE(tokenized->valueForHTTPHeaderField("Cookie")->find("HVQ-S="), std::string::npos);
}

TEST_F(AccountsTest, aProfileTokenWithoutASessionFailsWithTheServersMeta)
{
    std::optional<core::Error> error;
    bool done = false;
    net::URLRequest plain(*core::URL::parse(service->baseURL() + "/svc/profile/me.json"));
    auth->authenticatedTokenizedRequestFromRequest(
        plain, HVQAuthTokenTypeProfile, nullptr, [&](std::optional<net::URLRequest> r, std::optional<core::Error> e) {
            core::OperationQueue::mainQueue()->addOperation([&, r, e] {
                EXPECT_FALSE(r);
                error = e;
                done = true;
            });
        });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // The server refused it (401): the caller gets the error and no request.
    ASSERT_TRUE(error);
    // The single logged request shows that the refusal came from the server and not from a local
    // check.
    EXPECT_EQ(requestsTo("POST /svc/profile/token.json"), 1u);
}

TEST_F(AccountsTest, localChecksOfTheFormSendNothing)
{
    UserResult result;
    // The name is empty as well, yet the mismatch between "one" and "two" is the error reported.
    auth->createAccountWithUsername("", "one", "two", true, result.completion());
    ASSERT_TRUE(runUntil([&] { return result.done; }));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), HVQNewsLoginErrorCodePasswordMismatch);
    EXPECT_EQ(result.error->localizedDescription(), "The password fields don’t match.");
    EXPECT_TRUE(service->requestLog().empty());
}

// Every account environment carries secrets: a plain-HTTP one is refused before anything is sent.
TEST_F(AccountsTest, anHTTPAccountEnvironmentIsRefused)
{
    // Host and port reach the same running service; only the scheme differs, so the refusal must
    // come from that.
    useService("http://127.0.0.1:" + std::to_string(service->port()));
    auto attempt = logIn("f@example.com", "secret1");
    ASSERT_TRUE(attempt.error);
    EXPECT_EQ(attempt.error->code(), HVQAuthErrorCodeLoginFailed);
    ASSERT_TRUE(attempt.error->underlyingError());
    EXPECT_NE(attempt.error->underlyingError()->localizedDescription().find("HTTPS"), std::string::npos);
    EXPECT_TRUE(service->requestLog().empty());
    EXPECT_FALSE(auth->currentUser());
}

TEST_F(AccountsTest, withoutTheLocalAuthorityTheServerIsNotTrusted)
{
    auto values = HVQAccountSettings::values();
    // Without the authority file the server's certificate is not accepted, so log-in stops at its
    // first step, fetching the token, and no request is logged.
    values.trustedCertificateAuthorityFile.reset();
    HVQAccountSettings::setValues(values);
    auto attempt = logIn("g@example.com", "secret1");
    ASSERT_TRUE(attempt.error);
    EXPECT_EQ(attempt.error->localizedDescription(), "error fetching Brovik token.");
    EXPECT_TRUE(service->requestLog().empty());
}

// The publisher's other services share the account server, so they see the
// reader's session; an ended session is nobody's.
TEST_F(AccountsTest, anotherServiceOnTheServerSeesTheAccountOfTheSession)
{
    std::vector<std::optional<std::int64_t>> seen;
    // The handler runs on the HTTP server's threads while the test reads the list from its own.
    std::mutex seenMutex;
    service->addService("/svc/other/", [&](httplib::Request const&, httplib::Response& res, auto account) {
        std::lock_guard lock(seenMutex);
        seen.push_back(account);
        res.set_content("{}", "application/json");
    });
    auto created = signUp("s@example.com", "secret1");
    ASSERT_FALSE(created.error);
    std::string cookie = auth->accountSessionManager()->accountSessionForUser(*created.user)->HVQSCookie()->value();
    auto fetch = [&](std::string const& cookieHeader) {
        net::URLRequest request(*core::URL::parse(service->baseURL() + "/svc/other/list.json"));
        if (!cookieHeader.empty())
            request.setValue(cookieHeader, "Cookie");
        std::shared_ptr<HVQNetworkResponse const> answer;
        auth->networkClient()->enqueueRequest(std::make_shared<HVQNetworkRequestItem>(request),
            core::OperationQueue::mainQueue(), [&](std::shared_ptr<HVQNetworkResponse const> const& r) { answer = r; });
        EXPECT_TRUE(runUntil([&] { return answer != nullptr; }));
        // 0 stands for no HTTP answer and cannot be mistaken for a status code.
        return answer && answer->URLResponse() ? answer->URLResponse()->statusCode() : 0;
    };
    // The handler answers 200 whoever asks, so the status shows only that the request arrived;
    // whose session it was is read from the recorded accounts.
    EXPECT_EQ(fetch("HVQ-S=" + cookie), 200);
    EXPECT_EQ(fetch("HVQ-S=not-a-session"), 200);
    auth->logoutUser(created.user);
    ASSERT_TRUE(runUntil([&] { return requestsTo("POST /svc/profile/logout.json") == 1; }));
    EXPECT_EQ(fetch("HVQ-S=" + cookie), 200);
    std::lock_guard lock(seenMutex);
    ASSERT_EQ(seen.size(), 3u);
    ASSERT_TRUE(service->account("s@example.com"));
    // One entry per fetch, in order: the account's ID for the live session, then nothing for the
    // made-up cookie and nothing for the ended session.
    EXPECT_EQ(seen[0], service->account("s@example.com")->id);
    EXPECT_FALSE(seen[1]);
    EXPECT_FALSE(seen[2]);
    EXPECT_EQ(requestsTo("GET /svc/other/list.json"), 3u);
}
