/*
 * Tests how the section store comes up from disk and keeps its files: what a launch loads and
 * reports, and what survives damage, failed writes and concurrent changes. A test lays out a hash
 * list and section archives in a container folder, starts the store, and drains the queued work
 * before it looks at events, files and entries. The hash list holds the metadata of sections, the
 * archives their articles. Disk state must be written before the load that should see it, and the
 * tablet or phone idiom set before paths are asked for, since folder names depend on it.
 */
#include "DataTestSupport.h"

#include "data/HVQAssetsCleaner.h"
#include "data/HVQMediaLoader.h"
#include "foundation/FileManagerAdditions.h"

#include <fmt/format.h>

#include <atomic>
#include <latch>
#include <thread>

using namespace hvq::testing;

namespace {

class DataManagerLaunchTest : public DataManagerTestBase { };

// Sorts the names so that a comparison doesn't depend on the order in which the store holds its
// sections. A store that has not loaded yet has no section list, and the result is then empty.
std::vector<std::string> loadedNames(HVQDataManager& manager)
{
    std::vector<std::string> names;
    for (auto const& section : manager.sections().value_or(HVQDataManager::Sections()))
        names.push_back(section->uniqueFeedName());
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST_F(DataManagerLaunchTest, CallbacksComeOnTheMainQueueFirstGroupThenEachArchiveThenTheEnd)
{
    // The third argument marks an entry as selected, the fourth as a top section. sports is
    // neither, so it shows up neither in the events nor in the store below.
    writeHashList({
        info("homepage", 1, true, true),
        info("world", 3, true),
        info("politics", 5, true),
        info("sports", 4, false),
        info("hvq-history", 1751, false),
    });
    writeArchive(makeSection("homepage", 3));
    writeArchive(makeSection("world", 2));
    writeArchive(makeSection("politics", 2));

    auto consumer = launch();

    // hvq-history is in the first group although unselected; the saved section is made after the end.
    std::vector<std::string> expected = { "sectionsUpdated", "sectionsUpdated", "loaded:world", "sectionsUpdated",
        "loaded:politics", "didLoad", "loaded:reading-list" };
    // The first sectionsUpdated stands for the first group as a whole. After it world (rank 3) and
    // politics (rank 5) add a sectionsUpdated and a loaded event each, and didLoad closes the
    // load.
    EXPECT_EQ(consumer->events(), expected);
    EXPECT_TRUE(consumer->allOnMainThread());
    EXPECT_EQ(hooks.updateAllSections, 0);
    EXPECT_EQ(loadedNames(*store()),
        (std::vector<std::string> { "homepage", "hvq-history", "politics", "reading-list", "world" }));
    auto home = store()->sectionByFeedName("homepage");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->articleSet().size(), 3u);
    // The hash list wins over the archive.
    EXPECT_EQ(home->title(), "Title of homepage");
    EXPECT_FALSE(store()->feedsNeedsResetForCurrentEdition());
}

TEST_F(DataManagerLaunchTest, NothingActiveStartsAnUpdateAndMakesTheLocalSectionsInDocuments)
{
    writeHashList({ info("world", 3, false) });
    auto consumer = std::make_shared<RecordingConsumer>();
    auto manager = store();
    // No list at all means that the load has not started, which differs from an empty list.
    // loadSections() sets the list before it returns; the second check runs ahead of drain() to
    // pin that.
    EXPECT_FALSE(manager->sections().has_value());
    manager->setConsumerDelegate(consumer);
    manager->loadSections();
    EXPECT_TRUE(manager->sections().has_value());
    drain();

    EXPECT_EQ(hooks.updateAllSections, 1);
    // Neither sectionsUpdated nor didLoad comes here, because no entry was active. The two local
    // sections are still reported as they are made.
    EXPECT_EQ(consumer->events(), (std::vector<std::string> { "loaded:reading-list", "loaded:hvq-history" }));
    EXPECT_TRUE(consumer->allOnMainThread());
    auto saved = manager->sectionByFeedName("reading-list");
    auto history = manager->sectionByFeedName("hvq-history");
    ASSERT_TRUE(saved && history);
    EXPECT_EQ(saved->title(), "Saved for Later");
    EXPECT_EQ(saved->feedPath(), "saved");
    EXPECT_EQ(saved->currentUniqueID(), "saved");
    EXPECT_TRUE(saved->isInTopSections());
    EXPECT_TRUE(saved->userSelected());
    // 2701 is the tablet rank of this section; on the phone it is 31, as
    // FoldersAndFirstGroupFollowTheIdiom checks. User rank and feed rank start out equal.
    EXPECT_EQ(saved->userRank(), 2701);
    EXPECT_EQ(saved->hvqRank(), 2701);
    EXPECT_EQ(history->title(), "Recently Viewed");
    EXPECT_EQ(history->currentUniqueID(), "recently.viewed");
    EXPECT_EQ(history->userRank(), 1751);
    EXPECT_TRUE(exists(core::Container::documentsPath() + "/sections-hvq/reading-list.arc"));
    EXPECT_TRUE(exists(core::Container::documentsPath() + "/sections-hvq/hvq-history.arc"));
    auto list = manager->sectionsInfoDictionary();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->contains("reading-list"));
    EXPECT_TRUE(list->contains("hvq-history"));
    // The untouched entry stays.
    EXPECT_TRUE(list->contains("world"));
}

TEST_F(DataManagerLaunchTest, ALaterLaunchMakesNothingAndOnlyRefreshesTheSavedTitle)
{
    // Both local sections exist on disk as archive and as entry, the state that an earlier launch
    // leaves behind. The old title is the value that the load is expected to change.
    auto saved = makeSection("reading-list", 1, 2701);
    saved->setTitle("An old title");
    saved->setInTopSections(true);
    saved->setUserSelected(true);
    auto history = makeSection("hvq-history", 0, 1751);
    history->setUserSelected(true);
    writeArchive(saved);
    writeArchive(history);
    auto savedInfo = saved->metadataDictionary();
    writeHashList({ savedInfo, history->metadataDictionary() });

    auto consumer = launch();
    // No loaded event comes for either section, which shows that none was made anew. Without their
    // archives and entries both would be reported.
    EXPECT_EQ(consumer->events(), (std::vector<std::string> { "sectionsUpdated", "didLoad" }));
    EXPECT_EQ(store()->sectionByFeedName("reading-list")->title(), "Saved for Later");
    EXPECT_EQ(store()->sectionByFeedName("reading-list")->articleSet().size(), 1u);
}

TEST_F(DataManagerLaunchTest, FoldersAndFirstGroupFollowTheIdiom)
{
    struct Case {
        bool pad;
        char const* folder;
        char const* hashList;
        std::int64_t savedRank;
        std::vector<std::string> firstGroup;
    };
    // On the tablet the first group is the top section plus hvq-history. The phone adds homepage
    // and mostemailed, although neither is marked top here. world is in neither group.
    Case const cases[] = {
        { true, "sections-hvq", "sections-hvq.plist", 2701, { "a-top", "hvq-history" } },
        { false, "sections", "sections.plist", 31, { "a-top", "homepage", "mostemailed", "hvq-history" } },
    };
    std::vector<core::Value> infos = { info("a-top", 0, true, true), info("homepage", 1, true),
        info("mostemailed", 2, true), info("world", 3, true), info("hvq-history", 4, true) };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.folder);
        setPad(c.pad);
        EXPECT_EQ(HVQDataManager::sectionsDirectoryComponent(), c.folder);
        EXPECT_EQ(HVQDataManager::sectionHashListFileName(), c.hashList);
        std::vector<std::string> first;
        for (auto const& entry : HVQDataManager::sectionsToLoadFirstFromSectionDictionaries(infos))
            first.emplace_back(*entry["uniqueFeedName"].asString());
        EXPECT_EQ(first, c.firstGroup);
    }
    // The store has to be created after the switch, because the folder, the list name and the rank
    // of the saved section come from the idiom.
    setPad(false);
    auto manager = emptyStore();
    EXPECT_EQ(manager->sectionByFeedName("reading-list")->userRank(), 31);
    EXPECT_TRUE(exists(core::Container::documentsPath() + "/sections/reading-list.arc"));
    EXPECT_TRUE(exists(core::Container::documentsPath() + "/sections.plist"));
}

TEST_F(DataManagerLaunchTest, SavesGoUnderDocumentsOnlyForTheLocalSections)
{
    struct Case {
        char const* name;
        std::string base;
    };
    Case const cases[] = {
        { "reading-list", core::Container::documentsPath() },
        { "hvq-history", core::Container::documentsPath() },
        { "politics", core::Container::cachesPath() },
    };
    auto manager = emptyStore();
    // A file where the caches sections folder should be is replaced by the folder.
    writeBytes(core::Container::cachesPath() + "/sections-hvq", "not a folder");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto section = makeSection(c.name, 2);
        manager->saveSection(section);
        // The archive and its entry are looked at only after the queued save has run. Reading the
        // file directly, not through the store, proves that the disk holds the section.
        drain();
        auto path = c.base + "/sections-hvq/" + c.name + ".arc";
        auto decoded = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(path);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ((*decoded)->articleSet().size(), 2u);
        EXPECT_TRUE(manager->sectionsInfoDictionary()->contains(c.name));
    }
}

TEST_F(DataManagerLaunchTest, ADamagedArchiveLoadsAsItsPlaceholderAndIsMovedAside)
{
    auto section = makeSection("world", 5);
    // The intact archive is the base for the damaged variants. The other two inputs are
    // well-formed files with the wrong content, so a reader that checked only the file format
    // would accept them.
    auto good = core::KeyedArchiver::archivedData(section);
    ASSERT_TRUE(good.ok());
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("https://news.example/one.html");
    auto otherRoot = core::KeyedArchiver::archivedData(article);
    ASSERT_TRUE(otherRoot.ok());
    auto plainList = core::PropertyList::write(
        core::Value::dictionary({ { "a", core::Value(1) } }), core::PropertyListFormat::Binary);
    ASSERT_TRUE(plainList.ok());

    struct Case {
        char const* what;
        std::string bytes;
    };
    std::vector<Case> const cases = {
        { "truncated", good->substr(0, good->size() / 2) },
        { "truncated at the trailer", good->substr(0, good->size() - 8) },
        { "empty", "" },
        { "garbage", std::string(300, '\x7f') },
        { "a corrupted offset table",
            [&] {
                // A binary property list ends with a 32-byte trailer, and the offset table lies
                // just before it. The loop thus overwrites the last eight bytes of the table: in a
                // 1000-byte archive, bytes 960 to 967. The trailer stays intact, so the damage
                // shows only when the offsets are used.
                std::string bytes = *good;
                for (std::size_t i = bytes.size() - 40; i < bytes.size() - 32; ++i)
                    bytes[i] = '\xff';
                return bytes;
            }() },
        { "a property list that is no archive", *plainList },
        { "an archive of another class", *otherRoot },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own container and store, or the .damaged file and the sections of
        // the case before would carry over. The events are cleared too, since exactly one is
        // expected further down.
        TempContainer fresh;
        HVQDataManager::resetForTesting();
        hooks.systemEvents.clear();
        writeHashList({ info("homepage", 1, true, true), info("world", 3, true) });
        writeArchive(makeSection("homepage", 1));
        auto path = HVQDataManager::archivePathForFeedName("world");
        writeBytes(path, c.bytes);

        auto consumer = launch();
        auto events = consumer->events();
        EXPECT_NE(std::find(events.begin(), events.end(), "didLoad"), events.end());
        auto world = store()->sectionByFeedName("world");
        ASSERT_TRUE(world);
        EXPECT_TRUE(world->articleSet().empty());
        EXPECT_EQ(world->title(), "Title of world");
        // Without its archive the section must look changed to the next
        // update, or it would stay empty while its feed hash stays the same.
        EXPECT_EQ(world->currentUniqueID(), "");
        // The entry stays in the hash list with its title, but without its hash. That is the
        // on-disk side of the empty unique ID checked above.
        auto entry = store()->infoDictForSectionName("world");
        ASSERT_TRUE(entry);
        EXPECT_FALSE((*entry)["hash"].asString());
        EXPECT_EQ(*(*entry)["title"].asString(), "Title of world");
        EXPECT_FALSE(exists(path));
        // The bytes must survive unchanged under the new name, while the old path is free for the
        // next save.
        auto aside = core::readFile(path + ".damaged");
        ASSERT_TRUE(aside.ok());
        EXPECT_EQ(*aside, c.bytes);
        ASSERT_EQ(hooks.systemEvents.size(), 1u);
        EXPECT_EQ(hooks.systemEvents[0].first, "Damaged Section Archive");
        EXPECT_EQ(*hooks.systemEvents[0].second["Section"].asString(), "world");
        EXPECT_EQ(store()->sectionByFeedName("homepage")->articleSet().size(), 1u);
    }
}

TEST_F(DataManagerLaunchTest, ADamagedHashListReadsAsAbsentAndIsMovedAside)
{
    // The XML stops inside the dictionary, so the list cannot be parsed. Read as absent, it leaves
    // nothing active, and the launch goes the same way as one without a list: it asks for an
    // update.
    writeBytes(HVQDataManager::sectionHashListPath(), "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    store()->loadSections();
    drain();
    EXPECT_EQ(hooks.updateAllSections, 1);
    EXPECT_TRUE(exists(HVQDataManager::sectionHashListPath() + ".damaged"));
    ASSERT_FALSE(hooks.systemEvents.empty());
    EXPECT_EQ(hooks.systemEvents[0].first, "Damaged Section Hash List");
    // The local sections were written into a fresh list.
    EXPECT_TRUE(store()->sectionsInfoDictionary()->contains("reading-list"));
}

TEST_F(DataManagerLaunchTest, ArchivesUnderOldClassNamesLoadOnceTheNamesAreMapped)
{
    auto section = makeSection("video.latestvideo", 1);
    auto video = std::make_shared<HVQNewsVideo>();
    video->setUrl("https://news.example/video/1");
    section->setVideoSet({ video });
    auto bytes = core::KeyedArchiver::archivedData(section);
    ASSERT_TRUE(bytes.ok());
    // Rewrite the class names as an earlier version wrote them.
    auto archive = core::PropertyList::read(*bytes);
    ASSERT_TRUE(archive.ok());
    std::map<std::string, std::string> const renamed
        = { { "HVQSection", "_HVQSection" }, { "HVQNewsVideo", "HVQVideo" }, { "HVQArticle", "_HVQArticle" } };
    // In a keyed archive $objects holds values and class descriptions side by side. The
    // descriptions carry $classname and $classes, and both must be rewritten: the first names the
    // class itself, the second the class with its parents.
    for (auto& object : archive->mutableDictionary().find("$objects")->mutableArray()) {
        if (!object.isDictionary())
            continue;
        auto& fields = object.mutableDictionary();
        if (auto* name = fields.find("$classname");
            name && name->asString() && renamed.contains(std::string(*name->asString())))
            *name = core::Value(renamed.at(std::string(*name->asString())));
        if (auto* classes = fields.find("$classes"); classes && classes->isArray()) {
            for (auto& entry : classes->mutableArray()) {
                if (entry.asString() && renamed.contains(std::string(*entry.asString())))
                    entry = core::Value(renamed.at(std::string(*entry.asString())));
            }
        }
    }
    auto legacy = core::PropertyList::write(*archive, core::PropertyListFormat::Binary);
    ASSERT_TRUE(legacy.ok());
    // Makes sure that the rewrite took effect. This name serves for the check because its old
    // form, HVQVideo, does not contain it; _HVQSection still contains HVQSection, so a search for
    // that would succeed either way.
    ASSERT_EQ(legacy->find("HVQNewsVideo"), std::string::npos);

    auto path = HVQDataManager::archivePathForFeedName("video.latestvideo");
    auto reference = std::make_shared<HVQSection>();
    reference->setUniqueFeedName("video.latestvideo");

    writeBytes(path, *legacy);
    // The mapping has to be in place before the archive is read. An unmapped old name makes the
    // file count as damaged, as the end of the test shows.
    HVQDataManager::mapKeyedUnarchiverLegacyClassNames();
    auto loaded = store()->loadSectionFromDiskFromReferenceSection(reference);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->articleSet().size(), 1u);
    ASSERT_EQ(loaded->videoSet().size(), 1u);
    EXPECT_EQ(loaded->videoSet()[0]->url(), "https://news.example/video/1");

    // Without the map the same file is damaged for this version.
    core::KeyedUnarchiver::resetForTesting();
    // The successful load above left the file in place, so the same bytes are read again, this
    // time with no result.
    EXPECT_FALSE(store()->loadSectionFromDiskFromReferenceSection(reference));
    EXPECT_TRUE(exists(path + ".damaged"));
}

TEST_F(DataManagerLaunchTest, ConcurrentHashListChangesAreAllKept)
{
    auto manager = emptyStore();
    constexpr int threads = 8;
    constexpr int perThread = 25;
    // The latch lets the threads go only when all eight have arrived, so that their changes
    // overlap. If two changes started from the same list, the later one would drop the other's
    // entry.
    std::latch start(threads);
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the threads run. It keeps the
        // names distinct: s-0-0 to s-7-24, 200 in all.
        writers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < perThread; ++i)
                manager->updateHashForSingleSection(makeSection(fmt::format("s-{}-{}", t, i), 0, i));
        });
    }
    for (auto& writer : writers)
        writer.join();
    auto list = manager->sectionsInfoDictionary();
    ASSERT_TRUE(list);
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; ++i)
            EXPECT_TRUE(list->contains(fmt::format("s-{}-{}", t, i))) << t << " " << i;
    }
}

TEST_F(DataManagerLaunchTest, AFailedWriteLeavesTheArchiveAndItsEntry)
{
    auto manager = emptyStore();
    auto section = makeSection("politics", 2);
    section->setTitle("First");
    manager->saveSection(section);
    drain();

    // Atomic, because the hook may be called off the main thread. Returning false from the hook
    // makes the write fail. The hook is removed after the drain, when the save has been tried, and
    // before this counter goes out of scope.
    std::atomic<int> failed = 0;
    core::setAtomicWriteHookForTesting([&](core::AtomicWriteStage, std::string const&) {
        ++failed;
        return false;
    });
    // The section in memory now gets a new title and one more article. Neither may reach the disk:
    // the archive and the entry both have to keep the state of the first save.
    section->setTitle("Second");
    section->addArticle(makeSection("x", 1)->articleSet()[0]);
    manager->saveSection(section);
    drain();
    core::setAtomicWriteHookForTesting(nullptr);

    // Without this check the test would also pass if no write had been tried.
    EXPECT_GE(failed.load(), 1);
    auto decoded = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(
        HVQDataManager::archivePathForFeedName("politics"));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ((*decoded)->title(), "First");
    EXPECT_EQ((*decoded)->articleSet().size(), 2u);
    EXPECT_EQ(*(*manager->sectionsInfoDictionary())["politics"]["title"].asString(), "First");
}

TEST_F(DataManagerLaunchTest, TopNewsRankIsResetAndTheHomeArchiveFeedsTheProvider)
{
    auto home = makeSection("homepage", 2);
    auto group = std::make_shared<HVQContentWhatYouMissedGroup>();
    group->setWhatYouMissedArticles({ home->articles()[0] });
    home->setWhatYouMissedGroup(group);
    writeArchive(home);
    // Top news doesn't keep a user rank of 5: the load sets it to 0 both in the section and in its
    // entry.
    auto homeInfo = info("homepage", 1, true, true);
    homeInfo.mutableDictionary().set("userRank", core::Value(5));
    writeHashList({ homeInfo, info("global-home", 2, true, true) });

    launch();
    EXPECT_EQ(store()->sectionByFeedName("homepage")->userRank(), 0);
    EXPECT_EQ((*store()->sectionsInfoDictionary())["homepage"]["userRank"].integerValue(), 0);
    // The archived home refills the pool; the placeholder of global-home leaves it.
    auto pool = store()->ICYMIArticleProvider()->articles();
    ASSERT_EQ(pool.size(), 1u);
    // The URL is compared, not the pointer, because the pool holds objects read from the archive.
    EXPECT_EQ(pool[0]->url(), home->articles()[0]->url());
}

TEST_F(DataManagerLaunchTest, SelectingAndUnselectingFollowTheIdiom)
{
    for (bool pad : { true, false }) {
        SCOPED_TRACE(pad ? "tablet" : "phone");
        TempContainer fresh;
        HVQDataManager::resetForTesting();
        setPad(pad);
        auto manager = emptyStore();
        auto world = makeSection("world", 1);
        world->setUserSelected(true);
        manager->addSectionToInternalSections(world);
        int removals = 0;
        auto observer = core::NotificationCenter::defaultCenter().addObserver(
            HVQDataManagerSectionWasRemovedNotification, nullptr, [&](core::Notification const& notification) {
                EXPECT_EQ(*notification.userInfo["sectionName"].asString(), "world");
                ++removals;
            });
        auto consumer = std::make_shared<RecordingConsumer>();
        manager->setConsumerDelegate(consumer);

        // The reference is a separate object with the same feed name. The store matches it to its
        // own section, and the new selection has to reach the hash list even where the section is
        // dropped.
        auto reference = std::make_shared<HVQSection>(world->metadataDictionary());
        reference->setUserSelected(false);
        manager->updateUserSelectedSection(reference);
        drain();
        // Unselecting keeps the section in the tablet store, but removes it from the phone store
        // with one notification. In both cases the consumer hears a single sectionsUpdated.
        EXPECT_EQ(manager->sectionByFeedName("world") != nullptr, pad);
        EXPECT_EQ(removals, pad ? 0 : 1);
        EXPECT_EQ(consumer->events(), std::vector<std::string> { "sectionsUpdated" });
        EXPECT_FALSE((*manager->sectionsInfoDictionary())["world"]["userSelected"].boolValue());
    }
}

TEST_F(DataManagerLaunchTest, SelectingAPlaceholderWritesItsEntryButNoArchive)
{
    auto manager = emptyStore();
    // A section made from its entry alone has no articles to archive. Writing the entry is enough
    // to remember the selection.
    auto placeholder = std::make_shared<HVQSection>(info("science", 9, false));
    placeholder->setUserSelected(true);
    manager->updateUserSelectedSection(placeholder, true);
    drain();
    EXPECT_FALSE(exists(HVQDataManager::archivePathForFeedName("science")));
    EXPECT_TRUE((*manager->sectionsInfoDictionary())["science"]["userSelected"].boolValue());
}

TEST_F(DataManagerLaunchTest, RemovalIsAnnouncedOnTheMainQueueOnlyForALoadedSection)
{
    auto manager = emptyStore();
    manager->addSectionToInternalSections(makeSection("world", 0));
    std::vector<bool> onMain;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(HVQDataManagerSectionWasRemovedNotification,
        nullptr, [&](core::Notification const&) { onMain.push_back(core::RunLoop::isMainThread()); });
    // Both removals are made off the main thread and are over before the main loop runs, so a
    // notification on the main queue can only arrive during runUntil() or drain().
    std::thread([&] {
        manager->removeSectionWithFeedNameFromInternalSections("not-loaded");
        manager->removeSectionWithFeedNameFromInternalSections("world");
    }).join();
    // The loop runs until the first notification, and the drain then lets a second one through if
    // there is any. An announcement for not-loaded would make onMain two entries long.
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return !onMain.empty(); }));
    drain();
    EXPECT_EQ(onMain, std::vector<bool> { true });
    EXPECT_FALSE(manager->sectionByFeedName("world"));
}

TEST_F(DataManagerLaunchTest, TheStoreKeepsOneSectionPerFeedName)
{
    auto manager = store();
    manager->addSectionToInternalSections(makeSection("world", 1));
    EXPECT_FALSE(manager->sections().has_value()); // ignored before the launch load
    manager = emptyStore();
    auto first = makeSection("world", 1);
    auto second = makeSection("world", 2);
    // For a name that comes twice the later section wins. The section with an empty name and the
    // null pointer are dropped without disturbing the others.
    manager->addSectionsToInternalSections({ first, second, makeSection("", 1), nullptr });
    EXPECT_EQ(manager->sectionByFeedName("world"), second);
    EXPECT_EQ(manager->sections()->size(), 3u); // world and the two local sections
}

TEST_F(DataManagerLaunchTest, EntriesWithoutARankComeLast)
{
    auto unranked = info("unranked", 0, true);
    unranked.mutableDictionary().remove("rank");
    writeHashList({ info("b", 2, true), unranked, info("a", 1, false), info("hvq-history", 3, false) });
    std::vector<std::string> all, active;
    for (auto const& entry : store()->loadAllSectionsInfoSortedByRank())
        all.emplace_back(*entry["uniqueFeedName"].asString());
    for (auto const& entry : store()->loadActiveSectionsInfoSortedByRank())
        active.emplace_back(*entry["uniqueFeedName"].asString());
    // Ranks 1, 2 and 3 come first and the entry without a rank follows, so a missing rank doesn't
    // count as 0. The active list drops a, which is unselected, but keeps hvq-history, which is
    // unselected too.
    EXPECT_EQ(all, (std::vector<std::string> { "a", "b", "hvq-history", "unranked" }));
    EXPECT_EQ(active, (std::vector<std::string> { "b", "hvq-history", "unranked" }));
}

TEST_F(DataManagerLaunchTest, CachedImagesAreCleanedOnlyOnceTheLaunchLoadHasEnded)
{
    writeHashList({ info("homepage", 1, true, true) });
    writeArchive(makeSection("homepage", 1));
    auto loader = HVQMediaLoader::sharedLoader();
    // The dictionary of assets to keep is empty below, so a cleaning that ran would delete this
    // file.
    ASSERT_TRUE(loader->saveDataToFileWithAssetFilename("stale", "stale.jpg"));
    auto stale = loader->pathForImageWithFileName("stale.jpg");
    auto cleanerQueue
        = [] { HVQAssetsCleaner::sharedInstance()->exclusionOperationQueue()->waitUntilAllOperationsAreFinished(); };

    // The store exists (it installs the cleaner's request handler) but has not loaded.
    store();
    HVQAssetsCleaner::sharedInstance()->cleanAssetsWithDictOfAssetsToKeep(core::Dictionary());
    // Waiting for the queue gives the next check its meaning: the file is there because the
    // cleaning was set aside, not because it had yet to run.
    cleanerQueue();
    EXPECT_TRUE(core::FileManager::defaultManager().fileExists(stale));

    launch();
    // The cleaning set aside is asked for again from a global queue.
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] {
        cleanerQueue();
        return !core::FileManager::defaultManager().fileExists(stale);
    }));
}
