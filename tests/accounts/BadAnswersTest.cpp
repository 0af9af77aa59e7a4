/*
 * Feeds the account code damaged input and checks that the reader's state survives it: bad log-in
 * answers, foreign cookies, garbage in the session file or the keychain store, and a write cut off
 * midway. Most tests sign up a reader to get real stored state, disturb one thing, and then ask
 * the auth object, the file or the keychain what is left. Emptying the session cache is a step
 * that matters, since an answer could otherwise come from memory and not from disk. Two tests also
 * follow the migration package through the keychain.
 */
#include "accounts/AccountsTestSupport.h"

#include "accounts/HVQAuthError.h"

#include "config/HVQFeatureFlagManager.h"

#include "platform/core/Bundle.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"

#include <filesystem>
#include <fstream>

using namespace accountstest;

namespace {

constexpr char const* loginPath = "/services/profile/user/login.json";

void writeGarbage(std::string const& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read at once. An existing file is emptied first.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "\x01\x02 not what was written \xff";
}

}

// Whatever the log-in answer is, a bad one fails clearly, and the reader who
// was logged in stays logged in with the session they had.
TEST_F(AccountsTest, aBadLogInAnswerFailsAndLeavesTheLoggedInReaderAsTheyWere)
{
    auto created = signUp("steady@example.com", "secret1");
    ASSERT_FALSE(created.error);
    // The stored session is a file in the application support folder, named after the registration
    // ID. Its bytes are the reference for each case below.
    std::string file
        = core::Container::applicationSupportPath() + "/" + std::to_string(*created.user->registrationID());
    auto before = core::readFile(file);
    ASSERT_TRUE(before);

    struct Case {
        char const* name;
        demo::AccountService::CannedAnswer answer;
        char const* underlying; // the description under the outer error, when fixed
    };
    // 2 << 20 is 2,097,152, so the padding alone is 2 MiB. The JSON is well formed with status 0,
    // but it carries no account, and the log-in must fail.
    std::string huge = "{\"status\":0,\"result\":{\"pad\":\"" + std::string(2 << 20, 'x') + "\"}}";
    Case const cases[] = {
        { "malformed", { 200, "{\"status\": 0, \"result\": {" }, nullptr },
        { "wrong types", { 200, R"({"status":"0","result":{"regi":{"id":"7","email_address":5}}})" }, nullptr },
        { "fields of the wrong type",
            { 200, R"({"status":0,"result":{"regi":{"id":"7","email_address":"x@example.com"},"cookies":[]}})" },
            "login failed.  Invalid response from Brovik." },
        { "not an object", { 200, "[1, 2, 3]" }, "login failed." },
        { "not JSON at all", { 200, "<html>down for maintenance</html>", "text/html" }, nullptr },
        { "huge", { 200, huge }, nullptr },
        { "cut short",
            { 200, R"({"status":0,"result":{"regi":{"id":7,"email_address":"x@example.com"}}})", "application/json", {},
                true },
            nullptr },
        { "server error", { 500, R"({"meta":{"code":500}})" }, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the answer for the same path. The request itself is an ordinary
        // log-in with the right password, so the failure comes from the answer.
        service->setCannedAnswer(loginPath, c.answer);
        auto attempt = logIn("steady@example.com", "secret1");
        ASSERT_TRUE(attempt.error);
        EXPECT_EQ(attempt.error->domain(), HVQAuthErrorDomain);
        EXPECT_EQ(attempt.error->code(), HVQAuthErrorCodeLoginFailed);
        if (c.underlying) {
            ASSERT_TRUE(attempt.error->underlyingError());
            EXPECT_EQ(attempt.error->underlyingError()->localizedDescription(), c.underlying);
        }
        EXPECT_FALSE(attempt.user);
        ASSERT_TRUE(auth->currentUser());
        EXPECT_TRUE(auth->currentUser()->isEqualToUser(*created.user));
        EXPECT_TRUE(auth->isUserLoggedIn());
        EXPECT_EQ(core::readFile(file).valueOr(""), *before);
    }
    // And the server, answering normally again, logs the reader in.
    service->clearCannedAnswers();
    EXPECT_FALSE(logIn("steady@example.com", "secret1").error);
}

TEST_F(AccountsTest, sessionCookiesForAnotherDomainAreNotTakenFromALogInAnswer)
{
    // The account part is valid, so the log-in itself succeeds without an error. What is tested is
    // the first cookie: it has the session cookie's name but comes for .example.com, and its value
    // must not be kept.
    service->setCannedAnswer(loginPath,
        { 200,
            R"({"status":0,"result":{"regi":{"id":99,"email_address":"other@example.com"},"cookies":[)"
            R"({"name":"HVQ-S","value":"planted","path":"/","domain":".example.com"},)"
            R"({"name":"tracker","value":"t","path":"/","domain":"evil.example"}]}})" });
    auto attempt = logIn("other@example.com", "secret1");
    ASSERT_FALSE(attempt.error);
    ASSERT_TRUE(attempt.user);
    // The account is known, but no session came with it: not logged in.
    EXPECT_FALSE(auth->isUserLoggedIn());
    // Looks in the shared cookie store by value, and then at a request to a host in the planted
    // cookie's domain, where the cookie would show up if it had been taken.
    for (auto const& cookie : net::HTTPCookieStorage::shared()->cookies())
        EXPECT_NE(cookie.value(), "planted");
    net::URLRequest request(*core::URL::parse("https://www.example.com/"));
    EXPECT_FALSE(auth->authenticatedRequestFromRequest(request).valueForHTTPHeaderField("Cookie"));
}

TEST_F(AccountsTest, aDamagedSessionFileReadsAsLoggedOutAndALogInWritesItAgain)
{
    auto created = signUp("damaged@example.com", "secret1");
    ASSERT_FALSE(created.error);
    std::string file
        = core::Container::applicationSupportPath() + "/" + std::to_string(*created.user->registrationID());
    writeGarbage(file);
    // The session cache is emptied so that the next question has to be answered from the damaged
    // file and not from memory.
    HVQAccountSessionCache::appAccountSessionCache()->removeAll();
    EXPECT_FALSE(auth->isUserLoggedIn());
    EXPECT_FALSE(logIn("damaged@example.com", "secret1").error);
    // Emptied again, so a true answer shows that the log-in wrote a readable file.
    HVQAccountSessionCache::appAccountSessionCache()->removeAll();
    EXPECT_TRUE(auth->isUserLoggedIn());
}

// A damaged keychain store is set aside, not overwritten, and reads as empty.
TEST_F(AccountsTest, aDamagedKeychainStoreIsKeptAsideAndTheAccountGoesOn)
{
    ASSERT_FALSE(signUp("keychain@example.com", "secret1").error);
    HVQCookie::setCookieValue(std::string("value-before"), 0);
    std::string store = security::Keychain::standard().storePath();
    writeGarbage(store);

    // A read after the damage gives no value instead of the old one, and the damaged file stays
    // beside the store under the added suffix .damaged. The next write and read work again.
    EXPECT_FALSE(HVQCookie::cookieValueForCookieType(0));
    EXPECT_TRUE(std::filesystem::exists(store + ".damaged"));
    HVQCookie::setCookieValue(std::string("value-after"), 0);
    EXPECT_EQ(HVQCookie::cookieValueForCookieType(0), "value-after");

    std::shared_ptr<HVQAuthMigrationPackage const> package;
    std::optional<core::Error> error;
    bool done = false;
    auto persister = std::make_shared<HVQKeychainDataPersister>(std::nullopt);
    // Puts plain text under the account and service names that the package is fetched from, so the
    // fetch finds data it can't unarchive. It must then report an error and no package.
    persister->persistData("not an archive", "HVQKeychainDataPersisterMigrationPackageKeychainAccountName",
        "HVQKeychainDataPersisterMigrationPackageKeychainServiceName", nullptr);
    persister->fetchKeychainMigrationPackage([&](auto p, auto e) {
        package = p;
        error = e;
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_FALSE(package);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), HVQKeychainDataPersisterMigrationDomain);
    EXPECT_EQ(error->localizedDescription(), "Unarchiving the migration package failed.");
}

TEST_F(AccountsTest, theMigrationPackageRoundTripsThroughTheKeychainAndRestoresTheReader)
{
    auto created = signUp("migrate@example.com", "secret1");
    ASSERT_FALSE(created.error);
    auto package = auth->generateMigrationPackage();
    ASSERT_EQ(package->users().size(), 1u);
    EXPECT_TRUE(package->users()[0]->isCurrentlyLoggedIn());

    auto persister = std::make_shared<HVQKeychainDataPersister>(std::nullopt);
    bool stored = false;
    persister->persistMigrationPackage(package, [&](std::optional<core::Error> e) {
        EXPECT_FALSE(e);
        stored = true;
    });
    ASSERT_TRUE(runUntil([&] { return stored; }));
    std::shared_ptr<HVQAuthMigrationPackage const> read;
    // The error is ignored here; a failed fetch leaves read null, and the wait below then times
    // out and fails the test.
    persister->fetchKeychainMigrationPackage([&](auto p, auto) { read = p; });
    ASSERT_TRUE(runUntil([&] { return read != nullptr; }));
    ASSERT_EQ(read->users().size(), 1u);
    EXPECT_TRUE(read->users()[0]->isEqual(*package->users()[0]));

    // The reader is logged out first, so being logged in at the end is the work of the package.
    auth->logoutUser(created.user);
    auto restored = auth->restoreCredentialsWithMigrationPackage(read);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(auth->isUserLoggedIn());
}

// A session write stopped before its rename leaves the stored session whole.
TEST_F(AccountsTest, aSessionWriteThatFailsMidwayKeepsTheStoredSessionReadable)
{
    auto created = signUp("atomic@example.com", "secret1");
    ASSERT_FALSE(created.error);
    std::string file
        = core::Container::applicationSupportPath() + "/" + std::to_string(*created.user->registrationID());
    auto before = core::readFile(file);
    ASSERT_TRUE(before);

    // The hook answers false at whatever stage it is called, which breaks off the write. The
    // log-in is still expected to succeed; the stored file just keeps its earlier bytes.
    core::setAtomicWriteHookForTesting([file](core::AtomicWriteStage, std::string const&) { return false; });
    auto again = logIn("atomic@example.com", "secret1");
    // The fixture's destructor doesn't clear this hook, so it has to be removed here or later
    // writes would be broken off as well.
    core::setAtomicWriteHookForTesting(nullptr);
    EXPECT_FALSE(again.error);
    EXPECT_EQ(core::readFile(file).valueOr(""), *before);
    HVQAccountSessionCache::appAccountSessionCache()->removeAll();
    EXPECT_TRUE(auth->isUserLoggedIn());
}

// With keychain persistence on, every change of the current user rewrites the
// shared migration package: one reader flagged current after a log-in, none
// after the log-out.
TEST_F(AccountsTest, eachChangeOfUserRewritesTheSharedMigrationPackageWhenTheFlagIsOn)
{
    auto const& prefix = core::Bundle::main().objectForInfoDictionaryKey("AppIdentifierPrefix");
    // The shared group name is the bundle's prefix joined to com.hovaquin.core; without a string
    // prefix it is com.hovaquin.core alone.
    security::Keychain::standard().setAccessGroups(
        { "default", std::string(prefix.isString() ? prefix.stringView() : "") + "com.hovaquin.core" });
    // The flag, the reaction and the coordinator are set up before the sign-up, so that the very
    // first change of user is counted and stored.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKeychainPersistence, true);
    int reactions = 0;
    HVQUserActionCoordinator::setUserChangeReaction([&] { ++reactions; });
    HVQUserActionCoordinator::defaultCoordinator();

    auto readPackage = [&] {
        std::shared_ptr<HVQAuthMigrationPackage const> package;
        bool done = false;
        HVQKeychainDataPersister::defaultPersister()->fetchKeychainMigrationPackage([&](auto p, auto e) {
            EXPECT_FALSE(e) << e->localizedDescription();
            package = p;
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return package;
    };
    auto created = signUp("shared@example.com", "secret1");
    ASSERT_FALSE(created.error);
    EXPECT_EQ(reactions, 1);
    auto package = readPackage();
    ASSERT_TRUE(package);
    ASSERT_EQ(package->users().size(), 1u);
    EXPECT_TRUE(package->users()[0]->isCurrentlyLoggedIn());
    ASSERT_TRUE(package->users()[0]->accountSession());
    EXPECT_TRUE(package->users()[0]->accountSession()->HVQSCookie());

    auth->logoutUser(created.user);
    EXPECT_EQ(reactions, 2);
    package = readPackage();
    ASSERT_TRUE(package);
    // The log-out leaves a package with an empty list rather than no package: the pointer is set,
    // but users() is empty.
    EXPECT_TRUE(package->users().empty());
}
