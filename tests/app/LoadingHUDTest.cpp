// The app's HUD services draw the shared progress HUD: a link that opens
// through the deep-link router shows "Loading" until its article arrives.

#include "LinkTestSupport.h"

#include "app/HVQApplicationHooks.h"
#include "app/HVQDeepLinkArticlePresentation.h"
#include "foundation/HVQAlertView.h"

#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/Window.h"

using linktest::LinkTest;

namespace {

// Holds the lookup's answer until the test lets it go, as a slow service would.
class HeldRouter : public linktest::DeviceRouter {
public:
    // Keeps the request and does not call the completion, so the caller stays in its loading
    // state. One request is held at a time; a second would replace the first.
    void deepLinkArticleForURL(std::optional<core::URL> const& url, bool local, Completion completion) override
    {
        m_url = url;
        m_local = local;
        m_held = std::move(completion);
    }
    bool isHolding() const { return static_cast<bool>(m_held); }
    // Names DeviceRouter explicitly, so the call does not come back to the override above and get
    // held again. The exchange empties m_held before the lookup starts, so isHolding is already
    // false when the completion runs. Call it only while a lookup is held.
    void answer() { DeviceRouter::deepLinkArticleForURL(m_url, m_local, std::exchange(m_held, nullptr)); }

private:
    std::optional<core::URL> m_url;
    bool m_local = true;
    Completion m_held;
};

class LoadingHUDTest : public LinkTest {
protected:
    // The base SetUp resets the service and data tables, so installServiceHooks has to follow it
    // or its hooks would be lost.
    void SetUp() override
    {
        LinkTest::SetUp();
        installServiceHooks();
        // Still off the network.
        HVQDataHooks::install([](HVQDataHooks& hooks) { hooks.updateAllSections = [] {}; });
    }
};

TEST_F(LoadingHUDTest, ADeepLinkShowsItsHUDWhileItLoads)
{
    launch();
    // Puts storyURL in the store as article 101 of "world.europe", which is where the released
    // lookup finds it.
    linktest::storeSections();
    auto window = delegate->window();
    ASSERT_TRUE(window && window->rootViewController());
    auto screen = core::make<ui::ViewController>();
    auto navigation = core::make<ui::NavigationController>(screen);
    window->rootViewController()->presentViewController(navigation, false);
    settle();

    auto router = std::make_shared<HeldRouter>();
    std::shared_ptr<HVQArticle> made;
    openURLWithDeepLinkRouter(screen, core::URL::parse(linktest::storyURL), router, false, nullptr,
        [&](std::shared_ptr<HVQArticle> const& article) {
            made = article;
            return core::make<ui::ViewController>();
        });
    harness.runUntilIdle();
    ASSERT_TRUE(router->isHolding());
    // Kept in a variable so that the same HUD is examined before and after the answer.
    auto hud = HVQAlertView::sharedHUD();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->labelText(), "Loading");
    EXPECT_EQ(hud->window(), window.get()) << "on the key window, over every screen";
    ASSERT_TRUE(harness.writePNG("deep-link-loading-hud").ok());

    router->answer();
    settle();
    ASSERT_TRUE(made);
    EXPECT_FALSE(hud->isShowing()) << "gone once the article is there";
}

TEST_F(LoadingHUDTest, ANoticeShowsItsMessageAndGoesByItself)
{
    launch();
    HVQAppServices::current().displayCompletedWithMessage("No Internet Connection");
    harness.runUntilIdle();
    auto hud = HVQAlertView::sharedHUD();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShowing());
    // The message may stand in either label: the details label is read when it has text, the main
    // label otherwise.
    EXPECT_EQ(hud->detailsLabelText().empty() ? hud->labelText() : hud->detailsLabelText(), "No Internet Connection");
    ASSERT_TRUE(harness.writePNG("completed-notice").ok());
    // Moves the harness on to just past the notice's duration, so the notice ends without the test
    // closing it.
    harness.advance(HVQAlertView::completionNoticeDuration + 1);
    harness.runUntilIdle();
    EXPECT_FALSE(hud->isShowing());
}

}
