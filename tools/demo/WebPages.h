#pragma once

#include <map>
#include <optional>
#include <string>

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

}
