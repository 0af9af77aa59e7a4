/*
 * Checks the import of section feeds from JSON files in the documents folder. The loader lists the
 * files by name, reads one into a section with a fixed feed name, stores it and posts a
 * notification that makes the front switch to it. Reading and storing pass through the feed queues
 * and the switch through the main loop, so the tests drain these before they look at a result. A
 * file that can't be used must leave nothing in the store.
 */
#include "debug/HVQLocalSectionLoader.h"

#include "config/HVQConfiguration.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"
#include "support/TempContainer.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class LocalSectionImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The archive classes are registered before the store loads its files, and the folder is
        // created before any test copies into it, since copying a file does not create its parent
        // directory.
        registerModelArchiveClasses();
        fs::create_directories(core::Container::documentsPath());
        // The store as at launch: its section table exists.
        HVQDataManager::sharedDataManager()->loadLocalFiles();
        // Loading writes the section list back behind the test's own writes otherwise.
        HVQQueueManager::feedsReadQueue()->sync([] {});
        // An empty synchronous block returns only when the work queued before it is done. Reading
        // comes first because it can queue a write.
        HVQQueueManager::feedsWriteQueue()->sync([] {});
    }
    void TearDown() override
    {
        // Pending writes finish before the data manager is reset, so none of them runs into the
        // next test.
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        HVQDataManager::resetForTesting();
        HVQDataHooks::resetForTesting();
        HVQConfiguration::resetForTesting();
    }
    // Copies the same feed under whatever name a test needs; an existing file of that name is
    // replaced.
    static void copyFeed(std::string const& as)
    {
        fs::copy_file(HVQ_SOURCE_DIR "/tests/fuzz/corpus/FuzzOlderSectionFeed/books.json",
            fs::path(core::Container::documentsPath()) / as, fs::copy_options::overwrite_existing);
    }
    hvq::testing::TempContainer container;
    ui::testing::Harness harness;
};

}

TEST_F(LocalSectionImportTest, JsonFilesAreOfferedByNameButNotTheSectionList)
{
    copyFeed("books.json");
    // Repeated endings are stripped as well, so this file is offered as twice and not as
    // twice.json.
    copyFeed("twice.json.json");
    // Swaps the six characters of .plist for .json, giving the section list's own name with the
    // ending that is otherwise offered.
    copyFeed(std::string(HVQDataManager::sectionHashListFileName())
                 .replace(std::string(HVQDataManager::sectionHashListFileName()).find(".plist"), 6, ".json"));
    ASSERT_TRUE(core::writeFileAtomically(core::Container::documentsPath() + "/notes.txt", "x").ok());
    EXPECT_EQ(HVQLocalSectionLoader::localSectionFileNames(), (std::vector<std::string> { "books", "twice" }));
    // A name that steps out of the documents folder gets no path at all.
    EXPECT_FALSE(HVQLocalSectionLoader::filePathForName("../Library/x"));
}

// The loader reports success before the switch is announced; the notification carries the section
// itself as its payload.
TEST_F(LocalSectionImportTest, ANewNameBecomesTheLocalSectionAndTheFrontSwitchesToIt)
{
    copyFeed("books.json");
    std::shared_ptr<HVQSection const> switched;
    auto token = core::NotificationCenter::defaultCenter().addObserver(HVQShouldSwitchToSectionNotification, nullptr,
        [&](core::Notification const& n) { switched = n.payloadAs<HVQSection>(); });
    auto loader = HVQLocalSectionLoader::sharedLoader();
    ASSERT_TRUE(loader);
    ASSERT_TRUE(loader->loadLocalSectionWithName("books"));
    EXPECT_FALSE(switched) << "the switch comes after this run of the main loop";
    harness.runUntilIdle();
    ASSERT_TRUE(switched);
    EXPECT_EQ(switched->uniqueFeedName(), HVQLocalSectionLoader::localSectionFeedName);
    EXPECT_EQ(switched->title(), "books (Imported)");
    EXPECT_FALSE(switched->articles().empty());
    // Here the write is drained first and the read after it, then the main loop, so that the
    // stored section can be found by its feed name.
    HVQQueueManager::feedsWriteQueue()->sync([] {});
    HVQQueueManager::feedsReadQueue()->sync([] {});
    harness.runUntilIdle();
    auto stored = HVQDataManager::sharedDataManager()->sectionByFeedName(HVQLocalSectionLoader::localSectionFeedName);
    ASSERT_TRUE(stored);
    // An absent rank would count as 0 and fail the comparison.
    EXPECT_EQ(stored->hvqRank().value_or(0), 100000);
}

// For a name in the section list, title and rank are taken from its entry, while the stored hash
// abc is replaced by 1000 and the section name is filled in from the feed name.
TEST_F(LocalSectionImportTest, AKnownNameKeepsItsEntryAndBadFilesStoreNothing)
{
    core::Dictionary list;
    list.set("world",
        core::Value::dictionary({ { "uniqueFeedName", core::Value("world") }, { "title", core::Value("World") },
            { "rank", core::Value(std::int64_t(7)) }, { "userSelected", core::Value(false) },
            { "sectionHash", core::Value("abc") } }));
    auto bytes = core::PropertyList::write(core::Value(std::move(list)), core::PropertyListFormat::Xml);
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(core::writeFileAtomically(HVQLocalSectionLoader::topLevelFeedPath(), *bytes).ok());
    auto loader = HVQLocalSectionLoader::sharedLoader();
    auto info = loader->sectionInfoForUniqueFeedName("world");
    EXPECT_EQ(info["title"].stringView(), "World");
    EXPECT_EQ(info["rank"].integerValue(), 7);
    EXPECT_EQ(info["sectionHash"].stringView(), "1000");
    EXPECT_EQ(info["sectionName"].stringView(), "world");

    // Three ways to be unusable: JSON cut off in the middle, an object with no content, and an
    // array at the top level. The last five characters, .json, are cut off to get the name, so
    // broken.json is loaded as broken.
    for (auto const& [file, contents] : std::vector<std::pair<std::string, std::string>> {
             { "broken.json", "{\"assets\": [" }, { "empty.json", "{}" }, { "list.json", "[1, 2]" } }) {
        ASSERT_TRUE(core::writeFileAtomically(core::Container::documentsPath() + "/" + file, contents).ok());
        EXPECT_FALSE(loader->loadLocalSectionWithName(file.substr(0, file.size() - 5))) << file;
    }
    EXPECT_FALSE(loader->loadLocalSectionWithName("missing"));
    // Lets delayed work run first, so that a section stored late would be noticed.
    harness.runUntilIdle();
    EXPECT_FALSE(HVQDataManager::sharedDataManager()->sectionByFeedName(HVQLocalSectionLoader::localSectionFeedName));

    // Comes last because the Store flavour has no loader, which the checks above need. TearDown
    // sets the flavour back.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_FALSE(HVQLocalSectionLoader::sharedLoader());
}
