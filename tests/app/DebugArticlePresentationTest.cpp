#include "LinkTestSupport.h"

#include "app/HVQDebugServices.h"
#include "debug/HVQDebugHooks.h"

#include "support/CallLog.h"

using namespace linktest;

namespace {

class DebugArticlePresentationTest : public LinkTest {
protected:
    void TearDown() override
    {
        HVQDebugHooks::resetForTesting();
        LinkTest::TearDown();
    }
};

}

// The article API screen's article comes up as the app shows any article:
// modally, outside a section, without the share sheet.
TEST_F(DebugArticlePresentationTest, ADebugArticleIsPresentedModallyByTheApplicationDelegate)
{
    installDebugServices();
    launch();
    screens();
    HVQDebugHooks::current().presentArticle(makeArticle(storyURL, 31));
    settle();
    auto calls = sdk::CallLog::shared().calls();
    auto shown = std::find_if(calls.begin(), calls.end(),
        [](auto const& call) { return call.sdk == "fronts" && call.call == "presentArticle"; });
    ASSERT_NE(shown, calls.end());
    EXPECT_EQ(shown->args["url"].stringView(), storyURL);
    EXPECT_EQ(shown->args["section"].stringView(), "");
    EXPECT_TRUE(shown->args["modal"].boolValue());
    EXPECT_FALSE(shown->args["share"].boolValue());
}
