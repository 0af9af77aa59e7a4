#include "demo/WebPages.h"

#include <fmt/format.h>

namespace demo {

namespace {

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

    std::string digitsOf(std::string const& text)
    {
        std::string digits;
        for (char c : text) {
            if (c >= '0' && c <= '9' && digits.size() < 40)
                digits += c;
        }
        return digits;
    }

    std::string first(std::multimap<std::string, std::string> const& query, std::string const& key)
    {
        auto found = query.find(key);
        return found == query.end() ? std::string() : found->second;
    }

}

std::optional<WebPage> webPage(
    std::string const& path, std::multimap<std::string, std::string> const& query, std::string const& baseURL)
{
    if (path == "/web/page.html") {
        std::string n = first(query, "n");
        // ?go=<url>: the page's own script navigates there once loaded, as a
        // timer of the page would (no reader's gesture).
        std::string go = first(query, "go");
        // ?long=1: a page taller than the screen, and its next page too.
        bool tall = !first(query, "long").empty();
        std::string more;
        for (int k = 1; tall && k <= 30; ++k)
            more += fmt::format("<p>Paragraph {} of a long page, there to be scrolled past.</p>\n", k);
        std::string script;
        if (!go.empty())
            script = "window.addEventListener('load', function() { setTimeout(function() { location.href = "
                + jsonString(go) + "; }, 50); });";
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
        std::string script = R"(
function showDevice() {
  var d = window.HVQAppData;
  document.getElementById('device').textContent = d ? ('Device ' + d.device_name + ', token ' + d.device_token) : 'No app data';
  document.title = d ? 'Interactive: ' + d.device_name : 'Interactive';
}
window.addEventListener('load', function() { setTimeout(showDevice, 0); });
setInterval(showDevice, 200);
)";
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
        std::string id = first(query, "id");
        if (id.empty())
            return WebPage { 404, R"({"errors":[{"message":"No status found"}]})", "application/json", {} };
        if (id == "nohtml")
            return WebPage { 200, R"({"type":"rich","version":"1.0"})", "application/json", {} };
        bool hideMedia = first(query, "hide_media") == "true";
        std::string html = fmt::format(
            "<blockquote class=\"twitter-tweet\"{}><p lang=\"en\" dir=\"ltr\">Counting has started in every "
            "state. Follow the results live. (status {})</p>&mdash; Hovaquin Desk (@hovaquindesk)</blockquote>",
            hideMedia ? " data-cards=\"hidden\"" : "", digitsOf(id));
        return WebPage { 200, "{\"type\":\"rich\",\"html\":" + jsonString(html) + "}", "application/json", {} };
    }
    // The video embed: a player page that defines playVideo() and
    // pauseVideo() and posts each change of its state (the player's numbers:
    // -1 not started, 0 ended, 1 playing, 2 paused, 3 buffering) to the
    // app's "callbackHandler" as { PlayerState: n }.
    if (path == "/web/video-embed.html") {
        std::string video = digitsOf(first(query, "v"));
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
        int hop = std::atoi(first(query, "hop").c_str());
        return WebPage { 302, "", "text/plain",
            { { "Location", baseURL + "/web/redirect-loop.html?hop=" + std::to_string(hop + 1) } } };
    }
    if (path == "/web/liveblog.html") {
        // ?fail=1: the blog's server is down (a redirect to a closed port).
        if (first(query, "fail") == "1")
            return WebPage { 302, "", "text/plain", { { "Location", "http://127.0.0.1:9/liveblog.html" } } };
        std::string posts;
        char const* entries[][2] = {
            { "12:04", "Polls close in the first states; counting starts at once." },
            { "11:52", "Turnout in the capital is the highest in twenty years, officials say." },
            { "11:30", "Our reporters are at the count centres. Follow every result here." },
        };
        for (auto const& entry : entries)
            posts
                += fmt::format(R"(<div class="post"><span class="time">{}</span><p>{}</p></div>)", entry[0], entry[1]);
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
    return std::nullopt;
}

}
