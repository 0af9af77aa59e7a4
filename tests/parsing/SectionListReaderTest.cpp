#include "parsing/HVQSectionMetadataContainerParser.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

namespace {

using core::Value;

Value json(std::string_view text)
{
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? parsed.value() : Value();
}

std::vector<std::string> names(HVQSectionMetadataArray const& records)
{
    std::vector<std::string> result;
    for (auto const& record : records)
        result.push_back(record->uniqueFeedName());
    return result;
}

TEST(SectionListReader, AnEntryIsReadThroughTypedGetters)
{
    HVQSectionMetadataParser parser;
    auto record = parser.sectionMetadataWithDictionary(json(R"({
        "sectionName": "world", "sectionHash": "h1", "title": "World", "rank": 3.9, "topSectionRank": 2,
        "localFeedName": "world-us", "defaultSection": true, "inTopSections": 1, "international": false,
        "premier": true, "style": {"name": "HVQNewsStyle"}})"),
        false);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->uniqueFeedName(), "world");
    EXPECT_EQ(record->sectionHash(), "h1");
    EXPECT_EQ(record->title(), "World");
    EXPECT_EQ(record->rank(), 3);
    EXPECT_EQ(record->topSectionRank(), 2);
    EXPECT_EQ(record->localFeedName(), "world-us");
    EXPECT_TRUE(record->isDefaultSection());
    EXPECT_TRUE(record->isInTopSections());
    EXPECT_FALSE(record->isInternational());
    EXPECT_TRUE(record->isPremierSection());
    EXPECT_EQ(record->style(), 2u);

    // Values of another JSON type count as absent.
    auto mistyped = parser.sectionMetadataWithDictionary(json(R"({
        "sectionName": 5, "title": null, "rank": "3", "topSectionRank": [1], "defaultSection": "yes",
        "style": {"name": "hvqnewsstyle"}})"),
        false);
    ASSERT_TRUE(mistyped);
    EXPECT_EQ(mistyped->uniqueFeedName(), "");
    EXPECT_EQ(mistyped->title(), "");
    EXPECT_EQ(mistyped->rank(), -1);
    EXPECT_EQ(mistyped->topSectionRank(), -1);
    EXPECT_FALSE(mistyped->isDefaultSection());
    EXPECT_EQ(mistyped->style(), 0u);

    EXPECT_FALSE(parser.sectionMetadataWithDictionary(json(R"(["sectionName"])"), false));
    EXPECT_FALSE(parser.sectionMetadataWithDictionary(Value("world"), true));

    // A blog takes its name and hash from its own keys only.
    auto blog = parser.sectionMetadataWithDictionary(json(R"({"sectionName": "s", "sectionHash": "h"})"), true);
    ASSERT_TRUE(blog);
    EXPECT_EQ(blog->uniqueFeedName(), "");
    EXPECT_EQ(blog->sectionHash(), "");
}

TEST(SectionListReader, SectionsNeedAConfigurationBlogsAreRankedByTheirCategories)
{
    HVQSectionMetadataContainerParser parser;
    auto records = parser.sectionMetadataArrayWithDictionary(json(R"({
        "sections": [
            {"sectionName": "world", "rank": 1},
            "not an entry",
            {"sectionName": "unconfigured", "rank": 2},
            {"sectionName": "", "rank": 3},
            {"title": "no name"},
            {"sectionName": "business", "rank": 4}
        ],
        "sectionConfig": {"world": {}, "business": null, "": {}},
        "blogs": [
            {"blogName": "c", "rank": 7},
            {"blogName": "a"},
            {"blogName": "unlisted"},
            {"sectionName": "nameless"},
            {"blogName": "b"}
        ],
        "blog-categories": [
            {"section name": "One", "blogs": ["a", 12, "", "b"]},
            {"section name": "Two", "blogs": ["c"]},
            {"section name": "No blogs"}
        ]
    })"));
    ASSERT_TRUE(records);
    EXPECT_EQ(names(*records), (std::vector<std::string> { "world", "business", "c", "a", "unlisted", "", "b" }));
    std::vector<std::int32_t> ranks;
    std::vector<bool> blogs;
    for (auto const& record : *records) {
        ranks.push_back(record->rank());
        blogs.push_back(record->isBlogSection());
    }
    EXPECT_EQ(ranks, (std::vector<std::int32_t> { 1, 4, 20003, 20001, 20000, 20000, 20002 }));
    EXPECT_EQ(blogs, (std::vector<bool> { false, false, true, true, true, true, true }));
}

TEST(SectionListReader, ADocumentWithoutConfigurationYieldsOnlyItsBlogs)
{
    HVQSectionMetadataContainerParser parser;
    auto records = parser.sectionMetadataArrayWithDictionary(
        json(R"({"sections": [{"sectionName": "world"}], "blogs": [{"blogName": "a"}]})"));
    ASSERT_TRUE(records);
    EXPECT_EQ(names(*records), (std::vector<std::string> { "a" }));
    EXPECT_EQ((*records)[0]->rank(), 20000);

    EXPECT_FALSE(parser.sectionMetadataArrayWithDictionary(json("[1, 2]")));
    EXPECT_FALSE(parser.sectionMetadataArrayWithDictionary(Value()));
    auto empty = parser.sectionMetadataArrayWithDictionary(json("{}"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(SectionListReader, ALaterListingOfABlogGivesItsRank)
{
    HVQSectionMetadataContainerParser parser;
    auto ranks = parser.blogRanksDictionaryWithBlogCategories(
        json(R"([{"blogs": ["a", "b"]}, {"blogs": ["a"]}, "junk", {"blogs": "a"}])"));
    EXPECT_EQ(ranks.at("a"), 20003);
    EXPECT_EQ(ranks.at("b"), 20002);
    EXPECT_EQ(parser.rankForBlogWithUniqueFeedName("zzz", ranks), 20000);
}

// Feed names become file names later, so none may leave its folder.
TEST(SectionListReader, FeedNamesThatAreNoSafeFileNamesAreDropped)
{
    std::string const nul("a\0b", 3);
    struct Case {
        std::string name;
        bool kept;
    };
    Case const cases[] = { { "world", true }, { "world.json", true }, { "..world", true }, { "a/b", false },
        { "../etc", false }, { "/abs", false }, { "..", false }, { ".", false }, { nul, false },
        // The reader's own saved and recently viewed sections are never a feed.
        { "reading-list", false }, { "hvq-history", false }, { "reading-list2", true }, { "hvq-history.old", true } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        core::Dictionary config;
        config.set(c.name, Value(core::Dictionary {}));
        core::Dictionary document;
        document.set("sections", Value::array({ Value::dictionary({ { "sectionName", c.name } }) }));
        document.set("sectionConfig", Value(config));
        document.set("blogs", Value::array({ Value::dictionary({ { "blogName", c.name } }) }));
        auto records = HVQSectionMetadataContainerParser().sectionMetadataArrayWithDictionary(Value(document));
        ASSERT_TRUE(records);
        EXPECT_EQ(records->size(), c.kept ? 2u : 0u);
    }
}

}

// A list far past the limit is read only up to one record more than the
// limit, sections first, then blogs; entries the reading drops do not count.
TEST(SectionListReader, ReadingStopsOneRecordPastTheLimit)
{
    auto document = [](int sections, int unconfigured, int blogs) {
        core::Array entries, blogEntries;
        core::Dictionary config;
        for (int i = 0; i < unconfigured; ++i)
            entries.push_back(Value::dictionary({ { "sectionName", Value("other-" + std::to_string(i)) } }));
        for (int i = 0; i < sections; ++i) {
            std::string name = "s" + std::to_string(i);
            entries.push_back(Value::dictionary({ { "sectionName", Value(name) } }));
            config.set(name, Value(core::Dictionary {}));
        }
        for (int i = 0; i < blogs; ++i)
            blogEntries.push_back(Value::dictionary({ { "blogName", Value("b" + std::to_string(i)) } }));
        return Value::dictionary({ { "sections", Value(std::move(entries)) },
            { "sectionConfig", Value(std::move(config)) }, { "blogs", Value(std::move(blogEntries)) } });
    };
    struct Case {
        int sections, unconfigured, blogs;
        std::size_t read;
    };
    Case const cases[] = {
        { 100000, 0, 0, 501 },
        { 400, 0, 100000, 501 },
        { 300, 2000, 200, 500 },
        { 0, 0, 0, 0 },
    };
    for (auto const& c : cases) {
        HVQSectionMetadataContainerParser reader;
        reader.setMaximumRecordCount(500);
        auto records = reader.sectionMetadataArrayWithDictionary(document(c.sections, c.unconfigured, c.blogs));
        ASSERT_TRUE(records);
        EXPECT_EQ(records->size(), c.read) << c.sections << " sections, " << c.blogs << " blogs";
    }
    HVQSectionMetadataContainerParser unbounded;
    EXPECT_EQ(unbounded.sectionMetadataArrayWithDictionary(document(700, 0, 10))->size(), 710u);
}
