// The front's interactives over the demo newspaper, on the real web engine:
// the U.S. section's live results run their page above the section, and the
// page's bridge opens a page full screen from the front and switches the
// section.
#include "data/UpdateTestSupport.h"

#include "FrontTestSupport.h"

#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "model/HVQLiveResultsInteractive.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQSection.h"
#include "web/HVQInteractiveView.h"
#include "web/HVQReusableInteractiveView.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Make.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/Harness.h"
#include "platform/web/WebView.h"
#include "support/WebEngine.h"

#include <gtest/gtest.h>

namespace {

using namespace hvq::testing;

// Each test fills the store from the test backend, shows the front in a harness window and then
// works the page inside a web view, by script and by touch. Two loops serve the waits: the harness
// runs the app until a layout or a presentation is there, while waitFor runs the web view until
// the page has answered, loaded or drawn.
class FrontInteractiveTest : public UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        HVQ_REQUIRE_WEB_ENGINE();
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        // The provider is static, so it is set before a page is made, and TearDown puts an empty
        // one back. The token is a fixed text that the first test reads back from the page.
        HVQInteractiveView::setDeviceTokenProvider([] { return std::optional<std::string>("device-7"); });
    }
    void TearDown() override
    {
        drain();
        // The controllers are let go before the harness, whose window they were shown in.
        front.reset();
        navigation.reset();
        harness.reset();
        HVQInteractiveView::setDeviceTokenProvider({});
        net::Reachability::resetForTesting();
        UpdateTestBase::TearDown();
    }

    // Called after the update has filled the store: the harness is told not to start from a fresh
    // container, because loadSections has to find the newspaper just stored.
    void show()
    {
        ui::testing::HarnessOptions options;
        options.freshContainer = false;
        harness = std::make_unique<ui::testing::Harness>(options);
        front = core::make<HVQiPadSectionFrontViewController>();
        navigation = fronttest::showInSidePanel(harness->window(), front, true);
        front->loadSections();
        harness->runUntilIdle();
    }

    // The demo newspaper stored, then the front over it as at launch.
    void showUpdatedFront()
    {
        startBackend();
        emptyStore();
        // A failed ASSERT returns from this helper only, so the caller has to check for a fatal
        // failure itself.
        ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
        show();
        // Loaded sections and laid out sections are separate states, and the tests read both, so
        // both are awaited.
        ASSERT_TRUE(
            harness->runUntil([&] { return !front->sections().empty() && front->layout()->numberOfSections() > 0; }));
    }

    // Looks the name up in the order of the front and gives the first match, or null when the
    // front has no such section. The pointer must be checked before use.
    std::shared_ptr<HVQSection> frontSection(std::string const& name) const
    {
        for (auto const& section : front->sections()) {
            if (section->uniqueFeedName() == name)
                return section;
        }
        return nullptr;
    }

    // Gives false when the wait ended without the predicate holding, which the callers treat as a
    // failure.
    static bool waitFor(std::function<bool()> const& predicate) { return web::WebView::runUntilForTesting(predicate); }

    // The page's answer to a script, or nothing when it gave none.
    static std::optional<core::Value> evaluate(web::WebView& view, std::string const& script)
    {
        std::optional<core::Result<core::Value>> result;
        view.evaluateJavaScript(script, [&](core::Result<core::Value> r) { result = std::move(r); });
        // Two failures become nullopt here: no callback before the wait ended, and a callback that
        // brought an error. The inner result is tested only once the outer optional is known to be
        // filled.
        if (!waitFor([&] { return result.has_value(); }) || !*result)
            return std::nullopt;
        return result->value();
    }

    // A failed script and an answer that is not a string both give an empty text, so a comparison
    // with the expected words fails without a crash. With a script of the form "a(), b" the answer
    // is that of b, after a has run.
    std::string evaluateText(web::WebView& view, std::string const& script)
    {
        auto value = evaluate(view, script);
        auto const* text = value ? value->asString() : nullptr;
        return text ? std::string(*text) : std::string();
    }

    // Asks the page for the element's centre and adds the view's origin in the window, taking one
    // page unit as one point. With the view at 40,200 and an element at 10,20 sized 100x30, the
    // centre is 60,35 and the tap lands at 100,235. The id is pasted into a quoted script literal,
    // so it must hold no single quote; an id the page lacks yields no array, hence false.
    bool tapElement(web::WebView& view, std::string const& id)
    {
        auto value = evaluate(view,
            "(function(){var r=document.getElementById('" + id
                + "').getBoundingClientRect();return [r.left + r.width / 2, r.top + r.height / 2];})()");
        if (!value || !value->isArray())
            return false;
        auto origin = ui::testing::Harness::frameInWindow(view).origin;
        gfx::Point point { origin.x + (*value)[0].asDouble().value_or(0),
            origin.y + (*value)[1].asDouble().value_or(0) };
        // The outcome is kept first so that the touches are finished after a failed tap too.
        bool tapped = static_cast<bool>(harness->touches().tap(point));
        harness->finishTouches();
        return tapped;
    }

    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(FrontInteractiveTest, TheLiveResultsOfASectionRunTheirPageOnTheFrontAndTheirBridgeIsObeyed)
{
    startBackend();
    emptyStore();
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    show();
    ASSERT_TRUE(
        harness->runUntil([&] { return !front->sections().empty() && front->layout()->numberOfSections() > 0; }));

    // The reader's default front carries the U.S. section with its results.
    auto const& sections = front->sections();
    auto us = std::find_if(sections.begin(), sections.end(), [](auto const& s) { return s->uniqueFeedName() == "us"; });
    ASSERT_NE(us, sections.end());
    // The place in the front's sections is also the index into the layout's nested attributes and
    // the one to scroll to, so the three must stay in the same order.
    long const index = us - sections.begin();
    auto const results = (*us)->liveResultsInteractive();
    ASSERT_TRUE(results && results->isSpanInteractive());
    auto const& records = front->layout()->nestedAttributes()[static_cast<std::size_t>(index)];
    ASSERT_TRUE(std::any_of(records.begin(), records.end(), [&](auto const& record) {
        return record->representedElementKind == HVQCollectionElementKindBannerInteractiveView
            && record->object() == results;
    })) << "the layout places the results above the section";

    front->scrollToSectionAtIndex(index, false);
    std::shared_ptr<HVQReusableInteractiveView> cell;
    // The window is committed on each turn before the search, so that the scrolled front has had
    // its chance to put the view on screen. The view is matched by the very interactive it holds,
    // since reusable views of other interactives may be there too.
    ASSERT_TRUE(harness->runUntil([&] {
        harness->window().commit();
        cell = harness->find<HVQReusableInteractiveView>(
            [&](HVQReusableInteractiveView& view) { return view.interactive() == results; });
        return cell != nullptr;
    })) << "no view of the results on screen";
    auto const& shown = cell->interactiveView();
    EXPECT_EQ(shown->delegate().lock(), front->navigator().interactiveViewDelegate());
    auto const& page = shown->webView();
    // The hidden indicator alone says nothing of drawing, so more than one frame is asked for as
    // well before the page is read or pictured.
    ASSERT_TRUE(waitFor([&] { return !shown->isLoadingActivityIndicatorShown() && page->framesReceived() > 1; }))
        << "the results never loaded";
    EXPECT_EQ(page->url(), results->url());
    // The page's own script runs and reads the device the app handed it.
    EXPECT_EQ(evaluateText(*page, "showDevice(), document.getElementById('device').textContent"), "Shown on newsipad");
    EXPECT_EQ(evaluateText(*page, "HVQAppData.device_token"), "device-7");
    harness->window().commit();
    ASSERT_TRUE(harness->writePNG("front-interactive").ok());

    // Open full screen: the front presents the page in its browser.
    int fullscreenAsked = 0;
    auto fullscreen
        = core::NotificationCenter::defaultCenter().addObserver(HVQShouldPresentFullscreenInteractiveNotification,
            nullptr, [&](core::Notification const&) { ++fullscreenAsked; });
    ASSERT_TRUE(tapElement(*page, "fullscreen"));
    // Waiting for the notification first tells a command lost on its way from the page apart from
    // a front that got it and presented nothing.
    ASSERT_TRUE(waitFor([&] { return fullscreenAsked > 0; })) << "the page's command never reached the app";
    // Asked anew on each turn of the wait, it gives null while nothing is presented, or when what
    // is presented is not a navigation controller with the browser on top.
    auto presentedBrowser = [&]() -> std::shared_ptr<HVQWebViewController> {
        auto presented = std::dynamic_pointer_cast<ui::NavigationController>(front->presentedOverFront());
        return presented ? std::dynamic_pointer_cast<HVQWebViewController>(presented->topViewController()) : nullptr;
    };
    ASSERT_TRUE(harness->runUntil([&] { return presentedBrowser() != nullptr; }));
    // Cuts the scheme off the base URL: for "http" the separator is found at 4, so the text from 7
    // on, host and port, is kept.
    std::string const host = backend->baseURL().substr(backend->baseURL().find("://") + 3);
    EXPECT_EQ(presentedBrowser()->url(), "http://" + host + "/web/page.html?n=1&transition=fade");
    // The results stay on the front.
    EXPECT_EQ(page->url(), results->url());
    front->presentedOverFront()->presentingViewController()->dismissViewController(false);
    // The second tap goes through the window to the page, so the browser must be gone from over
    // the front first.
    ASSERT_TRUE(harness->runUntil([&] { return !front->presentedOverFront(); }));

    // Switch: the section the page names is asked for.
    std::vector<std::string> switched;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQShouldSwitchToSectionNotification, nullptr, [&](core::Notification const& notification) {
            if (auto section = notification.payloadAs<HVQSection>())
                switched.push_back(section->uniqueFeedName());
        });
    ASSERT_TRUE(tapElement(*page, "switch"));
    ASSERT_TRUE(waitFor([&] { return !switched.empty(); }));
    // Comparing the whole list also catches a second request or another section posted by then.
    EXPECT_EQ(switched, std::vector<std::string> { "us" });
}

TEST_F(FrontInteractiveTest, ARankedInteractiveOfAnExpandedSectionRunsItsPageInItsCell)
{
    // Without this wrapper a fatal failure in the helper would let the test go on with a front
    // that may not exist.
    ASSERT_NO_FATAL_FAILURE(showUpdatedFront());
    auto us = frontSection("us");
    ASSERT_TRUE(us);
    ASSERT_FALSE(us->interactiveSet().empty()) << "the section ranks an interactive promo";
    // Ranked below the section's template, it shows once the section is expanded.
    front->expander().toggleExpandedForSection(*us);
    std::shared_ptr<HVQCollectionViewAttributes> slot;
    // The records are searched again on each turn because the expansion needs a new layout pass to
    // show. The loop does not stop at a match, so the last ranked interactive found is the slot.
    ASSERT_TRUE(harness->runUntil([&] {
        for (auto const& record : front->layout()->layoutAttributes()) {
            if (record->isCell() && std::dynamic_pointer_cast<HVQRankableInteractive>(record->object()))
                slot = record;
        }
        return slot != nullptr;
    })) << "the expanded section places no interactive";
    EXPECT_EQ(slot->identifier(), HVQFrontCellType::Interactive);
    // Scrolls to 100 points above the slot: one at 2400 gives an offset of 2300, so its top edge
    // is inside the view.
    front->collectionView()->setContentOffset(gfx::Point { 0, slot->frame.minY() - 100 });
    std::shared_ptr<HVQReusableInteractiveView> cell;
    ASSERT_TRUE(harness->runUntil([&] {
        harness->window().commit();
        cell = harness->find<HVQReusableInteractiveView>(
            [&](HVQReusableInteractiveView& view) { return view.interactive() == slot->object(); });
        return cell != nullptr;
    })) << "no cell for the interactive";
    EXPECT_EQ(cell->interactiveView()->delegate().lock(), front->navigator().interactiveViewDelegate());
    auto const& shown = cell->interactiveView();
    auto const& page = shown->webView();
    ASSERT_TRUE(waitFor([&] { return !shown->isLoadingActivityIndicatorShown() && page->framesReceived() > 1; }))
        << "the interactive never loaded";
    EXPECT_EQ(page->url(), cell->interactive()->url());
    EXPECT_EQ(evaluateText(*page, "showDevice(), document.getElementById('device').textContent"), "Shown on newsipad");
    // The picture with the device's line drawn.
    auto const frames = page->framesReceived();
    // The script has just changed the page's text, so the picture waits for a frame newer than the
    // count taken above; otherwise it could show the page before the change.
    ASSERT_TRUE(waitFor([&] { return page->framesReceived() > frames; }));
    harness->window().commit();
    ASSERT_TRUE(harness->writePNG("front-interactive-cell").ok());
}

}
