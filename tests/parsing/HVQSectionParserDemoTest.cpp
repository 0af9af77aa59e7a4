/*
 * Reads the sections of the demo content and checks them against numbers counted from the same
 * JSON by code that does not use the parser. The first test reads as a tablet, the second as a
 * phone, and the third compares a threaded reading with a single-threaded one. Each test picks the
 * interface with usePhoneInterface before it parses and passes the matching configuration, as both
 * take part in the result. Because the expectations are counted, demo content can grow without new
 * numbers here.
 */
#include "HVQSectionParserTestSupport.h"

#include "model/HVQSection.h"
#include "parsing/HVQAssetParser.h"
#include "parsing/HVQKAPIArticleTranslator.h"
#include "parsing/HVQKAPISectionTranslator.h"
#include "parsing/HVQSectionParser.h"

#include "platform/core/KeyedArchiver.h"

using namespace section_test;

namespace {

// What a feed of the demo backend holds, counted from its JSON alone.
struct FeedCounts {
    std::size_t articles = 0; // articles, blog posts and article interactives
    std::size_t slideshows = 0;
    std::size_t videos = 0;
    std::size_t promos = 0;
    std::size_t frontGroups = 0;
    std::size_t packageStories = 0; // of a "groups" package
    bool cover = false;
    bool liveResults = false;
    std::size_t carouselIds = 0;
    std::size_t carouselMaximum = 0;
    std::size_t mostViewedArticles = 0;
};

// Dereferences the results of asArray and asString directly, so the feed needs an "assets" array
// whose entries all have a string "data_type". Types outside the four branches, and promos whose
// "url_embedded" is not true, are left out of the counts.
FeedCounts count(core::Value const& feed)
{
    FeedCounts counts;
    for (auto const& asset : *feed["assets"].asArray()) {
        auto const& type = *asset["data_type"].asString();
        if (type == "article" || type == "blogpost" || type == "interactivegraphics")
            ++counts.articles;
        else if (type == "imageslideshow")
            ++counts.slideshows;
        else if (type == "video")
            ++counts.videos;
        else if (type == "promo" && asset["url_embedded"].boolValue())
            ++counts.promos;
    }
    counts.frontGroups = feed["section_front_groups"].size();
    for (auto const* key : { "Lede", "PhotoSpot" })
        counts.packageStories += feed["groups"][key]["assetIds"].size();
    for (std::size_t i = 0; i < feed["liveResults"].size(); ++i) {
        auto const& element = feed["liveResults"][i];
        // Or-ing over the elements means one match is enough, wherever it stands in the list, and
        // a later element cannot clear it.
        counts.cover |= element["cover_image_url"].isString();
        counts.liveResults |= element["span_embed_url"].isString();
    }
    auto const& carousel = feed["clusters"]["feeds.features"]["groups"]["Carousel"];
    counts.carouselIds = carousel["assetIds"].size();
    // The feed writes the limit as text, so "5" becomes 5. If "Max" is not a string the maximum
    // stays 0, and the carousel would then be expected to hold no articles.
    if (auto const* maximum = carousel["Max"].asString())
        counts.carouselMaximum = std::stoul(std::string(*maximum));
    for (std::size_t i = 0; i < feed["clusters"]["mostviewed"]["assets"].size(); ++i) {
        auto const* type = feed["clusters"]["mostviewed"]["assets"][i]["data_type"].asString();
        // Adds the condition as 0 or 1. The pointer is tested first, so an entry without a string
        // type counts as 0.
        counts.mostViewedArticles += type && (*type == "article" || *type == "blogpost");
    }
    return counts;
}

// Blog feeds sit in a folder of their own: a blog named "x" is looked up as "blogs/x.json", any
// other section as "x.json".
std::string feedFileName(demo::SectionInfo const& info) { return (info.blog ? "blogs/" : "") + info.name + ".json"; }

}

TEST(HVQSectionParserDemo, EveryDemoSectionReadsOnTheTablet)
{
    usePhoneInterface(false);
    auto configuration = padConfiguration();
    auto const& content = demoContent();
    std::size_t checked = 0;
    for (auto const& info : demo::ContentGenerator::sections()) {
        SCOPED_TRACE(info.name);
        auto const* bytes = content.feed(feedFileName(info));
        ASSERT_NE(bytes, nullptr);
        auto feed = json(*bytes);
        auto expected = count(feed);
        auto record = metadata(info.name);
        // Title and blog flag are put on the record before parsing, since the section is expected
        // to report both.
        record->setTitle(info.title);
        record->setBlogSection(info.blog);

        HVQSectionParser parser;
        auto section = parser.sectionWithDictionary(feed, record, configuration.get());
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->uniqueFeedName(), info.name);
        EXPECT_EQ(section->title(), info.title);
        EXPECT_EQ(section->sectionIsBlog(), info.blog);

        // Photo and video sections put their one kind into the multimedia set and leave the
        // articles out, so the general sums below do not apply to them.
        if (section->isPhotoSection()) {
            EXPECT_EQ(section->multimediaSet().size(), expected.slideshows);
            EXPECT_TRUE(section->articleSet().empty());
        } else if (section->isVideoSection()) {
            EXPECT_EQ(section->multimediaSet().size(), expected.videos);
            EXPECT_TRUE(section->articleSet().empty());
        } else {
            // A "groups" package takes its stories out of the section's lists.
            std::size_t packaged = section->package() && !section->package()->isCoverImagePackage()
                ? section->package()->packageItems().size()
                : 0;
            // With 10 articles in the feed and a "groups" package of 3, the section's list holds 7
            // and the sum is 10 again. A tablet cover package leaves its stories in the list, so
            // nothing is added for it; adding its 3 would count them twice.
            EXPECT_EQ(section->articleSet().size() + packaged, expected.articles);
            EXPECT_EQ(section->slideshowSet().size(), expected.slideshows);
            EXPECT_EQ(section->interactiveSet().size(), expected.promos);
            // A tablet drops videos outside a video section, so expected.videos is not compared
            // here.
            EXPECT_TRUE(section->videoSet().empty());
            EXPECT_TRUE(section->multimediaSet().empty());
        }
        EXPECT_EQ(section->sectionGroups().size(), expected.frontGroups);
        if (expected.packageStories) {
            ASSERT_NE(section->package(), nullptr);
            EXPECT_EQ(section->package()->packageItems().size(), expected.packageStories);
            // Without media a tablet refuses a "groups" package, so one that exists must fill at
            // least one of the two slots.
            EXPECT_TRUE(section->package()->spanMultimedia() || section->package()->primaryMultimedia());
        }
        if (expected.cover) {
            ASSERT_NE(section->package(), nullptr);
            EXPECT_TRUE(section->package()->isCoverImagePackage());
            EXPECT_EQ(section->package()->packageItems().size(), 3u);
            EXPECT_NE(section->package()->portraitCoverMultimedia(), nullptr);
            EXPECT_NE(section->package()->landscapeCoverMultimedia(), nullptr);
        }
        if (!expected.packageStories && !expected.cover) {
            EXPECT_EQ(section->package(), nullptr);
        }
        // Compares presence in both directions and stops the test on a mismatch, so the
        // interactive can be dereferenced below.
        ASSERT_EQ(section->liveResultsInteractive() != nullptr, expected.liveResults);
        if (expected.liveResults) {
            EXPECT_TRUE(section->liveResultsInteractive()->isSpanInteractive());
        }
        if (info.name == "homepage") {
            ASSERT_NE(section->carouselGroup(), nullptr);
            // The list is cut at the maximum: 8 ids with "Max" "5" give 5 articles, while 3 ids
            // give 3.
            EXPECT_EQ(
                section->carouselGroup()->articles().size(), std::min(expected.carouselIds, expected.carouselMaximum));
            ASSERT_NE(section->whatYouMissedGroup(), nullptr);
            EXPECT_EQ(section->whatYouMissedGroup()->whatYouMissedArticles().size(), expected.mostViewedArticles);
        } else {
            EXPECT_EQ(section->carouselGroup(), nullptr);
            EXPECT_EQ(section->whatYouMissedGroup(), nullptr);
        }
        // Every article carries the section's name and a rank in the feed.
        for (auto const& article : section->articleSet()) {
            EXPECT_EQ(article->uniqueFeedName(), info.name);
            EXPECT_GE(article->rank(), 1);
            // A rank is the one-based position in "assets", so the last entry's rank equals the
            // array's size. Dropped entries leave gaps but never push a rank past it.
            EXPECT_LE(article->rank(), static_cast<std::int64_t>(feed["assets"].size()));
        }
        ++checked;
    }
    // The counter moves only at the end of the loop body, so a section skipped on the way would
    // show up here.
    EXPECT_EQ(checked, demo::ContentGenerator::sections().size());
}

TEST(HVQSectionParserDemo, ThePhoneKeepsVideosAndTakesOnlyLedePackages)
{
    usePhoneInterface(true);
    auto configuration = phoneConfiguration();
    auto const& content = demoContent();
    for (auto const& info : demo::ContentGenerator::sections()) {
        SCOPED_TRACE(info.name);
        auto feed = json(*content.feed(feedFileName(info)));
        auto expected = count(feed);
        HVQSectionParser parser;
        auto section = parser.sectionWithDictionary(feed, metadata(info.name), configuration.get());
        ASSERT_NE(section, nullptr);
        // These sections hold their videos in the multimedia set, not in videoSet, so the sum
        // below would not hold for them.
        if (section->isMultimediaSection())
            continue;
        std::size_t packagedVideos = 0;
        if (auto const& package = section->package()) {
            EXPECT_FALSE(package->isPhotoPackage());
            // A lede package may take a video out of videoSet. Counting the package items that are
            // videos puts them back into the total: 1 packaged and 4 listed match 5 in the feed.
            for (auto const& item : package->packageItems())
                packagedVideos += std::dynamic_pointer_cast<HVQNewsVideo>(item) != nullptr;
        }
        EXPECT_EQ(section->videoSet().size() + packagedVideos, expected.videos);
        bool photoSpot = feed["groups"]["PhotoSpot"].isDictionary();
        if (photoSpot) {
            // Holds as long as no demo feed pairs a "PhotoSpot" with a lede or a cover the phone
            // can use. With both present the phone would still build the lede package.
            EXPECT_EQ(section->package(), nullptr);
        }
    }
}

TEST(HVQSectionParserDemo, EverySectionReadsTheSameOnSeveralThreadsAsOnOne)
{
    // Long feeds are read and translated on several threads; readers given
    // from outside keep it to one. Both must make the same section.
    usePhoneInterface(false);
    auto configuration = padConfiguration();
    auto const& content = demoContent();
    std::size_t longFeeds = 0;
    // One reader for every feed, as the section provider keeps it.
    HVQSectionParser several;
    for (auto const& info : demo::ContentGenerator::sections()) {
        SCOPED_TRACE(info.name);
        auto feed = json(*content.feed(feedFileName(info)));
        longFeeds += feed["assets"].size() >= 16; // read on two threads or more

        auto spread = several.sectionWithDictionary(feed, metadata(info.name), configuration.get());
        HVQSectionParser one;
        // Reading and translating are separate stages, so each gets its own helper from outside to
        // hold it to one thread.
        one.setAssetParser(std::make_shared<HVQAssetParser>());
        one.translator()->setArticleTranslator(std::make_shared<HVQKAPIArticleTranslator>());
        auto single = one.sectionWithDictionary(feed, metadata(info.name), configuration.get());
        ASSERT_NE(spread, nullptr);
        ASSERT_NE(single, nullptr);
        // Comparing archives covers whatever the section stores, including the order of its lists,
        // where a threaded reading could differ first. Matching sizes alone would miss two swapped
        // articles.
        auto spreadBytes = core::KeyedArchiver::archivedData(spread);
        auto singleBytes = core::KeyedArchiver::archivedData(single);
        ASSERT_TRUE(spreadBytes && singleBytes);
        EXPECT_EQ(*spreadBytes, *singleBytes);
        EXPECT_EQ(spread->articleSet().size(), single->articleSet().size());
    }
    // Keeps the test from passing without proving anything: if all feeds had 15 assets or fewer,
    // no reading would have been spread over threads.
    EXPECT_GT(longFeeds, 0u);
}
