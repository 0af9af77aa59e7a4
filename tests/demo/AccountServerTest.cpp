// The account server against a hostile client: sign-up names, password
// guessing, answers that tell accounts apart, reset tokens, the web site's
// refresh, and a port that others hold open.

#include "DemoTestSupport.h"

#include "demo/AccountService.h"
#include "demo/ReadingListService.h"
#include "demo/Sqlite.h"
#include "platform/core/Json.h"
#include "support/TempContainer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char const* loginPath = "/services/profile/user/login.json";
constexpr char const* resetPath = "/svc/profile/v2/email/forgot-password-email";

// Every byte but letters and digits as %XX, NUL and all.
std::string escaped(std::string const& text)
{
    std::string out;
    // The bytes must be unsigned: a negative value is not allowed in isalnum, and a sign-extended
    // one would print more than two hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminator. An at sign becomes %40 and
            // a NUL byte %00.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Each test runs a fresh backend whose account data lives in a temporary folder. The helpers talk
// to the account server over TLS as separate clients, and tests may also open the database file in
// that folder to change what the server has stored.
class AccountServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = container.root() + "/demo" });
        auto started = backend->start(0);
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(started.ok()) << started.error().localizedDescription();
        accounts = backend->accountService();
        ASSERT_TRUE(accounts && accounts->isRunning());
    }
    void TearDown() override
    {
        // The backend may have been stopped by the test already, as the one with held streams
        // does, so stopping must bear being called twice.
        if (backend)
            backend->stop();
    }

    std::unique_ptr<httplib::SSLClient> client() const
    {
        // Every call makes a new client, so no connection or cookie passes from one request to the
        // next unless a test keeps the client. The certificate is checked against the service's
        // own authority, so a wrong certificate fails the request.
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", accounts->port());
        c->set_ca_cert_path(accounts->certificateAuthorityPath().c_str());
        c->enable_server_certificate_verification(true);
        // A server that stops answering fails the test after half a minute instead of hanging it.
        c->set_read_timeout(30);
        return c;
    }

    // Only the values are escaped, so field names must be plain already. An email of a@b and a
    // password of x give email=a%40b&password=x.
    static std::string form(std::vector<std::pair<std::string, std::string>> const& fields)
    {
        std::string out;
        for (auto const& [name, value] : fields) {
            if (!out.empty())
                out += '&';
            out += name + '=' + escaped(value);
        }
        return out;
    }

    // The log-in's answer: its status and message.
    std::pair<int, std::string> logIn(std::string const& email, std::string const& password)
    {
        auto c = client();
        // Logging in takes two requests: the first fetches a token, and the second sends it back
        // in a header with the credentials.
        auto token = c->Post("/svc/ecommerce/token.json", "", "application/json");
        // A status of -1 stands for a failure on the way, so it cannot be mistaken for the 0 or 3
        // that the service itself answers.
        if (!token || token->status != 200)
            return { -1, "no token" };
        auto tokenValue = core::Json::parse(token->body).value()["data"]["token"];
        httplib::Headers headers { { "X-HVQ-Brovik-Token", std::string(tokenValue.stringView()) } };
        auto res = c->Post(loginPath, headers, form({ { "username", email }, { "password", password } }),
            "application/x-www-form-urlencoded");
        if (!res)
            return { -1, "no answer" };
        auto body = core::Json::parse(res->body);
        if (!body)
            return { -1, res->body };
        // The status is the one inside the JSON body, not the HTTP status: the tests expect 0 for
        // a log-in that worked and 3 for one that was refused.
        return { static_cast<int>(body.value()["status"].integerValue()),
            std::string(body.value()["result"]["message"].stringView()) };
    }

    httplib::Result signUp(std::string const& email)
    {
        // The password is the same for all accounts made this way, so only the address decides
        // whether a sign-up is accepted.
        return client()->Post(
            "/svc/user", form({ { "email", email }, { "password", "secret1" } }), "application/x-www-form-urlencoded");
    }

    httplib::Result askReset(std::string const& email)
    {
        httplib::Headers headers { { "Cookie", "RMID=device1" } };
        // The address travels in the query and must be escaped. The device's id goes both in the
        // cookie and in the query.
        return client()->Put(std::string(resetPath) + "?email-address=" + escaped(email) + "&pass_rmid=device1",
            headers, "", "application/json");
    }

    // Members are destroyed in reverse order, so the backend goes before the folder that holds its
    // database. The accounts pointer is borrowed from the backend and must not be used once the
    // backend is gone.
    hvq::testing::TempContainer container;
    std::unique_ptr<demo::Backend> backend;
    demo::AccountService* accounts = nullptr;
};

}

TEST_F(AccountServerTest, SignUpRefusesAddressesWithControlsOrMarksThatTurnText)
{
    struct Case {
        std::string email;
        bool accepted;
    };
    // The case with a NUL gives its length, 17 characters of address, the NUL and 4 more, because
    // a string built without it would end at the NUL and be a good address. The second case shows
    // that bytes beyond ASCII are not refused as such.
    std::vector<Case> cases = {
        { "alice@example.com", true },
        { "zo\xc3\xab@example.com", true },
        { std::string("alice@example.com\0junk", 22), false },
        { "bob\xe2\x80\xae"
          "moc.elpmaxe@evil.example",
            false },
        { "carol\xe2\x81\xa6@example.com", false },
        { "dave\xe2\x80\x8f@example.com", false },
        { "eve\t@example.com", false },
        { "frank\n@example.com", false },
        { "gina\x7f@example.com", false },
        { "hank\xc2\x85@example.com", false },
        { "ivan\xff@example.com", false },
        { "jo\xc0\xaf@example.com", false },
        { "ken@@example.com", false },
        { "@example.com", false },
    };
    for (auto const& c : cases) {
        auto res = signUp(c.email);
        ASSERT_TRUE(res) << c.email;
        EXPECT_EQ(res->status, c.accepted ? 200 : 400) << c.email << ": " << res->body;
        // The store is asked as well as the answer: a refused address must leave no account
        // behind, and an accepted one must be found under the same spelling.
        EXPECT_EQ(accounts->account(c.email).has_value(), c.accepted) << c.email;
    }
}

TEST_F(AccountServerTest, WrongPasswordsMakeTheAccountWaitEvenForTheRightOne)
{
    ASSERT_TRUE(accounts->createAccount("victim@example.com", "right-one"));
    ASSERT_TRUE(accounts->createAccount("bystander@example.com", "theirs1"));
    // The right password works first, so its refusal further down can only come from the guesses.
    EXPECT_EQ(logIn("victim@example.com", "right-one").first, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(logIn("victim@example.com", "guess" + std::to_string(i)).first, 3);
    auto right = logIn("victim@example.com", "right-one");
    // The status is the same 3 as for a wrong password, and only the message tells that the
    // account is waiting.
    EXPECT_EQ(right.first, 3);
    EXPECT_NE(right.second.find("Too many"), std::string::npos) << right.second;
    // Any spelling of the address waits alike; another account does not.
    EXPECT_EQ(logIn("VICTIM@example.com", "right-one").first, 3);
    EXPECT_EQ(logIn("bystander@example.com", "theirs1").first, 0);
    // An unknown address waits as a known one does, so waiting tells nothing.
    for (int i = 0; i < 10; ++i)
        logIn("nobody@example.com", "guess" + std::to_string(i));
    // The whole message is compared, so any wording that differs for an address without an account
    // fails here.
    EXPECT_EQ(logIn("nobody@example.com", "x").second, right.second);
}

TEST_F(AccountServerTest, KnownAndUnknownAddressesGetTheSameAnswers)
{
    ASSERT_TRUE(accounts->createAccount("known@example.com", "secret1"));
    // Status and message are compared together as a pair.
    EXPECT_EQ(logIn("known@example.com", "wrong"), logIn("unknown@example.com", "wrong"));
    auto known = askReset("known@example.com");
    auto unknown = askReset("unknown@example.com");
    ASSERT_TRUE(known && unknown);
    EXPECT_EQ(known->status, unknown->status);
    EXPECT_EQ(known->body, unknown->body);
    // The answers are alike, but only the known address was sent a mail.
    EXPECT_EQ(accounts->resetMails().size(), 1u);
}

TEST_F(AccountServerTest, AResetMailCarriesAServerTokenGoodOnceAndMailsToOneAddressAreFew)
{
    ASSERT_TRUE(accounts->createAccount("reset@example.com", "old-secret"));
    // All twenty requests are answered with 200 although only three mails go out, so the answer
    // does not show that the limit was reached.
    for (int i = 0; i < 20; ++i) {
        auto res = askReset("reset@example.com");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    auto mails = accounts->resetMails();
    // This must be fatal, because the third mail is used below by its index.
    ASSERT_EQ(mails.size(), 3u);
    ASSERT_EQ(mails[0].token.size(), 48u);
    EXPECT_NE(mails[0].token, mails[1].token);
    EXPECT_EQ(mails[0].rmid, "device1");

    auto complete = [&](std::string const& token, std::string const& password) {
        auto res = client()->Post("/svc/profile/v2/email/reset-password",
            form({ { "token", token }, { "password", password } }), "application/x-www-form-urlencoded");
        return res ? res->status : -1;
    };
    EXPECT_EQ(complete("device1", "new-secret"), 400); // the client's own id is no token
    EXPECT_EQ(complete("", "new-secret"), 400);
    // The newest token is used first, so that the older one tried below is refused because a reset
    // was completed, not because it had been used.
    EXPECT_EQ(complete(mails[2].token, "new-secret"), 200);
    EXPECT_EQ(complete(mails[2].token, "third-secret"), 400); // used
    EXPECT_EQ(complete(mails[0].token, "third-secret"), 400); // the others lapse with it
    // The new password must be the one from the single reset that worked. The later attempts with
    // a third password changed nothing.
    EXPECT_EQ(logIn("reset@example.com", "new-secret").first, 0);
    EXPECT_EQ(logIn("reset@example.com", "old-secret").first, 3);

    // One that expired in the database is refused.
    ASSERT_TRUE(accounts->createAccount("late@example.com", "old-secret"));
    ASSERT_EQ(askReset("late@example.com")->status, 200);
    // The last mail is the one just asked for, since no other request came after it.
    auto late = accounts->resetMails().back();
    {
        // This is a second connection to the file the running server uses. The block closes it
        // before the next request, and the refusal then shows that the server goes by the expiry
        // stored in the database.
        demo::sql::Database db(container.root() + "/demo/accounts.sqlite");
        demo::sql::Statement(db, "UPDATE reset_tokens SET expires = 0 WHERE token = ?").bind(1, late.token).run();
    }
    EXPECT_EQ(complete(late.token, "new-secret"), 400);
}

TEST_F(AccountServerTest, TheRefreshNeverRevivesASessionExpiredInTheDatabase)
{
    auto res = signUp("web@example.com");
    ASSERT_TRUE(res && res->status == 200);
    auto session = std::string(core::Json::parse(res->body).value()["cookies"][0]["cipheredValue"].stringView());
    // The session is captured by reference, so the same lambda serves the second account once the
    // variable is assigned anew. An empty result means an answer that sets no cookie, and a lost
    // connection gives a text of its own so that it cannot pass for that.
    auto refresh = [&] {
        httplib::Headers headers { { "Cookie", "HVQ-S=" + session } };
        auto answer = client()->Get("/glogin", headers);
        return answer ? answer->get_header_value("Set-Cookie") : std::string("no answer");
    };
    // A stale one is swapped for a fresh one.
    accounts->expireSessions();
    EXPECT_NE(refresh().find("HVQ-S="), std::string::npos);

    // A second account is used so that the fresh session just given to the first one plays no
    // part.
    res = signUp("web2@example.com");
    session = std::string(core::Json::parse(res->body).value()["cookies"][0]["cipheredValue"].stringView());
    {
        demo::sql::Database db(container.root() + "/demo/accounts.sqlite");
        demo::sql::Statement(db, "UPDATE sessions SET expires = 1 WHERE value = ?").bind(1, session).run();
    }
    EXPECT_EQ(refresh(), "");
}

namespace {

// A plain connection that never starts TLS, as a silent client holds it.
int silentConnection(int port)
{
    // The caller owns the descriptor and has to close it. On a failed connection it is closed here
    // and -1 is returned.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits for what other threads do (streams opening), up to a minute.
bool WaitFor(std::function<bool()> const& done)
{
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so one that holds is never reported as a timeout.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}

// Streams held open on many tokens, clients that never speak and one address
// guessed at all the while: another reader's requests are still answered
// (the figures printed are for the report, never asserted: they depend on
// the machine).
TEST_F(AccountServerTest, HeldStreamsSilentClientsAndGuessingLeaveOtherReadersAnswered)
{
    ASSERT_TRUE(accounts->createAccount("reader@example.com", "reader1"));
    ASSERT_TRUE(accounts->createAccount("stuffed@example.com", "never-guessed"));
    // An empty string stands for any failure, a refusal included. The end of the test counts
    // refusals by it.
    auto newToken = [&] {
        auto res = client()->Post("/services/pushmobile/v1/token", "", "application/json");
        return res && res->status == 200 ? std::string(core::Json::parse(res->body).value()["token"].stringView())
                                         : std::string();
    };
    // Nine requests at least, and on while the guessing goes on.
    std::atomic<bool> guessing { false };
    auto reader = [&] {
        std::vector<double> times;
        // With no guessing going on this makes exactly nine requests. During the guessing it goes
        // on until that ends, but to 200 at most.
        for (int i = 0; i < 200 && (i < 9 || guessing); ++i) {
            auto start = std::chrono::steady_clock::now();
            auto res = client()->Post("/svc/ecommerce/token.json", "", "application/json");
            EXPECT_TRUE(res && res->status == 200) << "a reader's request got no answer";
            times.push_back(millisecondsSince(start));
        }
        // Sorted times let the report take the middle element as the median, index 4 of nine, and
        // the last as the worst.
        std::sort(times.begin(), times.end());
        return times;
    };
    auto quiet = reader();

    // A token holds two streams at most.
    std::string token = newToken();
    ASSERT_FALSE(token.empty());
    std::atomic<int> streamsOpen { 0 };
    std::vector<std::thread> streams;
    auto openStream = [&](std::string const& t) {
        // The token is copied into the thread, because the caller's string may be gone before the
        // thread uses it.
        streams.emplace_back([&, t] {
            auto c = client();
            c->set_read_timeout(120);
            c->Get(("/services/pushmobile/v1/stream/" + t).c_str(), [&](char const*, size_t) {
                ++streamsOpen;
                // Returning true keeps the stream open; false would end it and free its place.
                return true;
            });
        });
    };
    openStream(token);
    openStream(token);
    // Both streams must be open before the third is tried, or the third could take one of the two
    // places and not be refused.
    ASSERT_TRUE(WaitFor([&] { return streamsOpen.load() >= 2; }));
    auto third = client()->Get(("/services/pushmobile/v1/stream/" + token).c_str());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 429);
    // Twenty more on ten tokens: more than the workers a pool would have.
    for (int i = 0; i < 10; ++i) {
        auto another = newToken();
        ASSERT_FALSE(another.empty());
        openStream(another);
        openStream(another);
    }
    // The two streams of the first token and two on each of ten more make 22.
    ASSERT_TRUE(WaitFor([&] { return streamsOpen.load() >= 22; }));
    std::vector<int> silent;
    for (int i = 0; i < 20; ++i)
        silent.push_back(silentConnection(accounts->port()));

    std::atomic<int> guesses { 0 };
    // Set before the thread starts, not inside it. Otherwise the reader below could still see
    // false and stop after nine requests, before any guess was made.
    guessing = true;
    std::thread stuffer([&] {
        for (int i = 0; i < 60; ++i) {
            logIn("stuffed@example.com", "guess" + std::to_string(i));
            ++guesses;
        }
        guessing = false;
    });
    // This runs on the test's own thread while the other one guesses, so the times are taken under
    // the full load.
    auto loaded = reader();
    stuffer.join();
    // The guesses were aimed at another address, so this account must not have to wait.
    EXPECT_EQ(logIn("reader@example.com", "reader1").first, 0);
    std::printf("another reader's request: %.1f ms median, %.1f ms at worst quiet; %.1f ms median, %.1f ms at "
                "worst with 22 streams held, 20 silent clients and %d guesses at one address\n",
        quiet[quiet.size() / 2], quiet.back(), loaded[loaded.size() / 2], loaded.back(), guesses.load());

    // Device tokens for one address are few.
    int refused = 0;
    // Each empty token adds one to the count. This comes last because the streams above need
    // tokens that are still granted.
    for (int i = 0; i < 40; ++i)
        refused += newToken().empty();
    EXPECT_GT(refused, 0);

    for (int fd : silent)
        ::close(fd);
    // The stream threads sit in their requests until the server ends them, so the server has to
    // stop before they are joined. Joining first could wait for as long as the streams are held.
    backend->stop();
    for (auto& stream : streams)
        stream.join();
}

// Items marked read are capped as saved ones are: the oldest go to the
// archive, and the archive keeps its own cap.
TEST_F(AccountServerTest, ReadItemsAreCappedLikeSavedOnes)
{
    auto* readingList = backend->readingListService();
    ASSERT_NE(readingList, nullptr);
    // The caps are small so that eight items overflow two lists: two stay read, the other six go
    // to the archive, and that keeps three.
    readingList->setMaximumCounts(5, 3, 2);
    auto res = signUp("reader@example.com");
    ASSERT_TRUE(res && res->status == 200);
    auto session = std::string(core::Json::parse(res->body).value()["cookies"][0]["cipheredValue"].stringView());
    httplib::Headers headers { { "Cookie", "HVQ-S=" + session } };
    for (int i = 0; i < 8; ++i) {
        auto put = client()->Put("/reading-list/v2", headers,
            "{\"URL\":\"http://127.0.0.1/article-" + std::to_string(i) + ".html\"}", "application/json");
        ASSERT_TRUE(put && put->status == 200) << i;
    }
    auto account = accounts->account("reader@example.com");
    ASSERT_TRUE(account);
    auto read = readingList->items(account->id, "read");
    ASSERT_EQ(read.size(), 2u);
    // The list is newest first, so the last article put is at its head.
    EXPECT_EQ(read[0].url, "http://127.0.0.1/article-7.html");
    EXPECT_EQ(readingList->items(account->id, "archive").size(), 3u);
}
