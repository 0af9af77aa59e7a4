/*
 * Builds small articles with numbered media, runs them through HVQSprinkle and checks which
 * paragraph index each item lands on. The helpers make paragraph ranges, images and an article
 * whose asset ids are sorted into placed, embedded and related lists; describe then flattens a
 * result into one string that the tables can compare. In these results a key names the paragraph
 * an insert follows, with -1 standing for the spot before the first one. Network status and
 * feature flags live in shared objects, so the fixture sets its starting values before each test,
 * and tests that change them do so before calling the placement code.
 */
#include "articles/HVQSprinkle.h"
#include "config/HVQFeatureFlagManager.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQMultimediaTag.h"
#include "model/HVQTwitterTweetInteractive.h"

#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/net/Reachability.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

// Paragraphs of 10 characters with a one-character separator:
// paragraph i covers [11 i, 11 i + 10).
std::vector<core::Range> paragraphs(std::size_t count)
{
    std::vector<core::Range> ranges;
    for (std::size_t i = 0; i < count; ++i)
        ranges.push_back({ i * 11, 10 });
    return ranges;
}

// The rank defaults to 0, so a test that depends on order within a paragraph has to pass one.
std::shared_ptr<HVQImage> item(std::int64_t id, std::int64_t rank = 0)
{
    auto image = std::make_shared<HVQImage>();
    image->setAssetID(id);
    image->setRank(rank);
    image->setWidth(600);
    image->setHeight(400);
    return image;
}

// Yields one JSON member, for example "placed": [1,2]; an empty list still gives a valid
// "embedded": [].
std::string ids(std::string_view key, std::vector<std::int64_t> const& list)
{
    return fmt::format("\"{}\": [{}]", key, fmt::join(list, ","));
}

// Callers use designated initializers, which must follow this declaration order; a list left out
// is empty.
struct Placement {
    std::vector<std::int64_t> placed, embedded, related;
};

// The ids in placement refer to items in media, and each tag pairs an asset id with a character
// position in the text. The default type 0 is an article, while std::nullopt leaves the article
// without a type.
std::shared_ptr<HVQArticle> article(std::vector<std::shared_ptr<HVQMultimedia>> media, Placement const& placement,
    std::vector<std::pair<std::int64_t, std::int64_t>> tags = {}, std::optional<std::int64_t> type = 0)
{
    auto a = std::make_shared<HVQArticle>();
    a->setType(type);
    a->setMultimedia(std::move(media));
    // Doubled braces are literal ones in fmt, so the result is a single object holding the three
    // members.
    auto json = fmt::format("{{{}, {}, {}}}", ids("placed", placement.placed), ids("embedded", placement.embedded),
        ids("related", placement.related));
    a->storeAssetIDsByPlacement(core::Json::parse(json).value());
    std::vector<std::shared_ptr<HVQMultimediaTag>> tagList;
    for (auto [id, position] : tags)
        tagList.push_back(std::make_shared<HVQMultimediaTag>(id, position));
    a->setMultimediaTags(std::move(tagList));
    return a;
}

// "index:id,id index:id" for the placed inserts, then "| id id" for the overflow.
std::string describe(std::pair<HVQSprinkle::Placed, HVQSprinkle::Overflow> const& result)
{
    std::string out;
    // An empty placed map adds nothing here, so the text starts with the space of " |". That is
    // why expected strings such as " | 1" have a leading space.
    for (auto const& [index, list] : result.first) {
        out += fmt::format("{}{}:", out.empty() ? "" : " ", index);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // These checks run on every described result, so each table row also proves that an
            // insert agrees with the key it is stored under.
            EXPECT_EQ(list[i]->paragraphIndex(), index);
            EXPECT_FALSE(list[i]->isAd());
            // The asset id is an optional that is dereferenced unchecked, so all media given to
            // these tests need an id.
            out += fmt::format("{}{}", i ? "," : "", *list[i]->multimedia()->assetID());
        }
    }
    out += " |";
    for (auto const& s : result.second)
        out += fmt::format(" {}", *s->multimedia()->assetID());
    return out;
}

class PhoneSprinkleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        // Rows that want server placement switch it on themselves.
        serverPlacement(false);
    }
    void TearDown() override { net::Reachability::resetForTesting(); }
    void serverPlacement(bool on)
    {
        HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKestovaSprinkling, on);
    }
    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // exists for the whole test, including the flag writes.
    hvq::testing::TempContainer container;
};

// Untagged embedded and related items are spread over every third paragraph, starting at index 2.
// Four items in 12 paragraphs get 2, 5, 8 and 11; with 10 paragraphs index 11 does not exist, so
// the fourth overflows. A quoted target moves to the last quote of its run: quotes 2, 3, 4 turn
// index 2 into 4.
TEST_F(PhoneSprinkleTest, SpreadPlacementTable)
{
    struct Case {
        char const* name;
        std::size_t paragraphCount;
        // Paragraph indices, which the loop turns into ranges: 2 becomes { 22, 10 }.
        std::vector<std::size_t> quotes;
        std::vector<std::int64_t> embedded, related;
        char const* expected;
    };
    Case const cases[] = {
        { "worked example", 12, {}, { 1, 2, 3, 4 }, {}, "2:1 5:2 8:3 11:4 |" },
        { "fourth past the end", 10, {}, { 1, 2, 3, 4 }, {}, "2:1 5:2 8:3 | 4" },
        { "fewer than three paragraphs", 2, {}, { 1, 2 }, {}, " | 1 2" },
        { "no paragraphs", 0, {}, { 1 }, {}, " | 1" },
        { "after a run of quotes", 10, { 2, 3, 4 }, { 1 }, {}, "4:1 |" },
        { "quotes to the end", 5, { 2, 3, 4 }, { 1 }, {}, " | 1" },
        { "same asset embedded and related", 12, {}, { 1 }, { 1, 2 }, "2:1 5:2 |" },
        { "related follow embedded", 12, {}, { 3 }, { 1 }, "2:3 5:1 |" },
    };
    for (auto const& c : cases) {
        // Adds the row name to any failure below, including those raised inside describe.
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<HVQMultimedia>> media;
        for (auto id : c.embedded)
            media.push_back(item(id, id));
        // An asset listed as both embedded and related enters the media once, though both id lists
        // still name it. The matching row expects it to be placed once too.
        for (auto id : c.related)
            if (std::find(c.embedded.begin(), c.embedded.end(), id) == c.embedded.end())
                media.push_back(item(id, id));
        auto a = article(media, { .embedded = c.embedded, .related = c.related });
        auto const ranges = paragraphs(c.paragraphCount);
        std::vector<core::Range> quotes;
        for (auto q : c.quotes)
            quotes.push_back(ranges[q]);
        EXPECT_EQ(describe(HVQSprinkle::placeSprinkles(*a, ranges, quotes, {})), c.expected);
    }
}

// Items in the placed list follow their tags. A tag inside paragraph i gives key i - 1, so
// position 25, in paragraph 2 (22 to 31), gives 1. The separator just before a paragraph counts as
// part of it, but a paragraph's last character does not: 21 gives 1, while 20 and 9 match no
// paragraph and overflow.
TEST_F(PhoneSprinkleTest, PositionedPlacementTable)
{
    struct Case {
        char const* name;
        std::vector<std::pair<std::int64_t, std::int64_t>> tags; // asset id, position
        std::optional<std::int64_t> type;
        bool serverPlacement;
        char const* expected;
    };
    // Five paragraphs at 0, 11, 22, 33, 44; each item has rank = id. Type 2
    // is neither an article (0) nor a blog post (1), whose first placed item
    // would be its top media.
    Case const cases[] = {
        { "tag at position 0", { { 1, 0 } }, 2, false, "-1:1 |" },
        { "tag in the third paragraph", { { 1, 25 } }, 0, false, "1:1 |" },
        { "tag on the separator before a paragraph", { { 1, 21 } }, 0, false, "1:1 |" },
        { "tag on the last character of a paragraph", { { 1, 20 } }, 0, false, " | 1" },
        { "tag in the last paragraph", { { 1, 46 } }, 0, false, "3:1 |" },
        { "tag past the end", { { 1, 500 } }, 0, false, "3:1 |" },
        { "two tags in one paragraph, rank order", { { 2, 14 }, { 1, 15 } }, 0, false, "0:1,2 |" },
        { "untagged item is skipped", {}, 0, false, " |" },
        { "first paragraph of an article leads the spread", { { 1, 3 } }, 0, false, "2:1 |" },
        { "first paragraph of another kind stays", { { 1, 3 } }, 2, false, "-1:1 |" },
        { "nil type is not an article", { { 1, 3 } }, std::nullopt, false, "-1:1 |" },
        { "server placement keeps index -1", { { 1, 3 } }, 0, true, "-1:1 |" },
        { "tag between paragraphs overflows", { { 1, 9 } }, 0, false, " | 1" },
        { "server placement drops instead", { { 1, 9 } }, 0, true, " |" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every row, so a row with the flag on does not affect the next one.
        serverPlacement(c.serverPlacement);
        // Both items are always listed as placed, but most rows tag only item 1; item 2 then
        // appears neither as placed nor as overflow.
        auto a = article({ item(1, 1), item(2, 2) }, { .placed = { 1, 2 } }, c.tags, c.type);
        EXPECT_EQ(describe(HVQSprinkle::placeSprinkles(*a, paragraphs(5), {}, {})), c.expected);
    }
}

// Key -1 has no paragraph of its own, so its insert carries the range of paragraph 0. Other
// inserts carry the range of the paragraph they follow: position 25 gives key 1 and the range {
// 11, 10 }. Type 2 keeps the item at its tag instead of moving it into the spread.
TEST_F(PhoneSprinkleTest, TagAtZeroTakesTheFirstParagraphsRange)
{
    auto a = article({ item(1) }, { .placed = { 1 } }, { { 1, 0 } }, 2);
    auto result = HVQSprinkle::placeSprinkles(*a, paragraphs(3), {}, {});
    ASSERT_EQ(result.first.at(-1).size(), 1u);
    EXPECT_EQ(result.first.at(-1)[0]->paragraphRange(), (core::Range { 0, 10 }));
    auto b = article({ item(1) }, { .placed = { 1 } }, { { 1, 25 } }, 2);
    EXPECT_EQ(HVQSprinkle::placeSprinkles(*b, paragraphs(3), {}, {}).first.at(1)[0]->paragraphRange(),
        (core::Range { 11, 10 }));
}

TEST_F(PhoneSprinkleTest, TweetsArePlacedOnlyOnlineWithTheirFlag)
{
    auto tweet = std::make_shared<HVQTwitterTweetInteractive>("1", "reader", "Reader", "A tweet", false);
    // Ties the tweet to the placed list and to the tag, and describe reads it.
    tweet->setAssetID(1);
    auto a = article({ tweet }, { .placed = { 1 } }, { { 1, 25 } }, 2);
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagRenderTwitterSocialEmbeds, true);
    EXPECT_EQ(describe(HVQSprinkle::placeSprinkles(*a, paragraphs(5), {}, {})), "1:1 |");
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    // The tweet is left out altogether; it does not go to the overflow.
    EXPECT_EQ(describe(HVQSprinkle::placeSprinkles(*a, paragraphs(5), {}, {})), " |");
    // Back online, so the last check depends on the flag alone.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagRenderTwitterSocialEmbeds, false);
    EXPECT_EQ(describe(HVQSprinkle::placeSprinkles(*a, paragraphs(5), {}, {})), " |");
}

TEST_F(PhoneSprinkleTest, AuthorPhotoLeavesTheSpreadButNotThePositioned)
{
    auto a = article({ item(1, 1), item(2, 2), item(3, 3) }, { .placed = { 3 }, .embedded = { 1, 2 } }, { { 3, 25 } });
    // A different object from the item in the media list, with the same id but another rank, so
    // the match cannot rest on pointer identity.
    auto author = item(2);
    a->setAuthorImage(author);
    EXPECT_EQ(describe(HVQSprinkle::placeSprinkles(*a, paragraphs(12), {}, {})), "1:3 2:1 |");
    a->setAuthorImage(item(3));
    // Item 3 is now the author photo yet keeps its tagged place at 1, and item 2 returns to the
    // spread at index 5.
    EXPECT_EQ(describe(HVQSprinkle::placeSprinkles(*a, paragraphs(12), {}, {})), "1:3 2:1 5:2 |");
}

TEST_F(PhoneSprinkleTest, FilteredRangesMoveTagsLeft)
{
    std::vector<std::shared_ptr<HVQMultimediaTag>> tags {
        std::make_shared<HVQMultimediaTag>(1, 5),
        std::make_shared<HVQMultimediaTag>(2, 12),
        std::make_shared<HVQMultimediaTag>(3, 30),
    };
    // The filtered ranges cover 10 to 14 and 20 to 21. Position 12 falls in the first and
    // collapses to 10; position 30 lies after both and becomes 30 - 5 - 2 = 23.
    auto moved = HVQSprinkle::embeddedMediaTags(tags, { { 10, 5 }, { 20, 2 } });
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0]->position(), 5) << "before the removed text";
    EXPECT_EQ(moved[1]->position(), 10) << "inside it: its start";
    EXPECT_EQ(moved[2]->position(), 23) << "after both: left by both lengths";
    EXPECT_EQ(tags[1]->position(), 12) << "the inputs are copied";
}

TEST_F(PhoneSprinkleTest, IndexAfterQuotes)
{
    auto ranges = paragraphs(6);
    std::vector<core::Range> quotes { ranges[2], ranges[3] };
    // The result is the last quote of the run, not the paragraph after it, because an insert is
    // placed behind the paragraph its index names.
    EXPECT_EQ(HVQSprinkle::paragraphIndexAfterBlockquote(quotes, 2, ranges), 3u);
    quotes.push_back(ranges[4]);
    quotes.push_back(ranges[5]);
    // The run now reaches the final paragraph, so the result is the paragraph count, an index past
    // the end. The spread table shows such an item going to the overflow.
    EXPECT_EQ(HVQSprinkle::paragraphIndexAfterBlockquote(quotes, 2, ranges), 6u);
    // A start beyond the text gives the same count rather than 9.
    EXPECT_EQ(HVQSprinkle::paragraphIndexAfterBlockquote(quotes, 9, ranges), 6u);
}

TEST_F(PhoneSprinkleTest, DeliversOnTheMainQueueAfterReturning)
{
    bool delivered = false;
    bool returned = false;
    auto a = article({ item(1) }, { .embedded = { 1 } });
    // The callback captures locals by reference, so the test has to wait for it before they go out
    // of scope.
    HVQSprinkle::createSprinklesForArticle(a, paragraphs(4), {}, {}, [&](auto placed, auto overflow) {
        EXPECT_TRUE(returned);
        EXPECT_TRUE(core::RunLoop::isMainThread());
        // A failed ASSERT leaves only the lambda; delivered then stays false and the wait below
        // fails as well.
        ASSERT_TRUE(placed && overflow);
        EXPECT_EQ(placed->at(2).size(), 1u);
        delivered = true;
    });
    // Set only after the call, so a callback run inside createSprinklesForArticle would fail its
    // first check.
    returned = true;
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return delivered; }, 10));

    bool nilDelivered = false;
    // A null article reports two empty results, and the run loop is not turned before the final
    // check, so the callback must have run during the call.
    HVQSprinkle::createSprinklesForArticle(nullptr, {}, {}, {}, [&](auto placed, auto overflow) {
        EXPECT_FALSE(placed);
        EXPECT_FALSE(overflow);
        nilDelivered = true;
    });
    EXPECT_TRUE(nilDelivered) << "at once, on the calling thread";
}

}
