#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo {

// The pages under "/web/" that the app shows in its web views: a plain page
// with links of each kind, the front interactives with their bridge to the
// app, the video-embed player, live blogs (one of which fails), the tweet
// embedding endpoint and the misbehaving pages (endless, looping, huge,
// crashing). baseURL is the backend's own ("http://127.0.0.1:<port>").
struct WebPage {
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    std::map<std::string, std::string> headers;
};

std::optional<WebPage> webPage(
    std::string const& path, std::multimap<std::string, std::string> const& query, std::string const& baseURL);

// The web site's page of a story, as a browser shows its address: headline,
// byline, the lead picture and the body with its pictures where they stand.
// The paragraphs are HTML already (escaped text with their links).
struct StoryPage {
    std::string headline, byline, kicker, summary;
    struct Picture {
        std::string url, caption, credit;
        int width = 0, height = 0;
    };
    std::optional<Picture> lead;
    // Each paragraph with the pictures that stand before it.
    struct Paragraph {
        std::string html;
        std::vector<Picture> before;
    };
    std::vector<Paragraph> paragraphs;
    // A live blog: its posts come in as the page stays open, from
    // "/web/live-updates.json?story=ID", every few seconds.
    bool live = false;
    std::int64_t storyID = 0;
};
std::string storyPageHTML(StoryPage const&);

// A front or article interactive at the tablet's size: a chart that fills
// its width, the device the app told it of ("HVQAppData") and the bridge
// links to the app (switch to a section, open full screen).
std::string interactivePageHTML(
    std::string const& title, std::string const& sectionFeedName, std::string const& baseURL);

// The "About" screen's masthead and other pages of the site: a title, a
// lead and a list of names or paragraphs.
std::string sitePageHTML(std::string const& title, std::string const& lead, std::vector<std::string> const& items);

}
