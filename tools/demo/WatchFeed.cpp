/*
 * Answers the Watch paths with a JSON feed of short stories and with the pictures that feed links
 * to. handle picks the answer by path and counts on handles having accepted that path first.
 * feedJSON builds the stories by index, and the picture addresses it writes are the ones handle
 * later takes apart again. All random values come from generators seeded with the feed's seed and
 * the story's index, so a restart with the same seed gives the same numbers and colours, and no
 * state changes between requests.
 */
#include "demo/WatchFeed.h"

#include "demo/Images.h"
#include "demo/JsonText.h"
#include "demo/Random.h"

#include "platform/core/Value.h"

#include <fmt/format.h>
#include <httplib.h>

#include <array>
#include <cstdlib>

namespace demo {

namespace {

    // The table's size sets the length of the full feed and the range of picture numbers handle
    // accepts; the demo feed takes its first three entries, so it must keep at least three.
    constexpr std::array<std::string_view, 6> teasers {
        "Markets rally as the central bank holds rates",
        "A storm heads for the coast overnight",
        "The retailer agrees to the merger",
        "Lawmakers reach a deal on the budget",
        "A new exhibit opens at the museum",
        "The home team clinches the title",
    };

    constexpr std::array<std::string_view, 3> tones { "News", "FEATURES", "opinion" };

}

WatchFeed::WatchFeed(std::uint64_t seed, std::function<std::string()> baseURL)
    : m_seed(seed)
    , m_baseURL(std::move(baseURL))
{
}

// The feeds must match whole, while pictures match by prefix, so a malformed picture name is also
// accepted here and gets its 404 from handle.
bool WatchFeed::handles(std::string_view path)
{
    return path == feedPath || path == demoFeedPath || path.starts_with(imagesPath);
}

std::string WatchFeed::feedJSON(bool demo) const
{
    // The base address is asked for on each call, so the links follow whatever the function
    // returns at that moment. Without a function they become plain paths.
    std::string base = m_baseURL ? m_baseURL() : std::string();
    core::Array articles;
    std::size_t count = demo ? 3 : teasers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A generator for each story, not one for the loop, keeps story i the same in both feeds
        // however many stories come before it.
        Rng rng(Rng::mix(m_seed, 700 + i));
        std::string teaser(teasers[i]);
        core::Array elements;
        elements.push_back(
            core::Value::dictionary({ { "type", core::Value("oneline") }, { "text", core::Value(teaser) } }));
        elements.push_back(core::Value::dictionary(
            { { "type", core::Value("text") }, { "text", core::Value(teaser + ", in a few lines for the wrist.") } }));
        elements.push_back(core::Value::dictionary({ { "type", core::Value("bullets") },
            { "items",
                core::Value(core::Array {
                    core::Value::dictionary({ { "type", core::Value("bullet") },
                        { "text", core::Value(fmt::format("{} people were there", rng.between(20, 900))) } }),
                    core::Value::dictionary(
                        { { "type", core::Value("bullet") }, { "text", core::Value("More is expected on Friday") } }),
                }) } }));
        // Stories with an even index get a picture: 0, 2 and 4 in the full feed, 0 and 2 in the
        // demo feed. The others let a client show a story without one.
        if (i % 2 == 0) {
            elements.push_back(core::Value::dictionary({ { "type", core::Value("image") },
                { "imageCrops",
                    core::Value::dictionary(
                        { { "38MM", core::Value(fmt::format("{}{}{}-38.png", base, imagesPath, i)) },
                            { "42MM", core::Value(fmt::format("{}{}{}-42.png", base, imagesPath, i)) } }) },
                { "imageCredit", core::Value("Hovaquin Photo") } }));
        }
        articles.push_back(core::Value::dictionary({ { "id", core::Value(static_cast<std::int64_t>(100 + i)) },
            { "url", core::Value(fmt::format("{}/2026/12/29/watch/story-{}.html", base, i)) },
            { "kicker", core::Value(i == 0 ? "Breaking" : "Today") },
            { "tone", core::Value(std::string(tones[i % tones.size()])) },
            { "displayProperties",
                core::Value::dictionary({ { "backgroundColor",
                    core::Value::dictionary({ { "red", core::Value(static_cast<std::int64_t>(rng.between(0, 80))) },
                        { "green", core::Value(static_cast<std::int64_t>(rng.between(0, 80))) },
                        { "blue", core::Value(static_cast<std::int64_t>(rng.between(60, 160))) } }) } }) },
            { "elements", core::Value(std::move(elements)) } }));
    }
    return toJSON(core::Value::dictionary({ { "articles", core::Value(std::move(articles)) } }));
}

// A path that is neither feed must be at least as long as imagesPath, because substr throws for a
// start beyond the end; handles ensures this.
void WatchFeed::handle(httplib::Request const& req, httplib::Response& res) const
{
    std::string_view path = req.path;
    if (path == feedPath || path == demoFeedPath) {
        res.set_content(feedJSON(path == demoFeedPath), "application/json");
        return;
    }
    // <n>-<38|42>.png: 136 x 80 or 156 x 92 pixels.
    auto name = path.substr(imagesPath.size());
    auto dash = name.find('-');
    if (dash != std::string_view::npos && name.ends_with(".png")) {
        int story = std::atoi(std::string(name.substr(0, dash)).c_str());
        // The 5 is the dash plus ".png". For "3-42.png" the dash is at 1 and the length is 8, so 8
        // - 1 - 5 = 2 characters remain: "42".
        auto size = name.substr(dash + 1, name.size() - dash - 5);
        if (story >= 0 && story < static_cast<int>(teasers.size()) && (size == "38" || size == "42")) {
            bool small = size == "38";
            auto png = renderImage(ImageSpec {
                Rng::mix(m_seed, 900 + static_cast<std::uint64_t>(story)), small ? 136 : 156, small ? 80 : 92, true });
            // An empty result means there is no picture to send, and the request falls through to
            // the 404 below.
            if (!png.empty()) {
                res.set_content(png, "image/png");
                return;
            }
        }
    }
    res.status = 404;
    res.set_content(R"({"status":"ERROR","message":"Not found"})", "application/json");
}

}
