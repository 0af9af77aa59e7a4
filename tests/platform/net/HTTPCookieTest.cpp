/*
 * Checks how cookies are parsed, matched and stored, with header text and page URLs passed in by
 * hand and no network. The clock is fixed before each test, so expected expiry times are plain
 * sums and time moves only where a test advances it. Tests of the shared storage act out a
 * relaunch: resetForTesting() drops the instance, and the next shared() reads the cookies back
 * from the file. That file lies in a temporary container, so a test never meets the cookies of
 * another.
 */
#include "platform/net/HTTPCookie.h"
#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"
#include "platform/net/HTTPCookieStorage.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

using namespace net;

namespace {

// For valid URLs only: the result of the parse is dereferenced unchecked.
core::URL url(char const* text) { return *core::URL::parse(text); }

// Both suites below are aliases of this one fixture, so they share its setup and differ only in
// the name under which their tests are reported.
struct CookieTest : ::testing::Test {
    void SetUp() override { core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1700000000)); }
    void TearDown() override
    {
        core::Clock::resetForTesting();
        // The shared storage outlives a test unless it is dropped here. TearDown() runs before the
        // members are destroyed, so the container is still there at this point.
        HTTPCookieStorage::resetForTesting();
    }
    hvq::testing::TempContainer container;
};

using HTTPCookieParsing = CookieTest;
using HTTPCookieStorageTest = CookieTest;

TEST_F(HTTPCookieParsing, DomainPathAndFlagsFollowTheRules)
{
    // The default path is the page's path up to its last slash, so a cookie without a usable Path
    // gets "/news/world".
    auto page = url("https://www.example.com/news/world/story.html");
    struct Case {
        char const* field;
        bool accepted;
        char const* domain;
        char const* path;
        bool secure;
        bool httpOnly;
    };
    // "ample.com" is the tail of "example.com" as text, but it is refused because a domain has to
    // match from a dot or from the start of the host. "com" does start after a dot and is refused
    // as a public suffix.
    Case const cases[] = {
        { "a=1", true, "www.example.com", "/news/world", false, false },
        { "a=1; Domain=example.com", true, ".example.com", "/news/world", false, false },
        { "a=1; Domain=.EXAMPLE.com; Path=/", true, ".example.com", "/", false, false },
        { "a=1; domain=www.example.com", true, ".www.example.com", "/news/world", false, false },
        { "a=1; Domain=other.com", false, "", "", false, false },
        { "a=1; Domain=ample.com", false, "", "", false, false },
        { "a=1; Domain=com", false, "", "", false, false },
        { "a=1; Path=news", true, "www.example.com", "/news/world", false, false },
        // The last Path and Domain attributes win; an empty or relative path
        // is the default one, an empty domain is ignored, "." is host-only.
        { "a=1; path=/dog; path=", true, "www.example.com", "/news/world", false, false },
        { "a=1; Path=/x; Path=y", true, "www.example.com", "/news/world", false, false },
        { "a=1; Path=/x; Path=/y", true, "www.example.com", "/y", false, false },
        { "a=1; Domain=example.com; Domain=.", true, "www.example.com", "/news/world", false, false },
        { "a=1; Domain=example.com; Domain=", true, ".example.com", "/news/world", false, false },
        { "a=1; Domain=other.com; Domain=example.com", true, ".example.com", "/news/world", false, false },
        { " b = two words ; Secure; HttpOnly", true, "www.example.com", "/news/world", true, true },
        { "noequals", false, "", "", false, false },
        { "=value", false, "", "", false, false },
    };
    for (auto const& c : cases) {
        auto cookie = HTTPCookie::parseSetCookie(c.field, page);
        // Refused rows go no further, so their empty domain and path are only placeholders.
        ASSERT_EQ(cookie.has_value(), c.accepted) << c.field;
        if (!cookie)
            continue;
        EXPECT_EQ(cookie->domain(), c.domain) << c.field;
        EXPECT_EQ(cookie->path(), c.path) << c.field;
        EXPECT_EQ(cookie->isSecure(), c.secure) << c.field;
        EXPECT_EQ(cookie->isHTTPOnly(), c.httpOnly) << c.field;
        // front() needs a nonempty string, which holds here because the rows with an empty domain
        // have already left the loop.
        EXPECT_EQ(cookie->isHostOnly(), std::string(c.domain).front() != '.') << c.field;
    }
    // Spaces around the name and the value are trimmed; the one inside the value stays.
    auto spaced = HTTPCookie::parseSetCookie(" b = two words ; Secure", page);
    EXPECT_EQ(spaced->name(), "b");
    EXPECT_EQ(spaced->value(), "two words");
}

// RFC 6265bis: the name prefixes hold only when the cookie keeps their
// promise, and a control character drops the whole field rather than the
// attribute it sits in.
TEST_F(HTTPCookieParsing, PrefixesAndControlCharactersFollowRFC6265bis)
{
    auto secure = url("https://www.example.com/news/story.html");
    auto plain = url("http://www.example.com/news/story.html");
    struct Case {
        // A std::string and not a char pointer, so that a NUL byte can be part of the field. "a=b;
        // Secure" is 11 bytes, and the length 12 takes in the NUL after it; without the given
        // length the text would end before it.
        std::string field;
        bool overHTTPS;
        bool accepted;
    };
    Case const cases[] = {
        { "__Secure-id=1; Secure", true, true },
        { "__secure-id=1; Secure; Domain=example.com", true, true },
        { "__Secure-id=1", true, false },
        { "__Secure-id=1; Secure", false, false },
        { "__Host-id=1; Secure; Path=/", true, true },
        { "__HOST-id=1; Secure; Path=/; Domain=.", true, true },
        { "__Host-id=1; Secure; Path=/", false, false },
        { "__Host-id=1; Path=/", true, false },
        { "__Host-id=1; Secure", true, false },
        { "__Host-id=1; Secure; Path=/news", true, false },
        { "__Host-id=1; Secure; Path=/; Domain=example.com", true, false },
        { "__Host-id=1; Secure; Path=/; Domain=www.example.com", true, false },
        { "_Host-id=1; Path=/", true, true },
        { "Host-id=1", false, true },
        { std::string("a=b; Secure\0", 12), true, false },
        { std::string("a=b; Secure\0", 12), false, false },
        { "a=b; Secure\x01", true, false },
        { "a=b\x7f; Secure", true, false },
        { "a=b; Path=/\r\nSet-Cookie: c=d", true, false },
        { "a=b;\tSecure", true, true },
    };
    for (auto const& c : cases) {
        auto cookie = HTTPCookie::parseSetCookie(c.field, c.overHTTPS ? secure : plain);
        EXPECT_EQ(cookie.has_value(), c.accepted) << c.field << (c.overHTTPS ? " over HTTPS" : " over HTTP");
    }
    // Being accepted is not enough: the tab has to be trimmed like a space, or the attribute would
    // not be recognized as Secure.
    auto tabbed = HTTPCookie::parseSetCookie("a=b;\tSecure", secure);
    ASSERT_TRUE(tabbed);
    EXPECT_TRUE(tabbed->isSecure());

    // The storage takes what the parse gives: no cookie from the NUL field.
    auto storage = HTTPCookieStorage::shared();
    HTTPHeaders headers;
    // Of these three fields the first falls to its NUL and the second to its Domain, so only
    // __Host-y is left to be stored.
    headers.add("Set-Cookie", std::string("a=b; Secure\0", 12));
    headers.add("Set-Cookie", "__Host-x=1; Secure; Path=/; Domain=example.com");
    headers.add("Set-Cookie", "__Host-y=2; Secure; Path=/");
    storage->setCookies(headers, secure);
    auto stored = storage->cookiesForURL(secure);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().name(), "__Host-y");
    EXPECT_TRUE(stored.front().isSecure());
    EXPECT_TRUE(stored.front().isHostOnly());
}

TEST_F(HTTPCookieParsing, ExpiryFromExpiresAndMaxAge)
{
    auto page = url("http://example.com/");
    // With neither Expires nor Max-Age the cookie lasts for the session.
    auto session = HTTPCookie::parseSetCookie("s=1", page);
    EXPECT_TRUE(session->isSessionOnly());

    auto expires = HTTPCookie::parseSetCookie("e=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", page);
    ASSERT_TRUE(expires->expiresDate());
    EXPECT_EQ(expires->expiresDate()->timeIntervalSince1970(), 1445412480);
    EXPECT_FALSE(expires->isSessionOnly());

    // The Expires date lies before the test's clock, so if it won the cookie would already be
    // expired. Max-Age counts from now: 1700000000 + 60.
    auto maxAge = HTTPCookie::parseSetCookie("m=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT; Max-Age=60", page);
    EXPECT_EQ(maxAge->expiresDate()->timeIntervalSince1970(), 1700000060) << "Max-Age wins over Expires";
    // A lifetime of zero has run out at the very moment the cookie is made, so a server can delete
    // a cookie with it.
    auto gone = HTTPCookie::parseSetCookie("g=1; Max-Age=0", page);
    EXPECT_TRUE(gone->isExpired(core::Clock::now()));
    // A date that cannot be read is ignored and does not cost the cookie: it stays, as a session
    // cookie.
    auto badDate = HTTPCookie::parseSetCookie("b=1; Expires=someday", page);
    EXPECT_TRUE(badDate->isSessionOnly());

    struct DateCase {
        char const* text;
        double seconds;
    };
    // The first three are the same instant in the three date forms HTTP has used, one with a
    // two-digit year that has to be read as 1994. The last is 2^31 seconds, one more than a signed
    // 32-bit time can hold.
    DateCase const dates[] = {
        { "Sun, 06 Nov 1994 08:49:37 GMT", 784111777 },
        { "Sunday, 06-Nov-94 08:49:37 GMT", 784111777 },
        { "Sun Nov  6 08:49:37 1994", 784111777 },
        { "Thu, 01 Jan 1970 00:00:00 GMT", 0 },
        { "Tue, 19 Jan 2038 03:14:08 GMT", 2147483648.0 },
    };
    for (auto const& d : dates) {
        auto date = HTTPCookie::parseCookieDate(d.text);
        ASSERT_TRUE(date) << d.text;
        EXPECT_EQ(date->timeIntervalSince1970(), d.seconds) << d.text;
    }
    // Nothing at all, a day the month does not have, a date without a time, and an hour past 23.
    for (char const* bad : { "", "31 Feb 2020 10:00:00", "Sun, 06 Nov 1994", "06 Nov 1994 25:00:00" })
        EXPECT_FALSE(HTTPCookie::parseCookieDate(bad)) << bad;
}

TEST_F(HTTPCookieParsing, AHugeMaxAgeIsClampedToTheLatestDate)
{
    auto page = url("http://example.com/");
    // A whole number below 2^53, so a double holds it exactly and the comparisons with EXPECT_EQ
    // are sound.
    constexpr double latest = 253402300799.0; // 9999-12-31 23:59:59 UTC
    struct Case {
        std::string maxAge;
        double expires;
    };
    // 400 nines are beyond even a double, and 10^30 is beyond a 64-bit integer, so neither may
    // overflow on the way to the limit. The third value fits by itself but passes the limit once
    // the present time is added. The last is an ordinary day: 1700000000 + 86400.
    Case const cases[] = {
        { std::string(400, '9'), latest },
        { "1" + std::string(30, '0'), latest },
        { "253402300799", latest },
        { "86400", 1700086400 },
    };
    for (auto const& c : cases) {
        auto cookie = HTTPCookie::parseSetCookie("a=1; Max-Age=" + c.maxAge, page);
        ASSERT_TRUE(cookie && cookie->expiresDate()) << c.maxAge;
        EXPECT_EQ(cookie->expiresDate()->timeIntervalSince1970(), c.expires) << c.maxAge;
    }
    // The same overflow on the negative side has to end in the past and not wrap around to a late
    // date.
    auto gone = HTTPCookie::parseSetCookie("a=1; Max-Age=-" + std::string(400, '9'), page);
    EXPECT_TRUE(gone->isExpired(core::Clock::now()));

    // And such a cookie survives a relaunch.
    HTTPCookieStorage::shared()->setCookies(
        HTTPHeaders { { "Set-Cookie", "forever=1; Max-Age=" + std::string(400, '9') } }, page);
    // No flush() comes before this, so the reset has to bring the waiting change to the file for
    // the cookie to be found again.
    HTTPCookieStorage::resetForTesting();
    auto cookies = HTTPCookieStorage::shared()->cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].expiresDate()->timeIntervalSince1970(), latest);
}

TEST_F(HTTPCookieParsing, ResponseHeadersKeepEachSetCookieApart)
{
    HTTPHeaders headers;
    // The comma inside the date is why the fields are kept apart: splitting a joined value at its
    // commas would cut this one in two.
    headers.add("Set-Cookie", "a=1; Expires=Wed, 21 Oct 2065 07:28:00 GMT");
    // Field names are compared without regard to case, so this counts as a second Set-Cookie.
    headers.add("set-cookie", "b=2; Path=/");
    headers.add("Content-Type", "text/html");
    auto cookies = HTTPCookie::cookiesWithResponseHeaderFields(headers, url("http://example.com/x/y"));
    ASSERT_EQ(cookies.size(), 2u);
    EXPECT_EQ(cookies[0].name(), "a");
    EXPECT_EQ(cookies[1].name(), "b");
    // The joined form commas the fields together, date commas and all.
    EXPECT_EQ(headers.value("SET-COOKIE"),
        std::optional<std::string>("a=1; Expires=Wed, 21 Oct 2065 07:28:00 GMT, b=2; Path=/"));

    // Only name and value go back to the server; path and expiry stay behind.
    EXPECT_EQ(
        HTTPCookie::requestHeaderFieldsWithCookies(cookies).value("Cookie"), std::optional<std::string>("a=1; b=2"));
    // No cookies means no Cookie field at all, not an empty one.
    EXPECT_TRUE(HTTPCookie::requestHeaderFieldsWithCookies({}).empty());
}

TEST_F(HTTPCookieParsing, MatchingByDomainPathAndScheme)
{
    // The dot makes this one match example.com and its subdomains, while the next, without a dot,
    // matches that one host.
    auto domain = *HTTPCookie::make({ "d", "1", ".example.com", "/docs" });
    auto hostOnly = *HTTPCookie::make({ "h", "1", "example.com", "/" });
    HTTPCookie::Properties secureProperties { "s", "1", "example.com", "/" };
    secureProperties.secure = true;
    auto secure = *HTTPCookie::make(secureProperties);
    struct Case {
        // Points at the cookies made above, which outlive the loop.
        HTTPCookie const* cookie;
        char const* url;
        bool matches;
    };
    // A path matches whole segments, so "/docs" covers "/docs/a" but not "/docsx". In the same way
    // a domain matches whole labels, so "badexample.com" is not under ".example.com".
    Case const cases[] = {
        { &domain, "http://example.com/docs", true },
        { &domain, "http://www.example.com/docs/a", true },
        { &domain, "http://www.example.com/docsx", false },
        { &domain, "http://www.example.com/", false },
        { &domain, "http://badexample.com/docs", false },
        { &hostOnly, "http://example.com/anything", true },
        { &hostOnly, "http://www.example.com/", false },
        { &secure, "http://example.com/", false },
        { &secure, "https://example.com/", true },
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.cookie->matches(url(c.url)), c.matches) << c.cookie->name() << " " << c.url;
    // A cookie needs a name.
    EXPECT_FALSE(HTTPCookie::make({ "", "1", "example.com" }));
    // A line break in a value would end the Cookie line and start another header in the request,
    // so no cookie is made.
    EXPECT_FALSE(HTTPCookie::make({ "a", "1\r\nInjected: yes", "example.com" }));
}

TEST_F(HTTPCookieStorageTest, CookiesForURLOrderReplaceAndDelete)
{
    HTTPCookieStorage storage;
    auto page = url("http://www.example.com/a/b/c");
    // A cookie may be set for a path other than the page's own: "other" is stored for /z but not
    // sent to this page.
    storage.setCookies(HTTPHeaders { { "Set-Cookie", "root=1; Path=/" }, { "Set-Cookie", "deep=2; Path=/a/b" },
                           { "Set-Cookie", "other=3; Path=/z" } },
        page);
    // "root" was set first and yet comes last, so the length of the path goes before the order of
    // setting.
    auto sent = storage.cookiesForURL(page);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name(), "deep") << "longer paths first";
    EXPECT_EQ(sent[1].name(), "root");

    // Same name, domain and path as the stored one, so it takes that cookie's place and the count
    // stays at three.
    storage.setCookies(HTTPHeaders { { "Set-Cookie", "root=changed; Path=/" } }, page);
    sent = storage.cookiesForURL(page);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].value(), "changed");
    EXPECT_EQ(storage.cookies().size(), 3u);

    // An expired Set-Cookie is how a server deletes one.
    storage.setCookies(HTTPHeaders { { "Set-Cookie", "deep=x; Path=/a/b; Max-Age=0" } }, page);
    EXPECT_EQ(storage.cookiesForURL(page).size(), 1u);
    // "root" still comes first although its value was replaced, so a replacement keeps its place
    // in the order.
    EXPECT_EQ(storage.cookies().front().name(), "root");
    storage.deleteCookie(storage.cookies().front());
    EXPECT_TRUE(storage.cookiesForURL(page).empty());
    // What remains is "other", which this page is never sent.
    EXPECT_EQ(storage.cookies().size(), 1u);

    // The policy applies to new cookies; the one already stored stays.
    storage.setCookieAcceptPolicy(HTTPCookieAcceptPolicy::Never);
    storage.setCookies(HTTPHeaders { { "Set-Cookie", "refused=1" } }, page);
    EXPECT_EQ(storage.cookies().size(), 1u);

    // Time passing expires cookies.
    storage.setCookieAcceptPolicy(HTTPCookieAcceptPolicy::Always);
    storage.setCookies(HTTPHeaders { { "Set-Cookie", "brief=1; Max-Age=10" } }, page);
    EXPECT_EQ(storage.cookiesForURL(page).size(), 1u);
    // One second past the lifetime of 10. Nothing else is called in between, so the lookup itself
    // has to take the time into account.
    core::Clock::advanceForTesting(11);
    EXPECT_TRUE(storage.cookiesForURL(page).empty());
}

TEST_F(HTTPCookieStorageTest, AnInsecureOriginNeitherSetsNorOverwritesSecureCookies)
{
    struct Case {
        char const* from;
        char const* header;
        char const* sent; // the value of "id" then sent over https, "" for none
    };
    // Each case starts from "id=safe; Secure; Path=/" set for example.com over https.
    Case const cases[] = {
        { "http://example.com/", "id=evil", "safe" },
        { "http://example.com/", "id=evil; Path=/deeper", "safe" },
        { "http://www.example.com/", "id=evil; Domain=example.com", "safe" },
        { "http://example.com/", "id=evil; Secure", "safe" },
        { "https://example.com/", "id=fresh", "fresh" },
        // Another name, or a path the secure one does not cover, is no shadow.
        { "http://example.com/", "other=1", "safe" },
    };
    // From http, the same name is refused wherever the secure cookie would also be sent: at its
    // own path, at a deeper one, and from a sibling host through Domain. Adding Secure does not
    // help, since an http page may not set such a cookie at all. Only the https page may replace
    // the value.
    for (auto const& c : cases) {
        // A new storage for each row, so that no row sees what an earlier one set.
        HTTPCookieStorage storage;
        storage.setCookies(HTTPHeaders { { "Set-Cookie", "id=safe; Secure; Path=/" } }, url("https://example.com/"));
        storage.setCookies(HTTPHeaders { { "Set-Cookie", c.header } }, url(c.from));
        std::string sent;
        for (auto const& cookie : storage.cookiesForURL(url("https://example.com/deeper")))
            if (cookie.name() == "id")
                sent = cookie.value();
        EXPECT_EQ(sent, c.sent) << c.from << " " << c.header;
    }
    HTTPCookieStorage storage;
    // The secure cookie now covers only /a. The plain one of the same name at /b can never be sent
    // along with it or in its place, so both are kept.
    storage.setCookies(HTTPHeaders { { "Set-Cookie", "id=safe; Secure; Path=/a" } }, url("https://example.com/a"));
    storage.setCookies(HTTPHeaders { { "Set-Cookie", "id=plain; Path=/b" } }, url("http://example.com/b"));
    EXPECT_EQ(storage.cookies().size(), 2u) << "a path outside the secure cookie's is no shadow";
}

TEST_F(HTTPCookieStorageTest, PersistentCookiesSurviveARelaunchSessionCookiesDoNot)
{
    auto page = url("https://example.com/");
    {
        // The inner scope lets go of this pointer before the reset below, so that the old storage
        // is really gone and shared() has to build a new one from the file.
        auto storage = HTTPCookieStorage::shared();
        // One cookie for each outcome: "keep" lasts well past the relaunch, "session" is not
        // written to the file, and "soon" has run out by the time the file is read again.
        storage->setCookies(HTTPHeaders { { "Set-Cookie", "keep=1; Max-Age=3600; Secure" },
                                { "Set-Cookie", "session=1" }, { "Set-Cookie", "soon=1; Max-Age=5" } },
            page);
        EXPECT_EQ(storage->cookies().size(), 3u);
        EXPECT_EQ(storage->path().rfind(container.home(), 0), 0u);
        storage->flush(); // written together later otherwise
        auto attributes = core::FileManager::defaultManager().attributesOfItem(storage->path());
        ASSERT_TRUE(attributes.ok());
        // The mask leaves only the permission bits: the owner may read and write, nobody else may
        // do anything.
        EXPECT_EQ(attributes->posixPermissions & 0777, 0600u) << "cookies are credentials";
    }
    HTTPCookieStorage::resetForTesting(); // a new process
    // Past the 5 seconds of "soon" but far from the 3600 of "keep".
    core::Clock::advanceForTesting(10);
    auto cookies = HTTPCookieStorage::shared()->cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name(), "keep");
    EXPECT_TRUE(cookies[0].isSecure());
    EXPECT_EQ(cookies[0].domain(), "example.com");
    // Still 1700000000 + 3600: the file keeps the date itself, so the lifetime does not start over
    // when it is read.
    EXPECT_EQ(cookies[0].expiresDate()->timeIntervalSince1970(), 1700003600);
}

TEST_F(HTTPCookieStorageTest, BytesThatAreNotUTF8SurviveARelaunch)
{
    auto page = url("http://example.com/");
    // The cookies are stored as JSON, which is Unicode text, so bytes that are not valid UTF-8
    // need special care to come back unchanged. Here they stand in a value, a name and a path: a
    // lone E9, the bytes FF and FE that UTF-8 never uses, and a C3 without its second byte. The
    // last field is valid UTF-8 and must not change either.
    std::string const fields[] = {
        "latin=caf\xE9; Max-Age=60",
        "\xFF\xFEname=v; Max-Age=60",
        "p=1; Path=/\xC3(x; Max-Age=60",
        "utf8=caf\xC3\xA9; Max-Age=60",
    };
    HTTPHeaders headers;
    for (auto const& field : fields)
        headers.add("Set-Cookie", field);
    auto storage = HTTPCookieStorage::shared();
    storage->setCookies(headers, page);
    auto before = storage->cookies();
    ASSERT_EQ(before.size(), 4u);
    // This test's own pointer has to go as well, or the old storage would live on past the reset.
    storage.reset();
    HTTPCookieStorage::resetForTesting();
    auto after = HTTPCookieStorage::shared()->cookies();
    ASSERT_EQ(after.size(), before.size());
    // Compares by position, so the order of the cookies has to survive along with their bytes.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name(), before[i].name());
        EXPECT_EQ(after[i].value(), before[i].value());
        EXPECT_EQ(after[i].path(), before[i].path());
    }
    // The literals also catch a change made before the cookies were first read, which would look
    // the same on both sides of the loop above.
    EXPECT_EQ(after[0].value(), "caf\xE9");
    EXPECT_EQ(after[2].path(), "/\xC3(x");
}

TEST_F(HTTPCookieStorageTest, ADamagedFileReadsAsEmptyAndIsKeptAside)
{
    // The file has to be in place before the first call of shared(), which is what reads it.
    // Nothing has made its directory yet, so it is created from the path up to the last slash.
    auto path = HTTPCookieStorage::defaultPath();
    ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(path.substr(0, path.rfind('/')), true).ok());
    // The text stops inside its first object, so it cannot be parsed as JSON.
    ASSERT_TRUE(core::writeFileAtomically(path, "[{\"name\": 1,").ok());
    auto storage = HTTPCookieStorage::shared();
    EXPECT_TRUE(storage->cookies().empty());
    EXPECT_TRUE(core::FileManager::defaultManager().fileExists(path + ".damaged"));
    // The storage stays usable after the damage: a new cookie is taken, written to the usual path
    // and found again after the reset.
    storage->setCookies(HTTPHeaders { { "Set-Cookie", "a=1; Max-Age=60" } }, url("http://example.com/"));
    HTTPCookieStorage::resetForTesting();
    EXPECT_EQ(HTTPCookieStorage::shared()->cookies().size(), 1u);
}

}
