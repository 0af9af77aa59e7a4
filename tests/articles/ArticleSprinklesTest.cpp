/*
 * Checks how ads and pictures are spread through an article's text. The word count and the feed's
 * limit give the number of ads, sprinkleMedia removes pictures shown elsewhere, and slots lays out
 * what is left along a repeating pattern of one ad and two media items. Slot lists are compared as
 * short strings, so a failing case shows the whole layout at once.
 */
#include "articles/HVQArticleSprinkles.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace {

using Kind = HVQArticleSprinkles::Slot::Kind;

std::shared_ptr<HVQImage> image(double width, double height = 200, std::int64_t id = 0)
{
    auto item = std::make_shared<HVQImage>();
    item->setWidth(width);
    item->setHeight(height);
    // An id of 0 leaves the asset ID unset, so such pictures carry no ID given by the test.
    if (id)
        item->setAssetID(id);
    return item;
}

// "A0" ad 0, "M<n>" the nth media item (1-based), "-" a placeholder.
std::string describe(
    std::vector<HVQArticleSprinkles::Slot> const& slots, std::vector<std::shared_ptr<HVQMultimedia>> const& media)
{
    std::string out;
    for (auto const& slot : slots) {
        if (!out.empty())
            out += ' ';
        if (slot.kind == Kind::Ad) {
            out += "A" + std::to_string(slot.adIndex);
        } else if (slot.kind == Kind::Media) {
            // Items are matched by pointer, not by content. One that is not in the list comes out
            // as a number one past the end, such as M6 for five items.
            auto found = std::find(media.begin(), media.end(), slot.media);
            out += "M" + std::to_string(found - media.begin() + 1);
        } else {
            out += "-";
        }
    }
    return out;
}

std::string words(std::size_t count)
{
    std::string body;
    for (std::size_t i = 0; i < count; ++i)
        body += i ? " word" : "word";
    return body;
}

TEST(ArticleSprinklesTest, PatternIsThirtyTimesAdMediaMedia)
{
    auto const& pattern = HVQArticleSprinkles::sprinklePattern();
    ASSERT_EQ(pattern.size(), 90u);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        EXPECT_EQ(pattern[i], i % 3 == 0 ? 1 : 2) << i;
    // The same address twice means the pattern is one shared object and not built again per call.
    EXPECT_EQ(&pattern, &HVQArticleSprinkles::sprinklePattern());
}

TEST(ArticleSprinklesTest, AdsFollowTheWordCountUpToTheFeedLimit)
{
    struct Case {
        std::size_t words;
        std::int64_t limit;
        std::size_t ads;
    };
    // At 150 words an ad, 149 words give none and 1000 give 6, which the limit then cuts to 1 or
    // 5. A negative limit counts as none.
    Case const cases[] = { { 0, 1, 0 }, { 149, 1, 0 }, { 150, 1, 1 }, { 1000, 1, 1 }, { 1000, 5, 5 }, { 1000, 10, 6 },
        { 1000, -3, 0 } };
    for (auto const& c : cases) {
        auto const counted = HVQArticleSprinkles::wordCount(words(c.words));
        EXPECT_EQ(counted, c.words);
        EXPECT_EQ(HVQArticleSprinkles::adCount(counted, c.limit), c.ads) << c.words << " " << c.limit;
        // Counting stops where more words could add no ad.
        auto const enough = c.limit > 0 ? HVQArticleSprinkles::wordsPerAd * std::size_t(c.limit) : 0;
        auto const upTo = HVQArticleSprinkles::wordCount(words(c.words), enough);
        // A cap of 0 means count nothing, not count without limit: with limit -3 the result is 0
        // for 1000 words. With limit 5 counting stops at 750, which still yields 5 ads.
        EXPECT_EQ(upTo, std::min(c.words, enough));
        EXPECT_EQ(HVQArticleSprinkles::adCount(upTo, c.limit), c.ads) << c.words << " " << c.limit;
    }
}

TEST(ArticleSprinklesTest, SlotsFollowThePattern)
{
    std::vector<std::shared_ptr<HVQMultimedia>> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(image(600));
    auto interactive = std::make_shared<HVQArticleInteractive>();
    std::vector<std::shared_ptr<HVQMultimedia>> leadingInteractive { interactive, image(600), image(600) };
    std::vector<std::shared_ptr<HVQMultimedia>> narrow { image(269), image(270) };

    struct Case {
        char const* name;
        std::vector<std::shared_ptr<HVQMultimedia>> media;
        std::size_t ads;
        bool requestAds;
        std::string expected;
    };
    // In the first case the third ad position finds no ad left and becomes a placeholder, and M5
    // follows it. A leading interactive goes ahead of the first ad. The 269 wide image uses up its
    // media position and leaves a placeholder, while 270 is wide enough to be shown.
    Case const cases[] = {
        { "two ads, five images", five, 2, true, "A0 M1 M2 A1 M3 M4 - M5" },
        { "nothing at all", {}, 0, true, "-" },
        { "no ads allowed", five, 0, true, "- M1 M2 - M3 M4" },
        { "offline: ad slots stay empty", five, 2, false, "- M1 M2 - M3 M4 - M5" },
        { "leading interactive", leadingInteractive, 1, true, "M1 A0 M2 M3 -" },
        { "narrow image is used up", narrow, 0, true, "- - M2" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(describe(HVQArticleSprinkles::slots(c.media, c.ads, c.requestAds), c.media), c.expected) << c.name;
}

TEST(ArticleSprinklesTest, TopMediaAndAuthorPhotoNeverGoInTheText)
{
    auto top = image(600, 400, 11);
    auto author = image(90, 90, 42);
    auto authorCopy = image(600, 400, 42); // the same picture under another object
    auto other = image(600, 400, 13);
    // The author object itself is not in the list, so authorCopy can only be recognised by its
    // asset ID, 42. The last picture has that ID too and stays.
    auto media = HVQArticleSprinkles::sprinkleMedia({ top, authorCopy, other, image(600, 400, 42) }, top, author);
    ASSERT_EQ(media.size(), 2u);
    EXPECT_EQ(media[0], other);
    EXPECT_EQ(media[1]->assetID(), 42); // only the first match leaves
}

}
