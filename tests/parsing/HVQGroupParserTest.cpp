/*
 * Checks how the group entries of a section feed become a package, section groups, a carousel or a
 * list of missed articles. Each test writes a whole feed as JSON, reads it through readSection and
 * looks at the section the delegate received, so article parsing and group parsing run together.
 * The small builders share ids: assets() gives articles 1 to 3, lede() names articles 1 and 2, and
 * ledeMedia() points to picture 100, which belongs to article 1. A change to one of these ids has
 * to be made in all three.
 */
#include "HVQFeedParserTestSupport.h"

#include "parsing/HVQGroupParser.h"

using namespace older_feed;

namespace {

class HVQGroupParserTest : public OlderFeedTest {
protected:
    // Three articles; the first carries picture 100 (and a thumbnail of the
    // same id), the others none.
    std::string assets() const
    {
        return "[" + article(1, ",\"relatedAssets\":[" + image(100, fullCrops()) + "]") + "," + article(2) + ","
            + article(3) + "]";
    }
    std::shared_ptr<HVQSection> withGroups(std::string const& groups, std::string const& feedName = "world")
    {
        // groups goes in as raw JSON, so a case can pass a bare string where a list belongs.
        return readSection(feedName, json(R"({"assets":)" + assets() + R"(,"groups":)" + groups + "}"));
    }
    static std::string lede(std::string const& name, std::string const& extra = "")
    {
        return fmt::format(R"({{"name":"{}","assetIds":[1,2]{}}})", name, extra);
    }
    static std::string ledeMedia(std::string const& aspect, long relatedID = 1)
    {
        return fmt::format(R"(,"enhancedLedeMultimedia":{{"id":100,"relatedAssetId":{},"type":"image","aspect":"{}"}})",
            relatedID, aspect);
    }
};

}

TEST_F(HVQGroupParserTest, ChoosesThePackageGroup)
{
    // The groups' order doesn't decide: in the first case the photo spot is listed first, yet type
    // 0 is expected, the value a lede alone gives, while a photo spot alone gives 1. Among several
    // photo spots the last one counts, even when it has no media and an earlier one does, so the
    // second case ends with no package.
    struct Case {
        char const* name;
        std::string groups;
        std::string feedName;
        int expectedType; // -2: no package
        // For the ids [3,"2",1,77] two items are expected: the text "2" is passed over and 77
        // matches no article, which leaves 3 and 1.
        std::size_t items;
    } cases[] = {
        { "photo spot before lede",
            "[" + lede("PhotoSpot", ledeMedia("wide")) + "," + lede("Lede", ledeMedia("wide")) + "]", "world", 0, 2 },
        { "the last photo spot",
            "[" + lede("PhotoSpot", ledeMedia("wide")) + R"(,{"name":"PhotoSpot","assetIds":[3]},)" + "\"junk\"]",
            "world", -2, 0 },
        { "the last photo spot with media",
            R"([{"name":"PhotoSpot","assetIds":[3]},)" + lede("PhotoSpot", ledeMedia("wide")) + "]", "world", 1, 2 },
        { "cover image alone", "[" + lede("CoverImage", ledeMedia("wide")) + "]", "world", -2, 0 },
        { "most emailed never", "[" + lede("Lede", ledeMedia("wide")) + "]", "mostemailed", -2, 0 },
        { "lede media of no article", "[" + lede("Lede", ledeMedia("wide", 99)) + "]", "world", -2, 0 },
        { "ids of numbers only", R"([{"name":"Lede","assetIds":[3,"2",1,77])" + ledeMedia("wide") + "}]", "world", 0,
            2 },
        { "groups of the wrong type", R"("Lede")", "world", -2, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto section = withGroups(c.groups, c.feedName);
        ASSERT_TRUE(section);
        auto package = section->package();
        if (c.expectedType == -2) {
            EXPECT_FALSE(package);
            continue;
        }
        ASSERT_TRUE(package);
        EXPECT_EQ(package->type(), c.expectedType);
        EXPECT_EQ(package->packageItems().size(), c.items);
        // The package's items leave the section's own list.
        EXPECT_EQ(section->articles().size(), 3 - c.items);
    }
    // Items follow the order of assetIds, not that of the assets: 3 comes before 1 though article
    // 1 is written first.
    auto ordered = withGroups(R"([{"name":"Lede","assetIds":[3,"2",1])" + ledeMedia("wide") + "}]");
    ASSERT_TRUE(ordered && ordered->package());
    EXPECT_EQ(ordered->package()->packageItems()[0]->assetID(), 3);
    EXPECT_EQ(ordered->package()->packageItems()[1]->assetID(), 1);
}

TEST_F(HVQGroupParserTest, BannerAndLedeMediaPlace)
{
    // hasBanner counts for a lede; the same flag on a photo spot below gives no banner headline.
    auto banner = withGroups("[" + lede("Lede", ledeMedia("wide") + R"(,"hasBanner":true)") + "]");
    ASSERT_TRUE(banner && banner->package());
    EXPECT_TRUE(banner->package()->hasBannerHeadline());
    EXPECT_TRUE(banner->package()->spanMultimedia());
    auto photo = withGroups("[" + lede("PhotoSpot", ledeMedia("wide") + R"(,"hasBanner":true)") + "]");
    ASSERT_TRUE(photo && photo->package());
    EXPECT_FALSE(photo->package()->hasBannerHeadline());

    // Without usePhone(true) the aspect decides the span: wide spans, standard doesn't. On a phone
    // the same standard picture spans as well.
    auto standard = withGroups("[" + lede("Lede", ledeMedia("standard")) + "]");
    ASSERT_TRUE(standard && standard->package());
    EXPECT_FALSE(standard->package()->spanMultimedia());
    ASSERT_TRUE(standard->package()->primaryMultimedia());
    EXPECT_EQ(standard->package()->primaryMultimedia()->assetID(), 100);
    // The picture and its thumbnail share id 100, so the id check above can't tell which of them
    // was chosen.
    EXPECT_NE(standard->package()->primaryMultimedia()->isThumbnail(), true);

    usePhone(true);
    auto onPhone = withGroups("[" + lede("Lede", ledeMedia("standard")) + "]");
    ASSERT_TRUE(onPhone && onPhone->package());
    EXPECT_TRUE(onPhone->package()->spanMultimedia());
    auto wrongType = withGroups(
        R"([{"name":"Lede","assetIds":[1],"enhancedLedeMultimedia":{"id":100,"relatedAssetId":1,"type":"audio"}}])");
    ASSERT_TRUE(wrongType);
    ASSERT_TRUE(wrongType->package()) << "a phone lede needs no media";
    EXPECT_FALSE(wrongType->package()->primaryMultimedia());
}

TEST_F(HVQGroupParserTest, CoverPackage)
{
    // Article 3 is the cover story: its URL holds COVER_story while the entry says cover_story, so
    // the match ignores letter case and needn't span the whole URL.
    std::string const five = "[" + article(1) + "," + article(2) + ","
        + R"({"id":3,"type":"article","url":"http://site/COVER_story","title":"Cover","body":"<p>x</p>"},)" + article(4)
        + "," + article(5) + "]";
    std::string const cover = R"({"cover_image_url":"cover_story","cover_image_portrait":"http://p",
        "cover_image_portrait_width":768,"cover_image_portrait_height":"1024","cover_image_landscape":"http://l",
        "cover_image_landscape_width":1024,"cover_image_landscape_height":768,"IOS_IPAD_URL":"http://r"})";
    auto section = readSection("sports", json(R"({"assets":)" + five + R"(,"liveResults":[)" + cover + "]}"));
    ASSERT_TRUE(section);
    auto package = section->package();
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->isCoverImagePackage());
    // The lead comes first, then the first two other articles in feed order: 3, 1, 2 out of five.
    ASSERT_EQ(package->packageItems().size(), 3u);
    EXPECT_EQ(package->packageItems()[0]->assetID(), 3);
    EXPECT_EQ(package->packageItems()[1]->assetID(), 1);
    EXPECT_EQ(package->packageItems()[2]->assetID(), 2);
    ASSERT_TRUE(package->portraitCoverMultimedia());
    EXPECT_EQ(std::dynamic_pointer_cast<HVQImage>(package->portraitCoverMultimedia())->height(), 1024);
    EXPECT_EQ(section->articles().size(), 5u) << "the tablet cover leaves the list alone";
    EXPECT_FALSE(section->liveResultsInteractive()) << "a cover entry is done with";

    std::string incomplete = cover;
    // The count 35 is the exact length of the removed text, comma included, so the rest stays
    // valid JSON; change both together.
    incomplete.replace(incomplete.find("\"cover_image_landscape_width\":1024,"), 35, "");
    auto noCover = readSection("sports", json(R"({"assets":)" + five + R"(,"liveResults":[)" + incomplete + "]}"));
    ASSERT_TRUE(noCover);
    // One missing size is enough to refuse the cover, and the entry isn't then read as live
    // results instead.
    EXPECT_FALSE(noCover->package());
    EXPECT_FALSE(noCover->liveResultsInteractive());

    // With a package from "groups", the cover entry goes to the live-results reader.
    std::string withLede = R"({"assets":[)" + article(1, ",\"relatedAssets\":[" + image(100, fullCrops()) + "]") + ","
        + article(3, R"(,"url":"http://site/cover_story")") + R"(],"groups":[)" + lede("Lede", ledeMedia("wide"))
        + R"(],"liveResults":[)" + cover + "]}";
    auto ledeFirst = readSection("sports", json(withLede));
    ASSERT_TRUE(ledeFirst && ledeFirst->package());
    EXPECT_TRUE(ledeFirst->package()->isLedePackage());
    ASSERT_TRUE(ledeFirst->liveResultsInteractive());
    EXPECT_EQ(ledeFirst->liveResultsInteractive()->url(), "http://r");

    // On a phone: the phone image, the lead alone.
    usePhone(true);
    // A screen of height 667 at scale 2 picks the iphone6 image (375 by 667) over the 320 by 480
    // one.
    useScreen(2, 667);
    std::string const phoneCover = R"({"cover_image_url":"cover_story","cover_image_iphone":"http://small",
        "cover_image_iphone_width":320,"cover_image_iphone_height":480,"cover_image_iphone6":"http://big",
        "cover_image_iphone6_width":375,"cover_image_iphone6_height":667})";
    auto onPhone = readSection("sports", json(R"({"assets":)" + five + R"(,"liveResults":[)" + phoneCover + "]}"));
    ASSERT_TRUE(onPhone && onPhone->package());
    ASSERT_EQ(onPhone->package()->packageItems().size(), 1u);
    EXPECT_EQ(onPhone->package()->portraitCoverMultimedia()->url(), "http://big");
    // Unlike on the tablet, the lead leaves the list here: 5 - 1 = 4.
    EXPECT_EQ(onPhone->articles().size(), 4u);
}

TEST_F(HVQGroupParserTest, SectionGroups)
{
    // Two entries fall away: the bare text "junk" and g0, whose asset list is empty. Inside g1 the
    // bare number 7 is passed over too, so two assets are left.
    auto section = readSection("us",
        json(R"({"assets":)" + assets() + R"(,"groups":[)" + lede("Lede", ledeMedia("wide"))
            + R"(],"section_front_groups":["junk",{"id":"g0","assets":[]},
            {"id":"g1","type":"news","sub_type":"s","status":"live","title":"T","assets":[7,
                {"id":1,"promotional_media_size":"LARGE","title":"A","title_hidden":true,"summary_hidden":1,
                 "promotional_media":[)"
            + image(5, fullCrops()) + R"(]},
                {"id":2,"promotional_media_size":"large","kicker":"K","kicker_hidden":false}]}]})"));
    ASSERT_TRUE(section);
    ASSERT_EQ(section->sectionGroups().size(), 1u);
    EXPECT_FALSE(section->package()) << "section groups take the place of the package";
    auto const& group = *section->sectionGroups()[0];
    EXPECT_EQ(group.groupID(), "g1");
    EXPECT_EQ(group.status(), "live");
    ASSERT_EQ(group.assets().size(), 2u);
    auto const& first = *group.assets()[0];
    EXPECT_EQ(first.assetID(), 1);
    EXPECT_TRUE(first.showLargeImage());
    EXPECT_TRUE(first.hideTitle());
    // summary_hidden is the number 1 in the document and counts as true.
    EXPECT_TRUE(first.hideSummary());
    ASSERT_TRUE(first.promotionalMedia());
    ASSERT_TRUE(first.promotionalMedia3x2Image());
    EXPECT_EQ(first.promotionalMedia3x2Image()->url(), "http://img/5/large3x2");
    // This asset asks for large as well, but it carries no promotional_media.
    EXPECT_FALSE(group.assets()[1]->showLargeImage());
    EXPECT_EQ(group.assets()[1]->kicker(), "K");
}

TEST_F(HVQGroupParserTest, Carousel)
{
    std::string const promo = R"(,"promotionalMedia":[)" + image(40, fullCrops()) + "]";
    // Every document built here has "junk" before the group, so each case also shows that an entry
    // of the wrong type doesn't stop the search.
    auto carousel
        = [&](std::string const& group, std::string const& clusterAssets, std::string const& sectionAssets = "[]") {
              return readSection("homepage",
                  json(R"({"assets":)" + sectionAssets + R"(,"clusters":{"feeds.features":{"assets":)" + clusterAssets
                      + R"(,"groups":["junk",)" + group + "]}}}"));
          };
    std::string const three = "[" + article(1, promo) + "," + article(2, promo) + "," + article(3, promo) + "]";
    // Min is raised to 2 and Max lowered to 10: Min 1 gives 2, Max 25 gives 10. Min 4 with three
    // articles can't be met, so there is no group. Max may be text; "2" keeps two of the three
    // articles.
    struct Case {
        char const* name;
        std::string extra;
        int minimum; // 0: no group
        int maximum;
        std::size_t items;
    } cases[] = {
        { "defaults", "", 2, 10, 3 },
        { "Min 1 gives 2", R"(,"Min":1)", 2, 10, 3 },
        { "Min 4 drops it", R"(,"Min":4)", 0, 0, 0 },
        { "Max 25 gives 10", R"(,"Max":25)", 2, 10, 3 },
        { "Max as text", R"(,"Max":"2")", 2, 2, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto section = carousel(
            R"({"name":"Carousel","display_name":"Features","prefix":"P","assetIds":[1,2,3])" + c.extra + "}", three);
        ASSERT_TRUE(section);
        auto group = section->carouselGroup();
        if (!c.minimum) {
            EXPECT_FALSE(group);
            continue;
        }
        ASSERT_TRUE(group);
        EXPECT_EQ(group->minimumArticles(), c.minimum);
        EXPECT_EQ(group->maximumArticles(), c.maximum);
        EXPECT_EQ(group->articles().size(), c.items);
        EXPECT_EQ(group->displayName(), "Features");
        EXPECT_EQ(group->sectionTitlePrefix(), "P");
        EXPECT_EQ(group->sectionUniqueFeedName(), "");
    }

    // A display_name is required, and one article is below the minimum of 2.
    auto noName = carousel(R"({"name":"Carousel","assetIds":[1,2,3]})", three);
    EXPECT_FALSE(noName->carouselGroup());
    auto one = carousel(R"({"name":"Carousel","display_name":"F","assetIds":[1]})", three);
    EXPECT_FALSE(one->carouselGroup());

    // An article without a 3:2 picture is passed over; a later asset with
    // the same id is tried.
    auto retried = carousel(R"({"name":"Carousel","display_name":"F","assetIds":[1,2]})",
        "[" + article(1) + "," + article(1, promo) + "," + article(2, promo) + "]");
    // Id 1 fails on its first asset and succeeds on the second; with article 2 that makes 2, just
    // enough.
    ASSERT_TRUE(retried->carouselGroup());
    EXPECT_EQ(retried->carouselGroup()->articles().size(), 2u);

    // Items that are articles of the section itself go, and the minimum counts what is left.
    auto deduped = carousel(R"({"name":"Carousel","display_name":"F","assetIds":[1,2,3]})", three,
        "[" + article(1) + "," + article(2) + "]");
    // Three items less articles 1 and 2 leaves one, under the minimum; below, only article 1 goes
    // and two are left, which is enough.
    EXPECT_FALSE(deduped->carouselGroup());
    auto kept = carousel(R"({"name":"Carousel","display_name":"F","assetIds":[1,2,3]})", three, "[" + article(1) + "]");
    ASSERT_TRUE(kept->carouselGroup());
    EXPECT_EQ(kept->carouselGroup()->articles().size(), 2u);
}

TEST_F(HVQGroupParserTest, WhatYouMissedLeavesReadAndDismissedOut)
{
    // The hooks stand in for the app's records: article 2 counts as read and article 3 as
    // dismissed.
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.articleIsRead = [](HVQArticle const& a) { return a.assetID() == 2; };
        model.articleIsDismissed = [](HVQArticle const& a) { return a.assetID() == 3; };
    });
    // Of six entries two survive: 2 and 3 go because of the hooks, 4 has only an id, a type and a
    // URL, and "junk" isn't an article document.
    auto section = readSection("homepage",
        json(R"({"assets":[],"clusters":{"mostviewed":{"assets":[)" + article(1) + "," + article(2) + "," + article(3)
            + R"(,{"id":4,"type":"article","url":"u"},"junk",)" + article(5) + "]}}}"));
    ASSERT_TRUE(section);
    auto group = section->whatYouMissedGroup();
    ASSERT_TRUE(group);
    // The document gives no name, so this text comes from the code, not the feed.
    EXPECT_EQ(group->displayName(), "In Case You Missed It");
    ASSERT_EQ(group->whatYouMissedArticles().size(), 2u);
    EXPECT_EQ(group->whatYouMissedArticles()[0]->assetID(), 1);
    EXPECT_EQ(group->whatYouMissedArticles()[1]->assetID(), 5);
}
