// A collection view of 1,000 cells of mixed heights scrolled through its
// whole content in 40-point steps: each step is the offset change, the
// layout pass (visible set, reuse, configuration) and the display pass of
// the window, against a frame budget of 16 ms.

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <benchmark/benchmark.h>

namespace {

// Both labels stay null until Source first fills the cell; a null title is how it knows a new cell
// from a reused one.
struct Cell : ui::CollectionViewCell {
    using ui::CollectionViewCell::CollectionViewCell;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> detail;
};

struct Source : ui::CollectionViewDataSource, ui::CollectionViewDelegateFlowLayout {
    // Counts the cells whose labels had to be built, not the cells configured; reported as
    // cells_made.
    int made = 0;
    long numberOfItemsInSection(ui::CollectionView&, long) override { return 1000; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, ui::IndexPath p) override
    {
        // The cast is unchecked and relies on "cell" being registered with the Cell class, as the
        // benchmark does before setting the data source.
        auto cell = std::static_pointer_cast<Cell>(cv.dequeueReusableCell("cell", p));
        if (!cell->title) {
            ++made;
            cell->title = core::make<ui::Label>(gfx::Rect { 8, 8, 220, 22 });
            cell->title->setFont(text::Font::boldSystemFont(15));
            cell->detail = core::make<ui::Label>(gfx::Rect { 8, 34, 220, 40 });
            cell->detail->setNumberOfLines(2);
            cell->detail->setFont(text::Font::systemFont(12));
            cell->contentView().addSubview(cell->title);
            cell->contentView().addSubview(cell->detail);
        }
        // Set on every call, since a reused cell still shows its previous item.
        cell->title->setText("Story " + std::to_string(p.item));
        cell->detail->setText("A line of summary under the headline of item " + std::to_string(p.item));
        cell->setBackgroundColor(gfx::Color::white(0.9 - 0.1 * static_cast<double>(p.item % 3)));
        return cell;
    }
    std::optional<gfx::Size> sizeForItemAtIndexPath(
        ui::CollectionView&, ui::CollectionViewLayout&, ui::IndexPath p) override
    {
        // As 7 and 5 share no factor, any five items in a row get all five heights: items 0 to 4
        // take 90, 200, 260, 140 and 120. The labels end at 74 points, inside the shortest cell.
        static constexpr double heights[] = { 90, 140, 200, 120, 260 };
        return gfx::Size { 240, heights[(p.item * 7) % 5] };
    }
};

void BM_ScrollCollectionViewStep(benchmark::State& state)
{
    ui::testing::HarnessOptions options;
    options.name = "BenchCollectionView";
    ui::testing::Harness h(options);
    auto source = std::make_shared<Source>();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setSectionInset({ 10, 10, 10, 10 });
    auto cv = core::make<ui::CollectionView>(gfx::Rect { 0, 0, 1024, 768 }, layout);
    cv->registerCellClass<Cell>("cell");
    cv->setDataSource(source);
    cv->setDelegate(source);
    h.window().addSubview(cv);
    // Lays the view out before the loop, so that the content size read next is known and the first
    // screen of cells is not timed.
    h.window().commit();
    // The largest offset that still fills the view; 768 must stay equal to the height of its
    // frame.
    double end = cv->contentSize().height - 768;
    double y = 0;
    double step = 40;
    for (auto _ : state) {
        y += step;
        // Turns round at either end without leaving the range: with end at 1010, a step from 1000
        // to 1040 becomes 1040 - 80 = 960, one step back.
        if (y > end || y < 0) {
            step = -step;
            y += 2 * step;
        }
        cv->setContentOffset({ 0, y });
        h.window().commit();
        benchmark::DoNotOptimize(cv->visibleCells().size());
    }
    // Steps from top to bottom; step itself may be negative by now, so its size is written out and
    // must change with it.
    state.counters["steps_per_pass"] = end / 40;
    state.counters["visible_cells"] = static_cast<double>(cv->visibleCells().size());
    state.counters["cells_made"] = static_cast<double>(source->made);
    state.counters["content_height"] = cv->contentSize().height;
}

}

BENCHMARK(BM_ScrollCollectionViewStep)->Unit(benchmark::kMillisecond);
