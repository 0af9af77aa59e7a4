/*
 * Checks where the app's container folders lie and how one process claims the home. TempContainer
 * gives each test a home under a root of its own, which Container then answers from through static
 * state. The lock tests take the lock file with flock as a rival would, or put something else in
 * its place, and then look at what lockHomeExclusively returns and leaves on disk. The last test
 * separates a home that can't be written from one in use.
 */
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using core::Container;
using core::FileManager;

namespace {

bool isFolder(std::string const& path)
{
    bool isDirectory = false;
    // fileExists alone is also true for a plain file, so the flag must be checked as well.
    return FileManager::defaultManager().fileExists(path, &isDirectory) && isDirectory;
}

TEST(ContainerTest, StandardFoldersExistInsideTheHome)
{
    hvq::testing::TempContainer container;
    EXPECT_EQ(Container::home(), container.home());
    struct Case {
        std::string path;
        char const* expected;
    };
    for (auto const& [path, expected] : std::vector<Case> {
             { Container::documentsPath(), "Documents" },
             { Container::libraryPath(), "Library" },
             { Container::cachesPath(), "Library/Caches" },
             { Container::applicationSupportPath(), "Library/Application Support" },
             { Container::preferencesPath(), "Library/Preferences" },
             { Container::temporaryPath(), "tmp" },
         }) {
        EXPECT_EQ(path, container.home() + "/" + expected);
        EXPECT_TRUE(isFolder(path)) << path;
    }
}

TEST(ContainerTest, GroupContainerSitsBesideTheHome)
{
    hvq::testing::TempContainer container;
    auto group = Container::applicationGroupPath("group.com.hovaquin");
    ASSERT_TRUE(group);
    // The group folder is a sibling: a home of /t/home gives /t/home-groups/group.com.hovaquin.
    EXPECT_EQ(*group, container.home() + "-groups/group.com.hovaquin");
    EXPECT_TRUE(isFolder(*group + "/Library/Caches"));
    EXPECT_TRUE(isFolder(*group + "/Library/Preferences"));

    // A group name becomes one path component, so empty names, separators and leading dots are
    // refused.
    for (std::string_view bad : { "", ".", "..", "../escape", "a/b", ".hidden" })
        EXPECT_FALSE(Container::applicationGroupPath(bad)) << bad;

    // With groups switched off even the name accepted above gives no path.
    Container::setApplicationGroupsAvailableForTesting(false);
    EXPECT_FALSE(Container::applicationGroupPath("group.com.hovaquin"));
}

TEST(ContainerTest, HomeComesFromTheEnvironment)
{
    hvq::testing::TempContainer scratch;
    // Drops the home that TempContainer set, so that the environment decides. Each round below
    // resets again, or it could see the answer of the round before.
    Container::resetForTesting();

    ::setenv("HVQ_HOME", (scratch.root() + "/explicit").c_str(), 1);
    // HVQ_HOME is taken as it stands, while the other two variables get a subfolder appended.
    // Asking for the home also creates the standard folders in it.
    EXPECT_EQ(Container::home(), scratch.root() + "/explicit");
    EXPECT_TRUE(isFolder(scratch.root() + "/explicit/Documents"));

    Container::resetForTesting();
    ::unsetenv("HVQ_HOME");
    ::setenv("XDG_DATA_HOME", (scratch.root() + "/data").c_str(), 1);
    EXPECT_EQ(Container::home(), scratch.root() + "/data/hovaquin");

    Container::resetForTesting();
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (scratch.root() + "/user").c_str(), 1);
    EXPECT_EQ(Container::home(), scratch.root() + "/user/.local/share/hovaquin");
}

TEST(ContainerTest, TempContainerRemovesItsFolder)
{
    // Kept outside the scope, since the path is needed after the container has gone.
    std::string root;
    {
        hvq::testing::TempContainer container;
        root = container.root();
        // A file and a group folder make the removal deal with a tree that isn't empty, including
        // the part beside the home.
        ASSERT_TRUE(core::writeFileAtomically(Container::documentsPath() + "/x", "x"));
        ASSERT_TRUE(Container::applicationGroupPath("group.com.hovaquin"));
    }
    EXPECT_FALSE(FileManager::defaultManager().fileExists(root));
}

}

TEST(ContainerTest, OnlyOneProcessAtATimeHoldsTheHome)
{
    hvq::testing::TempContainer container;
    std::string lock = Container::home() + "/.container-lock";
    // Another process's hold, as flock(1) would take it.
    int other = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    // flock ties a lock to the open file description, not to the process, so a second open here
    // conflicts just as another process would.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    auto refused = Container::lockHomeExclusively();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().localizedDescription().find("Another copy of the app is using the container"),
        std::string::npos);

    ::close(other);
    // Closing the only descriptor of that open released its lock, so the home is free to take.
    EXPECT_TRUE(Container::lockHomeExclusively());
    EXPECT_TRUE(Container::lockHomeExclusively()) << "a second call of the holder is a no-op";
    other = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // A fresh open must fail to lock; this shows the lock is really held and not just reported as
    // taken.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the home must now be held";
    ::close(other);
}

namespace {

// What stands at the lock's path instead of a regular file.
enum class Damage { Folder, LinkToAFile, DanglingLink, Fifo };

// The lock files beside the home's own, moved aside.
std::vector<std::filesystem::path> lockFilesAside(std::string const& home)
{
    std::vector<std::filesystem::path> aside;
    for (auto const& entry : std::filesystem::directory_iterator(home))
        if (entry.path().filename().string().starts_with(".container-lock.damaged-"))
            aside.push_back(entry.path());
    return aside;
}

}

// A lock file that is no plain file must not pass for another copy holding
// the container: it is kept aside and a new lock taken.
TEST(ContainerTest, ADamagedLockFileIsMovedAsideAndMadeAnew)
{
    namespace fs = std::filesystem;
    struct Case {
        char const* name;
        Damage damage;
    };
    for (auto const& [name, damage] : { Case { "folder", Damage::Folder }, Case { "link", Damage::LinkToAFile },
             Case { "dangling link", Damage::DanglingLink }, Case { "fifo", Damage::Fifo } }) {
        SCOPED_TRACE(name);
        // A new home for each kind of damage, so exactly one file set aside is expected each time.
        hvq::testing::TempContainer container;
        std::string lock = Container::home() + "/.container-lock";
        std::string outside = container.root() + "/elsewhere";
        switch (damage) {
        case Damage::Folder:
            fs::create_directory(lock);
            // The content shows later that the folder was moved whole, not emptied or replaced.
            ASSERT_TRUE(core::writeFileAtomically(lock + "/inside", "kept"));
            break;
        case Damage::LinkToAFile:
            // The target lies outside the home and must come through unchanged.
            ASSERT_TRUE(core::writeFileAtomically(outside, "not a lock"));
            fs::create_symlink(outside, lock);
            break;
        case Damage::DanglingLink:
            // Opening this path with O_CREAT would follow the link and create the file it names.
            fs::create_symlink(container.root() + "/nothing", lock);
            break;
        case Damage::Fifo:
            ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
            break;
        }
        auto locked = Container::lockHomeExclusively();
        ASSERT_TRUE(locked) << locked.error().localizedDescription();
        // symlink_status doesn't follow links, so a link left in place fails here even if it
        // points to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
        auto aside = lockFilesAside(Container::home());
        ASSERT_EQ(aside.size(), 1u);
        if (damage == Damage::Folder) {
            EXPECT_EQ(core::readFile(aside[0].string() + "/inside").valueOr(""), "kept");
        }
        if (damage == Damage::LinkToAFile) {
            // The link itself was moved, not the file it points to.
            EXPECT_TRUE(fs::is_symlink(aside[0]));
            EXPECT_EQ(core::readFile(outside).valueOr(""), "not a lock");
        }
        int other = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the new lock must be held";
        ::close(other);
    }
}

// A home where nothing can be written fails as such, not as a home in use.
TEST(ContainerTest, AHomeThatCannotBeWrittenIsToldApartFromOneInUse)
{
    hvq::testing::TempContainer container;
    ASSERT_TRUE(core::writeFileAtomically(container.root() + "/file", "x"));
    // A regular file as parent makes creating the home fail even for root, which permission bits
    // wouldn't do.
    Container::setHomeForTesting(container.root() + "/file/home");
    auto refused = Container::lockHomeExclusively();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().is(Container::errorDomain, core::ContainerErrorNotWritable))
        << refused.error().localizedDescription();
    EXPECT_NE(refused.error().localizedDescription().find("cannot be written"), std::string::npos)
        << refused.error().localizedDescription();

    // An immutable folder holding an old lock file: the lock opens, the
    // container still takes no file. Root may set the flag; others skip.
    Container::setHomeForTesting(container.root() + "/immutable");
    std::string home = Container::home();
    ASSERT_TRUE(core::writeFileAtomically(home + "/.container-lock", ""));
    // Opened before the flag is set; the same descriptor sets and clears it.
    int folder = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    int flags = 0;
    // Reads the flags, adds the immutable one and writes them back. The result is true only if
    // both calls succeed, and flags then holds the value to undo.
    bool immutable = ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0
        && (flags |= FS_IMMUTABLE_FL, ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0);
    if (immutable) {
        auto readOnly = Container::lockHomeExclusively();
        // Cleared before any ASSERT can return early, or the folder would stay undeletable for
        // TempContainer.
        flags &= ~FS_IMMUTABLE_FL;
        EXPECT_EQ(::ioctl(folder, FS_IOC_SETFLAGS, &flags), 0);
        ASSERT_FALSE(readOnly);
        EXPECT_TRUE(readOnly.error().is(Container::errorDomain, core::ContainerErrorNotWritable))
            << readOnly.error().localizedDescription();
    }
    ::close(folder);
    // Skipping comes last, so the checks above have counted and the descriptor is closed.
    if (!immutable)
        GTEST_SKIP() << "this file system or user cannot make a folder immutable";
}
