/*
 * Checks the text lines that the shared event logger keeps of user and system events. The tests
 * log through the shared instance, then read the lines back with fileLines, which first waits for
 * the logger to finish its pending work. They cover the format of a line, which events leave none,
 * the limit on kept lines, and what happens to a file left by an earlier run. The logger is one
 * shared object, so it is reset after each test.
 */
#include "analytics/HVQEventLogger.h"

#include "support/TempContainer.h"

#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace {

class ActivityLogTest : public ::testing::Test {
protected:
    void TearDown() override { HVQEventLogger::resetForTesting(); }
    static std::vector<std::string> fileLines()
    {
        // Logging finishes behind the caller, so reading without this wait could miss the latest
        // lines.
        HVQEventLogger::sharedLogger().waitUntilIdleForTesting();
        std::vector<std::string> lines;
        // A missing text counts as empty and gives no lines.
        std::istringstream in(HVQEventLogger::userEventsString().value_or(""));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    hvq::testing::TempContainer folder;
};

}

TEST_F(ActivityLogTest, LinesCarryTimeActionTypeAndTheNamedParts)
{
    auto& logger = HVQEventLogger::sharedLogger();
    logger.logUserActionEvent("Search term", core::Value::dictionary({ { "Search term", core::Value("quake") } }));
    // A bare "Article" or "Section" leaves no line, and the odd capitals below show that case does
    // not matter. "Article Saved" is a different name and is kept.
    logger.logUserActionEvent("Article", core::Value());
    logger.logUserActionEvent("sEcTiOn", core::Value());
    logger.logUserActionEvent("Article Saved", core::Value());
    logger.logUserActionEvent("Opened Article:", core::Value::dictionary({ { "url", core::Value("https://x/1") } }));
    logger.logSystemEvent("HVQNewsFeedResponseErrorEvent",
        core::Value::dictionary({ { "HVQNewsFeedResponseError", core::Value("404") },
            { "ErrorLocalizedDescription", core::Value("Not found") },
            { "HVQDownloadResponseURL", core::Value("https://x/feed") } }));
    logger.logSystemEvent(std::string("a ready-made line"));
    // An empty line is dropped, so the eight calls leave five lines.
    logger.logSystemEvent(std::string());
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 5u);
    // "yyyy-MM-dd HH:mm:ss.SSS (User Action) ..."
    auto stamped = [](std::string const& line) {
        // A '0' in the shape stands for a digit at that place; other characters must match
        // exactly.
        std::string_view shape = "0000-00-00 00:00:00.000 (";
        if (line.size() < shape.size())
            return false;
        for (std::size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i])
                return false;
        return line.find(" Action) ") != std::string::npos;
    };
    // Stops before the last line, which was logged ready-made and carries no time stamp.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(stamped(lines[i])) << lines[i];
    EXPECT_TRUE(lines[0].ends_with("(User Action) Search term { quake }")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("(User Action) Article Saved")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with("Opened Article: - https://x/1")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(
        "(System Action) HVQNewsFeedResponseErrorEventError: 404 Error Description: Not found URL: https://x/feed "))
        << lines[3];
    EXPECT_EQ(lines[4], "a ready-made line");
}

TEST_F(ActivityLogTest, KeepsTheLastHundredOutsideDistributionBuildsAndAddsTheStackTrace)
{
    EXPECT_EQ(HVQEventLogger::maxEventsToLog(), 100u);
    auto& logger = HVQEventLogger::sharedLogger();
    // Events 0 to 104 make 105 lines. With a limit of 100 the oldest five, 0 to 4, fall out, so
    // the first one left is 5.
    for (int i = 0; i < 105; ++i)
        logger.logUserActionEvent("Event " + std::to_string(i), core::Value());
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_TRUE(lines.front().ends_with("Event 5"));
    EXPECT_TRUE(lines.back().ends_with("Event 104"));
    logger.reportStackTrace();
    // The comma operator makes the wait finish before the text is read.
    auto text = (HVQEventLogger::sharedLogger().waitUntilIdleForTesting(), HVQEventLogger::userEventsString());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\nStack Trace ("), std::string::npos);
}

TEST_F(ActivityLogTest, NothingLoggedLeavesTheLastRunsFileAndTheFirstLineReplacesIt)
{
    ASSERT_TRUE(core::writeFileAtomically(HVQEventLogger::logFilePath(), "from the last run\n"));
    // This event leaves no line, so the old file must still be there untouched.
    HVQEventLogger::sharedLogger().logUserActionEvent("Article", core::Value());
    EXPECT_EQ(fileLines(), (std::vector<std::string> { "from the last run" }));
    // The first line that is kept starts the file anew instead of adding to the old text.
    HVQEventLogger::sharedLogger().logUserActionEvent("Bottom of Stream", core::Value());
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("Bottom of Stream"));
}
