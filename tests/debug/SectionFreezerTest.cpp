/*
 * Checks how sections and feeds are frozen to disk, listed, loaded again, mailed and destroyed.
 * The tests work on one shared freezer that outlives them, so it is reset before and after each. A
 * section goes from freezeSection to an archive file, from there to a shown name in the list, and
 * by that name back to a section, which can then be mailed. Feeds take a shorter path, from a
 * dictionary to a property list to an attachment.
 */
#include "debug/HVQDebugMail.h"
#include "debug/HVQSectionFreezer.h"

#include "config/HVQConfiguration.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"
#include "support/TempContainer.h"

#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The composer of a presented mail sheet.
std::shared_ptr<ui::MailComposeViewController> mailIn(std::shared_ptr<ui::ViewController> const& presented)
{
    // Casting null gives null, so nothing presented, an alert and a sheet without a composer all
    // end as null. Tests use that to tell a mail from an alert.
    auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(presented);
    return sheet ? std::dynamic_pointer_cast<ui::MailComposeViewController>(sheet->topViewController()) : nullptr;
}

// Builds the least a freeze needs here: the feed name goes into the file name, the title into the
// mail subject.
std::shared_ptr<HVQSection> section(std::string const& feed, std::string const& title)
{
    auto s = std::make_shared<HVQSection>();
    s->setUniqueFeedName(feed);
    s->setTitle(title);
    return s;
}

class SectionFreezerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The archive classes are registered before any test writes or reads an archive.
        registerModelArchiveClasses();
        freezer = HVQSectionFreezer::sharedFreezer();
        ASSERT_TRUE(freezer);
        freezer->resetForTesting();
    }
    void TearDown() override
    {
        // Uses the stored pointer, since sharedFreezer() still returns null at this point after
        // the store build test. The flavour is put back only afterwards.
        freezer->resetForTesting();
        HVQConfiguration::resetForTesting();
        sdk::CallLog::shared().clear();
    }
    hvq::testing::TempContainer container;
    ui::testing::Harness harness;
    HVQSectionFreezer* freezer = nullptr;
};

}

TEST_F(SectionFreezerTest, NamesHoldTheDateAndTheFullTimeSoNoFreezeReplacesAnother)
{
    auto business = section("business", "Business");
    auto morning = core::Date::fromTimeIntervalSince1970(1'804'000'000);
    auto name = HVQSectionFreezer::filenameForSection(*business, morning);
    // '9' stands for any digit.
    std::string_view const shape = "business$$9999-99-99$$99-99-99.sectionArchive";
    bool fits = name.size() == shape.size();
    // fits starts as the length comparison and is part of the loop condition, so name is never
    // indexed past its end. The cast is needed because isdigit is undefined for negative char
    // values.
    for (std::size_t i = 0; fits && i < shape.size(); ++i)
        fits = shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(name[i])) != 0 : shape[i] == name[i];
    EXPECT_TRUE(fits) << name;
    // Three later dates each have to change the name: 43,200 seconds calls for a 24-hour clock,
    // 365 days for the year, and one second for the seconds.
    EXPECT_NE(name, HVQSectionFreezer::filenameForSection(*business, morning.addingTimeInterval(12 * 3600)))
        << "the same 12-hour time";
    EXPECT_NE(name, HVQSectionFreezer::filenameForSection(*business, morning.addingTimeInterval(365.0 * 86400)))
        << "the same date of another year";
    EXPECT_NE(name, HVQSectionFreezer::filenameForSection(*business, morning.addingTimeInterval(1)));
    // Slashes in a feed name must not survive, or the file name would turn into a path out of the
    // freezer folder.
    auto hostile = HVQSectionFreezer::filenameForSection(*section("../../Documents/x y", "X"), morning);
    EXPECT_EQ(hostile.find('/'), std::string::npos) << hostile;

    ASSERT_TRUE(freezer->freezeSection(business));
    // Names go down to the second, so two quick freezes can ask for the same one. Both must be
    // kept, giving two entries.
    ASSERT_TRUE(freezer->freezeSection(business)) << "within the same second";
    EXPECT_EQ(freezer->persistedFrozenSectionNames().size(), 2u);
}

TEST_F(SectionFreezerTest, AFrozenSectionComesBackByTheNameShownEvenWithSpacesInItsFeedName)
{
    EXPECT_FALSE(freezer->canEmail()) << "nothing frozen or reloaded in this process";
    ASSERT_TRUE(freezer->freezeSection(section("world news", "World")));
    ASSERT_TRUE(freezer->lastFrozenFilename());
    // Written after the first freeze, which has created the folder, and used again below as a file
    // that exists but holds no section.
    ASSERT_TRUE(core::writeFileAtomically(HVQSectionFreezer::freezerDirectoryPath() + "/notes.txt", "x").ok());
    auto names = freezer->persistedFrozenSectionNames();
    ASSERT_EQ(names.size(), 1u) << "only section archives are listed";
    // The list shows a display name, not the file name: the space in the feed name has become an
    // underscore, and a space follows where the file name has "$$". rfind from position 0 tests
    // for a prefix.
    EXPECT_EQ(names[0].rfind("world_news ", 0), 0u) << names[0];
    // The reset leaves the archive on disk. The section comes back with "world news", so its feed
    // name is read from the archive and not from the altered file name.
    freezer->resetForTesting();
    auto back = freezer->sectionWithFrozenName(names[0]);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), "World");
    EXPECT_EQ(back->uniqueFeedName(), "world news");
    EXPECT_TRUE(freezer->canEmail());
    EXPECT_FALSE(freezer->sectionWithFrozenName("no such name"));
    // The last part is a real archive's name, but a file name with a folder in front is refused.
    EXPECT_FALSE(freezer->sectionWithFileName("../freezer/" + *freezer->lastFrozenFilename()));
    EXPECT_FALSE(freezer->sectionWithFileName("notes.txt")) << "not a section";

    auto root = core::make<ui::ViewController>();
    harness.window().setRootViewController(root);
    // The failed lookups above must not replace the last section loaded: the subject still says
    // "World" and the attachment is that section's archive.
    freezer->emailLastRetrievedSection(*root);
    harness.runUntilIdle();
    auto mail = mailIn(root->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject(), "Frozen Section: World");
    EXPECT_EQ(mail->toRecipients(), std::vector<std::string> { HVQDebugMail::teamAddress() });
    ASSERT_EQ(mail->attachments().size(), 1u);
    EXPECT_EQ(mail->attachments()[0].mimeType, "application/hovaquin");
    EXPECT_EQ(mail->attachments()[0].fileName, *freezer->lastFrozenFilename());
    EXPECT_FALSE(mail->attachments()[0].data.empty());
}

TEST_F(SectionFreezerTest, DestroyingEmptiesTheListAndAFileInTheFoldersPlaceIsReplaced)
{
    auto folder = HVQSectionFreezer::freezerDirectoryPath();
    // Only the parent is created, so that a plain file can take the folder's place. Freezing has
    // to remove it and make a directory there.
    fs::create_directories(fs::path(folder).parent_path());
    ASSERT_TRUE(core::writeFileAtomically(folder, "a file, not a folder").ok());
    ASSERT_TRUE(freezer->freezeSection(section("sports", "Sports")));
    EXPECT_TRUE(fs::is_directory(folder));
    // Destroying also forgets the last section held in memory, and the freezer stays usable: the
    // next freeze gives a list of one.
    freezer->destroyFrozenSections();
    EXPECT_TRUE(freezer->persistedFrozenSectionNames().empty());
    EXPECT_FALSE(freezer->lastRetreivedSection());
    ASSERT_TRUE(freezer->freezeSection(section("sports", "Sports")));
    EXPECT_EQ(freezer->persistedFrozenSectionNames().size(), 1u);
}

TEST_F(SectionFreezerTest, FeedsAreKeptAsPropertyListsAndMailedTogether)
{
    auto root = core::make<ui::ViewController>();
    harness.window().setRootViewController(root);
    freezer->emailFeeds(*root);
    harness.runUntilIdle();
    EXPECT_FALSE(mailIn(root->presentedViewController())) << "nothing to mail: an alert instead";
    auto feed = core::Value::dictionary({ { "assets", core::Value::array({ core::Value("a") }) } });
    EXPECT_TRUE(freezer->freezeFeedDictionary(feed, "homepage"));
    EXPECT_TRUE(freezer->freezeFeedDictionary(feed, "world"));
    // A name with a path in it is refused. Were it accepted, the file would land beside the feed
    // folder as escape.plist, which is the place checked next.
    EXPECT_FALSE(freezer->freezeFeedDictionary(feed, "../escape"));
    EXPECT_FALSE(fs::exists(fs::path(HVQSectionFreezer::feedDictDirectoryPath()).parent_path() / "escape.plist"));
    freezer->emailFeeds(*root);
    harness.runUntilIdle();
    auto mail = mailIn(root->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject(), "Hovaquin app feeds");
    auto const& files = mail->attachments();
    // Two feeds were accepted and one refused, so two files are attached, homepage first.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].fileName, "homepage.plist");
    EXPECT_EQ(files[1].mimeType, "application/xml");
}

TEST_F(SectionFreezerTest, StoreBuildsHaveNoFreezer)
{
    // Set here and not earlier, because SetUp requires a freezer.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_EQ(HVQSectionFreezer::sharedFreezer(), nullptr);
}
