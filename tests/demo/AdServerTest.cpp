#include "DemoTestSupport.h"

#include "demo/AdServer.h"

#include "platform/core/Json.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr std::string_view base = "http://127.0.0.1:9";

// The answer's creative for an ad unit, sizes and key-values.
core::Value creativeFor(demo::AdServer const& server, std::string sizes, std::string targeting)
{
    std::multimap<std::string, std::string> query { { "iu", "/29184602/hvq/world" }, { "sz", std::move(sizes) },
        { "t", std::move(targeting) } };
    auto answer = server.answer("/ads/v1/ad", query);
    EXPECT_TRUE(answer && answer->status == 200);
    if (!answer)
        return {};
    auto parsed = core::Json::parse(answer->body);
    return parsed ? parsed.value()["creative"].detached() : core::Value();
}

}

TEST(DemoAdServer, InTextSlotsGetEachKindInTurnAndSponsorsMatchTheirLine)
{
    demo::AdServer server { std::string(base) };
    std::string const inText = "414x457,300x250,300x300,320x50";
    struct Case {
        std::string sizes;
        std::string targeting;
        demotest::Size size;
        std::string_view kind; // the id's prefix, "" for a plain creative
    };
    for (auto const& [sizes, targeting, size, kind] : std::vector<Case> {
             { inText, "pos=mid1", { 300, 300 }, "sponsor-" },
             { inText, "pos=mid2", { 414, 457 }, "" },
             { inText, "pos=mid3", { 300, 250 }, "" },
             { "300x250,320x50", "pos=mid1", { 300, 250 }, "" }, // a slot that takes no sponsor ad
             { "300x250,320x50", "pos=mid2", { 300, 250 }, "" },
             { "320x25", "pos=sponsT", { 320, 25 }, "sponsorline-" },
             { inText, "", { 300, 300 }, "sponsor-" }, // no position: a sponsor ad where the slot takes one
             { inText, "pos=paidpost", { 414, 457 }, "paidpost-" },
         }) {
        SCOPED_TRACE(sizes + " " + targeting);
        auto creative = creativeFor(server, sizes, targeting);
        ASSERT_TRUE(creative.isDictionary());
        EXPECT_EQ(creative["width"].doubleValue(), size.width);
        EXPECT_EQ(creative["height"].doubleValue(), size.height);
        auto const id = std::string(creative["id"].stringView());
        EXPECT_EQ(id.substr(0, kind.size()), kind) << id;
        if (kind.empty()) {
            EXPECT_EQ(id.find("sponsor"), std::string::npos) << id;
        }
        // The creative's picture is there, drawn at twice its size.
        auto image = std::string(creative["image"].stringView());
        ASSERT_EQ(image.rfind(std::string(base), 0), 0u) << image;
        auto picture = server.answer(image.substr(base.size()), {});
        ASSERT_TRUE(picture && picture->status == 200) << image;
        EXPECT_EQ(demotest::decodePNG(picture->body), (demotest::Size { size.width * 2, size.height * 2 }));
    }

    // The article's sponsor ad and its sponsor line name the same sponsor.
    auto sponsorOf = [](core::Value const& creative) {
        auto id = std::string(creative["id"].stringView());
        auto first = id.find('-');
        return id.substr(first + 1, id.rfind('-') - first - 1);
    };
    EXPECT_EQ(
        sponsorOf(creativeFor(server, inText, "pos=mid1")), sponsorOf(creativeFor(server, "320x25", "pos=sponsT")));

    // The creatives' text keeps font caches for the process; let them go
    // so the leak check sees only what the server itself holds.
    cairo_debug_reset_static_data();
    FcFini();
}

// The demo's advertisers are invented: every landing page the ad units lead
// to names one of them, and each of them is met.
TEST(DemoAdServer, EveryAdvertiserIsAnInventedName)
{
    demo::AdServer server { std::string(base) };
    std::set<std::string> const invented { "Quillory Coffee", "Ostrevane Rail", "Brindlemoor Savings",
        "Kelvarin Phones", "Halvenby Hotels" };
    std::set<std::string> met;
    for (int unit = 0; unit < 60; ++unit) {
        for (std::string pos : { "top", "mid1", "mid2", "bottom" }) {
            std::multimap<std::string, std::string> query { { "iu", "/29184602/hvq/section" + std::to_string(unit) },
                { "sz", "300x250" }, { "t", "pos=" + pos } };
            auto answer = server.answer("/ads/v1/ad", query);
            ASSERT_TRUE(answer && answer->status == 200);
            auto parsed = core::Json::parse(answer->body);
            ASSERT_TRUE(parsed);
            auto click = std::string(parsed.value()["creative"]["click"].stringView());
            ASSERT_EQ(click.rfind(std::string(base), 0), 0u) << click;
            auto landing = server.answer(click.substr(base.size()), {});
            ASSERT_TRUE(landing && landing->status == 200) << click;
            auto open = landing->body.find("<title>"), close = landing->body.find("</title>");
            ASSERT_NE(close, std::string::npos);
            auto name = landing->body.substr(open + 7, close - open - 7);
            EXPECT_TRUE(invented.count(name)) << name << " is no invented advertiser";
            met.insert(name);
        }
    }
    EXPECT_EQ(met, invented);
}
