/*
 * Exercises the keychain store through its status codes, its file on disk and its access groups.
 * Each test runs in its own temporary container, builds attribute sets with item() and passes them
 * either as a new item or as a query. Keychain objects in one container work on the same store,
 * which lets a test play two apps, or one app before and after a relaunch.
 */
#include "platform/security/Keychain.h"

#include "platform/core/FileManager.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace security;

namespace {

// With only service and account given, the result serves as a query; data makes it an item to add,
// and a group places or searches it in that access group.
KeychainAttributes item(std::string service, std::string account, std::optional<std::string> data = {},
    std::optional<std::string> group = {})
{
    KeychainAttributes attributes;
    attributes.service = std::move(service);
    attributes.account = std::move(account);
    attributes.valueData = std::move(data);
    attributes.accessGroup = std::move(group);
    return attributes;
}

unsigned modeOf(std::string const& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Masks off the file type bits, leaving the nine permission bits that are compared with values
    // such as 0600. If stat fails, the expectation is recorded and the zeroed struct gives 0.
    return info.st_mode & 0777;
}

struct KeychainTest : ::testing::Test {
    hvq::testing::TempContainer container;
    // Runs before the container member is destroyed, so the shared keychain is reset while its
    // folder still exists, and the next test starts without this one's state.
    void TearDown() override { Keychain::resetForTesting(); }
};

TEST_F(KeychainTest, StoredItemsSurviveARelaunchInAFileOfMode0600)
{
    {
        Keychain& keychain = Keychain::standard();
        // The explicit length, 2 bytes plus the 6 letters of "secret", keeps the leading zero
        // byte, at which a C string would end. The store has to return binary data unchanged.
        auto data = std::string("\x00\x01secret", 8);
        KeychainAttributes attributes = item("com.hovaquin.accounts", "reader@example.com", data);
        attributes.accessible = std::string(KeychainAccessibleAfterFirstUnlock);
        EXPECT_EQ(keychain.add(attributes), SecStatus::Success);
    }
    std::string path = Keychain::standard().storePath();
    EXPECT_EQ(path.rfind(container.home(), 0), 0u) << "the store lives in the container";
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path.substr(0, path.rfind('/'))), 0700u);

    Keychain::resetForTesting(); // a new process
    auto [status, data] = Keychain::standard().copyMatching(item("com.hovaquin.accounts", "reader@example.com"));
    EXPECT_EQ(status, SecStatus::Success);
    EXPECT_EQ(data, std::optional<std::string>(std::string("\x00\x01secret", 8)));
    // Secrets never sit in a world-readable file, also after a rewrite.
    EXPECT_EQ(Keychain::standard().update(item("com.hovaquin.accounts", "reader@example.com"), item("x", "y", "new")),
        SecStatus::Success);
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(KeychainTest, AddCopyUpdateRemoveStatuses)
{
    Keychain keychain({ "default" });
    EXPECT_EQ(keychain.add(item("s", "a", "one")), SecStatus::Success);
    // A duplicate add must leave the stored value alone, so the next line still reads "one".
    EXPECT_EQ(keychain.add(item("s", "a", "two")), SecStatus::DuplicateItem);
    EXPECT_EQ(keychain.copyMatching(item("s", "a")).second, std::optional<std::string>("one"));

    // Attributes left unset are not changed by an update: with only valueData given, the item
    // keeps its service and account and is found under the same query.
    KeychainAttributes dataOnly;
    dataOnly.valueData = "two";
    EXPECT_EQ(keychain.update(item("s", "a"), dataOnly), SecStatus::Success);
    EXPECT_EQ(keychain.copyMatching(item("s", "a")).second, std::optional<std::string>("two"));
    dataOnly.valueData = "three";
    EXPECT_EQ(keychain.update(item("s", "a"), dataOnly), SecStatus::Success);
    EXPECT_EQ(keychain.copyMatching(item("s", "a")).second, std::optional<std::string>("three"));
    EXPECT_EQ(keychain.update(item("s", "missing"), dataOnly), SecStatus::ItemNotFound);

    EXPECT_EQ(keychain.add(item("s", "b", "bee")), SecStatus::Success);
    // Renaming b to a would collide with the item s / a that is still stored. The update fails as
    // a whole, and b keeps its name and data.
    KeychainAttributes rename;
    rename.account = "a";
    EXPECT_EQ(keychain.update(item("s", "b"), rename), SecStatus::DuplicateItem);
    EXPECT_EQ(keychain.copyMatching(item("s", "b")).second, std::optional<std::string>("bee"));

    EXPECT_EQ(keychain.remove(item("s", "a")), SecStatus::Success);
    auto [status, data] = keychain.copyMatching(item("s", "a"));
    EXPECT_EQ(status, SecStatus::ItemNotFound);
    EXPECT_EQ(data, std::nullopt);
    EXPECT_EQ(keychain.remove(item("s", "a")), SecStatus::ItemNotFound);

    // s / b is still stored here, yet the answer is Param and not DuplicateItem: the unsupported
    // class decides.
    KeychainAttributes other = item("s", "b");
    other.itemClass = "inet";
    EXPECT_EQ(keychain.add(other), SecStatus::Param);
}

TEST_F(KeychainTest, AccessGroupsLimitWhatAnAppSees)
{
    // Two apps with one group in common. The first entry of each list is the app's own group, and
    // the second is where they can exchange items.
    Keychain app({ "ABCDE.com.hovaquin.news", "ABCDE.com.hovaquin.core" });
    Keychain sibling({ "ABCDE.com.hovaquin.sport", "ABCDE.com.hovaquin.core" });

    // Without a group an item goes to the first one, the app's own.
    EXPECT_EQ(app.add(item("svc", "private", "mine")), SecStatus::Success);
    EXPECT_EQ(app.add(item("svc", "shared", "package", "ABCDE.com.hovaquin.core")), SecStatus::Success);
    // Naming a group outside the app's list is an error of its own, while a query that merely
    // matches an item in such a group gets ItemNotFound.
    EXPECT_EQ(app.add(item("svc", "x", "y", "ABCDE.com.hovaquin.sport")), SecStatus::MissingEntitlement);

    EXPECT_EQ(sibling.copyMatching(item("svc", "private")).first, SecStatus::ItemNotFound);
    EXPECT_EQ(sibling.copyMatching(item("svc", "shared")).second, std::optional<std::string>("package"));
    EXPECT_EQ(sibling.copyMatching(item("svc", "shared", {}, "ABCDE.com.hovaquin.core")).second,
        std::optional<std::string>("package"));
    EXPECT_EQ(sibling.remove(item("svc", "private")), SecStatus::ItemNotFound);
    EXPECT_EQ(app.copyMatching(item("svc", "private")).second, std::optional<std::string>("mine"));

    // The same names in two groups are two items.
    EXPECT_EQ(sibling.add(item("svc", "private", "theirs")), SecStatus::Success);
    EXPECT_EQ(app.copyMatching(item("svc", "private")).second, std::optional<std::string>("mine"));
    EXPECT_EQ(sibling.copyMatching(item("svc", "private")).second, std::optional<std::string>("theirs"));
}

TEST_F(KeychainTest, ADamagedStoreIsKeptAsideAndReadsEmpty)
{
    Keychain keychain({ "default" });
    ASSERT_EQ(keychain.add(item("s", "a", "one")), SecStatus::Success);
    std::string bytes = *core::readFile(keychain.storePath());
    // Cutting off the last two bytes imitates a file whose end was lost.
    ASSERT_TRUE(core::writeFileAtomically(keychain.storePath(), bytes.substr(0, bytes.size() - 2), 0600).ok());

    // The same object that added the item now misses it, so it reads the file again and does not
    // answer from memory. The add further down succeeds without DuplicateItem because the store
    // has started afresh.
    EXPECT_EQ(keychain.copyMatching(item("s", "a")).first, SecStatus::ItemNotFound);
    EXPECT_TRUE(core::FileManager::defaultManager().fileExists(keychain.storePath() + ".damaged"));
    EXPECT_EQ(keychain.add(item("s", "a", "again")), SecStatus::Success);
    EXPECT_EQ(keychain.copyMatching(item("s", "a")).second, std::optional<std::string>("again"));
}

}
