// The cookie jar through real answers: a server of the test's own on
// 127.0.0.1 answers for every host, reached as the session's HTTP proxy, so
// cookies come from "www.example.co.uk" or "alice.github.io" as they would.
#include "LoopbackServer.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URLSession.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace net;

namespace {

// Sets an environment variable for one test, and puts back what was there.
class ScopedEnvironment {
public:
    // A null value removes the variable for the scope. The old value is copied into m_old first,
    // because the pointer from getenv may no longer hold once setenv or unsetenv has run.
    ScopedEnvironment(char const* name, char const* value)
        : m_name(name)
    {
        if (char const* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // An empty m_old means the variable did not exist, which is not the same as being set to
        // "". It is then removed again rather than left behind as an empty string.
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

struct Seen {
    std::string url;
    std::string cookie;
};

// The handler runs on the server's threads while the test runs on the main one. They meet only in
// seen and setCookies, both under the mutex.
struct CookieJarTest : ::testing::Test {
    CookieJarTest()
    {
        server.server.Get(".*", [this](httplib::Request const& request, httplib::Response& response) {
            std::vector<std::string> fields;
            {
                // The lock is held while setCookies runs, so answerWith() cannot replace the
                // function in the middle of a call. The response is then filled from the local
                // copy, outside the lock.
                std::lock_guard lock(mutex);
                seen.push_back({ request.path, request.get_header_value("Cookie") });
                if (setCookies)
                    fields = setCookies(request.path);
            }
            // The headers are a multimap, so emplace adds one Set-Cookie line for each field
            // instead of replacing the one before.
            for (auto const& field : fields)
                response.headers.emplace("Set-Cookie", field);
            response.set_content("ok", "text/plain");
        });
    }

    void SetUp() override
    {
        // Time stands still unless a test advances it, so expiry and last-use times depend on the
        // test's own steps and not on how fast the answers come.
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1700000000));
        jar = std::make_shared<HTTPCookieStorage>(jarPath());
        auto configuration = URLSessionConfiguration::defaultConfiguration();
        configuration.setHTTPCookieStorage(jar);
        session = URLSession::make(configuration, {}, core::OperationQueue::mainQueue());
    }
    void TearDown() override
    {
        // The session goes before the jar it was configured with, and the clock is reset last, so
        // both are let go while the test's time still holds.
        session.reset();
        URLSession::resetForTesting();
        jar.reset();
        HTTPCookieStorage::resetForTesting();
        core::Clock::resetForTesting();
    }

    static std::string jarPath() { return core::Container::home() + "/Library/Cookies/Test.json"; }

    // What the server saw as the Cookie header of a GET of url.
    std::string load(std::string const& url)
    {
        // The completion handler is delivered on the main queue, which runUntil() below runs on
        // this same thread, so done and failure need no lock.
        bool done = false;
        std::optional<core::Error> failure;
        auto task = session->dataTaskWithRequest(URLRequest(*core::URL::parse(url)), [&](auto, auto, auto error) {
            failure = std::move(error);
            done = true;
        });
        task->resume();
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 30));
        // The message is built only when the expectation fails, so failure is dereferenced only
        // when it holds an error.
        EXPECT_FALSE(failure) << url << ": " << failure->localizedDescription();
        std::lock_guard lock(mutex);
        EXPECT_FALSE(seen.empty());
        // Loads run one at a time, so the last entry belongs to the request just made.
        return seen.empty() ? std::string() : seen.back().cookie;
    }

    // Sets what later answers carry; an empty function means no Set-Cookie at all. The function is
    // called with the mutex held, so it must not call answerWith() itself. One that captures a
    // local by reference has to be replaced before that local ends, as the loops below do.
    void answerWith(std::function<std::vector<std::string>(std::string const&)> fields)
    {
        std::lock_guard lock(mutex);
        setCookies = std::move(fields);
    }

    // Members are built in this order, and the order counts: proxy needs the address of a server
    // that is already there, and all of them are ready before SetUp() makes the session.
    hvq::testing::TempContainer container;
    nettest::LoopbackServer server;
    ScopedEnvironment proxy { "http_proxy", server.url("").c_str() };
    // A host listed here would be fetched directly and not through the test's server. curl reads
    // both spellings of this variable, so both are cleared, while it reads http_proxy in lower
    // case only.
    ScopedEnvironment noProxy { "no_proxy", nullptr };
    ScopedEnvironment noProxyUpper { "NO_PROXY", nullptr };
    // Guards seen and setCookies.
    std::mutex mutex;
    std::vector<Seen> seen;
    std::function<std::vector<std::string>(std::string const&)> setCookies;
    std::shared_ptr<HTTPCookieStorage> jar;
    std::shared_ptr<URLSession> session;
};

// Counts the cookies in a Cookie header by its separators: "c0=0; c1=1" has one ';' and so two
// cookies. The empty header is handled apart, since it would otherwise count as one.
std::size_t countOf(std::string const& header)
{
    if (header.empty())
        return 0;
    return static_cast<std::size_t>(std::count(header.begin(), header.end(), ';')) + 1;
}

TEST_F(CookieJarTest, CookiesForAPublicSuffixAreRefused)
{
    struct Case {
        char const* page;
        char const* field;
        char const* other; // another host under the same domain
        // The two flags together tell the outcome: both false is a refused cookie, the page alone
        // is a host-only one, and both true is one shared across the domain.
        bool reachesOther;
        bool reachesPage;
    };
    Case const cases[] = {
        { "http://www.example.co.uk/", "a=1; Domain=co.uk", "http://www.other.co.uk/", false, false },
        { "http://www.example.co.uk/", "a=1; Domain=.CO.UK", "http://www.other.co.uk/", false, false },
        { "http://alice.github.io/", "a=1; Domain=github.io", "http://bob.github.io/", false, false },
        { "http://www.example.co.uk/", "a=1; Domain=uk", "http://www.other.co.uk/", false, false },
        // The registrable domain itself is fine.
        { "http://www.example.co.uk/", "a=1; Domain=example.co.uk", "http://shop.example.co.uk/", true, true },
        { "http://alice.github.io/", "a=1; Domain=alice.github.io", "http://www.alice.github.io/", true, true },
        // A suffix's own host may set it, for itself alone.
        { "http://github.io/", "a=1; Domain=github.io", "http://alice.github.io/", false, true },
    };
    for (auto const& c : cases) {
        jar->removeAllCookies();
        // rfind(text, 0) == 0 asks whether the URL starts with the page's, so no other host sets
        // the cookie itself.
        answerWith([&](std::string const& path) {
            return path.rfind(c.page, 0) == 0 ? std::vector<std::string> { c.field } : std::vector<std::string> {};
        });
        load(c.page);
        // From here on nothing is set, so a cookie seen by the next two loads can only have come
        // from the first answer.
        answerWith({});
        EXPECT_EQ(load(c.other), c.reachesOther ? "a=1" : "") << c.page << " " << c.field << " -> " << c.other;
        EXPECT_EQ(load(c.page), c.reachesPage ? "a=1" : "") << c.page << " " << c.field;
    }
}

TEST_F(CookieJarTest, NameAndValueAreCappedAt4096Bytes)
{
    struct Case {
        std::size_t valueBytes;
        bool kept;
    };
    // (curl itself refuses header lines past 100 KB.)
    Case const cases[] = { { 4095, true }, { 4096, false }, { 64 * 1024, false } };
    // The limit is on name and value together. With the one-byte name "a", 4095 bytes of value
    // make 4096 and are kept, while 4096 make 4097 and are refused.
    for (auto const& c : cases) {
        jar->removeAllCookies();
        std::string field = "a=" + std::string(c.valueBytes, 'v');
        answerWith([&](std::string const&) { return std::vector<std::string> { field }; });
        // The default path of "/set" is "/", so the cookie would also be sent to the page loaded
        // next.
        load("http://www.example.com/set");
        answerWith({});
        EXPECT_EQ(load("http://www.example.com/"), c.kept ? field : "") << c.valueBytes << " bytes of value";
    }
    auto page = *core::URL::parse("http://www.example.com/");
    // Called directly, because a line this long would not get through curl to the jar.
    EXPECT_FALSE(HTTPCookie::parseSetCookie("a=" + std::string(100 * 1024, 'v'), page));
    // The same limit holds for cookies made without parsing: 4000 + 97 is 4097 and one byte too
    // many, 4000 + 96 is exactly 4096.
    EXPECT_FALSE(HTTPCookie::make({ std::string(4000, 'n'), std::string(97, 'v'), "example.com" }));
    EXPECT_TRUE(HTTPCookie::make({ std::string(4000, 'n'), std::string(96, 'v'), "example.com" }));
}

TEST_F(CookieJarTest, AHostKeepsItsFiftyMostRecentCookies)
{
    answerWith([](std::string const& path) {
        std::vector<std::string> fields;
        if (path.find("/set") != std::string::npos)
            for (int i = 0; i < 10000; ++i)
                fields.push_back("c" + std::to_string(i) + "=" + std::to_string(i));
        return fields;
    });
    // All 10000 cookies arrive at the same clock time, so the order of arrival has to decide which
    // are kept.
    load("http://www.example.com/set");
    std::string header = load("http://www.example.com/");
    EXPECT_EQ(countOf(header), HTTPCookieStorage::maximumCookiesPerDomain);
    // The last 50 of 10000 begin at c9950. It stands first in the header because cookies with
    // equal paths are sent in the order they were made.
    EXPECT_EQ(header.rfind("c9950=9950", 0), 0u) << header.substr(0, 40);
    EXPECT_NE(header.find("c9999=9999"), std::string::npos);
    // Subdomains count with their registrable domain.
    load("http://a.example.com/set");
    // Both hosts have now set cookies of their own, yet the total stays at one domain's limit.
    EXPECT_EQ(jar->cookies().size(), HTTPCookieStorage::maximumCookiesPerDomain);
}

TEST_F(CookieJarTest, TheLeastRecentlyUsedCookieGoesFirst)
{
    answerWith([](std::string const& path) {
        std::vector<std::string> fields;
        if (path.find("/set-all") != std::string::npos) {
            // One cookie under /used and 49 under /other fill the domain's 50 exactly, and the two
            // paths let a request use c0 without touching the rest.
            fields.push_back("c0=0; Path=/used");
            for (int i = 1; i < 50; ++i)
                fields.push_back("c" + std::to_string(i) + "=" + std::to_string(i) + "; Path=/other");
        } else if (path.find("/set-one") != std::string::npos) {
            fields.push_back("late=1; Path=/other");
        }
        return fields;
    });
    load("http://www.example.com/set-all");
    // Without this step the use of c0 would carry the same time as the making of the others, and
    // nothing would mark it as more recent.
    core::Clock::advanceForTesting(1);
    EXPECT_EQ(load("http://www.example.com/used/page"), "c0=0") << "sending is a use";
    core::Clock::advanceForTesting(1);
    // This is the 51st cookie, so one has to go. By age alone it would be c0; by last use it is
    // c1.
    load("http://www.example.com/set-one");
    std::string other = load("http://www.example.com/other/page");
    // Of the 49 under /other one was dropped and "late" was added, which makes 49 again.
    EXPECT_EQ(countOf(other), 49u);
    // The '=' straight after c1 keeps c10 to c19 from matching.
    EXPECT_EQ(other.find("c1=1"), std::string::npos) << "the oldest unused one went";
    EXPECT_NE(other.find("late=1"), std::string::npos);
    EXPECT_EQ(load("http://www.example.com/used/page"), "c0=0");
}

TEST_F(CookieJarTest, TheJarHoldsAtMost3000Cookies)
{
    answerWith([](std::string const&) {
        std::vector<std::string> fields;
        for (int i = 0; i < 50; ++i)
            fields.push_back("c" + std::to_string(i) + "=1");
        return fields;
    });
    // 61 sites of 50 cookies each: the first site's go.
    for (int site = 0; site < 61; ++site) {
        // Each site is a registrable domain of its own and stays within 50, so only the limit on
        // the whole jar can drop anything: 61 * 50 is 3050, which is 50 too many.
        load("http://site" + std::to_string(site) + ".example/");
        // Gives each site a later time than the one before, so that site0's cookies are clearly
        // the oldest.
        core::Clock::advanceForTesting(0.001);
    }
    EXPECT_EQ(jar->cookies().size(), HTTPCookieStorage::maximumCookies);
    // Otherwise the checks below would set each site's cookies anew and push out others.
    answerWith({});
    EXPECT_EQ(load("http://site0.example/"), "");
    EXPECT_EQ(countOf(load("http://site1.example/")), 50u);
    EXPECT_EQ(countOf(load("http://site60.example/")), 50u);
}

// Changes to the file, seen as new inodes: every write replaces it whole.
struct FileWatch {
    explicit FileWatch(std::string path)
        : path(std::move(path))
    {
    }
    // No file gives nullopt, which is also the starting value of last, so a file that was never
    // written does not count as a change.
    std::optional<ino_t> inode() const
    {
        struct stat status;
        if (::stat(path.c_str(), &status) != 0)
            return std::nullopt;
        return status.st_ino;
    }
    // Counts one change at most per call, however many writes came since the last look, so it has
    // to be called after each step of interest.
    void look()
    {
        auto now = inode();
        if (now != last) {
            ++writes;
            last = now;
        }
    }
    // The file holds one JSON element per cookie. A missing or unreadable file counts as 0.
    std::size_t storedCookies() const
    {
        auto bytes = core::readFile(path);
        if (!bytes)
            return 0;
        auto document = core::Json::parse(*bytes);
        return document ? document->size() : 0;
    }
    std::string path;
    std::optional<ino_t> last;
    int writes { 0 };
};

TEST_F(CookieJarTest, AnswersThatSetCookiesAreWrittenTogether)
{
    // Max-Age matters here, as session cookies are not written to the file.
    answerWith([](std::string const&) { return std::vector<std::string> { "n=1; Max-Age=3600" }; });
    FileWatch file(jarPath());
    for (int i = 0; i < 200; ++i) {
        load("http://site" + std::to_string(i) + ".example/");
        file.look();
    }
    // The clock stood still while the answers came, so nothing was due yet.
    EXPECT_LE(file.writes, 1);
    EXPECT_EQ(jar->cookies().size(), 200u);
    // The write comes once the delay has passed on the main run loop.
    core::RunLoop::main().runUntil([] { return false; }, HTTPCookieStorage::writeDelay * 2);
    file.look();
    EXPECT_LE(file.writes, 2);
    EXPECT_EQ(file.storedCookies(), 200u);

    // flush() writes at once (the app going to the background or ending).
    answerWith([](std::string const&) { return std::vector<std::string> { "n=gone; Max-Age=0" }; });
    // Max-Age=0 deletes site0's cookie in the jar. The file keeps all 200 until flush() brings it
    // down to 199.
    load("http://site0.example/");
    EXPECT_EQ(file.storedCookies(), 200u);
    jar->flush();
    EXPECT_EQ(file.storedCookies(), 199u);
    // Taken before looking, so that the one write by flush() shows as exactly one more.
    int writes = file.writes;
    file.look();
    EXPECT_EQ(file.writes, writes + 1);
    jar->flush();
    file.look();
    EXPECT_EQ(file.writes, writes + 1) << "nothing changed, nothing written";
}

TEST_F(CookieJarTest, TheSharedJarIsWrittenWhenTheAppGoesToTheBackgroundOrEnds)
{
    auto shared = HTTPCookieStorage::shared();
    auto configuration = URLSessionConfiguration::defaultConfiguration();
    configuration.setHTTPCookieStorage(shared);
    // The session from SetUp() stores into the test's own jar, so it is replaced by one that uses
    // the shared jar.
    session = URLSession::make(configuration, {}, core::OperationQueue::mainQueue());
    FileWatch file(shared->path());
    for (auto name :
        { HTTPCookieStorage::didEnterBackgroundNotification, HTTPCookieStorage::willTerminateNotification }) {
        // Each round names its cookie after the notification, so it adds a new entry instead of
        // replacing the last one: the file goes from 0 to 1, then from 1 to 2.
        answerWith(
            [&](std::string const&) { return std::vector<std::string> { std::string(name) + "=1; Max-Age=60" }; });
        load("http://www.example.com/");
        std::size_t before = file.storedCookies();
        core::NotificationCenter::defaultCenter().post(name);
        // Read right after post() returns, with no run loop in between, so the write has to be
        // done inside the notification itself.
        EXPECT_EQ(file.storedCookies(), before + 1) << name;
    }
}

}
