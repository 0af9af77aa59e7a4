/*
 * Runs the demo comments service directly, without a server, on generated articles. The first test
 * compares services built from equal and different seeds, then posts a comment to one with a
 * database and opens that database again to find it. The second fixes the clock and posts until an
 * account is held back, then moves the clock on. Both send the form-encoded body that a client
 * would post.
 */
#include "demo/CommentsService.h"
#include "demo/ContentGenerator.h"

#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/Json.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace {

std::shared_ptr<demo::ContentSet const> newspaper(std::uint64_t seed)
{
    demo::ContentGenerator generator({ seed, 1, "http://127.0.0.1:1" });
    return std::make_shared<demo::ContentSet const>(generator.generate());
}

// The JSON becomes one form field, with every byte but letters and digits escaped, so that quotes,
// ampersands and equals signs in it cannot break the form.
std::string post(std::string_view json)
{
    std::string body = "postdata=";
    for (unsigned char c : json) {
        if (std::isalnum(c))
            body.push_back(static_cast<char>(c));
        else
            body += fmt::format("%{:02X}", c);
    }
    return body;
}

}

TEST(DemoCommentsService, CommentsAreTheSameForASeedAndWritesOutliveARestart)
{
    // All the services share this content, so a difference between them comes from their own seed
    // and not from the articles.
    auto content = newspaper(3);
    demo::CommentsService first(3, "", [content] { return content; });
    demo::CommentsService again(3, "", [content] { return content; });
    demo::CommentsService other(4, "", [content] { return content; });
    auto file = first.metadataFile();
    ASSERT_EQ(file.status, 200);
    EXPECT_EQ(file.body, again.metadataFile().body);
    EXPECT_NE(file.body, other.metadataFile().body);
    auto metadata = core::Json::parse(file.body).value();
    auto const* assets = metadata["results"]["assets"].asArray();
    ASSERT_TRUE(assets && !assets->empty());
    std::size_t closed = 0;
    // Some articles must be closed to comments and some open, so neither none nor all may be
    // counted.
    for (auto const& asset : *assets)
        closed += asset["canSubmit"].boolValue() ? 0 : 1;
    EXPECT_GT(closed, 0u);
    EXPECT_LT(closed, assets->size());

    // The process id keeps test runs at the same time from sharing a database.
    auto folder = std::filesystem::temp_directory_path() / ("hvq-comments-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string const database = (folder / "comments.sqlite").string();
    auto url = first.openArticleURL(1);
    ASSERT_TRUE(url);
    // The count is kept outside the block, which destroys the first service before the next opens
    // the file. What the second one finds must therefore come from the disk.
    int count = 0;
    {
        demo::CommentsService stored(3, database, [content] { return content; });
        count = stored.commentCount(*url);
        std::multimap<std::string, std::string> query { { "cmd", "PostComment" }, { "method", "post" } };
        auto answer = stored.handle("POST", query,
            post(fmt::format(R"({{"url":"{}","commentBody":"Kept.","userDisplayName":"A","userLocation":"B"}})", *url)),
            7);
        EXPECT_NE(answer.body.find("\"OK\""), std::string::npos) << answer.body;
        // Without a session nothing is written.
        EXPECT_EQ(stored.handle("POST", query, post("{}"), std::nullopt).status, 401);
    }
    demo::CommentsService reopened(3, database, [content] { return content; });
    // Exactly one more: the seeded comments must not be added again on reopening.
    EXPECT_EQ(reopened.commentCount(*url), count + 1);
    std::filesystem::remove_all(folder);
}

// One account posts a few comments in a while, on all articles together;
// the window passes and it posts again. Names and locations are short.
TEST(DemoCommentsService, OneAccountPostsAFewCommentsAWhile)
{
    // With the time fixed, all the posts fall in one window however slowly the test runs.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1798000000));
    auto content = newspaper(3);
    demo::CommentsService service(3, "", [content] { return content; });
    auto first = service.openArticleURL(1);
    auto second = service.openArticleURL(2);
    ASSERT_TRUE(first && second);
    std::multimap<std::string, std::string> query { { "cmd", "PostComment" }, { "method", "post" } };
    auto write = [&](std::string const& url, std::int64_t account, std::string const& name = "A") {
        auto answer = service.handle("POST", query,
            post(fmt::format(
                R"({{"url":"{}","commentBody":"Again.","userDisplayName":"{}","userLocation":"B"}})", url, name)),
            account);
        return answer.body.find("\"OK\"") != std::string::npos;
    };
    // The posts alternate between two articles, so the limit is reached by the account and not by
    // one article.
    for (int i = 0; i < demo::CommentsService::postsPerWindow; ++i)
        EXPECT_TRUE(write(i % 2 ? *first : *second, 7)) << i;
    int const before = service.commentCount(*first);
    EXPECT_FALSE(write(*first, 7));
    EXPECT_EQ(service.commentCount(*first), before);
    EXPECT_TRUE(write(*first, 8)); // another reader is not held back
    // Account 9 has posted nothing yet, so only the name, one character too long, can be the
    // reason for the refusal.
    EXPECT_FALSE(write(*second, 9, std::string(demo::CommentsService::maximumNameLength + 1, 'n')));
    core::Clock::setNowForTesting(
        core::Date::fromTimeIntervalSince1970(1798000000 + demo::CommentsService::postingWindowSeconds + 3600));
    EXPECT_TRUE(write(*first, 7));
    // The clock is shared by the process, so later tests need the real time back.
    core::Clock::resetForTesting();
}
