// The first web page opened the way the app opens an interactive or a link
// from the front, once the app has started the engine ahead of need (after
// its first frame): a new view in the web process started ahead loads a
// demo page, timed from the load to the first frame drawn after the page
// finished. Once per process, as a reader meets it once per launch;
// BenchTapToWebPage taps the front's interactive for it, and later pages
// share that process. The ahead start itself is measured apart, as the wall
// time it runs beside the app.
#include "BenchSupport.h"

#include "platform/core/Make.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "platform/web/WebView.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

struct Scene : benchsupport::WebPageScene {
    double aheadMilliseconds = 0;

    Scene()
        : WebPageScene("BenchWebPageAhead")
    {
        if (failure)
            return;
        auto started = std::chrono::steady_clock::now();
        web::WebView::startEngineAheadOfNeed();
        if (!web::WebView::runUntilForTesting([] { return web::WebView::engineStarted(); })) {
            failure = web::WebView::engineUnavailableReason().value_or("the engine did not start");
            return;
        }
        aheadMilliseconds
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
};

Scene& scene()
{
    static Scene made;
    return made;
}

void BM_NewPageToFirstPaintedFrameWithTheEngineStartedAhead(benchmark::State& state)
{
    auto& s = scene();
    if (s.failure) {
        state.SkipWithError(s.failure->c_str());
        return;
    }
    for (auto _ : state) {
        auto delegate = std::make_shared<benchsupport::FinishedNavigations>();
        auto started = std::chrono::steady_clock::now();
        auto view = core::make<web::WebView>(gfx::Rect { 0, 0, 1024, 768 });
        view->setNavigationDelegate(delegate);
        s.harness->window().addSubview(view);
        view->loadURL(s.backend->baseURL() + "/web/page.html");
        std::uint64_t frames = 0;
        // The first frame taken after the page finished.
        bool shown = web::WebView::runUntilForTesting([&] {
            if (delegate->finished > 0 && frames == 0)
                frames = view->framesReceived() + 1;
            return frames > 0 && view->framesReceived() >= frames;
        });
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        view->removeFromSuperview();
        if (!shown) {
            state.SkipWithError("the page did not show");
            return;
        }
        state.SetIterationTime(elapsed);
    }
    state.counters["ahead_start_ms"] = s.aheadMilliseconds;
}
BENCHMARK(BM_NewPageToFirstPaintedFrameWithTheEngineStartedAhead)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}
