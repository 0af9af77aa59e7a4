// The web engine on demo pages: from a reader's tap on a link to the first
// frame of the next page drawn into the view tree (the target: 300 ms on
// loopback once the engine runs), the engine's first start apart, and the
// memory of the app and the engine's processes with one page open.
#include "BenchSupport.h"

#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "platform/web/WebView.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

// Proportional set size in kB of one process, from the kernel's summary.
long pssOf(pid_t pid)
{
    // A process that has ended, or whose summary may not be read, leaves the stream unopened; the
    // loop is then skipped and the process counts as 0.
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        // The colon keeps out the neighbouring lines such as "Pss_Anon:". For "Pss:    1234 kB",
        // stol passes over the spaces, stops at the unit and gives 1234.
        if (line.starts_with("Pss:"))
            return std::stol(line.substr(4));
    }
    // 0 stands for "no figure", so a sum over processes can go on when one of them ends in the
    // middle.
    return 0;
}

// The engine's processes are ours: their parent is this process.
long childrenPss()
{
    long total = 0;
    pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
    while (auto* entry = ::readdir(proc)) {
        // Entries that are not processes, such as "self" or "meminfo", give 0 from atoi and are
        // passed over.
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("PPid:")) {
                // Only direct children match: a process started by one of them names that child as
                // its parent and is not added.
                if (std::stoi(line.substr(5)) == self)
                    total += pssOf(pid);
                break;
            }
        }
    }
    ::closedir(proc);
    return total;
}

// One page scene for all the benches here, built on first use. Building it is itself the
// measurement of the engine's first start, which is why the time is kept in a field.
struct Scene : benchsupport::WebPageScene {
    std::shared_ptr<benchsupport::FinishedNavigations> delegate = std::make_shared<benchsupport::FinishedNavigations>();
    std::shared_ptr<web::WebView> view;
    double firstStartMilliseconds = 0;

    Scene()
        : WebPageScene("BenchWebPage")
    {
        // When the base has already failed, view stays null, so each bench looks at failure before
        // it touches the view.
        if (failure)
            return;
        // The clock starts before the view is made, so the figure covers making the view, the load
        // and the first frame.
        auto started = std::chrono::steady_clock::now();
        view = core::make<web::WebView>(gfx::Rect { 0, 0, 1024, 768 });
        if (auto reason = web::WebView::engineUnavailableReason()) {
            failure = *reason;
            return;
        }
        // Set before the load begins, so that the count of finished navigations includes this
        // first page.
        view->setNavigationDelegate(delegate);
        harness->window().addSubview(view);
        view->loadURL(backend->baseURL() + "/web/page.html");
        web::WebView::runUntilForTesting([&] { return view->framesReceived() > 0 && delegate->finished > 0; });
        firstStartMilliseconds
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
};

Scene& scene()
{
    // The first bench to call this pays for the start, outside its timed loop; later calls get the
    // same scene.
    static Scene made;
    return made;
}

void BM_EngineFirstStartToFirstFrame(benchmark::State& state)
{
    auto& s = scene();
    if (s.failure) {
        state.SkipWithError(s.failure->c_str());
        return;
    }
    // The start cannot be repeated on the shared scene, so the saved figure is reported as the one
    // iteration's time. SetIterationTime takes seconds: 850 ms becomes 0.85.
    for (auto _ : state)
        state.SetIterationTime(s.firstStartMilliseconds / 1000);
    state.counters["first_start_ms"] = s.firstStartMilliseconds;
}
BENCHMARK(BM_EngineFirstStartToFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TapOnALinkToFirstFrame(benchmark::State& state)
{
    auto& s = scene();
    if (s.failure) {
        state.SkipWithError(s.failure->c_str());
        return;
    }
    // The scene's first page leads to "Demo page 2", and every tap moves on by one, so 20
    // iterations end at "Demo page 21".
    int n = 2;
    for (auto _ : state) {
        // The link's place, then the tap, then the next page's first frame.
        std::optional<core::Result<core::Value>> place;
        // Asked anew in each iteration, because every tap leaves another page in the view. The
        // script gives the middle of the link.
        s.view->evaluateJavaScript("(function(){var r=document.getElementById('next').getBoundingClientRect();"
                                   "return [r.left + r.width / 2, r.top + r.height / 2];})()",
            [&](core::Result<core::Value> r) { place = std::move(r); });
        web::WebView::runUntilForTesting([&] { return place.has_value(); });
        // Empty when the wait ended with no answer; an error inside when the script failed, as it
        // does if no element has the id.
        if (!place || !*place) {
            state.SkipWithError("the link was not found");
            return;
        }
        // The view sits at the window's origin, so the page's coordinates serve as the tap's
        // without a shift.
        gfx::Point point { place->value()[0].asDouble().value_or(0), place->value()[1].asDouble().value_or(0) };
        // Taken before the tap, so that only a navigation finished after it can satisfy the wait.
        int finished = s.delegate->finished;
        std::string title = "Demo page " + std::to_string(n++);
        // Finding the link is over by now and stays out of the time.
        auto started = std::chrono::steady_clock::now();
        (void)s.harness->touches().tap(point);
        s.harness->finishTouches();
        std::uint64_t frames = 0;
        // The first frame taken once the new page has committed and been titled.
        bool shown = web::WebView::runUntilForTesting([&] {
            // Notes the frame count once, when the new page is finished and titled. With 41 frames
            // by then, the wait ends at the 42nd, so a frame left from the old page does not
            // count.
            if (s.delegate->finished > finished && s.view->title() == title && frames == 0)
                frames = s.view->framesReceived();
            return frames > 0 && s.view->framesReceived() > frames;
        });
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!shown) {
            state.SkipWithError("the next page did not show");
            return;
        }
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(BM_TapOnALinkToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_MemoryWithOnePageOpen(benchmark::State& state)
{
    auto& s = scene();
    if (s.failure) {
        state.SkipWithError(s.failure->c_str());
        return;
    }
    long app = 0, engine = 0;
    for (auto _ : state) {
        app = pssOf(::getpid());
        engine = childrenPss();
    }
    // The kernel's figures are in kB: 204800 becomes 200.
    state.counters["app_pss_MB"] = static_cast<double>(app) / 1024;
    state.counters["engine_processes_pss_MB"] = static_cast<double>(engine) / 1024;
    // The two may be added because a proportional set size divides each shared page among the
    // processes that map it, so nothing is counted twice.
    state.counters["total_pss_MB"] = static_cast<double>(app + engine) / 1024;
}
BENCHMARK(BM_MemoryWithOnePageOpen)->Iterations(1);

}
