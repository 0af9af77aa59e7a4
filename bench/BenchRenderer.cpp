// The renderer, hit-testing and the layout pass on a 1024 x 768 tree of 500
// views (cards of a rounded, shadowed, clipped view holding an image and two
// labels) at scale 2. A window host above 60 frames per second needs a frame
// in under 16.7 ms.
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

namespace {

// Lays out its image and labels itself, as a front's cell does.
class Card : public ui::View {
public:
    using ui::View::View;
    // The scene fills these four pointers after construction, and layoutSubviews uses them
    // unchecked, so they must be set before the card's first layout.
    std::shared_ptr<ui::ImageView> image;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> summary;
    std::shared_ptr<ui::View> rule;

    void layoutSubviews() override
    {
        auto b = bounds();
        image->setFrame({ 4, 4, b.width() - 8, b.height() * 0.5 });
        title->setFrame({ 4, b.height() * 0.5 + 6, b.width() - 8, 16 });
        summary->setFrame({ 4, b.height() * 0.5 + 24, b.width() - 8, 28 });
        // On a 70-point card the rule sits at 68; its half point of height is one pixel at scale
        // 2.
        rule->setFrame({ 4, b.height() - 2, b.width() - 8, 0.5 });
    }
};

// Keeps the window's harness and a flat list of the cards with their subviews, so the passes below
// can mark every view without walking the tree.
struct Scene {
    ui::testing::Harness harness { { .name = "BenchRenderer" } };
    std::vector<std::shared_ptr<ui::View>> views;

    Scene()
    {
        auto& window = harness.window();
        window.setBackgroundColor(gfx::Color::white(0.95));
        auto picture = gfx::Image::filled({ 180, 100 }, gfx::Color::rgba255(52, 132, 186), 2);
        auto titleFont = text::Font::boldSystemFont(13);
        auto bodyFont = text::Font::systemFont(11);
        // 10 x 10 cards of 5 views each: 500 views under the window.
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column) {
                // The steps leave gaps of 5.6 and 5.5 points between cards and keep the grid
                // inside the window: the last card ends at 8 + 914.4 + 96 = 1018.4 across and 8 +
                // 679.5 + 70 = 757.5 down.
                auto card = core::make<Card>(gfx::Rect { 8 + column * 101.6, 8 + row * 75.5, 96, 70 });
                card->setBackgroundColor(gfx::Color::whiteColor());
                card->layer().setCornerRadius(6);
                card->layer().setShadowOpacity(0.3);
                card->layer().setShadowRadius(3);
                card->layer().setShadowOffset({ 0, 1 });
                card->setClipsToBounds(true);
                card->image = core::make<ui::ImageView>(picture);
                card->image->setContentMode(ui::ContentMode::ScaleAspectFill);
                // Filling an 88 x 35 frame with a 180 x 100 picture scales it to about 88 x 49, so
                // the overflow has to be clipped.
                card->image->setClipsToBounds(true);
                card->title = core::make<ui::Label>();
                card->title->setFont(titleFont);
                card->title->setText("Headline " + std::to_string(row * 10 + column));
                card->summary = core::make<ui::Label>();
                card->summary->setFont(bodyFont);
                card->summary->setNumberOfLines(2);
                card->summary->setText("A short summary of the story that wraps onto a second line");
                card->rule = core::make<ui::View>();
                card->rule->setBackgroundColor(gfx::Color::white(0.8));
                for (auto const& v : std::initializer_list<std::shared_ptr<ui::View>> {
                         card->image, card->title, card->summary, card->rule })
                    card->addSubview(v);
                window.addSubview(card);
                views.push_back(card);
                views.insert(views.end(), card->subviews().begin(), card->subviews().end());
            }
        // Settles the new tree's pending work here, outside the timed loops.
        window.commit();
    }
};

// Built on first use and shared by the benchmarks below, each of which calls it ahead of its loop
// so that construction is not timed.
Scene& scene()
{
    static Scene s;
    return s;
}

void BM_RenderFrame(benchmark::State& state)
{
    auto& s = scene();
    for (auto _ : state) {
        // Marked on every pass, so that each render stands for a frame whose content changed.
        s.harness.window().markDrawingChanged();
        auto image = ui::Renderer::render(s.harness.window(), { .scale = 2 });
        benchmark::DoNotOptimize(image);
    }
    state.counters["views"] = double(s.views.size());
    // A rate counter divides the iterations by the measured time: 200 frames in 2 seconds report
    // 100.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state)
{
    auto& window = scene().harness.window();
    double x = 0;
    for (auto _ : state) {
        // Steps along a sloping line and returns to 0 before passing 1024: 27 steps reach 1007.1,
        // and the next would be 1044.4. The 28 points run from y 179.2 to about 582, so the tests
        // meet different rows and columns.
        x = x + 37.3 > 1024 ? 0 : x + 37.3;
        benchmark::DoNotOptimize(window.hitTest({ x, 384 + (x - 512) * 0.4 }, nullptr));
    }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_LayoutPass(benchmark::State& state)
{
    auto& s = scene();
    for (auto _ : state) {
        // The marks are renewed in each iteration because a finished layout pass leaves nothing
        // pending for the next one.
        for (auto const& v : s.views)
            v->setNeedsLayout();
        s.harness.window().layoutIfNeeded();
    }
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMicrosecond);

// The display pass: every label and card draws again (text shaping included).
void BM_DisplayPass(benchmark::State& state)
{
    auto& s = scene();
    for (auto _ : state) {
        // Only drawing is marked here, not layout, so the commit's time goes mainly to drawing the
        // views again.
        for (auto const& v : s.views)
            v->setNeedsDisplay();
        s.harness.window().commit();
    }
}
BENCHMARK(BM_DisplayPass)->Unit(benchmark::kMillisecond);

}
