/*
 * Checks the section metadata record: its starting values, the mapping between style names and
 * numbers, and its archive keys. Two kinds of archive are decoded, one written by the record
 * itself and one with chosen keys written by hand, since a round trip alone does not show which
 * keys were used.
 */
#include "ModelTestSupport.h"

using namespace model_test;

namespace {

class SectionMetadataTest : public ModelTest { };

TEST_F(SectionMetadataTest, ANewRecordHasNoRanksAndNoFlags)
{
    HVQSectionMetadata record;
    // A new record starts at -1, whereas one decoded without the key reads 0.
    EXPECT_EQ(record.rank(), -1);
    EXPECT_EQ(record.topSectionRank(), -1);
    EXPECT_EQ(record.style(), 0u);
    EXPECT_FALSE(record.isDefaultSection() || record.isInTopSections() || record.isInternational()
        || record.isBlogSection() || record.isPremierSection());
    EXPECT_EQ(record.title(), "");
}

TEST_F(SectionMetadataTest, StyleNamesMapBothWays)
{
    struct Case {
        char const* name;
        unsigned style;
    };
    // Names match by exact letter case, and an unknown name maps to 0, which has no name in
    // return.
    Case cases[] = { { "HVQMagazineStyle", 1 }, { "HVQNewsStyle", 2 }, { "HVQFeaturesStyle", 3 },
        { "HVQOpinionStyle", 4 }, { "HVQOPINIONSTYLE", 0 }, { "", 0 } };
    for (auto const& c : cases)
        EXPECT_EQ(HVQSectionMetadata::styleForName(c.name), c.style) << c.name;
    // The two functions must undo each other for styles 1 to 4; 0 and 5 lie just outside that
    // range.
    for (unsigned style = 1; style <= 4; ++style)
        EXPECT_EQ(HVQSectionMetadata::styleForName(*HVQSectionMetadata::nameForStyle(style)), style);
    EXPECT_EQ(HVQSectionMetadata::nameForStyle(0), std::nullopt);
    EXPECT_EQ(HVQSectionMetadata::nameForStyle(5), std::nullopt);
}

TEST_F(SectionMetadataTest, ArchivesUnderItsFixedKeys)
{
    auto record = std::make_shared<HVQSectionMetadata>();
    record->setTitle("World");
    record->setSectionHash("h");
    record->setUniqueFeedName("world");
    record->setRank(4);
    record->setDefaultSection(true);
    record->setInTopSections(true);
    record->setTopSectionRank(2);
    record->setStyle(3);
    record->setInternational(true);
    record->setLocalFeedName("us.world");
    record->setBlogSection(true);
    record->setPremierSection(true);
    // Each field was given a value that differs both from a new record's and from the coder's
    // default, so one that gets lost on the way shows up.
    auto decoded = roundTrip<HVQSectionMetadata>(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->title(), "World");
    EXPECT_EQ(decoded->sectionHash(), "h");
    EXPECT_EQ(decoded->uniqueFeedName(), "world");
    EXPECT_EQ(decoded->rank(), 4);
    EXPECT_TRUE(decoded->isDefaultSection());
    EXPECT_TRUE(decoded->isInTopSections());
    EXPECT_EQ(decoded->topSectionRank(), 2);
    EXPECT_EQ(decoded->style(), 3u);
    EXPECT_TRUE(decoded->isInternational());
    EXPECT_EQ(decoded->localFeedName(), "us.world");
    EXPECT_TRUE(decoded->isBlogSection());
    EXPECT_TRUE(decoded->isPremierSection());

    // Written by hand under the documented keys, as an older build did.
    auto handMade = decodeHandMade<HVQSectionMetadata>("HVQSectionMetadata", [](core::KeyedArchiver& coder) {
        coder.encodeString("HVQSectionMetadataCodingKeyUniqueFeedName", "arts");
        coder.encodeInt32("HVQSectionMetadataCodingKeyTopSectionRank", 6);
        coder.encodeBool("HVQSectionMetadataCodingKeyPremierSection", true);
        coder.encodeString("HVQSectionMetadataCodingKeyStyle", "HVQNewsStyle");
    });
    ASSERT_TRUE(handMade);
    EXPECT_EQ(handMade->uniqueFeedName(), "arts");
    EXPECT_EQ(handMade->topSectionRank(), 6);
    EXPECT_TRUE(handMade->isPremierSection());
    // Missing keys read as the coder's defaults, not a new record's.
    EXPECT_EQ(handMade->rank(), 0);
    // The style name written as a string above does not come back as style 2; the record reads 0.
    EXPECT_EQ(handMade->style(), 0u);
    EXPECT_EQ(handMade->title(), "");
}

}
