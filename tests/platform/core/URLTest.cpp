#include "platform/core/URL.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/URLComponents.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace core;

namespace {

using Strings = std::vector<std::string>;

struct ParseCase {
    std::string_view string;
    std::string_view scheme;
    std::string_view host;
    std::optional<int> port;
    std::string_view path;
    Strings components;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

}

TEST(URLTest, ParsesComponents)
{
    ParseCase const cases[] = {
        { "http://www.example.com/news/world/story.html?page=2&x=y#top", "http", "www.example.com", {},
            "/news/world/story.html", { "/", "news", "world", "story.html" }, "page=2&x=y", "top" },
        { "https://Example.COM:8443/A%20B/c%C3%A9.JSON", "https", "Example.COM", 8443, "/A B/c\u00E9.JSON",
            { "/", "A B", "c\u00E9.JSON" }, {}, {} },
        { "http://a.com", "http", "a.com", {}, "", {}, {}, {} },
        { "http://a.com/", "http", "a.com", {}, "/", { "/" }, {}, {} },
        { "http://a.com/dir/", "http", "a.com", {}, "/dir", { "/", "dir" }, {}, {} },
        { "http://a.com//x//y", "http", "a.com", {}, "//x//y", { "/", "x", "y" }, {}, {} },
        { "http://a.com?", "http", "a.com", {}, "", {}, "", {} },
        { "http://a.com/#", "http", "a.com", {}, "/", { "/" }, {}, "" },
        { "http://a.com:/x", "http", "a.com", {}, "/x", { "/", "x" }, {}, {} },
        { "http://user:pw@host:81/p", "http", "host", 81, "/p", { "/", "p" }, {}, {} },
        { "http://[::1]:8080/v6", "http", "::1", 8080, "/v6", { "/", "v6" }, {}, {} },
        { "www.example.com/path/to", "", "", {}, "www.example.com/path/to", { "www.example.com", "path", "to" }, {},
            {} },
        { "/relative/path?q", "", "", {}, "/relative/path", { "/", "relative", "path" }, "q", {} },
        { "//cdn.example.com/i.png", "", "cdn.example.com", {}, "/i.png", { "/", "i.png" }, {}, {} },
        { "mailto:someone@example.com", "mailto", "", {}, "someone@example.com", { "someone@example.com" }, {}, {} },
        { "file:///tmp/a%20file.txt", "file", "", {}, "/tmp/a file.txt", { "/", "tmp", "a file.txt" }, {}, {} },
        { "hvq://article/123?from=push", "hvq", "article", {}, "/123", { "/", "123" }, "from=push", {} },
        { "http://a.com/q?x=%3D&y=a+b", "http", "a.com", {}, "/q", { "/", "q" }, "x=%3D&y=a+b", {} },
        { "http://a.com/%2Fslash", "http", "a.com", {}, "//slash", { "/", "/slash" }, {}, {} },
        { "about:blank", "about", "", {}, "blank", { "blank" }, {}, {} },
    };
    for (auto const& c : cases) {
        auto url = URL::parse(c.string);
        ASSERT_TRUE(url) << c.string;
        EXPECT_EQ(url->absoluteString(), c.string);
        EXPECT_EQ(url->scheme(), c.scheme) << c.string;
        EXPECT_EQ(url->host(), c.host) << c.string;
        EXPECT_EQ(url->port(), c.port) << c.string;
        EXPECT_EQ(url->path(), c.path) << c.string;
        EXPECT_EQ(url->pathComponents(), c.components) << c.string;
        EXPECT_EQ(url->query(), c.query) << c.string;
        EXPECT_EQ(url->fragment(), c.fragment) << c.string;
    }
    auto withUser = URL::parse("http://user:p%40ss@host/");
    EXPECT_EQ(withUser->user(), "user");
    EXPECT_EQ(withUser->password(), "p@ss");
    EXPECT_EQ(URL::parse("http://host/")->user(), std::nullopt);
}

TEST(URLTest, RefusesStringsThatAreNoURL)
{
    for (std::string_view bad : {
             "",
             "http://a.com/with space",
             " http://a.com",
             "http://a.com/\"quoted\"",
             "http://a.com/<tag>",
             "http://a.com/a|b",
             "http://a.com/{x}",
             "http://a.com/back\\slash",
             "http://a.com/caf\u00E9",
             "http://a.com/tab\there",
             "http://a.com/%zz",
             "http://a.com/%4",
             "http://a.com/100%",
             "http://a.com/a#b#c",
             "http://a.com/[x]",
             "http://a.com:80a/",
             "http://a.com:99999/",
             "http://a b.com/",
             "http://[::1/",
             "http://[zz]/",
             "http://a@b@c/",
             "http://a.com/^",
             "http://a.com/`",
         }) {
        EXPECT_FALSE(URL::parse(bad)) << bad;
    }
}

TEST(URLTest, ResolvesReferencesAsRFC3986Examples)
{
    auto base = URL::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    std::pair<std::string_view, std::string_view> const cases[] = {
        // Normal examples.
        { "g:h", "g:h" },
        { "g", "http://a/b/c/g" },
        { "./g", "http://a/b/c/g" },
        { "g/", "http://a/b/c/g/" },
        { "/g", "http://a/g" },
        { "//g", "http://g" },
        { "?y", "http://a/b/c/d;p?y" },
        { "g?y", "http://a/b/c/g?y" },
        { "#s", "http://a/b/c/d;p?q#s" },
        { "g#s", "http://a/b/c/g#s" },
        { "g?y#s", "http://a/b/c/g?y#s" },
        { ";x", "http://a/b/c/;x" },
        { "g;x", "http://a/b/c/g;x" },
        { "g;x?y#s", "http://a/b/c/g;x?y#s" },
        { "", "http://a/b/c/d;p?q" },
        { ".", "http://a/b/c/" },
        { "./", "http://a/b/c/" },
        { "..", "http://a/b/" },
        { "../", "http://a/b/" },
        { "../g", "http://a/b/g" },
        { "../..", "http://a/" },
        { "../../", "http://a/" },
        { "../../g", "http://a/g" },
        // Abnormal examples.
        { "../../../g", "http://a/g" },
        { "../../../../g", "http://a/g" },
        { "/./g", "http://a/g" },
        { "/../g", "http://a/g" },
        { "g.", "http://a/b/c/g." },
        { ".g", "http://a/b/c/.g" },
        { "g..", "http://a/b/c/g.." },
        { "..g", "http://a/b/c/..g" },
        { "./../g", "http://a/b/g" },
        { "./g/.", "http://a/b/c/g/" },
        { "g/./h", "http://a/b/c/g/h" },
        { "g/../h", "http://a/b/c/h" },
        { "g;x=1/./y", "http://a/b/c/g;x=1/y" },
        { "g;x=1/../y", "http://a/b/c/y" },
        { "g?y/./x", "http://a/b/c/g?y/./x" },
        { "g?y/../x", "http://a/b/c/g?y/../x" },
        { "g#s/./x", "http://a/b/c/g#s/./x" },
        { "g#s/../x", "http://a/b/c/g#s/../x" },
        { "http:g", "http:g" },
    };
    for (auto const& [reference, expected] : cases) {
        auto resolved = URL::parse(reference, *base);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->absoluteString(), expected) << reference;
    }
    auto hostOnly = URL::parse("http://a.com");
    EXPECT_EQ(URL::parse("x/y", *hostOnly)->absoluteString(), "http://a.com/x/y");
    EXPECT_EQ(
        URL::parse("?page=2", *URL::parse("http://a.com/list?page=1#f"))->absoluteString(), "http://a.com/list?page=2");
    EXPECT_FALSE(URL::parse("bad path", *base));
}

TEST(URLTest, EqualityComparesTheWholeString)
{
    EXPECT_NE(*URL::parse("http://a.com"), *URL::parse("http://a.com/"));
    EXPECT_NE(*URL::parse("http://A.com/"), *URL::parse("http://a.com/"));
    EXPECT_EQ(*URL::parse("http://a.com/x"), *URL::parse("http://a.com/x"));
    std::unordered_set<URL> set { *URL::parse("http://a.com/x"), *URL::parse("http://a.com/x") };
    EXPECT_EQ(set.size(), 1u);
}

TEST(URLTest, FileURLsAndPathOperations)
{
    URL file = URL::fileURL("/tmp/My Documents/r\u00E9sum\u00E9.pdf");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/My%20Documents/r%C3%A9sum%C3%A9.pdf");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/My Documents/r\u00E9sum\u00E9.pdf");
    EXPECT_EQ(file.lastPathComponent(), "r\u00E9sum\u00E9.pdf");
    EXPECT_EQ(file.pathExtension(), "pdf");
    EXPECT_EQ(URL::fileURL("/var/cache", true).absoluteString(), "file:///var/cache/");
    EXPECT_EQ(URL::fileURL("/var/cache", true).path(), "/var/cache");
    EXPECT_TRUE(URL::fileURL("relative.txt").path().ends_with("/relative.txt"));
    EXPECT_TRUE(URL::fileURL("relative.txt").path().starts_with("/"));
    EXPECT_FALSE(URL::parse("http://a.com/")->isFileURL());
    EXPECT_TRUE(URL::parse("FILE:///x")->isFileURL());

    struct Case {
        std::string_view url;
        std::string_view last;
        std::string_view extension;
    };
    Case const cases[] = {
        { "http://a.com", "", "" },
        { "http://a.com/", "/", "" },
        { "http://a.com/x/archive.tar.gz?v=1", "archive.tar.gz", "gz" },
        { "http://a.com/x/.hidden", ".hidden", "" },
        { "http://a.com/x/name.", "name.", "" },
        { "http://a.com/dir.d/", "dir.d", "d" },
        { "http://a.com/a%20b.JPG", "a b.JPG", "JPG" },
    };
    for (auto const& c : cases) {
        auto url = URL::parse(c.url);
        EXPECT_EQ(url->lastPathComponent(), c.last) << c.url;
        EXPECT_EQ(url->pathExtension(), c.extension) << c.url;
    }

    std::pair<std::string_view, std::string_view> const appended[] = {
        { "http://a.com", "http://a.com/item" },
        { "http://a.com/", "http://a.com/item" },
        { "http://a.com/dir", "http://a.com/dir/item" },
        { "http://a.com/dir/?q=1#f", "http://a.com/dir/item?q=1#f" },
        { "file:///tmp", "file:///tmp/item" },
    };
    for (auto const& [base, expected] : appended)
        EXPECT_EQ(URL::parse(base)->appendingPathComponent("item").absoluteString(), expected) << base;
    EXPECT_EQ(URL::parse("http://a.com/d")->appendingPathComponent("a b?.txt").absoluteString(),
        "http://a.com/d/a%20b%3F.txt");
    EXPECT_EQ(URL::parse("http://a.com/d/")->appendingPathComponent("/x").absoluteString(), "http://a.com/d/x");
    EXPECT_EQ(URL::parse("http://a.com/d")->appendingPathComponent("x/y").path(), "/d/x/y");
}

TEST(PercentEncodingTest, EscapesInThreeFlavours)
{
    struct Case {
        std::string_view input;
        std::string_view legacy;
        std::string_view component;
        std::string_view queryValue;
    };
    Case const cases[] = {
        { "plain-text_1.0~", "plain-text_1.0~", "plain-text_1.0~", "plain-text_1.0~" },
        { "a b", "a%20b", "a%20b", "a%20b" },
        { "a&b=c", "a&b=c", "a%26b%3Dc", "a%26b%3Dc" },
        { "http://x.com/p?q=1#f", "http://x.com/p?q=1#f", "http%3A%2F%2Fx.com%2Fp%3Fq%3D1%23f",
            "http://x.com/p?q%3D1%23f" },
        { "100%", "100%25", "100%25", "100%25" },
        { "a+b", "a+b", "a%2Bb", "a+b" },
        { "!*'();:@$,", "!*'();:@$,", "%21%2A%27%28%29%3B%3A%40%24%2C", "!*'();:@$," },
        { "[x]", "%5Bx%5D", "%5Bx%5D", "%5Bx%5D" },
        { "\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D", "%22%3C%3E%5C%5E%60%7B%7C%7D", "%22%3C%3E%5C%5E%60%7B%7C%7D" },
        { "caf\u00E9 \U0001F600", "caf%C3%A9%20%F0%9F%98%80", "caf%C3%A9%20%F0%9F%98%80", "caf%C3%A9%20%F0%9F%98%80" },
        { "line\nbreak\x7F", "line%0Abreak%7F", "line%0Abreak%7F", "line%0Abreak%7F" },
        { "bad\xFF", "bad%FF", "bad%FF", "bad%FF" },
        { "", "", "", "" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(escapeLegacy(c.input), c.legacy) << c.input;
        EXPECT_EQ(escapeURIComponent(c.input), c.component) << c.input;
        EXPECT_EQ(escapeQueryValue(c.input), c.queryValue) << c.input;
        auto back = removingPercentEncoding(c.component);
        if (c.input == "bad\xFF")
            EXPECT_FALSE(back);
        else
            EXPECT_EQ(back, std::string(c.input)) << c.input;
    }
    // An escaped legacy string always parses as a URL.
    EXPECT_TRUE(URL::parse(escapeLegacy("http://a.com/s\u00E9arch?q=two words&x=\"y\"")));
}

TEST(PercentEncodingTest, DecodingFailsOnBadEscapes)
{
    std::pair<std::string_view, std::optional<std::string>> const cases[] = {
        { "a%20b", "a b" },
        { "a+b", "a+b" },
        { "%e2%80%9c", "\u201C" },
        { "no escapes", "no escapes" },
        { "", "" },
        { "%", std::nullopt },
        { "%2", std::nullopt },
        { "%zz", std::nullopt },
        { "100%", std::nullopt },
        { "%FF", std::nullopt }, // not UTF-8 once decoded
        { "%C3", std::nullopt },
        { "%00", std::string(1, '\0') },
    };
    for (auto const& [input, expected] : cases)
        EXPECT_EQ(removingPercentEncoding(input), expected) << input;
}

TEST(PercentEncodingTest, FormsReadFieldByFieldAndLeaveOutWhatDoesNotDecode)
{
    struct Case {
        std::string_view text;
        FormFields fields;
        std::optional<FormFields> strict;
    };
    Case const cases[] = {
        { "", {}, FormFields {} },
        { "a=1", { { "a", "1" } }, FormFields { { "a", "1" } } },
        { "b=x+y&c=%E2%82%AC&p=%2B", { { "b", "x y" }, { "c", "\u20AC" }, { "p", "+" } },
            FormFields { { "b", "x y" }, { "c", "\u20AC" }, { "p", "+" } } },
        { "a%20b=c%26d%3De", { { "a b", "c&d=e" } }, FormFields { { "a b", "c&d=e" } } },
        { "a=1&a=2", { { "a", "1" }, { "a", "2" } }, FormFields { { "a", "1" }, { "a", "2" } } },
        { "e=", { { "e", "" } }, FormFields { { "e", "" } } },
        { "x=a=b", { { "x", "a=b" } }, FormFields { { "x", "a=b" } } },
        // A bare name has an empty value; a strict sender always writes "=".
        { "d&a=1", { { "d", "" }, { "a", "1" } }, std::nullopt },
        // Bad escapes, non-UTF-8 and nameless fields are left out, never read as empty.
        { "bad=%ZZ&a=1", { { "a", "1" } }, std::nullopt },
        { "a=1&bad=%2", { { "a", "1" } }, std::nullopt },
        { "%ZZ=1&a=1", { { "a", "1" } }, std::nullopt },
        { "a=1&bad=%FF", { { "a", "1" } }, std::nullopt },
        { "=nameless&a=1", { { "a", "1" } }, std::nullopt },
        { "a=1&&b=2", { { "a", "1" }, { "b", "2" } }, std::nullopt },
        { "a=1&", { { "a", "1" } }, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formFields(c.text), c.fields);
        EXPECT_EQ(strictFormFields(c.text), c.strict);
    }
    auto first = firstFormValues("a=1&b=x+y&bad=%ZZ&=nameless&d&a=2");
    EXPECT_EQ(first, (std::map<std::string, std::string> { { "a", "1" }, { "b", "x y" }, { "d", "" } }))
        << "the first of a name counts";
}

TEST(URLComponentsTest, ReadsAndEditsParts)
{
    auto components
        = URLComponents::parse("https://user@news.example.com:8080/a%20b/c?x=1&name=J%C3%BCrgen+M&flag&=v&e=#frag%20x");
    ASSERT_TRUE(components);
    EXPECT_EQ(components->scheme(), "https");
    EXPECT_EQ(components->user(), "user");
    EXPECT_EQ(components->host(), "news.example.com");
    EXPECT_EQ(components->port(), 8080);
    EXPECT_EQ(components->path(), "/a b/c");
    EXPECT_EQ(components->percentEncodedPath(), "/a%20b/c");
    EXPECT_EQ(components->percentEncodedQuery(), "x=1&name=J%C3%BCrgen+M&flag&=v&e=");
    EXPECT_EQ(components->query(), "x=1&name=J\u00FCrgen+M&flag&=v&e=");
    EXPECT_EQ(components->fragment(), "frag x");
    auto items = components->queryItems();
    ASSERT_TRUE(items);
    std::vector<URLQueryItem> const expected { { "x", "1" }, { "name", "J\u00FCrgen+M" }, { "flag", std::nullopt },
        { "", "v" }, { "e", "" } };
    EXPECT_EQ(*items, expected);

    components->setQueryItems(
        std::vector<URLQueryItem> { { "q", "a&b=c d" }, { "k=", "+" }, { "solo", std::nullopt } });
    EXPECT_EQ(components->percentEncodedQuery(), "q=a%26b%3Dc%20d&k%3D=+&solo");
    EXPECT_EQ(components->queryItems()->at(0).value, "a&b=c d");
    components->setPath("/new path/\u00E9");
    components->setFragment(std::nullopt);
    EXPECT_TRUE(components->setPort(std::nullopt));
    EXPECT_EQ(components->string(), "https://user@news.example.com/new%20path/%C3%A9?q=a%26b%3Dc%20d&k%3D=+&solo");
    auto url = components->url();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), "/new path/\u00E9");

    EXPECT_FALSE(components->setPort(70000));
    EXPECT_FALSE(components->setScheme("1http"));
    EXPECT_FALSE(components->setPercentEncodedQuery("a b"));
    EXPECT_FALSE(components->setPercentEncodedQuery("a%zz"));
    EXPECT_TRUE(components->setPercentEncodedQuery("a=%20"));
    EXPECT_EQ(components->query(), "a= ");
    components->setQuery(std::nullopt);
    EXPECT_FALSE(components->queryItems());
    components->setQueryItems(std::vector<URLQueryItem> {});
    EXPECT_EQ(components->percentEncodedQuery(), "");
}

TEST(URLComponentsTest, BuildsURLsFromParts)
{
    URLComponents built;
    EXPECT_TRUE(built.setScheme("http"));
    built.setHost("Example.com");
    built.setPath("/search");
    built.setQueryItems(std::vector<URLQueryItem> { { "q", "caf\u00E9 & bar" } });
    EXPECT_EQ(built.url()->absoluteString(), "http://Example.com/search?q=caf%C3%A9%20%26%20bar");

    URLComponents relativeWithHost;
    relativeWithHost.setHost("a.com");
    relativeWithHost.setPath("no-slash");
    EXPECT_FALSE(relativeWithHost.url());

    URLComponents doubleSlash;
    doubleSlash.setPath("//x");
    EXPECT_FALSE(doubleSlash.url());

    URLComponents v6;
    v6.setScheme("http");
    v6.setHost("::1");
    EXPECT_EQ(v6.string(), "http://[::1]");
    EXPECT_EQ(v6.host(), "::1");

    EXPECT_FALSE(URLComponents::parse("http://a b/"));
    URLComponents fromURL(*URL::parse("http://h:81/p?q#f"));
    EXPECT_EQ(fromURL.port(), 81);
    EXPECT_EQ(fromURL.string(), "http://h:81/p?q#f");
}
