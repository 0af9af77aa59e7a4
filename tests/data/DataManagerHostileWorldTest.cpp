// The store against a hostile world: a content service that lies, floods
// and redirects, a container whose files are damaged, unreadable or gone,
// and a disk that takes no write.

#include "UpdateTestSupport.h"

#include "demo/ContentGenerator.h"
#include "platform/core/Json.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace hvq::testing;

namespace {

// Selected by default in the demo's section list; the international top
// news is left out on the U.S. edition.
std::vector<std::string> const selectedUSSections
    = { "homepage", "world", "us", "politics", "business", "technology", "science", "sports", "arts", "opinion" };

// A file that cannot be opened gives an empty string rather than an error, so a comparison means
// something only when the expected bytes are known not to be empty.
std::string contentsOf(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads at most the given number of bytes and trims the result to what the file really held. It
// lets a test check the start of a huge file without loading the rest.
std::string prefixOf(std::string const& path, std::size_t size)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Adds two things to the update fixture: a backend whose section list a test can rewrite, and a
// relaunch that replaces the store but keeps the container's files.
class DataManagerHostileWorldTest : public UpdateTestBase {
protected:
    // The demo's content in a folder, its section list changed by edit, and
    // extra feed files beside it, served by the demo backend.
    void startBackendWithList(std::function<void(core::Dictionary&)> const& edit,
        std::vector<std::pair<std::string, std::string>> const& extraFeeds = {})
    {
        // The list is written by the generator, parsed, edited as a copy and written back before
        // the backend starts, so the server never serves the unedited one. A failed assertion
        // returns from this helper only, not from the calling test.
        std::string folder = container.root() + "/content";
        auto set = demo::ContentGenerator({ 1, 1, "http://127.0.0.1:1" }).generate();
        ASSERT_TRUE(set.writeFolder(folder).ok());
        auto list = core::Json::parse(contentsOf(folder + "/latestfeed.json"));
        ASSERT_TRUE(list.ok() && list->isDictionary());
        core::Dictionary changed = *list->asDictionary();
        edit(changed);
        ASSERT_TRUE(core::writeFileAtomically(folder + "/latestfeed.json", core::Json::write(core::Value(changed))));
        for (auto const& [name, copyOf] : extraFeeds)
            ASSERT_TRUE(
                core::writeFileAtomically(folder + "/" + name + ".json", contentsOf(folder + "/" + copyOf + ".json")));
        startBackend({ .contentFolder = folder });
    }

    static void addSection(core::Dictionary& list, std::string const& name, std::string const& hash)
    {
        // Expects the list to hold a "sections" array and a "sectionConfig" dictionary already.
        // Both are copied, extended and set back, because the new section needs an entry in each.
        // The rank is taken before the append: with 12 sections present the new one gets 13.
        core::Array sections = *list.find("sections")->asArray();
        sections.push_back(core::Value::dictionary({ { "sectionName", core::Value(name) },
            { "sectionHash", core::Value(hash) }, { "title", core::Value("Not yours") },
            { "rank", core::Value(static_cast<long long>(sections.size() + 1)) },
            { "defaultSection", core::Value(true) } }));
        list.set("sections", core::Value(std::move(sections)));
        core::Dictionary config = *list.find("sectionConfig")->asDictionary();
        config.set(name, core::Value(core::Dictionary {}));
        list.set("sectionConfig", core::Value(std::move(config)));
    }

    // A run of the app after this one: a new store on the same container,
    // loaded as the launch loads it (which asks for an update when nothing
    // is kept, instead of announcing a load).
    void relaunch()
    {
        // Work still under way for the old store has to end before that store is replaced.
        drain();
        HVQDataManager::resetForTesting();
        auto consumer = std::make_shared<RecordingConsumer>();
        store()->setConsumerDelegate(consumer);
        // Remembered before the load, so that only a request made by this load ends the wait.
        // Either outcome ends it: sections were loaded, or nothing was kept and an update was
        // asked for.
        int asked = hooks.updateAllSections;
        store()->loadSections();
        // Reading every stored section back is slow under a sanitizer on a
        // busy machine: the cap only keeps a broken load from hanging.
        EXPECT_TRUE(core::RunLoop::main().runUntil(
            [&] {
                std::lock_guard lock(hooks.mutex);
                return consumer->didLoad || hooks.updateAllSections > asked;
            },
            600, 120));
        drain();
    }

    static std::string hashListPath() { return HVQDataManager::sectionHashListPath(); }

    std::size_t hashListEntries() const
    {
        // A missing or unreadable list counts as zero entries.
        return store()->sectionsInfoDictionary().value_or(core::Dictionary()).size();
    }
};

}

TEST_F(DataManagerHostileWorldTest, AListNamingTheReadersOwnSectionsNeverReplacesThem)
{
    // Both names are also served as real feeds, copied from "world" and "politics". A request for
    // them would succeed, so the reader's sections are protected only if the store declines to
    // ask.
    startBackendWithList(
        [](core::Dictionary& list) {
            addSection(list, "reading-list", "server-hash-1");
            addSection(list, "hvq-history", "server-hash-2");
        },
        { { "reading-list", "world" }, { "hvq-history", "politics" } });
    auto saved = makeSection("reading-list", 3);
    auto history = makeSection("hvq-history", 2);
    writeHashList({ info("reading-list", 1, true), info("hvq-history", 2, true) });
    writeArchive(saved);
    writeArchive(history);
    // The archives are compared byte by byte, which also shows a rewrite that would still load as
    // a valid section.
    auto savedBytes = contentsOf(HVQDataManager::archivePathForFeedName("reading-list"));
    auto historyBytes = contentsOf(HVQDataManager::archivePathForFeedName("hvq-history"));
    launch();

    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    flushWrites();
    auto requested = requestedFeeds();
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "reading-list"), 0);
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "hvq-history"), 0);
    EXPECT_EQ(contentsOf(HVQDataManager::archivePathForFeedName("reading-list")), savedBytes);
    EXPECT_EQ(contentsOf(HVQDataManager::archivePathForFeedName("hvq-history")), historyBytes);
    auto list = store()->sectionsInfoDictionary().value_or(core::Dictionary());
    for (auto name : { "reading-list", "hvq-history" }) {
        auto const* entry = list.find(name);
        ASSERT_TRUE(entry) << name << " is the reader's and stays listed";
        // For the reading list this expects "hash-reading-list", the value written before the
        // launch, and not "server-hash-1" from the list.
        EXPECT_EQ((*entry)["hash"].stringView(), std::string("hash-") + name) << "the server's hash is not taken";
    }
    expectStoredAndReadable(selectedUSSections);
}

namespace {

// Ways in which the list's path can exist and still give no list: no permission, a folder, a pipe,
// or a file beyond the size limit.
enum class Unusable { NoReadRight, Folder, Fifo, FarTooBig };

struct UnusableCase {
    char const* name;
    Unusable how;
};

// Found by GoogleTest through argument-dependent lookup; otherwise a failure would show the
// parameter as raw bytes instead of its name.
void PrintTo(UnusableCase const& one, std::ostream* out) { *out << one.name; }

class DataManagerUnusableHashListTest : public DataManagerHostileWorldTest,
                                        public ::testing::WithParamInterface<UnusableCase> { };

}

// A first update builds a good list, which is then made unusable in one of four ways. The next run
// must move it aside, fetch everything again and write a new list, and the run after that must
// find nothing to do.
TEST_P(DataManagerUnusableHashListTest, IsMovedAsideWithItsEntriesAndNeverWrittenOver)
{
    auto how = GetParam().how;
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    flushWrites();
    std::string path = hashListPath();
    std::string original = contentsOf(path);
    // An empty original would make every later comparison pass without proving anything.
    ASSERT_FALSE(original.empty());
    auto entries = hashListEntries();
    ASSERT_GE(entries, selectedUSSections.size());

    auto& files = core::FileManager::defaultManager();
    if (how == Unusable::NoReadRight && ::geteuid() == 0) {
        // Root reads it all the same; what must not happen is the new list
        // taking mode 000 over, unreadable for the user the app runs as.
        ASSERT_TRUE(files.setPosixPermissions(path, 0));
        relaunch();
        EXPECT_EQ(updateAndWait(), HVQUpdateStatusNothingToUpdate);
        // Makes the store write the list again, so that the mode checked below belongs to a newly
        // written file. The list was readable to root, hence no ".damaged" file and the same
        // number of entries.
        store()->updateHashForSingleSection(store()->sectionByFeedName("world"));
        EXPECT_EQ(files.attributesOfItem(path)->posixPermissions, 0644u);
        EXPECT_FALSE(files.fileExists(path + ".damaged"));
        EXPECT_EQ(hashListEntries(), entries);
        return;
    }
    switch (how) {
    case Unusable::NoReadRight:
        ASSERT_TRUE(files.setPosixPermissions(path, 0));
        break;
    case Unusable::Folder:
        ASSERT_TRUE(files.removeItem(path));
        ASSERT_TRUE(files.createDirectory(path, true));
        // The old list goes inside the folder, so the check further down can tell that the folder
        // was moved with its contents and not emptied or replaced.
        ASSERT_TRUE(core::writeFileAtomically(path + "/inside", original));
        break;
    case Unusable::Fifo:
        ASSERT_TRUE(files.removeItem(path));
        // Opening a pipe for reading normally blocks until a writer appears, and none ever does
        // here. A load that simply opened the path would hang.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Unusable::FarTooBig:
        // The list, then a hole up to 300 MiB: over what a read takes in.
        ASSERT_EQ(::truncate(path.c_str(), off_t(300) << 20), 0);
        break;
    }

    ::testing::internal::CaptureStderr();
    // Captured across both the relaunch and the update, so the messages count whichever of the two
    // steps first meets the unusable list.
    relaunch();
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted) << "nothing is known, so everything is fetched";
    flushWrites();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The section hash list " + path + " cannot be used"), std::string::npos) << said;
    EXPECT_NE(said.find("moved it aside as " + path + ".damaged"), std::string::npos) << said;

    // What could not be read is kept whole, beside a new full list.
    std::string aside = path + ".damaged";
    // The pipe is left out of the content checks: it holds nothing to compare, and reading it
    // would block. For that case the check that the moved item exists has to do.
    if (how == Unusable::Folder) {
        EXPECT_EQ(contentsOf(aside + "/inside"), original);
    } else if (how != Unusable::Fifo) {
        EXPECT_EQ(prefixOf(aside, original.size()), original);
    }
    EXPECT_TRUE(files.fileExists(aside));
    auto fresh = files.attributesOfItem(path);
    ASSERT_TRUE(fresh.ok());
    EXPECT_TRUE(fresh->isRegularFile);
    // Only the owner's read and write bits matter. In the case without read permission the new
    // list must not inherit mode 000 from the one it replaces.
    EXPECT_EQ(fresh->posixPermissions & 0600u, 0600u);
    EXPECT_EQ(hashListEntries(), entries);

    // And the run after that finds everything kept.
    relaunch();
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusNothingToUpdate);
    expectStoredAndReadable(selectedUSSections);
}

// The name of each case becomes part of the test's name, so it has to be unique and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DataManagerUnusableHashListTest,
    ::testing::Values(UnusableCase { "NoReadRight", Unusable::NoReadRight },
        UnusableCase { "Folder", Unusable::Folder }, UnusableCase { "Fifo", Unusable::Fifo },
        UnusableCase { "FarTooBig", Unusable::FarTooBig }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(DataManagerHostileWorldTest, SectionsWhoseArchivesAreGoneOrDamagedAreFetchedAgain)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    flushWrites();

    // The system emptied the caches, where every archive of these sections
    // lives, and a damaged archive took the place of "world".
    ASSERT_TRUE(core::FileManager::defaultManager().removeItem(HVQDataManager::cachesSectionsDirectoryPath()));
    // Written after the folder is removed, since the removal would take the damaged file along.
    // "world" thus tests an archive that cannot be decoded, the other nine an archive that is
    // absent.
    writeBytes(HVQDataManager::archivePathForFeedName("world"), "not an archive");
    relaunch();
    for (auto const& name : selectedUSSections) {
        auto section = store()->sectionByFeedName(name);
        ASSERT_TRUE(section) << name;
        EXPECT_FALSE(section->hasContent()) << name << " is a placeholder until the update";
    }
    // Forgets the first update's requests, so that the list compared below belongs to the second
    // one alone.
    backend->clearRequests();

    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    auto requested = requestedFeeds();
    // Sorted on both sides because the order of the requests is not part of the rule. Comparing
    // whole lists still catches a feed that is missing or asked for twice.
    std::sort(requested.begin(), requested.end());
    auto expected = selectedUSSections;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requested, expected);
    expectStoredAndReadable(selectedUSSections);
    relaunch();
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusNothingToUpdate);
}

// An archive holding another section than its name says (homepage.arc
// holding "us") would show and store that section as the homepage: it is
// kept aside, and the homepage is fetched again.
TEST_F(DataManagerHostileWorldTest, AnArchiveHoldingAnotherSectionIsMovedAsideAndFetchedAgain)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    flushWrites();
    auto homepage = HVQDataManager::archivePathForFeedName("homepage");
    auto us = contentsOf(HVQDataManager::archivePathForFeedName("us"));
    // These are the bytes of a perfectly readable archive. Decoding succeeds, and only the section
    // name inside gives the mix-up away.
    writeBytes(homepage, us);

    ::testing::internal::CaptureStderr();
    relaunch();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        said.find("The archive of section homepage is damaged (the archive holds section \"us\")"), std::string::npos)
        << said;
    EXPECT_EQ(contentsOf(homepage + std::string(HVQDamagedFileSuffix)), us) << "kept aside whole";
    auto loaded = store()->sectionByFeedName("homepage");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->uniqueFeedName(), "homepage");
    EXPECT_FALSE(loaded->hasContent()) << "a placeholder until the update";
    // The archive of "us" itself was only copied from, so that section must load as usual, with
    // its content.
    ASSERT_TRUE(store()->sectionByFeedName("us"));
    EXPECT_TRUE(store()->sectionByFeedName("us")->hasContent());

    backend->clearRequests();
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    // One request: the other sections still have their archives and matching hashes, so only the
    // homepage is missing.
    EXPECT_EQ(requestedFeeds(), std::vector<std::string> { "homepage" });
    expectStoredAndReadable(selectedUSSections);
    // Reads the file itself instead of asking the store, so a homepage that is right in memory but
    // wrong on disk would show.
    auto archived = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(homepage);
    ASSERT_TRUE(archived.ok() && *archived);
    EXPECT_EQ((*archived)->uniqueFeedName(), "homepage");
}

// A section the list no longer names leaves the store with its archive.
TEST_F(DataManagerHostileWorldTest, ASectionTheListDropsTakesItsArchiveWithIt)
{
    startBackend();
    // "retired" and "reading-list" are both stored without being among the sections the update
    // fetches. The first must go and the second must stay, so absence from the fetched set is not
    // reason enough to delete.
    writeHashList(
        { info("homepage", 1, true), info("world", 2, true), info("retired", 3, true), info("reading-list", 4, true) });
    writeArchive(makeSection("homepage", 2));
    writeArchive(makeSection("world", 2, 2));
    writeArchive(makeSection("retired", 2, 3));
    writeArchive(makeSection("reading-list", 1, 4));
    launch();
    // Proves that the section and its archive were really there, so that their absence after the
    // update is the update's doing.
    ASSERT_TRUE(store()->sectionByFeedName("retired"));
    ASSERT_TRUE(exists(HVQDataManager::archivePathForFeedName("retired")));

    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    flushWrites();
    EXPECT_FALSE(store()->sectionByFeedName("retired"));
    EXPECT_FALSE(store()->sectionsInfoDictionary().value_or(core::Dictionary()).contains("retired"));
    EXPECT_FALSE(exists(HVQDataManager::archivePathForFeedName("retired"))) << "the archive stayed behind";
    EXPECT_TRUE(exists(HVQDataManager::archivePathForFeedName("reading-list"))) << "the reader's own stays";
    expectStoredAndReadable(selectedUSSections);
}

TEST_F(DataManagerHostileWorldTest, AnUpdateThatCouldStoreNothingFailsAndTheNextOneFetchesAgain)
{
    startBackend();
    emptyStore();
    // A full disk, as every write meets it: archives, the hash list, settings.
    core::setAtomicWriteHookForTesting([](core::AtomicWriteStage, std::string const&) { return false; });
    ::testing::internal::CaptureStderr();
    // All ten feeds arrive and are read, but none can be kept. The result must be a failure,
    // because reporting completion would hide that the disk holds nothing new.
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusFailed);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Could not archive section homepage"), std::string::npos) << said;
    EXPECT_NE(said.find("The update stored none of the 10 sections it read"), std::string::npos) << said;
    EXPECT_NE(said.find("Could not drop 0 unlisted sections from the section hash list"), std::string::npos) << said;
    EXPECT_NE(said.find("Could not update the section hash list"), std::string::npos) << said;
    EXPECT_FALSE(HVQDefaults::lastUpdatedDate()) << "nothing was stored";
    auto list = store()->sectionsInfoDictionary().value_or(core::Dictionary());
    for (auto const& name : selectedUSSections) {
        auto const* entry = list.find(name);
        // No entry, an entry without a hash and an empty hash are all acceptable. A filled-in hash
        // would tell the next update that the section is current, and it would never be fetched
        // again.
        EXPECT_TRUE(!entry || !(*entry)["hash"].asString() || (*entry)["hash"].asString()->empty())
            << name << " must not look stored";
    }

    // Null lifts the refusal, so the second update differs from the first only in that its writes
    // succeed.
    core::setAtomicWriteHookForTesting(nullptr);
    backend->clearRequests();
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    EXPECT_EQ(requestedFeeds().size(), selectedUSSections.size());
    expectStoredAndReadable(selectedUSSections);
}

TEST_F(DataManagerHostileWorldTest, FeedsBehindARedirectAreMatchedToTheirRequests)
{
    startBackend();
    emptyStore();
    // The pattern fits every address containing ".json", so an answer comes from another address
    // than the one asked for and has to be traced back to its original request.
    backend->setFault(demo::Fault::Redirect, ".json");
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    auto records = backend->requests();
    auto redirected = std::count_if(
        records.begin(), records.end(), [](demo::RequestRecord const& record) { return record.status == 302; });
    // At least ten, one for each selected feed. The section list is a ".json" file too, so its own
    // redirect may raise the count.
    EXPECT_GE(redirected, static_cast<long>(selectedUSSections.size()));
    expectStoredAndReadable(selectedUSSections);
}

TEST_F(DataManagerHostileWorldTest, AFloodingOrBombingFeedIsRefusedByNameAndTheOthersAreStored)
{
    startBackend();
    emptyStore();
    backend->setFault(demo::Fault::Flood, "/world.json");
    backend->setFault(demo::Fault::GzipBomb, "/politics.json");
    ::testing::internal::CaptureStderr();
    // Two refused feeds do not fail the update: it completes with the other eight.
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    std::string said = ::testing::internal::GetCapturedStderr();
    for (auto name : { "world", "politics" }) {
        EXPECT_NE(said.find(fmt::format("The feed of {} was not read", name)), std::string::npos) << said;
        auto section = store()->sectionByFeedName(name);
        // A refused section may be missing or present as an empty placeholder; what it must not
        // have is content.
        EXPECT_TRUE(!section || !section->hasContent()) << name;
    }
    // The limit is 64 MiB, since 64 × 1024 × 1024 is 67,108,864 bytes.
    EXPECT_NE(said.find("larger than the 67108864 bytes"), std::string::npos) << said;
    std::vector<std::string> others;
    for (auto const& name : selectedUSSections) {
        if (name != "world" && name != "politics")
            others.push_back(name);
    }
    expectStoredAndReadable(others);
}

TEST_F(DataManagerHostileWorldTest, AListOfTooManySectionsFailsAndKeepsWhatIsStored)
{
    // The 500 extra sections come on top of the demo's own, so the total is over the limit
    // whatever the demo's exact number is.
    startBackendWithList([](core::Dictionary& list) {
        for (int extra = 0; extra < 500; ++extra)
            addSection(list, fmt::format("extra-{}", extra), "h");
    });
    writeHashList({ info("homepage", 1, true), info("world", 2, true) });
    writeArchive(makeSection("homepage", 2));
    writeArchive(makeSection("world", 2, 2));
    launch();
    // Taken after the launch, so that only the refused update could account for a difference.
    std::string before = contentsOf(hashListPath());

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusNetworkError);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("more than the 500 the app takes"), std::string::npos) << said;
    // The list is refused as a whole before any feed is asked for, instead of being cut down to
    // the first 500 sections.
    EXPECT_TRUE(requestedFeeds().empty());
    EXPECT_EQ(contentsOf(hashListPath()), before);
    for (auto name : { "homepage", "world" }) {
        auto section = store()->sectionByFeedName(name);
        ASSERT_TRUE(section) << name;
        EXPECT_EQ(section->articles().size(), 2u) << name;
    }
    // The failing path has to give the indicator back as well, or it would stay on screen with no
    // update running.
    EXPECT_FALSE(HVQNetworkActivityIndicator::isVisible());
}

TEST_F(DataManagerHostileWorldTest, AnUpdateReplacedWhileItsListIsHeldEndsOnceAndHidesItsIndicator)
{
    startBackend();
    emptyStore();
    backend->setFault(demo::Fault::Hold, "latestfeed.json");
    store()->updateSections(std::nullopt);
    // Makes sure the first update has reached the server and is stuck there; otherwise the second
    // call might not find an update to replace.
    ASSERT_TRUE(backend->waitForHeldRequests(1, 60));
    store()->updateSections(std::nullopt);
    flushWrites();
    EXPECT_EQ(recorder.statusesSoFar(), (std::vector<int> { HVQUpdateStatusAlreadyRunning }))
        << "the replaced update ends at once";
    // The replaced update has given up its share of the indicator and the running one still holds
    // its own: one, not two or zero.
    EXPECT_EQ(HVQNetworkActivityIndicator::count(), 1);

    // The fault is cleared before the held requests are let go, so that a later request for the
    // list is not held again.
    backend->clearFaults();
    backend->releaseHeldRequests();
    // Waits for the second status and then drains, which gives a wrong third status the chance to
    // arrive before the exact comparison. The late answer to the replaced update must not end it
    // again.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() >= 2; }, 600, 120));
    drain();
    EXPECT_EQ(recorder.statusesSoFar(), (std::vector<int> { HVQUpdateStatusAlreadyRunning, HVQUpdateStatusCompleted }));
    EXPECT_EQ(HVQNetworkActivityIndicator::count(), 0);
    EXPECT_FALSE(HVQNetworkActivityIndicator::isVisible());
    expectStoredAndReadable(selectedUSSections);
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusNothingToUpdate);
}
