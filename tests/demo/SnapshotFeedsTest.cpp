// Dated snapshots of the feeds: each edition the server begins is kept
// under the minute it began, and a snapshot path reads it back.

#include "DemoTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"

#include <string>

using demotest::BackendTest;

namespace {

class SnapshotFeedsTest : public BackendTest {
protected:
    void SetUp() override { core::Clock::setNowForTesting(start); }
    void TearDown() override
    {
        BackendTest::TearDown();
        core::Clock::resetForTesting();
    }
    static std::string stamp(core::Date date)
    {
        core::DateFormatter formatter;
        formatter.setDateFormat("yyyyMMdd/HHmm");
        return formatter.stringFromDate(date);
    }
    static std::string snapshotPath(std::string const& stamp, std::string const& file)
    {
        return "/cms/mobile/snapshot/" + stamp + "/v5/json/ipad/" + file;
    }
    core::Date const start = core::Date::fromTimeIntervalSince1970(1.8e9);
};

}

TEST_F(SnapshotFeedsTest, ASnapshotServesTheEditionOfItsMinuteAndNothingBeforeTheFirst)
{
    startBackend();
    std::string const first = get(feedPath("latestfeed.json"))->body;
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1.8e9 + 3600));
    backend->setEdition(2);
    std::string const second = get(feedPath("latestfeed.json"))->body;
    ASSERT_NE(first, second);

    struct Case {
        double offset;
        int status;
        std::string const* body;
    } const cases[] = {
        { -60, 404, nullptr }, // before the server began
        { 0, 200, &first }, // the minute the first edition began
        { 1800, 200, &first }, // between the two
        { 3600, 200, &second }, // the second's minute
        { 86400, 200, &second },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.offset);
        auto res = get(snapshotPath(stamp(core::Date::fromTimeIntervalSince1970(1.8e9 + c.offset)), "latestfeed.json"));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.body) {
            EXPECT_EQ(res->body, *c.body);
        }
    }
    // A section feed of the snapshot is the older edition's too.
    auto world = get(snapshotPath(stamp(start), "world.json"));
    ASSERT_TRUE(world);
    EXPECT_EQ(world->status, 200);
    backend->setEdition(1);
    EXPECT_EQ(world->body, get(feedPath("world.json"))->body);
}

TEST_F(SnapshotFeedsTest, MalformedSnapshotPathsAreNotFound)
{
    startBackend();
    std::string const good = stamp(start);
    std::string const paths[] = { "/cms/mobile/snapshot/2027011/0800/v5/json/ipad/latestfeed.json",
        "/cms/mobile/snapshot/20270115-0800/v5/json/ipad/latestfeed.json",
        "/cms/mobile/snapshot/2027O115/0800/v5/json/ipad/latestfeed.json",
        "/cms/mobile/snapshot/" + good + "/v4/json/ipad/latestfeed.json",
        "/cms/mobile/snapshot/" + good + "/v5/json/android/latestfeed.json",
        "/cms/mobile/snapshot/" + good + "/v5/json/ipad/latestfeed.xml",
        "/cms/mobile/snapshot/" + good + "/v5/json/ipad/nosuchfeed.json", "/cms/mobile/snapshot/" + good,
        "/cms/mobile/snapshot/" };
    for (auto const& path : paths) {
        SCOPED_TRACE(path);
        auto res = get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
}
