#pragma once

// The tablet front over the demo newspaper in the UI harness, on the real
// clock, the demo backend in process on loopback: the window a reader taps
// in, for the benches that time a tap through the app.
#include "app/HVQApplicationHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "demo/Backend.h"
#include "demo/VideoAds.h"
#include "demo/VideoClips.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "network/HVQNetworkSettings.h"
#include "video/HVQVideoPosterView.h"

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace benchsupport {

class DemoFront {
public:
    explicit DemoFront(std::string name)
    {
        ui::testing::HarnessOptions options;
        options.name = std::move(name);
        // Animations take their time, as in the reader's window.
        options.animationMode = ui::AnimationMode::Timed;
        m_harness = std::make_unique<ui::testing::Harness>(options);
        // A reader's clock: every delay the app takes is waited for.
        core::Clock::resetForTesting();
        installApplicationHooks();
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQDefaults::setCurrentEdition(HVQDefaults::EditionUS);
        // The app makes the demo's clips before anything plays them.
        (void)demo::sharedVideoClips();
        (void)demo::sharedAdClip(int(demo::videoAds::adSeconds));
        demo::Backend::Options backendOptions;
        backendOptions.requestLogger = [](demo::RequestRecord const&) {};
        m_backend = std::make_unique<demo::Backend>(std::move(backendOptions));
        if (!m_backend->start(0).ok())
            std::abort();
        HVQRouter::setCustomFeedURLWithType(408);
        core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(m_backend->baseURL()));
        bool finished = false;
        auto token = core::NotificationCenter::defaultCenter().addObserver(
            HVQSectionsDidFinishLoadingNotification, nullptr, [&](core::Notification const&) { finished = true; });
        HVQDataManager::sharedDataManager()->loadSections();
        if (!core::RunLoop::main().runUntil([&] { return finished; }, 600, 120))
            std::abort();
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        core::RunLoop::main().runUntilIdle();
    }

    ui::testing::Harness& harness() { return *m_harness; }
    demo::Backend& backend() { return *m_backend; }

    // A new front in the window as the launch makes it, settled: its cells
    // laid out, drawn, and what they fetch for themselves arrived.
    std::shared_ptr<HVQiPadSectionFrontViewController> showFront()
    {
        auto front = core::make<HVQiPadSectionFrontViewController>();
        auto navigation = core::make<ui::NavigationController>(front);
        navigation->setNavigationBarHidden(true);
        auto panel = core::make<sdk::SidePanelController>();
        panel->setLeftFixedWidth(320);
        panel->setLeftPanel(core::make<ui::NavigationController>(core::make<ui::ViewController>()));
        panel->setCenterPanel(navigation);
        m_harness->window().setRootViewController(panel);
        m_harness->window().commit();
        front->loadSections();
        core::RunLoop::main().runUntilIdle();
        frame();
        // A loaded machine may take longer than an idle drain's cap to bring the lead video's poster.
        m_harness->runUntil([this] { return leadPoster() != nullptr; }, 60);
        core::RunLoop::main().runUntilIdle();
        frame();
        return front;
    }

    HVQVideoPosterView* leadPoster() const
    {
        auto poster = m_harness->find<HVQVideoPosterView>([](HVQVideoPosterView& view) {
            return view.window() && view.superview() && view.playButton() && !view.playButton()->isHidden();
        });
        return poster.get();
    }

    void frame()
    {
        auto drawn = m_frames.draw(m_harness->window());
        if (!drawn)
            std::abort();
        benchmark::DoNotOptimize(drawn.value());
    }

private:
    std::unique_ptr<ui::testing::Harness> m_harness;
    std::unique_ptr<demo::Backend> m_backend;
    ui::FrameRenderer m_frames;
};

}
