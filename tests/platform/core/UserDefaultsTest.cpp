#include "platform/core/UserDefaults.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/RunLoop.h"
#include "support/TempContainer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using core::UserDefaults;
using core::Value;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    Value fileContents(std::string const& path)
    {
        auto bytes = core::readFile(path);
        if (!bytes)
            return {};
        return core::PropertyList::read(*bytes).valueOr(Value());
    }

    hvq::testing::TempContainer container;
};

TEST_F(UserDefaultsTest, RegisteredValuesStandBehindStoredOnes)
{
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.filePath(), core::Container::preferencesPath() + "/com.hovaquin.Hovaquin.plist");
    defaults.registerDefaults(core::Dictionary { { "HVQDefaultsEdition", 0 }, { "HVQDefaultsTextSize", 3 } });
    EXPECT_FALSE(defaults.persistentDomainExists()) << "registering creates no persistent domain";
    EXPECT_EQ(defaults.integerForKey("HVQDefaultsEdition"), 0);

    defaults.set("HVQDefaultsEdition", 1);
    EXPECT_EQ(defaults.integerForKey("HVQDefaultsEdition"), 1);
    EXPECT_TRUE(defaults.persistentDomainExists());
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(defaults.filePath())) << "written by synchronize";

    ASSERT_TRUE(defaults.synchronize());
    Value stored = fileContents(defaults.filePath());
    EXPECT_EQ(stored, Value::dictionary({ { "HVQDefaultsEdition", 1 } })) << "registered values stay in memory";

    defaults.remove("HVQDefaultsEdition");
    EXPECT_EQ(defaults.integerForKey("HVQDefaultsEdition"), 0) << "the registered value shows again";
    defaults.set("HVQDefaultsTextSize", Value());
    EXPECT_EQ(defaults.integerForKey("HVQDefaultsTextSize"), 3) << "null removes";
}

TEST_F(UserDefaultsTest, TypedGettersConvertAsThePlatformDoes)
{
    auto& defaults = UserDefaults::standard();
    struct Case {
        Value stored;
        std::optional<std::string> string;
        std::int64_t integer;
        double real;
        bool flag;
    };
    std::vector<Case> cases = {
        { Value(), std::nullopt, 0, 0.0, false },
        { Value(5), "5", 5, 5.0, true },
        { Value(-2.75), "-2.75", -2, -2.75, true },
        { Value(0.0), "0", 0, 0.0, false },
        { Value(true), "1", 1, 1.0, true },
        { Value(false), "0", 0, 0.0, false },
        { Value("5"), "5", 5, 5.0, true },
        { Value("  12abc"), "  12abc", 12, 12.0, true },
        { Value("-3.5e2x"), "-3.5e2x", -3, -350.0, true },
        { Value(".5"), ".5", 0, 0.5, false },
        { Value("abc"), "abc", 0, 0.0, false },
        { Value("YES"), "YES", 0, 0.0, true },
        { Value("true"), "true", 0, 0.0, true },
        { Value("no"), "no", 0, 0.0, false },
        { Value("007"), "007", 7, 7.0, true },
        { Value("99999999999999999999"), "99999999999999999999", INT64_MAX, 1e20, true },
        { Value(core::Data { 1 }), std::nullopt, 0, 0.0, false },
        { Value::array({ 1 }), std::nullopt, 0, 0.0, false },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto const& c = cases[i];
        std::string key = "key" + std::to_string(i);
        defaults.set(key, c.stored);
        SCOPED_TRACE(key);
        EXPECT_EQ(defaults.stringForKey(key), c.string);
        EXPECT_EQ(defaults.integerForKey(key), c.integer);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(key), c.real);
        EXPECT_FLOAT_EQ(defaults.floatForKey(key), static_cast<float>(c.real));
        EXPECT_EQ(defaults.boolForKey(key), c.flag);
    }

    defaults.set("array", Value::array({ "a" }));
    defaults.set("dictionary", Value::dictionary({ { "k", 1 } }));
    defaults.set("data", Value(core::Data { 9 }));
    EXPECT_EQ(defaults.arrayForKey("array"), core::Array { Value("a") });
    EXPECT_FALSE(defaults.arrayForKey("dictionary"));
    EXPECT_EQ(defaults.dictionaryForKey("dictionary")->size(), 1u);
    EXPECT_FALSE(defaults.dictionaryForKey("array"));
    EXPECT_EQ(defaults.dataForKey("data"), core::Data { 9 });
    EXPECT_FALSE(defaults.dataForKey("array"));
}

TEST_F(UserDefaultsTest, OnlyPropertyListValuesAreStored)
{
    auto& defaults = UserDefaults::standard();
    defaults.set("", 1);
    defaults.set("nested null", Value::array({ 1, Value() }));
    defaults.set("uid", Value::uid(1));
    EXPECT_FALSE(defaults.persistentDomainExists());
    EXPECT_TRUE(defaults.objectForKey("nested null").isNull());
}

TEST_F(UserDefaultsTest, ValuesSurviveANewProcess)
{
    core::Date when = core::Date::fromTimeIntervalSince1970(1700000000);
    {
        auto& defaults = UserDefaults::standard();
        defaults.set("flag", true);
        defaults.set("when", when);
        defaults.set("list", Value::array({ "a", 2, Value::dictionary({ { "x", 1.5 } }) }));
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults::resetForTesting(); // as a new process would start
    auto& defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults.persistentDomainExists());
    EXPECT_TRUE(defaults.objectForKey("flag").isBoolean());
    EXPECT_EQ(defaults.objectForKey("when").asDate(), when);
    EXPECT_EQ(defaults.objectForKey("list")[2]["x"], Value(1.5));
    EXPECT_EQ(core::FileManager::defaultManager().attributesOfItem(defaults.filePath())->posixPermissions, 0600u);
}

TEST_F(UserDefaultsTest, TheAppGroupSuiteLivesInTheGroupContainer)
{
    auto suite = UserDefaults::suite("group.com.hovaquin");
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite, UserDefaults::suite("group.com.hovaquin"));
    EXPECT_EQ(suite->filePath(),
        *core::Container::applicationGroupPath("group.com.hovaquin") + "/Library/Preferences/group.com.hovaquin.plist");
    suite->set("HVQWidgetKey", "shared");
    EXPECT_TRUE(UserDefaults::standard().objectForKey("HVQWidgetKey").isNull()) << "suites are separate domains";
    ASSERT_TRUE(suite->synchronize());
    EXPECT_EQ(fileContents(suite->filePath())["HVQWidgetKey"], Value("shared"));

    auto other = UserDefaults::suite("com.hovaquin.other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->filePath(), core::Container::preferencesPath() + "/com.hovaquin.other.plist");

    for (std::string bad : { "", "com.hovaquin.Hovaquin", "NSGlobalDomain", "../x", "a/b", ".hidden" })
        EXPECT_FALSE(UserDefaults::suite(bad)) << bad;
}

TEST_F(UserDefaultsTest, WithoutAGroupContainerTheSuiteStaysInTheApp)
{
    core::Container::setApplicationGroupsAvailableForTesting(false);
    auto suite = UserDefaults::suite("group.com.hovaquin");
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->filePath(), core::Container::preferencesPath() + "/group.com.hovaquin.plist");
}

TEST_F(UserDefaultsTest, ADamagedFileReadsAsEmptyAndIsMovedAsideOnTheFirstChange)
{
    std::string path = UserDefaults::standard().filePath();
    std::string damaged = "bplist00\x01\x02 not really";
    ASSERT_TRUE(core::writeFileAtomically(path, damaged));
    UserDefaults::resetForTesting();

    auto& defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults.objectForKey("anything").isNull());
    EXPECT_FALSE(defaults.persistentDomainExists());
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(core::readFile(path).value(), damaged) << "nothing set: the file stays as it was";
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(path + ".damaged"));

    defaults.set("fresh", 1);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(core::readFile(path + ".damaged").value(), damaged);
    EXPECT_EQ(fileContents(path), Value::dictionary({ { "fresh", 1 } }));
}

TEST_F(UserDefaultsTest, AFolderOrAFifoInTheFilesPlaceIsMovedAsideLikeADamagedFile)
{
    for (bool folder : { true, false }) {
        SCOPED_TRACE(folder ? "folder" : "fifo");
        std::string path = UserDefaults::standard().filePath();
        auto& files = core::FileManager::defaultManager();
        (void)files.removeItem(path);
        (void)files.removeItem(path + ".damaged");
        if (folder) {
            ASSERT_TRUE(files.createDirectory(path, true));
            ASSERT_TRUE(core::writeFileAtomically(path + "/inside", "kept"));
        } else {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        UserDefaults::resetForTesting();

        auto& defaults = UserDefaults::standard();
        EXPECT_TRUE(defaults.objectForKey("anything").isNull());
        defaults.set("fresh", 1);
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(fileContents(path), Value::dictionary({ { "fresh", 1 } }));
        bool asideIsFolder = false;
        EXPECT_TRUE(files.fileExists(path + ".damaged", &asideIsFolder));
        EXPECT_EQ(asideIsFolder, folder);
        if (folder) {
            EXPECT_EQ(core::readFile(path + ".damaged/inside").value(), "kept");
        }

        // The next process reads what was written, and nothing is moved again.
        UserDefaults::resetForTesting();
        EXPECT_EQ(UserDefaults::standard().integerForKey("fresh"), 1);
    }
}

TEST_F(UserDefaultsTest, SynchronizeTakesInWhatAnotherProcessWrote)
{
    auto& defaults = UserDefaults::standard();
    defaults.set("mine", 1);
    defaults.set("both", "mine");
    ASSERT_TRUE(defaults.synchronize());

    // The widget's process replaces the file meanwhile.
    auto theirs = core::PropertyList::write(
        Value::dictionary({ { "mine", 1 }, { "both", "theirs" }, { "theirs", 2 } }), core::PropertyListFormat::Binary);
    ASSERT_TRUE(core::writeFileAtomically(defaults.filePath(), theirs.value()));
    defaults.set("later", 3);
    defaults.remove("mine");

    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.integerForKey("theirs"), 2);
    EXPECT_EQ(defaults.stringForKey("both"), "theirs");
    EXPECT_EQ(defaults.integerForKey("later"), 3);
    EXPECT_TRUE(defaults.objectForKey("mine").isNull());
    EXPECT_EQ(fileContents(defaults.filePath()),
        Value::dictionary({ { "both", "theirs" }, { "theirs", 2 }, { "later", 3 } }));
}

// A write replaces the file (a new inode) and flushes the disk; changes that
// leave the values as the file holds them must not pay for that.
TEST_F(UserDefaultsTest, SynchronizeWritesOnlyWhatDiffersFromTheFile)
{
    auto inode = [](std::string const& path) {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    auto& defaults = UserDefaults::standard();
    defaults.set("feed", "408");
    defaults.set("count", 3);
    ASSERT_TRUE(defaults.synchronize());
    auto written = inode(defaults.filePath());
    ASSERT_NE(written, ino_t(0));

    struct Case {
        char const* what;
        std::function<void(UserDefaults&)> change;
        bool rewrites;
    };
    std::vector<Case> cases {
        { "the same value set again", [](UserDefaults& d) { d.set("count", 3); }, false },
        { "removed, then set as it was",
            [](UserDefaults& d) {
                d.remove("feed");
                d.set("feed", "408");
            },
            false },
        { "set, then set back",
            [](UserDefaults& d) {
                d.set("count", 4);
                d.set("count", 3);
            },
            false },
        { "a new value", [](UserDefaults& d) { d.set("count", 4); }, true },
        { "a key removed", [](UserDefaults& d) { d.remove("feed"); }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(defaults);
        ASSERT_TRUE(defaults.synchronize());
        auto now = inode(defaults.filePath());
        EXPECT_EQ(now != written, c.rewrites);
        written = now;
        // What the next process reads is what this one holds.
        EXPECT_EQ(fileContents(defaults.filePath()), Value(*defaults.persistentDomain()));
    }
    // A value set back after another process changed the file is written.
    auto theirs = core::PropertyList::write(Value::dictionary({ { "count", 9 } }), core::PropertyListFormat::Binary);
    ASSERT_TRUE(core::writeFileAtomically(defaults.filePath(), theirs.value()));
    defaults.set("count", 4);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(fileContents(defaults.filePath()), Value::dictionary({ { "count", 4 } }));
}

TEST_F(UserDefaultsTest, ChangesAreAnnouncedAndFlushedOnTheMainRunLoop)
{
    auto& defaults = UserDefaults::standard();
    auto suite = UserDefaults::suite("group.com.hovaquin");
    int announced = 0;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        core::UserDefaultsDidChangeNotification, &defaults, [&](core::Notification const&) { ++announced; });

    defaults.set("a", 1);
    defaults.set("b", 2);
    defaults.remove("missing"); // no change, no announcement
    defaults.remove("a");
    suite->set("elsewhere", 1); // another object
    EXPECT_EQ(announced, 3);
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(defaults.filePath()));

    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fileContents(defaults.filePath()), Value::dictionary({ { "b", 2 } }));
    EXPECT_EQ(fileContents(suite->filePath()), Value::dictionary({ { "elsewhere", 1 } }));

    defaults.set("c", 3); // a change after the flush queues another
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fileContents(defaults.filePath()), Value::dictionary({ { "b", 2 }, { "c", 3 } }));
}

TEST_F(UserDefaultsTest, SafeFromSeveralThreads)
{
    auto& defaults = UserDefaults::standard();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 300; ++i) {
                defaults.set(fmt::format("k{}-{}", t, i % 10), i);
                (void)defaults.integerForKey(fmt::format("k{}-{}", (t + 1) % 4, i % 10));
                if (i % 50 == 0)
                    defaults.synchronize();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(defaults.synchronize());
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(defaults.integerForKey(fmt::format("k{}-9", t)), 299);
    EXPECT_EQ(fileContents(defaults.filePath()).size(), 40u);
}

}
