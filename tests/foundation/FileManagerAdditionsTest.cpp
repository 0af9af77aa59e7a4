/*
 * Checks the standard folder URLs against a temporary container that stands in for the app's home
 * folder. The folders must be file URLs that end in a slash, and asking for the assets folder must
 * not create it. The assets URL is remembered between calls, so the last test swaps containers to
 * tell a remembered answer from a fresh one.
 */
#include "foundation/FileManagerAdditions.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

namespace {

TEST(FileManagerAdditionsTest, StandardFoldersAreFileURLsInTheContainer)
{
    hvq::testing::TempContainer container;
    struct Case {
        core::URL url;
        std::string path;
    };
    Case cases[] = {
        { documentsDirectoryURL(), container.home() + "/Documents" },
        { cachesDirectoryURL(), container.home() + "/Library/Caches" },
        { applicationSupportDirectoryURL(), container.home() + "/Library/Application Support" },
        { assetsDirectoryURL(), container.home() + "/Library/Caches/assets" },
    };
    for (auto const& c : cases) {
        EXPECT_TRUE(c.url.isFileURL()) << c.url.absoluteString();
        EXPECT_EQ(c.url.path(), c.path);
        // Directory URLs, so appended names land inside them.
        EXPECT_EQ(c.url.absoluteString().back(), '/');
        EXPECT_EQ(c.url.appendingPathComponent("x.arc").path(), c.path + "/x.arc");
    }
    EXPECT_NE(applicationSupportDirectoryURL().absoluteString().find("Application%20Support"), std::string::npos);
}

TEST(FileManagerAdditionsTest, NoFolderIsCreated)
{
    hvq::testing::TempContainer container;
    auto assets = assetsDirectoryURL();
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(assets.path()));
}

TEST(FileManagerAdditionsTest, AssetsFolderIsWorkedOutOnce)
{
    auto first = std::make_unique<hvq::testing::TempContainer>();
    auto assets = assetsDirectoryURL();
    first.reset();
    hvq::testing::TempContainer second;
    EXPECT_EQ(assetsDirectoryURL(), assets);
    // "/assets" is 7 characters, so cutting them off leaves the caches folder of the first
    // container. The caches URL already follows the second container while the assets URL still
    // points into the first, until the reset makes it be worked out again.
    EXPECT_NE(cachesDirectoryURL().path(), assets.path().substr(0, assets.path().size() - 7));
    resetAssetsDirectoryURLForTesting();
    EXPECT_EQ(assetsDirectoryURL().path(), second.home() + "/Library/Caches/assets");
}

}
