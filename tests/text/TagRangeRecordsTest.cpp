/*
 * Takes tag records and their container through an archive and back, and checks which fields
 * survive, how copies differ from archives, and how older dictionary entries turn into ranges. The
 * fixture registers the three record classes in a registry shared by the process before each test
 * and clears it afterwards.
 */
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "text/HVQHTMLTextAttributes.h"
#include "text/HVQTagRangeAttribute.h"
#include "text/HVQTextFormatContainer.h"

#include <gtest/gtest.h>

namespace {

class TagRangeRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset first, then register: the other way round would drop the registrations that
        // decoding relies on.
        core::ArchiveClassRegistry::resetForTesting();
        HVQHTMLTextAttributes::registerForArchiving();
        HVQTagRangeAttribute::registerForArchiving();
        HVQTextFormatContainer::registerForArchiving();
    }
    void TearDown() override { core::ArchiveClassRegistry::resetForTesting(); }
};

TEST_F(TagRangeRecordsTest, ArchiveKeepsRangeNameAndAttributesButNotLinks)
{
    auto record = std::make_shared<HVQHTMLTextAttributes>();
    record->setRange({ 12, 5 });
    record->setTagName("blockquote");
    record->setTagAttributes(core::Value::dictionary({ { "class", core::Value("pullquote") } }));
    // Both link fields are set so that their absence after decoding shows the archive left them
    // out, not that they were never there.
    record->setIsLink(true);
    record->setHref("http://example.com/");
    auto data = core::KeyedArchiver::archivedData(record);
    ASSERT_TRUE(data);
    auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQHTMLTextAttributes>(*data);
    // The decoding result and the pointer inside it are checked separately, because the lines
    // below dereference both.
    ASSERT_TRUE(decoded && *decoded);
    EXPECT_EQ((*decoded)->range(), (core::Range { 12, 5 }));
    EXPECT_EQ((*decoded)->tagName(), "blockquote");
    EXPECT_EQ((*decoded)->tagAttributes()["class"], core::Value("pullquote"));
    EXPECT_FALSE((*decoded)->isLink());
    EXPECT_FALSE((*decoded)->href());
}

TEST_F(TagRangeRecordsTest, CopyIsADistinctRecord)
{
    auto record = std::make_shared<HVQHTMLTextAttributes>();
    record->setRange({ 1, 2 });
    record->setTagName("a");
    record->setIsLink(true);
    record->setHref("u");
    // Unlike the archive, a copy keeps the link flag and address. Changing the copy's range to {9,
    // 9} must leave the original at {1, 2}.
    auto copy = record->copy();
    EXPECT_NE(copy.get(), record.get());
    EXPECT_TRUE(copy->isLink());
    EXPECT_EQ(copy->href(), "u");
    copy->setRange({ 9, 9 });
    EXPECT_EQ(record->range(), (core::Range { 1, 2 }));
}

TEST_F(TagRangeRecordsTest, ContainerArchivesItsRangesAndLinks)
{
    auto a = std::make_shared<HVQTagRangeAttribute>();
    a->setRange({ 0, 4 });
    a->setTagName("a");
    a->setIsLink(true);
    // The same pointer goes in twice to test identity, not just equality, after decoding. The
    // address under "0" survives in the container's dictionary although the record itself loses
    // its link flag.
    auto container = std::make_shared<HVQTextFormatContainer>(
        std::vector { a, a }, core::Value::dictionary({ { "0", core::Value("http://x/") } }));
    auto data = core::KeyedArchiver::archivedData(container);
    ASSERT_TRUE(data);
    auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQTextFormatContainer>(*data);
    ASSERT_TRUE(decoded && *decoded);
    auto const& ranges = (*decoded)->rangeAttributes();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].get(), ranges[1].get()); // one record in two places stays one
    EXPECT_EQ(ranges[0]->range(), (core::Range { 0, 4 }));
    EXPECT_FALSE(ranges[0]->isLink());
    EXPECT_EQ((*decoded)->linkDictionary()["0"], core::Value("http://x/"));
}

TEST_F(TagRangeRecordsTest, LegacyEntriesNeedABoxedRange)
{
    // A range is read from a dictionary with two numeric entries: location 3 and length 2 give {3,
    // 2}. The string "3,2" is not parsed, and an entry that is not a dictionary gives nothing.
    auto boxed = core::Value::dictionary(
        { { "NS.rangeval.location", core::Value(3) }, { "NS.rangeval.length", core::Value(2) } });
    auto entry = legacyRangeEntry(core::Value::dictionary({ { "range", boxed }, { "tag", core::Value("b") } }));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->first, (core::Range { 3, 2 }));
    EXPECT_EQ(entry->second, "b");
    EXPECT_FALSE(legacyRangeEntry(core::Value::dictionary({ { "range", core::Value("3,2") } })));
    EXPECT_FALSE(legacyRangeEntry(core::Value("b")));
    // Hostile numbers from disk never make a range that wraps.
    auto huge = legacyRangeEntry(core::Value::dictionary({ { "range",
        core::Value::dictionary(
            { { "NS.rangeval.location", core::Value(-1) }, { "NS.rangeval.length", core::Value(1) } }) } }));
    // The entry still exists, even without a tag; a location of -1 turns into `NotFound` instead
    // of a huge unsigned index.
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->first.location, core::NotFound);
}

}
