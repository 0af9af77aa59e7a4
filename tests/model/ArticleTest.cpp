/*
 * Checks how an article derives its kickers, addresses, timestamps, media lists and share items
 * from the fields set on it. Most tests build one article, set a few fields and read the derived
 * value back, often from a table of cases. Read state, section lookup, alerts, date formatting and
 * share logging come from functions placed in HVQModelHooks, which the tests replace with lambdas
 * that record or answer from local variables. A later install changes just the hooks it assigns,
 * so earlier ones stay in force. Tests that freeze core::Clock reset it at the end, because the
 * clock is shared state.
 */
#include "ModelTestSupport.h"

#include "model/HVQShareItemProviders.h"

#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"

#include <fmt/format.h>

using namespace model_test;

namespace {

class ArticleTest : public ModelTest { };

// Builds a 1200 by 800 image whose asset ID and rank are set separately, so a test can tell
// ordering by rank from ordering by ID or by insertion.
std::shared_ptr<HVQImage> item(std::int64_t assetID, std::int64_t rank, bool thumbnail = false)
{
    auto result = image(1200, 800, rank);
    result->setAssetID(assetID);
    result->setIsThumbnail(thumbnail);
    return result;
}

// Reduces a media list to its asset IDs so that content and order are compared in one assertion.
// An item without an ID shows up as -1 instead of being dropped.
std::vector<std::int64_t> ids(std::vector<std::shared_ptr<HVQMultimedia>> const& media)
{
    std::vector<std::int64_t> result;
    for (auto const& m : media)
        result.push_back(m->assetID().value_or(-1));
    return result;
}

TEST_F(ArticleTest, KickersAndKinds)
{
    // One row of input kickers and the values expected from them. forArticle is optional because
    // an article without its own kicker yields nullopt, while the section version yields an empty
    // string.
    struct Case {
        char const* kicker;
        char const* columnistKicker;
        char const* forSection;
        std::optional<std::string> forArticle;
        bool contributor;
        bool column;
    };
    // The columnist kicker wins on section fronts but never reaches the article kicker: "world"
    // with "Op-Ed Columnist" gives "OP-ED COLUMNIST" and "WORLD". Both results are upper-cased.
    // The contributor check ignores case and finds the text in either field, whereas isColumn
    // depends on the columnist kicker being filled in, so row four is a contributor piece but not
    // a column.
    Case cases[] = {
        { "world", "", "WORLD", "WORLD", false, false },
        { "world", "Op-Ed Columnist", "OP-ED COLUMNIST", "WORLD", false, true },
        { "", "op-ed contributor", "OP-ED CONTRIBUTOR", std::nullopt, true, true },
        { "Op-Ed Contributor", "", "OP-ED CONTRIBUTOR", "OP-ED CONTRIBUTOR", true, false },
        { "", "", "", std::nullopt, false, false },
    };
    for (auto const& c : cases) {
        auto a = article("u");
        a->setKicker(c.kicker);
        a->setColumnistKicker(c.columnistKicker);
        EXPECT_EQ(a->kickerForSection(), c.forSection) << c.kicker << "/" << c.columnistKicker;
        EXPECT_EQ(a->kickerForArticle(), c.forArticle) << c.kicker;
        EXPECT_EQ(a->kickerForSectionContainsContributorString(), c.contributor) << c.kicker;
        EXPECT_EQ(a->isColumn(), c.column) << c.columnistKicker;
        // The live kicker stays unset until the article is flagged as a live blog, and from then
        // on equals the article kicker, including nullopt when that is missing.
        EXPECT_EQ(a->liveKicker(), std::nullopt);
        a->setIsLiveBlog(true);
        EXPECT_EQ(a->liveKicker(), c.forArticle);
    }

    auto a = article("u");
    EXPECT_FALSE(a->isBlog());
    a->setType(1);
    EXPECT_TRUE(a->isBlog());
    a->setSectionNameForStyle("magazine");
    EXPECT_TRUE(a->isMagazineArticle());
    EXPECT_FALSE(a->isOpinionArticle());
    a->setSectionNameForStyle("opinion");
    EXPECT_TRUE(a->isOpinionArticle());
    // Any body makes the content ready, but a body synthesized from the summary does not count as
    // full text, so the two checks part ways at the last step.
    EXPECT_FALSE(a->contentIsReady());
    EXPECT_FALSE(a->hasFullText());
    a->setBody("<p>x</p>");
    EXPECT_TRUE(a->contentIsReady());
    EXPECT_TRUE(a->hasFullText());
    a->setIsBodySynthesizedFromSummary(true);
    EXPECT_FALSE(a->hasFullText());
}

TEST_F(ArticleTest, AddressesForSharingAndAnalytics)
{
    auto a = article("https://news.example/a.html?x=1");
    // With neither a short nor a canonical address set, both calls fall back to the article's own
    // URL. Once set, sharing takes the short one and analytics the canonical one.
    EXPECT_EQ(a->shareURL(), "https://news.example/a.html?x=1");
    EXPECT_EQ(a->analyticsURL(), "https://news.example/a.html?x=1");
    a->setTinyShareURLString("https://t.example/1");
    a->setCanonicalURLString("https://news.example/a.html");
    EXPECT_EQ(a->shareURL(), "https://t.example/1");
    EXPECT_EQ(a->analyticsURL(), "https://news.example/a.html");
    // The live address is built from the article's own URL, not the canonical one. The extra
    // parameter joins with "&" because a query is already present, and the phone leaves it off.
    EXPECT_EQ(a->liveURL(), "https://news.example/a.html?x=1&showHeadline=1");
    usePhone();
    EXPECT_EQ(a->liveURL(), "https://news.example/a.html?x=1");
}

TEST_F(ArticleTest, TimestampShowsForSixHours)
{
    // Freezing the clock makes the ages exact, so the boundary row cannot drift while the test
    // runs.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'000'000));
    struct Case {
        std::optional<bool> showUpdateTime;
        std::optional<double> age;
        bool shows;
    };
    // The limit is 6 * 3600 = 21600 seconds and is exclusive: 21599 still shows, 21600 does not.
    // An unset flag behaves like false, and a missing update date hides the timestamp even when
    // the flag is true.
    Case cases[] = { { true, 0, true }, { true, 21599, true }, { true, 21600, false }, { false, 10, false },
        { std::nullopt, 10, false }, { true, std::nullopt, false } };
    for (auto const& c : cases) {
        auto a = article("u");
        a->setShowUpdateTime(c.showUpdateTime);
        if (c.age)
            a->setLastUpdated(core::Date::fromTimeIntervalSince1970(1'000'000 - *c.age));
        EXPECT_EQ(a->shouldShowTimestampOnSectionFronts(), c.shows) << c.age.value_or(-1);
    }
    // Later tests in the same process would otherwise keep seeing the frozen time.
    core::Clock::resetForTesting();
}

TEST_F(ArticleTest, PlacementPicksTopPlacedEmbeddedAndRelatedMedia)
{
    auto a = article("u");
    // Ranks differ from both IDs and insertion order, and item 4 is a thumbnail. Sorting by rank
    // must therefore give 2, 4, 3, 5, 1.
    for (auto const& m : { item(1, 5), item(2, 1), item(3, 3), item(4, 2, true), item(5, 4) })
        a->addMultimedia(m);
    // A null item is ignored, which the five IDs in the next assertion confirm.
    a->addMultimedia(nullptr);
    EXPECT_EQ(ids(a->multimediaSortedByRank()), (std::vector<std::int64_t> { 2, 4, 3, 5, 1 }));
    // Having media is not enough for a top item; the feed must name one first.
    EXPECT_FALSE(a->topMultimediaFromFeed());

    a->storeAssetIDsByPlacement(core::Value::dictionary({
        { "top", core::Value::array({ core::Value(3) }) },
        { "placed", core::Value::array({ core::Value(1), core::Value(3), core::Value(4) }) },
        { "embedded", core::Value::array({ core::Value(5), core::Value(2) }) },
    }));
    ASSERT_TRUE(a->topMultimediaFromFeed());
    EXPECT_EQ(a->topMultimediaFromFeed()->assetID(), 3);
    EXPECT_EQ(a->topMultimedia(), a->topMultimediaFromFeed());
    // Of the placed IDs 1, 3 and 4, item 3 is left out because it is already the top item and item
    // 4 because it is a thumbnail.
    EXPECT_EQ(ids(a->placedMultimedia()), std::vector<std::int64_t> { 1 });
    // The feed lists 5 before 2, but the result follows rank (1 for item 2, 4 for item 5), not the
    // order in the feed.
    EXPECT_EQ(ids(a->embeddedMultimedia()), (std::vector<std::int64_t> { 2, 5 }));
    EXPECT_TRUE(a->relatedMultimedia().empty());
    EXPECT_TRUE(a->relatedAssetsIDs().isNull());
    // Away from the phone the top item 3 stays in the sprinkled media; just the thumbnail 4 is
    // missing from the ranked list.
    EXPECT_EQ(ids(a->sprinkleMultimedia()), (std::vector<std::int64_t> { 2, 3, 5, 1 }));
    EXPECT_EQ(ids(a->richMultimedia()), (std::vector<std::int64_t> { 2, 3, 5, 1 }));

    // A top entry that is not a list of numbers leaves the top id alone.
    a->storeAssetIDsByPlacement(core::Value::dictionary({ { "top", core::Value(7) } }));
    EXPECT_EQ(a->topAssetID(), 3);
    a->storeAssetIDsByPlacement(core::Value::dictionary({ { "top", core::Value::array({ core::Value("9") }) } }));
    EXPECT_EQ(a->topAssetID(), 3);
    // Unlike the top ID, the placed list does not survive a placement dictionary that lacks its
    // key: it held 1, 3 and 4 before and is now null.
    EXPECT_TRUE(a->placedAssetsIDs().isNull());
    a->storeAssetIDsByPlacement(core::Value());
    EXPECT_EQ(a->topAssetID(), 3);
}

TEST_F(ArticleTest, ThePhoneLeavesAValidTopItemOutOfTheSprinkledMedia)
{
    auto a = article("u");
    a->addMultimedia(item(1, 1));
    a->addMultimedia(item(2, 2));
    a->setTopAssetID(1);
    usePhone();
    // Item 1 is both the top item and first by rank, so the phone drops it. With item 2 on top
    // both remain, so being the top item alone is not enough to be left out.
    EXPECT_EQ(ids(a->sprinkleMultimedia()), std::vector<std::int64_t> { 2 });
    a->setTopAssetID(2);
    EXPECT_EQ(ids(a->sprinkleMultimedia()), (std::vector<std::int64_t> { 1, 2 }));
}

TEST_F(ArticleTest, ABlogPostLeadsWithThePlacedItemTaggedAtTheStart)
{
    auto a = article("u");
    a->setType(1);
    a->addMultimedia(item(1, 1));
    a->addMultimedia(item(2, 2));
    a->addMultimedia(item(3, 3));
    a->setTopAssetID(1);
    // For a blog post (type 1) the top asset ID is not consulted: item 1 is named and present, yet
    // there is no top item until something is placed.
    EXPECT_FALSE(a->topMultimediaFromFeed());
    a->storeAssetIDsByPlacement(
        core::Value::dictionary({ { "placed", core::Value::array({ core::Value(2), core::Value(3) }) } }));
    // Without tags the first placed item by rank leads. A tag at position 0 then moves the lead to
    // item 3, while the tag at position 40 gives item 2 no claim.
    EXPECT_EQ(a->topMultimediaFromFeed()->assetID(), 2);
    a->setMultimediaTags({ std::make_shared<HVQMultimediaTag>(2, 40), std::make_shared<HVQMultimediaTag>(3, 0) });
    EXPECT_EQ(a->topMultimediaFromFeed()->assetID(), 3);
}

TEST_F(ArticleTest, ReadStateAndSectionGoThroughTheHooks)
{
    auto a = article("https://news.example/a");
    a->setUniqueFeedName("world");
    // With no hooks installed by the test, an article is unread and has no section, even though
    // its feed name is set.
    EXPECT_FALSE(a->isRead());
    EXPECT_FALSE(a->section());
    std::vector<std::string> read;
    // The lambdas capture local variables by reference, so these hooks must not be called after
    // this test body has ended.
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.setArticleRead = [&](HVQArticle const& article, bool value) {
            if (value)
                read.push_back(article.url());
        };
        model.articleIsRead = [&](HVQArticle const& article) {
            return std::find(read.begin(), read.end(), article.url()) != read.end();
        };
    });
    auto world = section("world");
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.sectionByFeedName = [&](std::string const& name) { return name == "world" ? world : nullptr; };
    });
    a->setRead(true);
    EXPECT_TRUE(a->isRead());
    // A second article object with the same URL is read too, because the state lives behind the
    // hook, keyed here by URL, and not in the object.
    EXPECT_TRUE(article("https://news.example/a")->isRead());
    EXPECT_EQ(a->section(), world);
}

TEST_F(ArticleTest, SavedFromNames)
{
    char const* names[]
        = { "Unknown", "Local", "SectionFront", "SectionFrontCellFooter", "External", "NotificationAction", "Watch" };
    for (unsigned code = 0; code < 7; ++code)
        EXPECT_EQ(HVQArticle::stringForSavedFrom(code), names[code]);
    // A code past the last name, here 7, falls back to the name for code 0.
    EXPECT_EQ(HVQArticle::stringForSavedFrom(7), "Unknown");
    EXPECT_EQ(HVQArticle::paragraphStride(), 3);
}

}

namespace {

TEST_F(ArticleTest, UpdateTimeTextsDependOnAgeAndAlert)
{
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'000'000'000));
    HVQModelHooks::install([&](HVQModelHooks& model) {
        // Tagging the output with "time" or "date" shows which formatter was chosen and keeps the
        // expected text free of locale formats.
        model.shortTimeString = [](core::Date date) { return fmt::format("time {}", date.timeIntervalSince1970()); };
        model.dateString = [](core::Date date) { return fmt::format("date {}", date.timeIntervalSince1970()); };
    });
    double now = 1'000'000'000;
    // Whether seven hours ago is still today depends on the time zone. The frozen instant is
    // 01:46:40 in UTC, so there it falls on the previous day, while at UTC+8 it is 02:46:40 on the
    // same day. The expectation is computed for that reason.
    bool earlierToday = core::Calendar::current().isDateInToday(core::Date::fromTimeIntervalSince1970(now - 7 * 3600));
    struct Case {
        bool alert;
        double age;
        std::string text;
    };
    // With an active alert, recent ages are worded in whole minutes, rounded down: 150 / 60 gives
    // 2. Without one, an age under six hours gives a time, an older one from today also gives a
    // time, and anything else here gives a date.
    Case cases[] = {
        { true, 10, "Moments Ago" },
        { true, 60, "1 Minute Ago" },
        { true, 150, "2 Minutes Ago" },
        { true, 3599, "59 Minutes Ago" },
        { true, 3 * 86400, fmt::format("date {}", now - 3 * 86400) },
        { false, 10, fmt::format("time {}", now - 10) },
        { false, 21599, fmt::format("time {}", now - 21599) },
        { false, 7 * 3600, fmt::format("{} {}", earlierToday ? "time" : "date", now - 7 * 3600) },
        { false, 3 * 86400, fmt::format("date {}", now - 3 * 86400) },
    };
    for (auto const& c : cases) {
        auto a = article("u");
        a->setHasActiveBreakingNewsAlert(c.alert);
        a->setLastUpdated(core::Date::fromTimeIntervalSince1970(now - c.age));
        EXPECT_EQ(a->lastUpdatedDisplayString(), c.text) << c.alert << " " << c.age;
    }
    // An article that has never been updated gives an empty string, not a placeholder.
    EXPECT_EQ(article("u")->lastUpdatedDisplayString(), "");

    // The counter rises with each formatter call, so a repeated "stamp 1" proves the first result
    // is kept and reused.
    int made = 0;
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.shortTimeString = [&](core::Date) { return fmt::format("stamp {}", ++made); };
    });
    auto a = article("u");
    a->setLastUpdated(core::Date::fromTimeIntervalSince1970(now));
    EXPECT_EQ(a->shortTimestamp(), "stamp 1");
    EXPECT_EQ(a->shortTimestamp(), "stamp 1");
    core::Clock::resetForTesting();
}

}

namespace {

TEST_F(ArticleTest, AlertAndShareLoggingGoThroughTheHooks)
{
    auto a = article("https://news.example/a");
    a->setTinyShareURLString("https://t.example/a");
    EXPECT_FALSE(a->alertForArticle());
    // The hook's result is an untyped shared pointer, so any object will do; the assertion
    // compares the pointer, not the value.
    auto alert = std::make_shared<int>(1);
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.activeAlertForArticle = [&](HVQArticle const& article) {
            return article.url() == "https://news.example/a" ? std::static_pointer_cast<void>(alert) : nullptr;
        };
    });
    EXPECT_EQ(a->alertForArticle(), alert);

    std::vector<std::string> logged;
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.logArticleShare
            = [&](std::string const& itemType, std::string const& type, std::string const& url,
                  std::string const& title, std::optional<std::string> const& source, bool completed) {
                  EXPECT_EQ(itemType, "Article");
                  logged.push_back(fmt::format("{} {} {} {} {}", type, url, title, source.value_or("-"), completed));
              };
    });
    auto handler = a->analyticsHandlerForSectionTitle("World", std::nullopt);
    // The article is released before the handler runs, so the handler must hold whatever it needs,
    // such as the short address, for itself.
    a.reset();
    handler("mail", true);
    handler("print", false);
    EXPECT_EQ(logged,
        (std::vector<std::string> {
            "mail https://t.example/a World - true", "print https://t.example/a World - false" }));
}

// Articles and media items are the share sheet's item providers.
TEST_F(ArticleTest, ArticlesAndMediaShareTheirHeadlineAndAddress)
{
    auto a = article("https://news.example/a");
    a->setHeadline("  Harbour reopens  ");
    a->setTinyShareURLString("https://t.example/a");
    // Reading through the interface type checks what the share sheet would receive, not just the
    // article's own methods.
    HVQActivityItemProvider const& provider = *a;
    auto const items = provider.activityItems();
    ASSERT_EQ(items.size(), 2u);
    auto const title = std::get<std::shared_ptr<ui::ActivityItemSource>>(items[0]);
    // The message text is trimmed, while the mail subject keeps the headline's surrounding spaces.
    EXPECT_EQ(title->itemForActivityType(ui::ActivityTypeMessage), std::optional<ui::ActivityValue>("Harbour reopens"));
    EXPECT_EQ(title->subjectForActivityType(ui::ActivityTypeMail), "  Harbour reopens  ");
    EXPECT_EQ(items[1], ui::ActivityItem(ui::ActivityURL { "https://t.example/a" }));

    // The comparison is between vectors, so the order of the excluded types matters as well as
    // their presence.
    std::vector<std::string> const usual { std::string(HVQActivityTypeAssignToContact),
        std::string(HVQActivityTypeSaveToCameraRoll), std::string(ui::ActivityTypePrint),
        std::string(ui::ActivityTypeAddToReadingList) };
    EXPECT_EQ(a->excludedActivityTypes(), usual);
    // An alert's article without an address cannot go by AirDrop.
    a->setHasActiveBreakingNewsAlert(true);
    EXPECT_EQ(a->excludedActivityTypes(), usual);
    // Both conditions are needed: the linked article with an alert kept the usual list. AirDrop is
    // appended last.
    auto unlinked = article("");
    unlinked->setHasActiveBreakingNewsAlert(true);
    auto withAirDrop = usual;
    withAirDrop.emplace_back(ui::ActivityTypeAirDrop);
    EXPECT_EQ(unlinked->excludedActivityTypes(), withAirDrop);

    auto picture = item(7, 1);
    picture->setTitle("The harbour at dawn");
    picture->setUrl("https://img.example/7.jpg");
    picture->setTinyShareURL("https://t.example/7");
    HVQActivityItemProvider const& media = *picture;
    auto const mediaItems = media.activityItems();
    ASSERT_EQ(mediaItems.size(), 2u);
    EXPECT_EQ(mediaItems[1], ui::ActivityItem(ui::ActivityURL { "https://t.example/7" }));
    std::vector<std::string> logged;
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.logArticleShare
            = [&](std::string const& itemType, std::string const& type, std::string const& url,
                  std::string const& title, std::optional<std::string> const& source, bool completed) {
                  EXPECT_EQ(itemType, "Image");
                  logged.push_back(fmt::format("{} {} {} {} {}", type, url, title, source.value_or("-"), completed));
              };
    });
    // The same hook serves media, with "Image" as the item type and the source passed through in
    // place of the "-" used for a missing one.
    media.analyticsHandlerForSectionTitle("Photos", "Front")("mail", true);
    EXPECT_EQ(logged, (std::vector<std::string> { "mail https://t.example/7 Photos Front true" }));
}

TEST_F(ArticleTest, AQuoteIsSharedWithTheAddressButNotByAirDrop)
{
    auto a = article("https://news.example/a");
    auto thumbnail = item(3, 1);
    a->setPromotionalMediaSquareThumbnail(thumbnail);
    a->setSelectedQuoteToShare("The tide turned at noon.");
    auto const items = a->shareQuoteActivityItems();
    ASSERT_EQ(items.size(), 2u);
    auto quote
        = std::dynamic_pointer_cast<HVQQuoteItemProvider>(std::get<std::shared_ptr<ui::ActivityItemSource>>(items[0]));
    // The cast yields null for another provider type, so stop here before the pointer is used.
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->itemForActivityType(ui::ActivityTypeAirDrop),
        std::optional<ui::ActivityValue>("The tide turned at noon."));
    auto link
        = std::dynamic_pointer_cast<HVQURLItemProvider>(std::get<std::shared_ptr<ui::ActivityItemSource>>(items[1]));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->thumbnail(), thumbnail);
    // No short address is set, so the link carries the article's own URL. For AirDrop it returns
    // nothing, which leaves the quote as the one item sent.
    EXPECT_EQ(link->itemForActivityType(ui::ActivityTypeMail),
        std::optional<ui::ActivityValue>(ui::ActivityURL { "https://news.example/a" }));
    EXPECT_FALSE(link->itemForActivityType(ui::ActivityTypeAirDrop));
}

}
