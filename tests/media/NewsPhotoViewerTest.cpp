/*
 * Drives a news photo viewer on a simulated phone and checks its captions, its buttons and the
 * analytics it logs. The fixture's helpers form a chain: one stores a PNG under an image's URL,
 * the next presents a viewer for it from the root controller, and the last reads back the logged
 * events. Media, cache, analytics and reachability state is shared by the process, so it is
 * prepared before a test and reset after it. Gestures and transitions need harness time, so
 * expectations follow an advance of the clock.
 */
#include "platform/net/LoopbackServer.h"

#include "analytics/HVQAnalytics.h"
#include "data/HVQDataModelHooks.h"
#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "media/HVQNewsPhotosViewController.h"
#include "media/HVQPhotosOverlayView.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"
#include "support/AnalyticsRecorder.h"
#include "text/HVQTextModelHooks.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tests depend on this size: the drags stay inside 375 points of width, and the caption limit
// is worked out from the height of 667.
ui::testing::HarnessOptions phone()
{
    ui::testing::HarnessOptions options;
    options.idiom = ui::UserInterfaceIdiom::Phone;
    options.orientation = ui::InterfaceOrientation::Portrait;
    options.screenSize = gfx::Size { 375, 667 };
    return options;
}

class NewsPhotoViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pinned to WiFi so that the outcome does not depend on the network of the machine running
        // the tests.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        installDataModelHooks();
        installTextModelHooks();
        // Tests count events exactly, so entries left by an earlier test would break those counts.
        sdk::CallLog::shared().clear();
        hvq::testing::setupAnalyticsWithRecorder();
        h.window().setRootViewController(root);
    }
    void TearDown() override
    {
        HVQAnalytics::resetForTesting();
        HVQModelHooks::resetForTesting();
        HVQMediaLoader::resetForTesting();
        HVQImageCache::resetForTesting();
        net::Reachability::resetForTesting();
    }

    // Builds an image item whose picture is already stored under its URL, so tests using it need
    // no server. The stored PNG has the same pixel size as the item declares, which keeps layout
    // and picture in agreement.
    std::shared_ptr<HVQImage> image(std::string const& url, int width, int height, std::string caption = {})
    {
        auto item = std::make_shared<HVQImage>();
        item->setUrl(url);
        item->setWidth(width);
        item->setHeight(height);
        item->setTitle("Slide");
        item->setCaption(caption);
        auto png = gfx::Image::filled({ width, height }, gfx::Color::rgba(0.3, 0.5, 0.7))->encodePNG();
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(HVQMediaLoader::sharedLoader()->saveDataToFile(
            std::string_view(reinterpret_cast<char const*>(png->data()), png->size()), url));
        return item;
    }

    std::shared_ptr<HVQNewsPhotosViewController> present(std::shared_ptr<HVQMultimedia> item)
    {
        auto section = std::make_shared<HVQSection>();
        section->setTitle("World");
        auto viewer = core::make<HVQNewsPhotosViewController>(item, nullptr, section);
        root->presentViewController(viewer, true);
        h.advance(1);
        return viewer;
    }

    // Returns the parameters of the logged events with this name. The log is cleared in SetUp and
    // not here, so a later call in the same test still finds the earlier events.
    static std::vector<core::Value> events(std::string_view name)
    {
        // Logging may still be under way when a test asks, so reading the log before it is idle
        // could miss events.
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::vector<core::Value> found;
        for (auto const& call : sdk::CallLog::shared().calls("analytics"))
            if (call.call == "logEvent" && call.args["name"].stringView() == name)
                found.push_back(call.args["parameters"]);
        return found;
    }

    ui::testing::Harness h { phone() };
    std::shared_ptr<ui::ViewController> root = core::make<ui::ViewController>();
};

}

TEST_F(NewsPhotoViewerTest, ASingleImageHasNoShareAndLogsItsOnePhoto)
{
    auto single = image("http://127.0.0.1:9/one.png", 750, 500, "A caption.");
    auto viewer = present(single);
    EXPECT_FALSE(viewer->overlayView()->rightBarButtonItem());
    auto viewed = events("Slideshow Image Viewed");
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0]["Slide Number"].asInteger(), 1);
    viewer->doneButtonTapped();
    h.advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(events("Slideshow Viewed").empty()) << "only slideshows";
}

TEST_F(NewsPhotoViewerTest, ASlideshowLogsEachPhotoReachedAndTheShareSeenOnClose)
{
    auto show = std::make_shared<HVQSlideshow>();
    show->setUrl("http://127.0.0.1:9/show");
    show->setTitle("Show");
    std::vector<std::shared_ptr<HVQImage>> slides;
    for (int i = 0; i < 4; ++i) {
        auto slide = image("http://127.0.0.1:9/s" + std::to_string(i) + ".png", 750, 500);
        slide->setRank(i);
        slides.push_back(slide);
    }
    show->setSlides(slides);
    auto viewer = present(show);
    EXPECT_TRUE(viewer->overlayView()->rightBarButtonItem());
    // Three drags to the left make four views, since the first photo is logged on presentation
    // without a drag.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(h.touches().drag({ 320, 300 }, { 60, 300 }, 0.2));
        h.finishTouches();
        h.advance(1);
    }
    // The index counts from 0 and the logged slide number from 1, so the last of four photos is 3
    // here and 4 below.
    EXPECT_EQ(viewer->maxDisplayedPhotoIndex(), 3u);
    auto viewed = events("Slideshow Image Viewed");
    ASSERT_EQ(viewed.size(), 4u);
    EXPECT_EQ(viewed[3]["Slide Number"].asInteger(), 4);
    viewer->doneButtonTapped();
    h.advance(1);
    auto closed = events("Slideshow Viewed");
    ASSERT_EQ(closed.size(), 1u);
    // The highest index reached is 3 of 0 to 3, so 4 of 4 slides were seen. The value is text
    // without a percent sign.
    EXPECT_EQ(closed[0]["SlideshowPercentViewed"].stringView(), "100");
}

TEST_F(NewsPhotoViewerTest, ALongCaptionOverThePhotoGetsAGreyGroundAShortOneBelowNone)
{
    std::string longCaption;
    for (int i = 0; i < 5; ++i)
        longCaption += "A long caption that runs on and on over the picture. ";
    // 750 x 1334 has the proportions of the 375 x 667 screen, so the fitted photo fills it and the
    // caption must lie over the picture.
    auto tall = image("http://127.0.0.1:9/tall.png", 750, 1334, longCaption);
    auto viewer = present(tall);
    auto caption = viewer->overlayView()->captionView();
    ASSERT_TRUE(caption);
    ASSERT_TRUE(caption->backgroundColor());
    EXPECT_GT(caption->backgroundColor()->alpha(), 0);
    EXPECT_LE(caption->backgroundColor()->alpha(), 0.65);
    ASSERT_TRUE(h.writePNG("news-photo-viewer"));
    // The root must be free again before it can present the next viewer.
    viewer->dismiss(false);
    h.advance(1);
    ASSERT_FALSE(root->presentedViewController());

    // However tall, the ground stays within its bounds.
    std::string endless;
    for (int i = 0; i < 60; ++i)
        endless += "A caption without end over the picture. ";
    auto covered = present(image("http://127.0.0.1:9/covered.png", 750, 1334, endless));
    ASSERT_TRUE(covered->overlayView()->captionView()->backgroundColor());
    double alpha = covered->overlayView()->captionView()->backgroundColor()->alpha();
    EXPECT_GT(alpha, 0);
    EXPECT_LE(alpha, 0.65);
    // floor(667 * 0.3) is floor(200.1), so the caption may be at most 200 points tall.
    EXPECT_LE(covered->overlayView()->captionView()->frame().height(), std::floor(667 * 0.3));
    covered->dismiss(false);
    h.advance(1);

    // Fitted to 375 points of width, this photo is 125 tall. Centred, it leaves (667 - 125) / 2 =
    // 271 points beneath it, room enough for a short caption.
    auto wide = image("http://127.0.0.1:9/wide.png", 1500, 500, "Short.");
    auto other = present(wide);
    auto plain = other->overlayView()->captionView();
    ASSERT_TRUE(plain);
    // Either no background or a fully transparent one will do.
    EXPECT_FALSE(plain->backgroundColor() && plain->backgroundColor()->alpha() > 0);
}

TEST_F(NewsPhotoViewerTest, PhotosStillDownloadingShowWhenTheyArrive)
{
    nettest::LoopbackServer server;
    auto png = gfx::Image::filled({ 64, 48 }, gfx::Color::rgba(0.9, 0.6, 0.1))->encodePNG();
    std::string body(png->begin(), png->end());
    server.server.Get(
        "/late.png", [body](httplib::Request const&, httplib::Response& r) { r.set_content(body, "image/png"); });
    // Built by hand because the image helper would store the bytes beforehand, and then nothing
    // would be left to download.
    auto late = std::make_shared<HVQImage>();
    late->setUrl(server.url("/late.png"));
    auto viewer = present(late);
    auto page = viewer->currentPhotoViewController();
    ASSERT_TRUE(page);
    // The reply comes over a real socket, so the test waits for the picture itself and not for a
    // fixed time.
    ASSERT_TRUE(h.runUntil([&] { return page->scalingImageView()->imageView().image() != nullptr; }));
    EXPECT_FALSE(page->loadingView());
}
