/*
 * Checks how a JSON element for live results is read differently on a phone, on a tablet and
 * without a device. The configuration passed to the parser decides which page URL and which height
 * keys count. On a phone a bad height is replaced or clamped, whereas on a tablet it makes the
 * parser reject the element. The tests build the JSON as text, parse it with the shared helper,
 * and compare the returned record, or null, with the expected one.
 */
#include "HVQSectionParserTestSupport.h"

#include "model/HVQKAPIInteractive.h"
#include "model/HVQLiveResultsInteractive.h"
#include "parsing/HVQLiveResultsInteractiveParser.h"
#include "parsing/HVQParserConfiguration.h"

#include <fmt/format.h>

using namespace section_test;

// A height that is missing, zero, not numeric or not a JSON string becomes 150. Other values are
// rounded and held between 44 and 500, so "20" and "-30" give 44 and "800" gives 500. In "250px"
// the leading number counts, while the bare JSON number 250 is not read and gives 150.
TEST(HVQLiveResultsInteractiveParser, PhoneHeights)
{
    struct Case {
        char const* height; // the JSON text of "IOS_IPHONE_HEIGHT", or none
        double expected;
    };
    std::vector<Case> const cases = {
        { nullptr, 150 },
        { R"("0")", 150 },
        { R"("20")", 44 },
        { R"("800")", 500 },
        { R"("100.4")", 100 },
        { R"("100.5")", 101 },
        { R"("250px")", 250 },
        { "250", 150 },
        { R"("tall")", 150 },
        { R"("-30")", 44 },
    };
    HVQLiveResultsInteractiveParser parser;
    auto configuration = phoneConfiguration();
    for (auto const& c : cases) {
        // The fragment brings its own leading comma, so a row without a height leaves the key out
        // entirely and the JSON stays valid.
        std::string height = c.height ? fmt::format(R"(, "IOS_IPHONE_HEIGHT": {})", c.height) : "";
        // Doubled braces are literal braces to fmt. The closing run is the placeholder for the
        // height fragment followed by the end of the object.
        auto element = json(fmt::format(
            R"({{"IOS_IPHONE_URL": "https://r.example/p", "span_embed_url": "https://r.example/s", "NAME": "Votes",
                "DESCRIPTION": "All districts", "data_type": "interactivegraphics"{}}})",
            height));
        auto interactive = parser.KAPILiveResultsInteractiveWithDictionary(element, "politics", configuration.get());
        ASSERT_NE(interactive, nullptr) << height;
        EXPECT_EQ(interactive->size().height, c.expected) << height;
        EXPECT_EQ(interactive->size().width, 320) << height;
        // The element offers both pages; the phone takes its own URL and leaves the span flag off.
        EXPECT_EQ(interactive->url(), "https://r.example/p");
        EXPECT_FALSE(interactive->isSpanInteractive());
        EXPECT_EQ(interactive->type(), 4);
        EXPECT_EQ(interactive->name(), "Votes");
        EXPECT_EQ(interactive->title(), "Votes");
        EXPECT_EQ(interactive->interactiveDescription(), "All districts");
        EXPECT_EQ(interactive->assetType(), "interactivegraphics");
        EXPECT_EQ(interactive->sectionUniqueFeedName(), "politics");
    }
}

// On a tablet the span page is used, and both heights must be present as nonzero numbers. A single
// "0" or "x" gives null, with no default to fall back on.
TEST(HVQLiveResultsInteractiveParser, TabletSpansAndNeedsBothHeights)
{
    struct Case {
        char const* portrait;
        char const* landscape;
        bool reads;
    };
    std::vector<Case> const cases = {
        { "420", "360", true },
        { "0", "360", false },
        { "420", "0", false },
        { "x", "360", false },
        { "420.5", "1", true },
    };
    HVQLiveResultsInteractiveParser parser;
    auto configuration = padConfiguration();
    for (auto const& c : cases) {
        auto element
            = json(fmt::format(R"({{"IOS_IPHONE_URL": "https://r.example/p", "span_embed_url": "https://r.example/s",
            "span_embed_portrait_height": "{}", "span_embed_landscape_height": "{}"}})",
                c.portrait, c.landscape));
        auto interactive = parser.KAPILiveResultsInteractiveWithDictionary(element, "politics", configuration.get());
        // Compares the presence of a result with the expected outcome, so rejected rows are
        // checked here and then skipped before anything is dereferenced.
        ASSERT_EQ(interactive != nullptr, c.reads) << c.portrait << " " << c.landscape;
        if (!interactive)
            continue;
        EXPECT_EQ(interactive->url(), "https://r.example/s");
        EXPECT_TRUE(interactive->isSpanInteractive());
        // Span heights are kept as read: "420.5" stays 420.5, without the rounding or the limits
        // applied to phone heights.
        EXPECT_EQ(interactive->portraitHeight(), std::stod(c.portrait));
        EXPECT_EQ(interactive->landscapeHeight(), std::stod(c.landscape));
    }
}

// Covers elements that have a page for one kind of device only, and input that can't be read at
// all.
TEST(HVQLiveResultsInteractiveParser, PagesByDevice)
{
    HVQLiveResultsInteractiveParser parser;
    auto pad = padConfiguration();
    auto phone = phoneConfiguration();
    // A default configuration stands for no device, and it behaves like the phone for a span-only
    // element.
    HVQParserConfiguration none;
    auto phoneOnly = json(R"({"IOS_IPHONE_URL": "https://r.example/p", "IOS_IPHONE_HEIGHT": "300"})");
    auto spanOnly = json(R"({"span_embed_url": "https://r.example/s", "span_embed_portrait_height": "420",
        "span_embed_landscape_height": "360", "NAME": "Votes"})");
    // The tablet has no page to show without a span page.
    EXPECT_EQ(parser.KAPILiveResultsInteractiveWithDictionary(phoneOnly, "politics", pad.get()), nullptr);
    EXPECT_NE(parser.KAPILiveResultsInteractiveWithDictionary(phoneOnly, "politics", phone.get()), nullptr);
    // A phone, or a configuration for no device, keeps a span-only element without a page.
    for (auto const* configuration : { phone.get(), &none }) {
        auto interactive = parser.KAPILiveResultsInteractiveWithDictionary(spanOnly, "politics", configuration);
        ASSERT_NE(interactive, nullptr);
        EXPECT_EQ(interactive->url(), "");
        EXPECT_EQ(interactive->name(), "Votes");
        EXPECT_FALSE(interactive->isSpanInteractive());
    }
    // An empty phone URL with no span URL leaves nothing to show, so the result is null. The same
    // holds for JSON that is not an object and for a null configuration.
    EXPECT_EQ(
        parser.KAPILiveResultsInteractiveWithDictionary(json(R"({"IOS_IPHONE_URL": ""})"), "p", phone.get()), nullptr);
    EXPECT_EQ(parser.KAPILiveResultsInteractiveWithDictionary(json("[]"), "p", phone.get()), nullptr);
    EXPECT_EQ(parser.KAPILiveResultsInteractiveWithDictionary(phoneOnly, "p", nullptr), nullptr);

    // This entry point goes from JSON to the model in one step, and the tablet rules carry
    // through: span URL, span flag and feed name.
    auto model = parser.liveResultsInteractiveWithDictionary(spanOnly, "politics", pad.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->url(), "https://r.example/s");
    EXPECT_TRUE(model->isSpanInteractive());
    EXPECT_EQ(model->sectionUniqueFeedName(), "politics");
}
