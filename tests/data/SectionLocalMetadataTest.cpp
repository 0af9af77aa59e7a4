/*
 * Exercises the per-feed metadata records and the controller that keeps them in a dictionary by
 * feed name, with the clock pinned at 1,800,000,000 seconds so that ages come out exact. The cases
 * cover the expiry decision, adding, cleaning against a latest feed and a round trip through the
 * archive file. Persisting runs on a serial queue, so a test that looks at the file calls drain()
 * between persist() and the check. A newly made controller reads the file back, which the last
 * case uses to present archives that cannot give a usable record.
 */
#include "data/HVQSectionLocalMetadataController.h"

#include "config/HVQDefaults.h"

#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/UserDefaults.h"

#include "support/TempContainer.h"

#include <gtest/gtest.h>

using hvq::testing::TempContainer;

namespace {

class SectionLocalMetadataTest : public ::testing::Test {
protected:
    void SetUp() override { core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'800'000'000)); }
    void TearDown() override
    {
        // The empty block gets its turn only after the blocks queued before it, so a pending write
        // is done before the clock is reset and the container member is destroyed.
        HVQSectionLocalMetadataController::serialQueue()->sync([] {});
        core::Clock::resetForTesting();
    }
    // Waits until writes queued by persist() have run. Needed after persist() and before a look at
    // the file.
    static void drain()
    {
        HVQSectionLocalMetadataController::serialQueue()->sync([] {});
    }

    TempContainer container;
};

// An archive of a record as some writer left it, without a feed name.
class NamelessRecord : public core::Coding {
public:
    // Borrows the archive name of the real record, so that the unarchiver decodes these bytes as
    // HVQSectionLocalMetadata once that name is registered.
    std::string_view archiveClassName() const override { return HVQSectionLocalMetadata::archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        coder.encodeDate(HVQSectionLocalMetaDataCodingKeyLastUpdatedDate, core::Date::fromTimeIntervalSince1970(1000));
    }
};

}

TEST_F(SectionLocalMetadataTest, ExpiryForcesAnUpdateOfOldCopiesOnly)
{
    struct Case {
        double expiry;
        double age;
        bool forced;
    };
    // The third row is the boundary: an age equal to the expiry (3600 and 3600) already forces an
    // update. An expiry of 0 forces nothing, even at an age of 7200.
    Case const cases[]
        = { { 3600, 7200, true }, { 3600, 600, false }, { 3600, 3600, true }, { 0, 7200, false }, { 0, 600, false } };
    HVQSectionLocalMetadataController controller;
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.expiry << " " << c.age);
        core::UserDefaults::standard().set(HVQDefaultsFeedExpirationSecondsKey, core::Value(c.expiry));
        // The first round creates the record and later rounds get the same one back, so setting
        // the date here is what the next query sees. An age of 600 gives the date 1,799,999,400.
        controller.metadataByUniqueFeedName("world")->setLastUpdatedDate(
            core::Date::fromTimeIntervalSince1970(1'800'000'000 - c.age));
        EXPECT_EQ(controller.shouldForceFeedUpdateForUniqueFeedName("world"), c.forced);
    }
    // A feed seen for the first time counts as just refreshed.
    EXPECT_FALSE(controller.shouldForceFeedUpdateForUniqueFeedName("new-feed"));
    // The query above also stored a record for the unknown name, dated with the pinned clock; at()
    // would throw if it had not.
    auto created = controller.sectionLocalMetadataDictionary().at("new-feed");
    EXPECT_EQ(created->lastUpdatedDate()->timeIntervalSince1970(), 1'800'000'000);
    // An empty name is refused throughout: no forced update, no record from the controller and
    // none from the factory.
    EXPECT_FALSE(controller.shouldForceFeedUpdateForUniqueFeedName(""));
    EXPECT_FALSE(controller.metadataByUniqueFeedName(""));
    EXPECT_FALSE(HVQSectionLocalMetadata::initWithUniqueFeedName(""));
}

TEST_F(SectionLocalMetadataTest, AddingKeepsTheFirstRecordOfAName)
{
    HVQSectionLocalMetadataController controller;
    auto first = HVQSectionLocalMetadata::initWithUniqueFeedName("world");
    auto second = HVQSectionLocalMetadata::initWithUniqueFeedName("world");
    controller.addLocalMetadata(first);
    controller.addLocalMetadata(second);
    controller.addLocalMetadata(nullptr);
    // Compares pointers, so the dictionary must still hold the very object added first. The later
    // duplicate and the null are both ignored.
    EXPECT_EQ(controller.sectionLocalMetadataDictionary().at("world"), first);
    // Two separately made records of one name are equal by content, and equal records have to hash
    // alike.
    EXPECT_TRUE(first->isEqual(*second));
    EXPECT_EQ(first->hash(), second->hash());
    EXPECT_FALSE(first->isEqual(*HVQSectionLocalMetadata::initWithUniqueFeedName("sports")));
    // The factory leaves the date unset, unlike a record the controller creates during an expiry
    // query.
    EXPECT_NE(first->description().find("Last Updated Date: nil"), std::string::npos);
}

TEST_F(SectionLocalMetadataTest, CleaningKeepsTheNamesOfTheLatestFeed)
{
    HVQSectionLocalMetadataController controller;
    for (auto name : { "a", "b", "c", "d" })
        controller.addLocalMetadataCreatedFromUniqueFeedName(name);
    // A null feed says nothing about which names are current, so all four records stay.
    controller.cleanPersistenceUsingLatestFeedDictionary(core::Value());
    EXPECT_EQ(controller.sectionLocalMetadataDictionary().size(), 4u);
    // Names are gathered from both lists: a and b from the sections, c from the blogs. The number
    // 7 is not a string and adds no name, so only d is dropped.
    auto latest = core::Value::dictionary({
        { "sections",
            core::Value::array({ core::Value::dictionary({ { "sectionName", core::Value("a") } }),
                core::Value::dictionary({ { "sectionName", core::Value("b") } }),
                core::Value::dictionary({ { "sectionName", core::Value(7) } }) }) },
        { "blogs", core::Value::array({ core::Value::dictionary({ { "blogName", core::Value("c") } }) }) },
    });
    controller.cleanPersistenceUsingLatestFeedDictionary(latest);
    auto kept = controller.sectionLocalMetadataDictionary();
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_FALSE(kept.contains("d"));
}

TEST_F(SectionLocalMetadataTest, PersistedRecordsComeBackAndAnEmptyDictionaryWritesNothing)
{
    auto path = HVQSectionLocalMetadataController::pathToLocalArchive();
    {
        // The scope ends this controller before the next one is made, so the records below can
        // only have come from the file.
        HVQSectionLocalMetadataController controller;
        controller.persist();
        drain();
        EXPECT_FALSE(core::FileManager::defaultManager().fileExists(path));
        controller.metadataByUniqueFeedName("world")->setLastUpdatedDate(
            core::Date::fromTimeIntervalSince1970(1'700'000'000));
        controller.persist();
        drain();
    }
    HVQSectionLocalMetadataController reread;
    auto records = reread.sectionLocalMetadataDictionary();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.at("world")->lastUpdatedDate()->timeIntervalSince1970(), 1'700'000'000);

    // Emptied, it leaves the earlier file as it was.
    auto before = core::readFile(path);
    // Nothing is on the list of names to keep, so the record just read is removed and the
    // dictionary is empty when persist() runs.
    reread.removeSectionsFromLocalDictionaryIfNotInArray({});
    reread.persist();
    drain();
    EXPECT_EQ(*core::readFile(path), *before);
}

TEST_F(SectionLocalMetadataTest, NamelessAndUnreadableArchivesGiveNoRecords)
{
    core::ArchiveClassRegistry::registerClass<HVQSectionLocalMetadata>(
        std::string(HVQSectionLocalMetadata::archiveName));
    auto nameless = core::KeyedArchiver::archivedData(std::make_shared<NamelessRecord>());
    ASSERT_TRUE(nameless.ok());
    auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQSectionLocalMetadata>(*nameless);
    ASSERT_TRUE(decoded.ok());
    EXPECT_TRUE((*decoded)->isNameless());

    auto path = HVQSectionLocalMetadataController::pathToLocalArchive();
    // The controller's file holds a list of root objects, not a single object as above. This list
    // is well formed, but its record has no name to serve as a dictionary key.
    auto list = core::KeyedArchiver::archivedDataWithRootObjects(
        std::vector<std::shared_ptr<core::Coding>> { std::make_shared<NamelessRecord>() });
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(core::writeFileAtomically(path, *list).ok());
    EXPECT_TRUE(HVQSectionLocalMetadataController().sectionLocalMetadataDictionary().empty());

    // Keeps the first half of the bytes, so that decoding itself fails. The controller then has to
    // start empty.
    ASSERT_TRUE(core::writeFileAtomically(path, list->substr(0, list->size() / 2)).ok());
    EXPECT_TRUE(HVQSectionLocalMetadataController().sectionLocalMetadataDictionary().empty());
}
