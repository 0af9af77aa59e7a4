/*
 * Runs the file layer against real files: atomic writes, capped reads, folder calls, moves and the
 * sweep for interrupted writes. The fixture's tests build their paths under the home of a
 * temporary container, so what one test leaves on disk is not seen by the next. Failures in
 * mid-write are staged through a hook that gets the temporary file's path before the rename and
 * decides whether the write goes on. That hook and the umask belong to the whole process, so
 * whoever sets them has to put them back.
 */
#include "platform/core/FileManager.h"
#include "platform/core/Container.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using core::FileManager;
using core::joinPath;

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    // Hooks set by the tests capture locals by reference. One left in place would run in the next
    // test's write with those references dangling; TearDown clears it even after a failed ASSERT.
    void TearDown() override { core::setAtomicWriteHookForTesting({}); }

    std::string path(std::string_view name) const { return joinPath(container.home(), name); }

    // Names in the folder that are not the given file: leftovers of a write.
    std::vector<std::string> othersIn(std::string const& folder, std::string const& keep) const
    {
        std::vector<std::string> others;
        auto names = FileManager::defaultManager().contentsOfDirectory(folder).value();
        for (auto const& name : names) {
            if (name != keep)
                others.push_back(name);
        }
        return others;
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // container.
    hvq::testing::TempContainer container;
    FileManager& files = FileManager::defaultManager();
};

TEST_F(FileManagerTest, AtomicWriteReplacesTheWholeFileAndLeavesNothingBeside)
{
    std::string file = path("Documents/a.plist");
    // The first text is the longer one on purpose: overwriting in place without truncating would
    // leave its tail after "second".
    ASSERT_TRUE(core::writeFileAtomically(file, "first version, longer than the next"));
    ASSERT_TRUE(core::writeFileAtomically(file, "second"));
    EXPECT_EQ(core::readFile(file).value(), "second");
    EXPECT_TRUE(othersIn(path("Documents"), "a.plist").empty());
    // Neither write gives a mode, so this relies on the test process running with umask 022: 0666
    // without those bits is 0644.
    EXPECT_EQ(files.attributesOfItem(file)->posixPermissions, 0644u);
}

TEST_F(FileManagerTest, AtomicWriteKeepsOrSetsTheMode)
{
    std::string file = path("Documents/secret");
    ASSERT_TRUE(core::writeFileAtomically(file, "x", 0600u));
    EXPECT_EQ(files.attributesOfItem(file)->posixPermissions, 0600u);
    // Without a given mode, the replacement takes over the mode of the file it replaces, so 0600
    // does not widen to 0644.
    ASSERT_TRUE(core::writeFileAtomically(file, "y"));
    EXPECT_EQ(files.attributesOfItem(file)->posixPermissions, 0600u);
    ASSERT_TRUE(files.setPosixPermissions(file, 0640));
    EXPECT_EQ(files.attributesOfItem(file)->posixPermissions, 0640u);
}

TEST_F(FileManagerTest, AFailureBeforeTheRenameKeepsTheOldFileWhole)
{
    std::string file = path("Documents/a.arc");
    ASSERT_TRUE(core::writeFileAtomically(file, "old contents"));
    std::string seenTemporary;
    // Returning false makes the write fail at this point. The path is recorded so that the test
    // can check that this very file was cleaned up.
    core::setAtomicWriteHookForTesting([&](core::AtomicWriteStage, std::string const& temporary) {
        seenTemporary = temporary;
        return false;
    });
    auto written = core::writeFileAtomically(file, "new contents");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().domain(), core::CocoaErrorDomain);
    EXPECT_EQ(core::readFile(file).value(), "old contents");
    EXPECT_FALSE(seenTemporary.empty());
    EXPECT_FALSE(files.fileExists(seenTemporary));
    EXPECT_TRUE(othersIn(path("Documents"), "a.arc").empty());
}

TEST_F(FileManagerTest, AProcessKilledInTheMiddleOfAWriteLeavesTheOldFileWhole)
{
    std::string file = path("Documents/big.arc");
    // Old and new contents differ in both letter and length, so a partial or mixed file cannot
    // compare equal to the old one.
    std::string old(100000, 'o');
    ASSERT_TRUE(core::writeFileAtomically(file, old));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child sets the hook in its own copy of memory, so the parent's later calls are not
    // affected. It must end here and never return into GoogleTest, or the remaining tests would
    // run twice.
    if (child == 0) {
        core::setAtomicWriteHookForTesting([](core::AtomicWriteStage, std::string const&) {
            ::raise(SIGKILL);
            // Not reached, as SIGKILL cannot be caught; it only gives the lambda its bool result.
            return true;
        });
        (void)core::writeFileAtomically(file, std::string(200000, 'n'));
        ::_exit(0);
    }
    int status = 0;
    // Waiting also orders the test: the child is dead before the parent looks at the folder.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the hook were never called, the child would reach _exit(0) and the test would stop here
    // instead of passing without an interrupted write.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(core::readFile(file).value(), old);
    // The killed writer's temporary file is all that is left beside it.
    auto leftovers = othersIn(path("Documents"), "big.arc");
    ASSERT_EQ(leftovers.size(), 1u);
    // rfind from position 0 can match only at the start, which makes this a prefix test; the
    // characters after the dash are left open.
    EXPECT_EQ(leftovers[0].rfind(".big.arc.tmp-", 0), 0u);
}

TEST_F(FileManagerTest, WritesIntoAMissingFolderFail)
{
    // An atomic write does not create the parent folder. Writing and reading report the missing
    // path with different codes.
    auto written = core::writeFileAtomically(path("nowhere/a"), "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code(), core::FileNoSuchFileError);
    auto read = core::readFile(path("nowhere/a"));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code(), core::FileReadNoSuchFileError);
    ASSERT_NE(read.error().underlyingError(), nullptr);
    EXPECT_EQ(read.error().underlyingError()->domain(), core::POSIXErrorDomain);
}

TEST_F(FileManagerTest, CreateEnumerateAndRemove)
{
    std::string top = path("Documents/sections");
    // With false, missing parents are not created, and "sections" does not exist yet. With true
    // the whole chain is made, and a folder that already exists counts as success.
    ASSERT_FALSE(files.createDirectory(joinPath(top, "a/b"), false));
    ASSERT_TRUE(files.createDirectory(joinPath(top, "a/b"), true));
    ASSERT_TRUE(files.createDirectory(joinPath(top, "a/b"), true)); // exists already
    ASSERT_TRUE(core::writeFileAtomically(joinPath(top, "z.arc"), "z"));
    ASSERT_TRUE(core::writeFileAtomically(joinPath(top, "a/b/c.arc"), "c"));
    ASSERT_TRUE(core::writeFileAtomically(joinPath(top, "a/m.arc"), "m"));

    // Starts as true so that the false expected below must have been written by the call.
    bool isDirectory = true;
    EXPECT_TRUE(files.fileExists(joinPath(top, "z.arc"), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_TRUE(files.fileExists(joinPath(top, "a"), &isDirectory));
    EXPECT_TRUE(isDirectory);

    // Only direct children are listed, in sorted order, though "z.arc" was written before the
    // files under "a".
    EXPECT_EQ(files.contentsOfDirectory(top).value(), (std::vector<std::string> { "a", "z.arc" }));
    // Paths are relative to the folder asked about, and a folder comes before its contents: "a",
    // then "a/b", then "a/b/c.arc".
    EXPECT_EQ(files.subpathsOfDirectory(top).value(),
        (std::vector<std::string> { "a", "a/b", "a/b/c.arc", "a/m.arc", "z.arc" }));
    EXPECT_FALSE(files.contentsOfDirectory(joinPath(top, "z.arc")));

    // A file where a folder should be makes the folder call fail.
    EXPECT_FALSE(files.createDirectory(joinPath(top, "z.arc"), true));

    // Removal takes the whole subtree, as "a" still holds "b" and "m.arc". Removing it again is an
    // error, not a silent success.
    ASSERT_TRUE(files.removeItem(joinPath(top, "a")));
    EXPECT_FALSE(files.fileExists(joinPath(top, "a")));
    EXPECT_FALSE(files.removeItem(joinPath(top, "a")));
    EXPECT_EQ(files.contentsOfDirectory(top).value(), (std::vector<std::string> { "z.arc" }));
}

TEST_F(FileManagerTest, AttributesGiveSizeAndModificationDate)
{
    std::string file = path("tmp/f");
    ASSERT_TRUE(core::writeFileAtomically(file, "12345"));
    // The first entry is the access time, the second the modification time. 500000000 nanoseconds
    // are the .5 expected below, so a date cut to whole seconds would fail.
    struct timespec times[2] = { { 1000, 0 }, { 1500000000, 500000000 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    auto attributes = files.attributesOfItem(file).value();
    EXPECT_EQ(attributes.size, 5u);
    EXPECT_TRUE(attributes.isRegularFile);
    EXPECT_DOUBLE_EQ(attributes.modificationDate.timeIntervalSince1970(), 1500000000.5);
    EXPECT_TRUE(files.attributesOfItem(path("tmp"))->isDirectory);
    EXPECT_FALSE(files.attributesOfItem(path("tmp/none")));
}

TEST_F(FileManagerTest, MoveRefusesToReplace)
{
    ASSERT_TRUE(core::writeFileAtomically(path("tmp/a"), "a"));
    ASSERT_TRUE(core::writeFileAtomically(path("tmp/b"), "b"));
    // A plain POSIX rename would replace "b" silently. The refused move must also leave "a" in
    // place, since the next line moves it.
    EXPECT_FALSE(files.moveItem(path("tmp/a"), path("tmp/b")));
    ASSERT_TRUE(files.moveItem(path("tmp/a"), path("tmp/c")));
    EXPECT_EQ(core::readFile(path("tmp/c")).value(), "a");
    EXPECT_FALSE(files.fileExists(path("tmp/a")));
}

// Umask and mode as one case: the restoring happens even when an expectation fails.
TEST_F(FileManagerTest, AtomicWritesRespectTheUmaskAndNeverCopyAnUnusableMode)
{
    struct Case {
        char const* name;
        mode_t umask;
        std::optional<unsigned> before; // the mode of a file already there
        std::optional<unsigned> given;
        unsigned expected;
    };
    for (auto const& one : {
             // A new file gets 0666 less the umask: 0644 under 022, 0600 under 077. A given mode
             // is masked too, while a mode taken over from the old file is not, so 0640 survives
             // umask 077. Modes 0000 and 0200 deny the owner reading and are treated as if no file
             // had been there.
             Case { "new, umask 022", 022, std::nullopt, std::nullopt, 0644 },
             Case { "new, umask 077", 077, std::nullopt, std::nullopt, 0600 },
             Case { "given 0644, umask 077", 077, std::nullopt, 0644u, 0600 },
             Case { "replacing 0640 keeps it", 077, 0640u, std::nullopt, 0640 },
             Case { "replacing 000 does not copy it", 022, 0000u, std::nullopt, 0644 },
             Case { "replacing 0200 does not copy it", 077, 0200u, std::nullopt, 0600 },
         }) {
        SCOPED_TRACE(one.name);
        // The cases share one path, so the previous file is removed first; otherwise a "new" case
        // would take over its mode. The first removal finds nothing, hence the ignored result.
        std::string file = path("Documents/mode");
        (void)files.removeItem(file);
        if (one.before) {
            // The file is written with a usable mode and changed afterwards, which sets exactly
            // the bits of the case whatever the umask.
            ASSERT_TRUE(core::writeFileAtomically(file, "old", 0600u));
            ASSERT_TRUE(files.setPosixPermissions(file, *one.before));
        }
        mode_t previous = ::umask(one.umask);
        auto written = core::writeFileAtomically(file, "new", one.given);
        ::umask(previous);
        ASSERT_TRUE(written) << written.error().localizedDescription();
        EXPECT_EQ(files.attributesOfItem(file)->posixPermissions, one.expected);
        EXPECT_EQ(*core::readFile(file), "new");
    }
}

TEST_F(FileManagerTest, ReadsTakeOnlyRegularFilesWithoutBlockingAndUpToTheirCap)
{
    std::string regular = path("Documents/plain");
    ASSERT_TRUE(core::writeFileAtomically(regular, std::string(1000, 'a')));
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a blocking
    // open would hang the test.
    std::string fifo = path("Documents/fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link leads to a device that never reports an end, so the read has to be refused by file
    // type and not by size.
    std::string zero = path("Documents/zero");
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    // 300 MiB without a byte on disk: over the default cap.
    std::string sparse = path("Documents/sparse");
    int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(300) << 20), 0);
    ::close(fd);

    struct Case {
        std::string path;
        std::size_t cap;
        bool reads;
    };
    // The cap is inclusive: 1000 bytes are read with a cap of 1000 and refused with 999.
    for (auto const& one : std::vector<Case> {
             { regular, core::readFileDefaultLimit, true },
             { regular, 1000, true },
             { regular, 999, false },
             { fifo, core::readFileDefaultLimit, false },
             { zero, core::readFileDefaultLimit, false },
             { sparse, core::readFileDefaultLimit, false },
             { path("Documents"), core::readFileDefaultLimit, false },
         }) {
        SCOPED_TRACE(one.path + " cap " + std::to_string(one.cap));
        auto bytes = core::readFile(one.path, one.cap);
        EXPECT_EQ(bytes.ok(), one.reads);
        if (bytes)
            EXPECT_EQ(bytes->size(), 1000u);
        else
            EXPECT_EQ(bytes.error().domain(), core::CocoaErrorDomain);
    }
}

TEST_F(FileManagerTest, LeftoversOfKilledWritesAreFoundByTheirPatternAndRemoved)
{
    // A match needs a leading dot, a name, ".tmp-" and exactly six letters or digits. "Ab12C" and
    // "short" have five, "Ab12C!" has a wrong character, and ".tmp-Ab12Cd" has no name before the
    // marker.
    for (auto const& [name, matches] : std::vector<std::pair<std::string, bool>> {
             { ".sections.plist.tmp-Ab12Cd", true },
             { ".x.tmp-000000", true },
             { ".a.arc.tmp-zzzzzz", true },
             { "sections.plist.tmp-Ab12Cd", false },
             { ".sections.plist.tmp-Ab12C", false },
             { ".sections.plist.tmp-Ab12C!", false },
             { ".tmp-Ab12Cd", false },
             { ".notes.tmp-short", false },
         })
        EXPECT_EQ(core::isAtomicWriteTemporaryName(name), matches) << name;

    // A write stopped before its rename leaves its temporary file.
    std::string kept = path("Library/Caches/sections-hvq/homepage.arc");
    ASSERT_TRUE(files.createDirectory(path("Library/Caches/sections-hvq"), true));
    ASSERT_TRUE(core::writeFileAtomically(kept, "whole"));
    std::string leftover;
    core::setAtomicWriteHookForTesting([&](core::AtomicWriteStage, std::string const& temporary) {
        // Kept under another name, as a kill before the unlink would keep it.
        EXPECT_EQ(::link(temporary.c_str(), (temporary + "-copy").c_str()), 0);
        leftover = temporary;
        return false;
    });
    EXPECT_FALSE(core::writeFileAtomically(kept, "cut"));
    // Cleared at once, because the hook would also refuse the write of ".other.tmp-mine" below.
    core::setAtomicWriteHookForTesting({});
    ASSERT_FALSE(leftover.empty());
    // The failed write unlinked its own temporary file; the second link kept the data. Renaming it
    // restores a name that fits the pattern, which one ending in "-copy" does not.
    ASSERT_EQ(::rename((leftover + "-copy").c_str(), leftover.c_str()), 0);
    ASSERT_TRUE(core::writeFileAtomically(path("Documents/.other.tmp-mine"), "mine"));
    // The name fits the pattern but belongs to a folder, which the sweep must leave alone.
    std::string folderOfPattern = path("Documents/.dir.tmp-Ab12Cd");
    ASSERT_TRUE(files.createDirectory(folderOfPattern, true));

    // The sweep starts at the home folder and finds the leftover three folders down, in
    // Library/Caches/sections-hvq.
    EXPECT_EQ(core::removeAtomicWriteTemporaries(container.home()), 1u);
    EXPECT_FALSE(files.fileExists(leftover));
    EXPECT_EQ(*core::readFile(kept), "whole");
    EXPECT_TRUE(files.fileExists(path("Documents/.other.tmp-mine")));
    EXPECT_TRUE(files.fileExists(folderOfPattern));
    EXPECT_EQ(core::removeAtomicWriteTemporaries(container.home()), 0u);
}

TEST(JoinPathTest, JoinsWithOneSlash)
{
    // Slashes on either side of the seam collapse into one, and an empty part adds no slash.
    EXPECT_EQ(joinPath("/a", "b"), "/a/b");
    EXPECT_EQ(joinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(joinPath("/a", ""), "/a");
    EXPECT_EQ(joinPath("", "b"), "b");
}

}
