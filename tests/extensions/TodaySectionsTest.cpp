/*
 * Follows sections from the app to the widget: a writer reduces each section to a small record and
 * archives the records into a shared file, and a reader tells its delegate when that file changes.
 * One test checks the reduction and the identity of records by themselves. The other makes the
 * whole trip with real files, then makes a write fail and puts a wrong object in the file. The
 * archive classes have to be registered before that trip begins.
 */
#include "extensions/HVQTodaySections.h"

#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stories are numbered from 0, which lets a test tell by headline which were kept. The default
// index of -1 matches no story, so none is interactive.
std::shared_ptr<HVQSection> topNews(int count, int interactiveIndex = -1)
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName("homepage");
    section->setTitle("Top News");
    std::vector<std::shared_ptr<HVQArticle>> articles;
    for (int i = 0; i < count; ++i) {
        auto article = std::make_shared<HVQArticle>();
        article->setUrl("https://www.hovaquin.example/2026/12/29/story-" + std::to_string(i) + ".html");
        article->setHeadline("Story " + std::to_string(i));
        article->setIsInteractive(i == interactiveIndex);
        articles.push_back(article);
    }
    section->setArticleSet(articles);
    return section;
}

// Keeps the number of calls and the story count of the first section in the latest one; missing or
// empty sections count as 0.
struct Delegate : HVQTodaySectionReaderDelegate {
    int calls = 0;
    std::size_t articles = 0;
    void todaySectionsDidUpdate(
        std::optional<std::vector<std::shared_ptr<HVQTodaySection>>> const& sections, core::Error const*) override
    {
        ++calls;
        articles = sections && !sections->empty() ? sections->front()->articles.size() : 0;
    }
};

// Makes the writer's asynchronous call look synchronous: an empty return means the write
// succeeded, otherwise it holds the error.
std::optional<core::Error> write(ui::testing::Harness& harness, HVQTodaySectionsWriter& writer,
    std::vector<std::shared_ptr<HVQSection>> const& sections)
{
    bool done = false;
    std::optional<core::Error> failure;
    // The writer reports on its own queue; the test looks on the main thread.
    writer.writeSections(sections, [&](core::Error const* error) {
        std::optional<core::Error> copy;
        if (error)
            copy = *error;
        core::DispatchQueue::main().async([&, copy] {
            // The error is stored before done is set, and both on the main thread, where the
            // waiting loop reads them.
            failure = copy;
            done = true;
        });
    });
    core::WorkTracker::Scope inFlight;
    EXPECT_TRUE(harness.runUntil([&] { return done; }, 10));
    return failure;
}

}

TEST(TodaySections, TheWidgetGetsTheFirstThreeStoriesWithoutInteractives)
{
    ui::testing::Harness harness;
    // Five stories with number 1 interactive: 0, 2 and 3 are taken, 1 is passed over without using
    // up a place, and 4 falls beyond the limit of three.
    auto section = topNews(5, 1);
    auto record = HVQTodaySectionsWriter::todaySectionForSection(*section);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, "Top News");
    EXPECT_EQ(record->uniqueFeedName, "homepage");
    std::vector<std::string> headlines;
    for (auto const& article : record->articles)
        headlines.push_back(article->headline.value_or(""));
    EXPECT_EQ(headlines, (std::vector<std::string> { "Story 0", "Story 2", "Story 3" }));
    // A section without stories still gives a record, only an empty one.
    EXPECT_TRUE(HVQTodaySectionsWriter::todaySectionForSection(*topNews(0))->articles.empty());
    // Records are one story by address.
    HVQTodayArticle a;
    a.URLString = "https://www.hovaquin.example/a.html";
    a.headline = "One";
    HVQTodayArticle b = a;
    b.headline = "Another";
    // Equality and hash must agree and leave out the headline, or the same story with a changed
    // headline would count as two in a hashed container.
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hash(), b.hash());
}

TEST(TodaySections, AWriteReachesTheReaderOnceAndAFailedOneKeepsTheFile)
{
    ui::testing::Harness harness;
    registerTodayArchiveClasses();
    auto writer = HVQTodaySectionsWriter::make();
    auto reader = HVQTodaySectionsReader::make();
    auto delegate = std::make_shared<Delegate>();
    reader->setDelegate(delegate);
    ASSERT_FALSE(write(harness, *writer, { topNews(5) }));
    {
        core::WorkTracker::Scope inFlight;
        EXPECT_TRUE(harness.runUntil([&] { return delegate->calls == 1; }, 10));
    }
    // Running until idle gives a second notice for the same write the chance to arrive before the
    // count is checked again.
    harness.runUntilIdle();
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(delegate->articles, 3u);

    // A write that cannot be made says so and keeps the file.
    auto path = *HVQTodaySectionsReader::todaySectionsSharedPath();
    auto before = core::readFile(path);
    ASSERT_TRUE(before);
    ::unlink((path + ".coordination").c_str());
    // A directory standing where the coordination file belongs makes the write fail. Any existing
    // file is unlinked first, because mkdir fails on a name already in use.
    ASSERT_EQ(::mkdir((path + ".coordination").c_str(), 0700), 0);
    EXPECT_TRUE(write(harness, *writer, { topNews(1) }));
    EXPECT_EQ(core::readFile(path).valueOr(""), *before);
    ::rmdir((path + ".coordination").c_str());

    // A file whose root is no list of sections reads as error 1, on the main thread.
    ASSERT_TRUE(
        core::writeFileAtomically(path, *core::KeyedArchiver::archivedData(std::make_shared<HVQTodayArticle>())));
    // The flags are set straight from the callback, without a hop to the main queue, since this
    // reader call is expected to report on the main thread.
    bool done = false;
    bool onMain = false;
    std::optional<core::Error> failure;
    reader->readSectionsWithCompletion([&](auto const&, core::Error const* error) {
        done = true;
        onMain = core::RunLoop::isMainThread();
        if (error)
            failure = *error;
    });
    {
        core::WorkTracker::Scope inFlight;
        ASSERT_TRUE(harness.runUntil([&] { return done; }, 10));
    }
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain(), HVQTodaySectionsErrorDomain);
    // The file is a valid archive, but its root is a single story, so this checks the type of the
    // root and not just whether the data can be decoded.
    EXPECT_EQ(failure->code(), 1);
}
