/*
 * Builds the demo site's HTML pages and the small JSON answers that go with them. webPage chooses
 * by path and query and returns a complete answer with status, body, type and headers, while the
 * story, interactive and list pages are built from arguments by functions of their own. The HTML
 * shells page and sitePage insert body and script unchanged, so text is prepared for its context
 * before it gets there: markup through core::escapedForHTML, script and JSON strings through
 * jsonString. A live story's page and the live-updates answer work as a pair, with the page
 * sending back the number of the last post it received.
 */
#include "demo/WebPages.h"

#include "platform/core/Strings.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>

namespace demo {

namespace {

    // Title, body and script are inserted as they stand; sitePage, in contrast, escapes its title.
    // The doubled braces in the style are format's way of writing a single one, while braces
    // inside the arguments need no doubling.
    std::string page(std::string const& title, std::string const& body, std::string const& script = {})
    {
        return fmt::format(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>{}</title>
<style>
body {{ font-family: "Noto Serif", serif; margin: 24px 32px; color: #222; background: #fff; }}
h1 {{ font-family: "Noto Sans", sans-serif; font-size: 30px; margin: 0 0 12px; }}
p {{ font-size: 18px; line-height: 1.5; }}
a {{ color: #1a6aa8; }}
.box {{ display: block; padding: 14px 18px; margin: 10px 0; background: #eef3f8; border-radius: 6px; font-size: 18px; }}
</style></head>
<body>
{}
<script>{}</script>
</body></html>
)",
            title, body, script);
    }

    // A JavaScript string literal.
    std::string jsonString(std::string const& text)
    {
        std::string out = "\"";
        // The unsigned type matters: UTF-8 bytes from 0x80 up would be negative in a signed char,
        // and would count as control characters and be escaped one by one.
        for (unsigned char c : text) {
            if (c == '"' || c == '\\')
                out += fmt::format("\\{}", static_cast<char>(c));
            else if (c < 0x20 || c == '<' || c == '>' || c == '&')
                out += fmt::format("\\u{:04x}", c);
            else
                out += static_cast<char>(c);
        }
        return out + "\"";
    }

    // Keeps the ASCII digits in order and drops the rest, up to 40 of them: "a12-3" gives "123",
    // and text without digits gives an empty string. The result can go into markup or a number
    // parser as it is.
    std::string digitsOf(std::string const& text)
    {
        std::string digits;
        for (char c : text) {
            if (c >= '0' && c <= '9' && digits.size() < 40)
                digits += c;
        }
        return digits;
    }

    // A missing key and a key with an empty value both give an empty string, so "?go=" behaves as
    // if go were not there.
    std::string first(std::multimap<std::string, std::string> const& query, std::string const& key)
    {
        auto found = query.find(key);
        return found == query.end() ? std::string() : found->second;
    }

}

namespace {

    // The site's look, shared by its pages.
    constexpr char const* siteStyle = R"(
body { font-family: "Noto Serif", serif; margin: 0; color: #222; background: #fff; }
header.site { font-family: "Noto Serif", serif; font-weight: bold; font-size: 26px; text-align: center;
  padding: 14px 0 10px; border-bottom: 1px solid #ccc; letter-spacing: 0.5px; }
main { max-width: 720px; margin: 0 auto; padding: 18px 32px 48px; }
.kicker { font: bold 13px "Noto Sans", sans-serif; text-transform: uppercase; letter-spacing: 1px; color: #c5122b; }
h1 { font-size: 34px; line-height: 1.15; margin: 6px 0 10px; }
.summary { font-size: 19px; color: #555; margin: 0 0 10px; }
.byline { font: bold 14px "Noto Sans", sans-serif; color: #333; margin: 8px 0 18px; }
p { font-size: 19px; line-height: 1.55; margin: 0 0 16px; }
h2 { font: bold 20px "Noto Sans", sans-serif; margin: 26px 0 10px; }
blockquote { margin: 22px 0; padding: 0 0 0 18px; border-left: 4px solid #c5122b; font-size: 22px; font-style: italic; }
figure { margin: 10px 0 22px; }
figure img { width: 100%; height: auto; display: block; background: #eee; }
figcaption { font: 14px "Noto Sans", sans-serif; color: #555; margin-top: 6px; }
figcaption .credit { color: #999; text-transform: uppercase; font-size: 11px; margin-left: 6px; }
a { color: #1a6aa8; }
.live { display: inline-block; background: #c5122b; color: #fff; font: bold 13px "Noto Sans", sans-serif;
  padding: 3px 8px; border-radius: 3px; }
.post { border-top: 1px solid #ddd; padding: 10px 0 2px; }
.post .time { color: #c5122b; font: bold 15px "Noto Sans", sans-serif; }
ul.names { list-style: none; padding: 0; columns: 2; font-size: 18px; line-height: 1.8; }
)";

    // The title is escaped here, so callers pass plain text; body and script must be finished
    // markup and code. siteStyle goes in as an argument and not as part of the format string,
    // which is why its braces are single.
    std::string sitePage(std::string const& title, std::string const& body, std::string const& script = {})
    {
        return fmt::format(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>{} - The Hovaquin</title>
<style>{}</style></head>
<body>
<header class="site">The Hovaquin</header>
<main>
{}
</main>
<script>{}</script>
</body></html>
)",
            core::escapedForHTML(title), siteStyle, body, script);
    }

    // Takes plain text and escapes it, including the address, since it stands in an attribute. The
    // final newline is an ordinary literal because a raw one would show a backslash and an n.
    std::string figure(StoryPage::Picture const& picture)
    {
        return fmt::format(R"(<figure><img src="{}" width="{}" height="{}" alt="">)"
                           R"(<figcaption>{}<span class="credit">{}</span></figcaption></figure>)"
                           "\n",
            core::escapedForHTML(picture.url), picture.width, picture.height, core::escapedForHTML(picture.caption),
            core::escapedForHTML(picture.credit));
    }

    // What a live blog's desk posts as the night goes on.
    constexpr char const* livePosts[] = {
        "Counting resumes in the northern districts after a short pause.",
        "The first results are in: turnout is up on the last election.",
        "Officials say the count should be finished before midnight.",
        "Our correspondents report long queues at the last polling stations.",
        "A recount has been asked for in one of the closest districts.",
        "Both campaigns say they are confident as the tallies come in.",
    };

}

// Assembles the page from top to bottom, leaving out the kicker, summary, byline and lead picture
// when they are not set. A live story gets an empty container for posts and a script that fills
// it; its own paragraphs follow below that container.
std::string storyPageHTML(StoryPage const& story)
{
    std::string body;
    if (!story.kicker.empty())
        body += fmt::format("<div class=\"kicker\">{}</div>\n", core::escapedForHTML(story.kicker));
    body += fmt::format("<h1 id=\"headline\">{}</h1>\n", core::escapedForHTML(story.headline));
    if (!story.summary.empty())
        body += fmt::format("<p class=\"summary\">{}</p>\n", core::escapedForHTML(story.summary));
    if (story.live)
        body += "<div class=\"live\">LIVE</div>\n";
    if (!story.byline.empty())
        body += fmt::format("<div class=\"byline\">{}</div>\n", core::escapedForHTML(story.byline));
    if (story.lead)
        body += figure(*story.lead);
    // Stays empty for a story that is not live, which leaves an empty script element in the page.
    std::string script;
    if (story.live) {
        // New posts come in at the top, each one a request to the site;
        // "?every=S" on the page's address sets the seconds between them.
        body += "<div id=\"posts\"></div>\n";
        // count holds the number of the last post received and goes back as "after", so the first
        // request sends 0 and gets post 1. It moves on only after a 200 answer, so a failed
        // request is made again for the same post at the next tick. The story's ID is written as a
        // bare script value, not a quoted string. An "every" that is missing, zero or not a number
        // falls back to 10 seconds.
        script = fmt::format(R"(
var story = {};
var count = 0;
function fetchPost() {{
  var request = new XMLHttpRequest();
  request.open('GET', '/web/live-updates.json?story=' + story + '&after=' + count);
  request.onload = function() {{
    if (request.status !== 200) return;
    var post = JSON.parse(request.responseText);
    count = post.number;
    var entry = document.createElement('div');
    entry.className = 'post';
    entry.id = 'post-' + post.number;
    var time = document.createElement('span');
    time.className = 'time';
    time.textContent = post.time;
    var text = document.createElement('p');
    text.textContent = post.text;
    entry.appendChild(time);
    entry.appendChild(text);
    var posts = document.getElementById('posts');
    posts.insertBefore(entry, posts.firstChild);
    document.title = count + ' updates';
  }};
  request.send();
}}
var every = parseFloat(new URLSearchParams(location.search).get('every')) || 10;
fetchPost();
setInterval(fetchPost, every * 1000);
)",
            story.storyID);
    }
    // A paragraph's html is inserted as markup without escaping, so it must be complete and valid
    // when it comes in. Its pictures go ahead of its text.
    for (auto const& paragraph : story.paragraphs) {
        for (auto const& picture : paragraph.before)
            body += figure(picture);
        body += paragraph.html + "\n";
    }
    // The headline is passed as plain text because sitePage escapes it; escaping it here as well
    // would show entities in the window's title.
    return sitePage(story.headline, body, script);
}

// A page to be embedded: it has a skeleton and style of its own, without the site's header. Its
// two buttons use the hvqinteractive scheme, which hands the tap to the app instead of loading a
// page.
std::string interactivePageHTML(
    std::string const& title, std::string const& sectionFeedName, std::string const& baseURL)
{
    std::string host = baseURL.substr(baseURL.find("://") + 3);
    std::string bars;
    int heights[] = { 60, 110, 80, 140, 95, 40, 125, 70, 150, 105, 55, 130 };
    // Read in step with heights, whose size runs the loop; a bar added to one array needs its
    // entry in the other.
    char const* names[] = { "AL", "AK", "AZ", "CA", "CO", "FL", "GA", "IL", "NY", "OH", "TX", "WA" };
    for (std::size_t k = 0; k < std::size(heights); ++k)
        bars += fmt::format(R"(<div class="bar"><div style="height:{}px;background:{}"></div><span>{}</span></div>)",
            heights[k], k % 3 == 0 ? "#c5122b" : "#1a6aa8", names[k]);
    std::string body = fmt::format(R"(<style>
body {{ font-family: "Noto Sans", sans-serif; margin: 0; padding: 12px 16px; color: #222; background: #fff; }}
h1 {{ font-size: 22px; margin: 0 0 4px; }} p {{ font-size: 15px; margin: 4px 0; color: #555; }}
#chart {{ display: flex; gap: 6px; align-items: flex-end; height: 170px; margin: 10px 0; }}
.bar {{ flex: 1; display: flex; flex-direction: column; justify-content: flex-end; text-align: center; font-size: 12px; }}
.links {{ display: flex; gap: 10px; }}
.links a {{ flex: 1; display: block; padding: 10px 12px; background: #eef3f8; border-radius: 6px; color: #1a6aa8;
  text-decoration: none; font-size: 15px; text-align: center; }}
</style>
<h1>{}</h1>
<p>Results by state, as counted. Tap a button to go further.</p>
<div id="chart">{}</div>
<p id="device">No app data</p>
<div class="links">
<a id="switch" href="hvqinteractive://switch?hvqsection={}">More in the section</a>
<a id="fullscreen" href="hvqinteractive://{}/web/page.html?n=1&amp;transition=fade">Open full screen</a>
</div>)",
        core::escapedForHTML(title), bars, core::escapedForHTML(sectionFeedName), host);
    // The app may set HVQAppData before or after the page loads, so the script looks once after
    // the load event and then twice a second. This text is passed as an argument to format, so its
    // braces stay single.
    std::string script = R"(
function showDevice() {
  var d = window.HVQAppData;
  document.getElementById('device').textContent = d ? ('Shown on ' + d.device_name) : 'No app data';
}
window.addEventListener('load', function() { setTimeout(showDevice, 0); });
setInterval(showDevice, 500);
)";
    return fmt::format(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>{}</title></head>
<body>
{}
<script>{}</script>
</body></html>
)",
        core::escapedForHTML(title), body, script);
}

// Title, lead and items are all plain text and escaped here, except that sitePage gets the
// unescaped title and does its own escaping. No items gives an empty list, not a missing one.
std::string sitePageHTML(std::string const& title, std::string const& lead, std::vector<std::string> const& items)
{
    std::string list;
    for (auto const& item : items)
        list += "<li>" + core::escapedForHTML(item) + "</li>\n";
    return sitePage(title,
        fmt::format("<h1 id=\"headline\">{}</h1>\n<p class=\"summary\">{}</p>\n<ul class=\"names\">\n{}</ul>",
            core::escapedForHTML(title), core::escapedForHTML(lead), list));
}

// Compares the path with each known page in turn, and returns no value when none fits, so the
// caller can try other handlers or answer 404 itself. Links are made by appending "/web/..." to
// baseURL, which therefore should not end in a slash.
std::optional<WebPage> webPage(
    std::string const& path, std::multimap<std::string, std::string> const& query, std::string const& baseURL)
{
    // A live blog's next post: "after" counts the posts the page has.
    if (path == "/web/live-updates.json") {
        // Missing or unreadable text counts as 0, and the limits keep the value from 0 to 10000,
        // so neither the sum below nor the post number can overflow or turn negative.
        int after = std::max(0, std::min(10000, std::atoi(first(query, "after").c_str())));
        std::string story = digitsOf(first(query, "story"));
        auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        // Formatted in UTC, which matches the "GMT" added to it below, whatever the machine's time
        // zone.
        std::string time = fmt::format("{:%H:%M}", fmt::gmtime(now));
        // The story's number shifts the starting post, so different blogs can open differently,
        // and the posts repeat after six. Story 100 with after=2 gives 102 % 6 = 0, the first
        // post. A number too long for strtoull becomes the largest value, and the modulo still
        // keeps the index in range.
        std::size_t pick = (std::strtoull(story.empty() ? "0" : story.c_str(), nullptr, 10) + std::size_t(after))
            % std::size(livePosts);
        return WebPage { 200,
            fmt::format(R"({{"number":{},"time":{},"text":{}}})", after + 1, jsonString(time + " GMT"),
                jsonString(livePosts[pick])),
            "application/json", {} };
    }
    if (path == "/web/page.html") {
        std::string n = first(query, "n");
        // ?go=<url>: the page's own script navigates there once loaded, as a
        // timer of the page would (no reader's gesture).
        std::string go = first(query, "go");
        // ?long=1: a page taller than the screen, and its next page too.
        bool tall = !first(query, "long").empty();
        std::string more;
        // With tall false the loop ends before its first pass and more stays empty.
        for (int k = 1; tall && k <= 30; ++k)
            more += fmt::format("<p>Paragraph {} of a long page, there to be scrolled past.</p>\n", k);
        // ?repeat=1: it keeps going there every 50 ms, counting its tries in window.asks.
        bool repeat = !first(query, "repeat").empty();
        std::string script;
        // The two forms of the script differ only in the timer function: setTimeout tries once,
        // setInterval goes on while the page stays in place. jsonString supplies the quotes around
        // the address, so the format string has none.
        if (!go.empty())
            script = fmt::format("window.asks = 0; window.addEventListener('load', function() {{ {}(function() {{ "
                                 "window.asks++; location.href = {}; }}, 50); }});",
                repeat ? "setInterval" : "setTimeout", jsonString(go));
        // The next link counts up from n: without n the page acts as the first and links to 2, and
        // n=4 links to 5. long is handed on to the next page, while go and repeat are not.
        return WebPage { 200,
            page("Demo page" + (n.empty() ? "" : " " + n),
                fmt::format(R"(<h1>A page of the demo backend{}</h1>
<p>This page is served on the loopback address for the in-app browser. Its links lead to the
backend's other pages, to an app of the desktop and to the mail program.</p>
<a class="box" id="next" href="{}/web/page.html?n={}{}">Next page</a>
<a class="box" id="mail" href="mailto:desk@hovaquin.example">Write to the desk</a>
<a class="box" id="other" href="tel:+15550100">Call the desk</a>
<p id="typed"><input id="field" type="text" style="font-size:18px" placeholder="Type here"></p>
{})",
                    n.empty() ? "" : " (" + n + ")", baseURL, n.empty() ? 2 : std::atoi(n.c_str()) + 1,
                    tall ? "&amp;long=1" : "", more),
                script),
            "text/html; charset=utf-8", {} };
    }
    // The body is a plain raw string and not a format string, so the braces of its keyframes are
    // single; page only inserts it.
    if (path == "/web/animated.html") {
        // A page that keeps changing by itself: a bar sweeping across, as a
        // live graphic or a loading indicator would.
        return WebPage { 200, page("Animated page", R"(<h1>A page that moves</h1>
<p>The bar below sweeps across by itself, with no touch or script of the app.</p>
<style>
@keyframes sweep { from { transform: translateX(0); } to { transform: translateX(600px); } }
#bar { width: 120px; height: 60px; background: #c8102e; border-radius: 6px; animation: sweep 1.2s linear infinite alternate; }
</style>
<div id="bar"></div>)"),
            "text/html; charset=utf-8", {} };
    }
    if (path == "/web/interactive.html") {
        // A front interactive: reads the app's "HVQAppData", and its buttons
        // call the app through the bridge. ?section=<feed> names the section
        // its switch button asks for; ?go=<url> has its script go there at once.
        std::string section = first(query, "section");
        std::string go = first(query, "go");
        std::string host = baseURL.substr(baseURL.find("://") + 3);
        // The window's title changes together with the text, so whether the app's data has arrived
        // can be read from outside the page. The check runs five times a second because the data
        // may be set after loading.
        std::string script = R"(
function showDevice() {
  var d = window.HVQAppData;
  document.getElementById('device').textContent = d ? ('Device ' + d.device_name + ', token ' + d.device_token) : 'No app data';
  document.title = d ? 'Interactive: ' + d.device_name : 'Interactive';
}
window.addEventListener('load', function() { setTimeout(showDevice, 0); });
setInterval(showDevice, 200);
)";
        // Added after showDevice's own load handler, and delayed by 50 ms, so the page gets to
        // look for the app's data before it leaves.
        if (!go.empty())
            script += "window.addEventListener('load', function() { setTimeout(function() { location.href = "
                + jsonString(go) + "; }, 50); });";
        return WebPage { 200,
            page("Interactive",
                fmt::format(R"(<h1>Results by state</h1>
<div style="display:flex;gap:8px;margin:12px 0">{}</div>
<p id="device">No app data</p>
<a class="box" id="switch" href="hvqinteractive://switch?hvqsection={}">Go to the section</a>
<a class="box" id="fullscreen" href="hvqinteractive://{}/web/page.html?n=1&amp;transition=fade">Open full screen</a>
<a class="box" id="elsewhere" href="{}">A page of another site</a>)",
                    [] {
                        // Built in a lambda called on the spot, so the bars are ready as one
                        // argument for the format call around it.
                        std::string bars;
                        int heights[] = { 60, 110, 80, 140, 95, 40, 125 };
                        for (int h : heights)
                            bars += fmt::format(
                                R"(<div style="width:48px;height:{}px;background:#1a6aa8;align-self:flex-end"></div>)",
                                h);
                        return bars;
                    }(),
                    section, host,
                    // The same server under another name is another origin.
                    "http://localhost:" + host.substr(host.find(':') + 1) + "/web/interactive.html?section=" + section),
                script),
            "text/html; charset=utf-8", {} };
    }
    // The tweet embedding service: the oEmbed answer whose "html" the app shows.
    // The id "nohtml" answers without it.
    if (path == "/1/statuses/oembed.json") {
        // The raw id is kept for the two special cases, missing and "nohtml"; the answer itself
        // shows only its digits.
        std::string id = first(query, "id");
        if (id.empty())
            return WebPage { 404, R"({"errors":[{"message":"No status found"}]})", "application/json", {} };
        if (id == "nohtml")
            return WebPage { 200, R"({"type":"rich","version":"1.0"})", "application/json", {} };
        // Only the exact text "true" hides the media; it adds an attribute to the quote and leaves
        // the rest alone.
        bool hideMedia = first(query, "hide_media") == "true";
        std::string html = fmt::format(
            "<blockquote class=\"twitter-tweet\"{}><p lang=\"en\" dir=\"ltr\">Counting has started in every "
            "state. Follow the results live. (status {})</p>&mdash; Hovaquin Desk (@hovaquindesk)</blockquote>",
            hideMedia ? " data-cards=\"hidden\"" : "", digitsOf(id));
        // The markup travels as a JSON string: jsonString escapes its quotes and angle brackets,
        // and the client's JSON parser restores them.
        return WebPage { 200, "{\"type\":\"rich\",\"html\":" + jsonString(html) + "}", "application/json", {} };
    }
    // The video embed: a player page that defines playVideo() and
    // pauseVideo() and posts each change of its state (the player's numbers:
    // -1 not started, 0 ended, 1 playing, 2 paused, 3 buffering) to the
    // app's "callbackHandler" as { PlayerState: n }.
    if (path == "/web/video-embed.html") {
        std::string video = digitsOf(first(query, "v"));
        // report is the one place where the state changes, so the label, the screen's colour and
        // the app's message stay in step. playVideo passes through 3 before it reaches 1 after 30
        // ms, and does nothing while either holds; pauseVideo does nothing outside those two. The
        // tests on window.webkit let the page work in a browser without the app's handler.
        std::string script = R"(
var state = -1;
function report(next) {
  state = next;
  var names = { '-1': 'Not started', '0': 'Ended', '1': 'Playing', '2': 'Paused', '3': 'Buffering' };
  document.getElementById('state').textContent = names[String(next)];
  document.getElementById('screen').style.background = next === 1 ? '#1a6aa8' : '#333';
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.callbackHandler)
    window.webkit.messageHandlers.callbackHandler.postMessage({ PlayerState: next });
}
function playVideo() {
  if (state === 1 || state === 3) return;
  report(3);
  setTimeout(function() { report(1); }, 30);
}
function pauseVideo() { if (state === 1 || state === 3) report(2); }
function endVideo() { report(0); }
window.addEventListener('load', function() { report(-1); });
)";
        // The raw string needs its own delimiter because the onclick attribute ends in a
        // parenthesis followed by a quote, which would close a plain one.
        return WebPage { 200,
            page("Video " + video,
                fmt::format(R"html(<div id="screen" style="height:300px;border-radius:6px;background:#333;display:flex;
align-items:center;justify-content:center;color:#fff;font:bold 22px sans-serif" onclick="state === 1 ? pauseVideo() : playVideo()">
<span>&#9654; Video {}</span></div><p>State: <span id="state">Not started</span></p>)html",
                    video),
                script),
            "text/html; charset=utf-8", {} };
    }
    // A page that redirects to itself for ever.
    if (path == "/web/redirect-loop.html") {
        // The hop number makes each address differ from the last, 1, then 2, then 3, so a client
        // that looks for a repeated address will not notice the loop and has to limit the number
        // of redirects.
        int hop = std::atoi(first(query, "hop").c_str());
        return WebPage { 302, "", "text/plain",
            { { "Location", baseURL + "/web/redirect-loop.html?hop=" + std::to_string(hop + 1) } } };
    }
    if (path == "/web/liveblog.html") {
        // ?fail=1: the blog's server is down (a redirect to a closed port).
        if (first(query, "fail") == "1")
            return WebPage { 302, "", "text/plain", { { "Location", "http://127.0.0.1:9/liveblog.html" } } };
        // The fixed entries are written newest first, the order a live blog shows them in. They
        // contain no characters special to HTML and go in without escaping.
        std::string posts;
        char const* entries[][2] = {
            { "12:04", "Polls close in the first states; counting starts at once." },
            { "11:52", "Turnout in the capital is the highest in twenty years, officials say." },
            { "11:30", "Our reporters are at the count centres. Follow every result here." },
        };
        for (auto const& entry : entries)
            posts
                += fmt::format(R"(<div class="post"><span class="time">{}</span><p>{}</p></div>)", entry[0], entry[1]);
        // Here the value must be exactly "1". Without it the page starts at the LIVE mark, for an
        // app that shows the headline itself.
        bool headline = first(query, "showHeadline") == "1";
        return WebPage { 200,
            page("Live: election night",
                fmt::format(R"({}<div class="live">LIVE</div>{}
<style>.live {{ display: inline-block; background: #c5122b; color: #fff; font: bold 14px sans-serif;
padding: 3px 8px; border-radius: 3px; }} .post {{ border-top: 1px solid #ddd; padding: 10px 0; }}
.time {{ color: #c5122b; font: bold 15px sans-serif; }}</style>)",
                    headline ? "<h1>Election night, as it happens</h1>" : "", posts)),
            "text/html; charset=utf-8", {} };
    }
    // Reached only when no path above matched; each branch returns an answer of its own, even for
    // its error cases.
    return std::nullopt;
}

}
