#pragma once

// The tablet front over the demo newspaper in the UI harness, on the real
// clock, the demo backend in process on loopback: the window a reader taps
// in, for the benches that time a tap through the app.
#include "BenchSupport.h"

#include "demo/VideoAds.h"
#include "demo/VideoClips.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "video/HVQVideoPosterView.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace benchsupport {

class DemoFront {
public:
    // Timed animations, as in the reader's window. The app makes the demo's
    // clips before anything plays them.
    explicit DemoFront(std::string const& name)
        : m_paper({ .harnessName = name, .timedAnimations = true, .beforeServing = [] {
                       (void)demo::sharedVideoClips();
                       (void)demo::sharedAdClip(int(demo::videoAds::adSeconds));
                   } })
    {
    }

    ui::testing::Harness& harness() { return m_paper.harness(); }
    demo::Backend& backend() { return m_paper.backend(); }

    // A new front in the window as the launch makes it, settled: its cells
    // laid out, drawn, and what they fetch for themselves arrived.
    std::shared_ptr<HVQiPadSectionFrontViewController> showFront()
    {
        auto front = m_paper.putFrontInWindow();
        front->loadSections();
        core::RunLoop::main().runUntilIdle();
        frame();
        // A loaded machine may take longer than an idle drain's cap to bring the lead video's poster.
        harness().runUntil([this] { return leadPoster() != nullptr; }, 60);
        core::RunLoop::main().runUntilIdle();
        frame();
        return front;
    }

    HVQVideoPosterView* leadPoster()
    {
        auto poster = harness().find<HVQVideoPosterView>([](HVQVideoPosterView& view) {
            return view.window() && view.superview() && view.playButton() && !view.playButton()->isHidden();
        });
        return poster.get();
    }

    void frame()
    {
        auto drawn = m_frames.draw(harness().window());
        if (!drawn)
            std::abort();
        benchmark::DoNotOptimize(drawn.value());
    }

private:
    DemoPaper m_paper;
    ui::FrameRenderer m_frames;
};

}
