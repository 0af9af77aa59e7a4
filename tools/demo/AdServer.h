#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace demo {

// The ad server, on the content server (no cookie or identifier travels):
//
//   GET /ads/v1/ad?iu=<ad unit>&sz=WxH,WxH&t=<key-values as a form>&url=<content URL>
//       {"creative": {"id", "width", "height", "image", "click", "events"}} or {"creative": null}
//   GET /ads/v1/creative/<advertiser>-<W>x<H>.png     the creative's picture, drawn at twice its size
//   GET /ads/v1/landing/<advertiser>.html             where a click leads
//   GET /ads/v1/paidpost/<advertiser>.html            a paid post's page
//
// The creative is the first size asked for, from an advertiser picked by
// the ad unit, so a slot keeps its advertiser. Key-values choose the kind:
// "pos" = "paidpost" answers a paid post (tapping it sends the app event
// "openPaidPost" with the post's page), "pos" = "sponsT" a sponsor line
// ("SPONSORED BY" and the name); 300x300 among the sizes is a sponsor ad
// ("PRESENTED BY" over it). A phone article's in-text slots ("pos" = "mid1",
// "mid2", ...) get a sponsor ad first, a flexible-width 414x457 second and
// the 300x250 rectangle after that, each where the slot takes it. For the app's failure paths the
// debug key "adv" can ask for "nofill", "malformed", "unknown-size",
// "missing-creative" (its image is a 404) or "bad-click" (a javascript: link).
class AdServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType;
    };

    explicit AdServer(std::string baseURL);

    // The answer for a path under /ads/v1/, nullopt for any other path.
    std::optional<Answer> answer(std::string const& path, std::multimap<std::string, std::string> const& query) const;

    static constexpr std::string_view pathPrefix = "/ads/v1/";

private:
    std::string m_base;
};

}
