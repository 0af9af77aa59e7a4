// The demo front scrolled frame by frame as the window host draws it (the
// pixels that stay moved, the strip shown and what changed drawn, the rects
// changed copied to the screen) gives the pixels of a whole redraw after
// every step: a view that paints past the bounds the frames reckon for it,
// or a move the screen is not told of, leaves stale pixels and fails here.
#include "data/UpdateTestSupport.h"

#include "FrontTestSupport.h"

#include "fronts/HVQiPadSectionFrontViewController.h"

#include "data/HVQMediaLoader.h"

#include "platform/net/Reachability.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/PixelCompare.h"

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace hvq::testing;

class FrontFramesTest : public UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
    }
    void TearDown() override
    {
        front.reset();
        harness.reset();
        net::Reachability::resetForTesting();
        HVQMediaLoader::resetForTesting();
        UpdateTestBase::TearDown();
    }

    // The front as the launch shows it.
    void show(ui::InterfaceOrientation orientation)
    {
        ui::testing::HarnessOptions options;
        options.freshContainer = false;
        options.orientation = orientation;
        harness = std::make_unique<ui::testing::Harness>(options);
        front = core::make<HVQiPadSectionFrontViewController>();
        fronttest::showInSidePanel(harness->window(), front, true);
        front->loadSections();
        harness->runUntilIdle();
    }

    // The demo newspaper updated from the backend, then its front shown in
    // landscape and in portrait in turn, each with its sections laid out.
    void eachOrientationOfTheDemoFront(std::function<void(bool portrait)> const& body)
    {
        startBackend();
        emptyStore();
        ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
        for (auto orientation : { ui::InterfaceOrientation::LandscapeLeft, ui::InterfaceOrientation::Portrait }) {
            bool portrait = orientation == ui::InterfaceOrientation::Portrait;
            SCOPED_TRACE(portrait ? "portrait" : "landscape");
            HVQiPadSectionFrontViewController::resetInitializationForTesting();
            show(orientation);
            ASSERT_TRUE(harness->runUntil([&] { return front->layout()->numberOfSections() > 0; }));
            body(portrait);
            front.reset();
            harness.reset();
        }
    }

    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
};

// The window's pixels as a host keeps them: only the rects a frame changed
// are copied from the kept pixels.
struct Screen {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    void copy(ui::FrameRenderer const& frames, std::vector<gfx::Rect> const& rects)
    {
        if (frames.pixelWidth() != width || frames.pixelHeight() != height) {
            width = frames.pixelWidth();
            height = frames.pixelHeight();
            pixels.assign(std::size_t(width) * std::size_t(height), 0);
        }
        for (auto const& r : rects)
            for (int y = int(r.minY()); y < int(r.maxY()); ++y)
                std::memcpy(&pixels[std::size_t(y) * std::size_t(width) + std::size_t(r.minX())],
                    frames.pixels() + std::size_t(y) * std::size_t(frames.stride()) + std::size_t(r.minX()) * 4,
                    std::size_t(r.width()) * 4);
    }
};

// The number of pixels that differ, and the first of them.
std::string difference(Screen const& screen, gfx::Image const& whole)
{
    if (whole.pixelSize() != gfx::PixelSize { screen.width, screen.height })
        return "the sizes differ";
    auto const* data = cairo_image_surface_get_data(whole.surface());
    auto stride = std::size_t(cairo_image_surface_get_stride(whole.surface()));
    std::size_t count = 0;
    std::string first;
    auto box = gfx::Rect::null();
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            auto p = screen.pixels[std::size_t(y) * std::size_t(screen.width) + std::size_t(x)];
            std::uint32_t q;
            std::memcpy(&q, data + std::size_t(y) * stride + std::size_t(x) * 4, 4);
            if (p == q)
                continue;
            if (count++ == 0)
                first = fmt::format("{},{} is {:08x} instead of {:08x}", x, y, p, q);
            box = box.unionWith({ double(x), double(y), 1, 1 });
        }
    return count ? fmt::format("{} pixels differ within {},{} {}x{}, first {}", count, box.minX(), box.minY(),
               box.width(), box.height(), first)
                 : "";
}

}

TEST_F(FrontFramesTest, ScrolledFramesOfTheDemoFrontEqualWholeRedraws)
{
    eachOrientationOfTheDemoFront([&](bool portrait) {
        auto& window = harness->window();
        auto const& view = front->collectionView();
        ui::FrameRenderer frames(2);
        Screen screen;
        auto first = frames.draw(window);
        ASSERT_TRUE(first);
        screen.copy(frames, first.value());
        double surface = frames.pixelWidth() * double(frames.pixelHeight());
        double top = view->contentOffset().y;
        double end = view->contentSize().height - view->bounds().height();
        ASSERT_GT(end, 3000);
        struct Step {
            double y;
            bool small; // a short step: the pixels that stay are moved, not drawn
        };
        Step const steps[] = { { top + 40, true }, { top + 80, true }, { top + 120, true }, { top + 80.5, true },
            { top + 80.25, false }, { 700, false }, { 740, true }, { 1400, false }, { 1360, true }, { 1320, true },
            { 2600, false }, { 2640, true }, { end, false }, { end - 40, true }, { top - 50, false }, { top, false } };
        for (auto const& step : steps) {
            SCOPED_TRACE(fmt::format("at {}", step.y));
            view->setContentOffset(gfx::Point { 0, step.y });
            harness->runUntilIdle();
            auto changed = frames.draw(window);
            ASSERT_TRUE(changed);
            screen.copy(frames, changed.value());
            auto whole = ui::Renderer::render(window, { .scale = 2 });
            ASSERT_TRUE(whole);
            auto differs = difference(screen, *whole.value());
            EXPECT_EQ(differs, "");
            if (step.small) {
                EXPECT_LT(area(frames.drawnRects()), surface / 2);
            }
            if (!differs.empty()) {
                auto name = fmt::format("{}-{}", portrait ? "portrait" : "landscape", step.y);
                ASSERT_TRUE(
                    ui::Renderer::writePNG(*frames.image(), harness->artifactsDirectory() + "/kept-" + name + ".png"));
                ASSERT_TRUE(
                    ui::Renderer::writePNG(*whole.value(), harness->artifactsDirectory() + "/whole-" + name + ".png"));
                break;
            }
        }
        ASSERT_TRUE(ui::Renderer::writePNG(
            *frames.image(), harness->artifactsDirectory() + (portrait ? "/portrait.png" : "/landscape.png")));
    });
}
