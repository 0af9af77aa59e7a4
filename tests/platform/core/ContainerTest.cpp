#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using core::Container;
using core::FileManager;

namespace {

bool isFolder(std::string const& path)
{
    bool isDirectory = false;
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
    EXPECT_EQ(*group, container.home() + "-groups/group.com.hovaquin");
    EXPECT_TRUE(isFolder(*group + "/Library/Caches"));
    EXPECT_TRUE(isFolder(*group + "/Library/Preferences"));

    for (std::string_view bad : { "", ".", "..", "../escape", "a/b", ".hidden" })
        EXPECT_FALSE(Container::applicationGroupPath(bad)) << bad;

    Container::setApplicationGroupsAvailableForTesting(false);
    EXPECT_FALSE(Container::applicationGroupPath("group.com.hovaquin"));
}

TEST(ContainerTest, HomeComesFromTheEnvironment)
{
    hvq::testing::TempContainer scratch;
    Container::resetForTesting();

    ::setenv("HVQ_HOME", (scratch.root() + "/explicit").c_str(), 1);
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
    std::string root;
    {
        hvq::testing::TempContainer container;
        root = container.root();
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
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    auto refused = Container::lockHomeExclusively();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().localizedDescription().find("Another copy of the app is using the container"),
        std::string::npos);

    ::close(other);
    EXPECT_TRUE(Container::lockHomeExclusively());
    EXPECT_TRUE(Container::lockHomeExclusively()) << "a second call of the holder is a no-op";
    other = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the home must now be held";
    ::close(other);
}
